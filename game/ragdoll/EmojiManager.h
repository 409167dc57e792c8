#pragma once
/// Shows emoji reactions over the player: stunned and angry emoji follow the player (they are
/// created as its children, 4 m above it), happy ones appear at the manager. One per scene,
/// reachable as `Instance()`; a second manager removes itself at creation. The emoji templates
/// animate and remove themselves (EmojiBillboard).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/data/Asset.h"

namespace eng {
class Prefab;
}

namespace game {

class EmojiManager : public eng::Component {
public:
    enum class Reaction { Happy = 0, Angry = 1, Stunned = 2 };

    std::vector<eng::AssetPtr<eng::Prefab>> AngryEmojis;    ///< shown for Angry
    std::vector<eng::AssetPtr<eng::Prefab>> HappyEmojis;    ///< shown for Happy
    std::vector<eng::AssetPtr<eng::Prefab>> StunnedEmojis;  ///< shown for Stunned
    eng::Handle<eng::GameObject> Player;                    ///< the object tagged "Player"

    /// Height above the player at which its emoji appear, m.
    static constexpr float kPlayerOffset = 4.0f;

    /// The scene's manager, or nullptr (a destroyed one counts as none).
    static EmojiManager* Instance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    /// Shows a random emoji of the reaction's list.
    void PlayReaction(Reaction React);

};

}  // namespace game
