#pragma once
/// Charges a score when the breakable object on its object is destroyed: the process-wide
/// running score goes down by `score` and the mover shows an angry reaction.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/world/Breakable.h"

namespace game {

/// The score total shared by the whole game (all levels of a run), with an add operation.
class RunningScore {
public:
    static int64_t Total();
    static void Add(int64_t amount);
    /// Back to 0 (a new process starts there; tests start there too).
    static void Reset();
};

class DamageScore : public eng::Component {
public:
    int32_t score = 0;                     ///< charged once, when the object breaks
    eng::Handle<eng::Breakable> _destObj;  ///< the breakable object on this object, if any

    /// Whether this object's score has been charged.
    bool charged() const { return charged_; }
    /// The sum of the scores charged in the active scene so far (what the win screen shows).
    static int64_t ChargedInScene();

    void Start() override;
    void OnDisable() override;
    /// The destroyed notification.
    void OnBreakableDestroyed();

private:
    uint64_t token_ = 0;
    bool charged_ = false;
};

}  // namespace game
