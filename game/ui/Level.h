#pragma once
/// The level button of the main menu's level list: an unlocked level shows its number and
/// the caption "LEVEL_BUTTON_CAPTION" of the current language (again when the language
/// changes) on the unlocked sprite, a locked one the locked sprite and no text. Tapping is
/// ButtonInit's job (it reads the number text). `Stars`, when set, shows the best stars won
/// on the level (LevelStars).
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progress/LevelData.h"
#include "game/ui/PooledElement.h"

namespace game {

class Level : public eng::Component {
public:
    eng::AssetPtr<eng::Sprite> LockedButton;
    eng::AssetPtr<eng::Sprite> UnlockedButton;
    eng::Handle<eng::Image> Button;      ///< the button's image
    eng::Handle<eng::Text> LevelNumber;
    eng::Handle<eng::Text> LevelText;
    eng::Handle<eng::Text> Stars;        ///< optional: the best stars of the level, "★★☆"
    LevelData Data;

    void Setup(const LevelData& level);

    void OnEnable() override;
    void OnDisable() override;

    static constexpr const char* kCaptionTerm = "LEVEL_BUTTON_CAPTION";
};

/// A pooled element showing one level through the Level on the same object.
class LevelElement : public PooledElement<LevelData> {
public:
    LevelData Data() const override;
    void SetData(const LevelData& record) override;
};

}  // namespace game
