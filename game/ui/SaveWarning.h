#pragma once
/// A banner across the top of the screen, "progress cannot be saved", shown while the save's
/// last write failed (a full disk, a read-only data folder) and hidden again once a save
/// reaches the disk. It lives on the progress controller's object, so it outlasts scene loads;
/// its canvas is made in code on first need and kept across scene loads too.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class SaveWarning : public eng::Component {
public:
    static constexpr const char* kTerm = "PROGRESS CANNOT BE SAVED";  ///< localisation term of the text
    static constexpr int32_t kSortingOrder = 1000;                    ///< above every screen of the game

    void Update() override;
    void OnDestroy() override;
    /// True while the banner is on screen.
    bool IsShown() const;

private:
    eng::Handle<eng::GameObject> canvas_;
    bool shown_ = false;
};

}  // namespace game
