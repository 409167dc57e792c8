#pragma once
/// Moves a level scene on by build order once every prop has been delivered: sets the
/// transition's "FinishedLevel" trigger, waits `transitionTime` and loads the next scene. In a
/// level the progress controller opened, the win screen moves on instead and no load starts.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game {

/// Something that takes animation triggers (the transition overlay's state machine).
class TransitionTrigger {
public:
    virtual ~TransitionTrigger() = default;
    virtual void SetTrigger(const std::string& name) = 0;
};

class LevelLoader : public eng::Component {
public:
    /// The transition overlay: an object with a component implementing TransitionTrigger.
    eng::Handle<eng::GameObject> transition;
    float transitionTime = 8.0f;  ///< seconds of game time between the trigger and the load
    eng::Handle<eng::GameObject> cameraController;  ///< authored, not read
    eng::Handle<eng::GameObject> player;            ///< authored, not read
    eng::Handle<eng::GameObject> camera;            ///< authored, not read
    eng::Handle<eng::GameObject> truck;             ///< authored, not read
    bool loadingNextLevel = false;                  ///< a load has been started

    static constexpr const char* kTrigger = "FinishedLevel";

    /// The "all items deposited" event of the props counter, which the level module provides;
    /// a LevelLoader listens to it while enabled.
    static void SetAllItemsDepositedEvent(eng::Event* event);

    /// Handler of the all-items-deposited event.
    void LoadNextLevel();

    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Routine LoadingRoutine(int buildIndex);
    eng::Event* subscribedTo_ = nullptr;
    eng::Event::Token token_ = 0;
    bool leftToWinScreen_ = false;  ///< the move-on was left to the progress controller's win screen
};

}  // namespace game
