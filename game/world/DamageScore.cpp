/*
 * Listens for the destruction of the breakable on the same object and charges the score once. The
 * charge goes to a process-wide total that outlives the scene, while the scene's own sum is
 * recomputed from the charged flags on request.
 */
#include "game/world/DamageScore.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/ragdoll/EmojiManager.h"

namespace game {

namespace {
int64_t& Total_() {
    static int64_t total = 0;
    return total;
}
}  // namespace

int64_t RunningScore::Total() { return Total_(); }
void RunningScore::Add(int64_t amount) { Total_() += amount; }
void RunningScore::Reset() { Total_() = 0; }

int64_t DamageScore::ChargedInScene() {
    int64_t sum = 0;
    // Charged objects are broken and so inactive: look at those too.
    for (DamageScore* d : eng::FindObjectsOfType<DamageScore>(/*includeInactive=*/true))
        if (d->charged()) sum += d->score;
    return sum;
}

void DamageScore::Start() {
    _destObj = GetComponent<eng::Breakable>();
    if (eng::Breakable* b = _destObj.Get())
        token_ = b->OnDestroyed.Subscribe([this] { OnBreakableDestroyed(); }, this);
}

void DamageScore::OnDisable() {
    // Token 0 means no subscription, so an object without a breakable passes through harmlessly.
    if (eng::Breakable* b = _destObj.Get(); b && token_ != 0) b->OnDestroyed.Unsubscribe(token_);
    token_ = 0;
}

void DamageScore::OnBreakableDestroyed() {
    if (charged_) return;
    charged_ = true;
    // A score of 50 moves the total from 0 to -50, yet ChargedInScene reports 50. Widening before
    // the negation keeps the lowest 32-bit value from overflowing.
    RunningScore::Add(-static_cast<int64_t>(score));
    if (EmojiManager* emoji = EmojiManager::Instance())
        emoji->PlayReaction(EmojiManager::Reaction::Angry);
    else
        eng::Log::Error("ERROR: EMOJI MANAGER NOT FOUND");
}

}  // namespace game
