#include "engine/world/Breakable.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Collision.h"

namespace eng {

void Breakable::Awake() {
    if (!(maxHealth > 0.0f)) {
        // Nothing to take hits from: say so once and never break, so the level still plays.
        Log::Errorf("Breakable on '{}': maxHealth {} leaves it no health; it stays intact", gameObject()->name(),
                    maxHealth);
        inert_ = true;
        health = 0.0f;
        return;
    }
    health = maxHealth;
}

void Breakable::OnCollisionEnter(const Collision& collision) {
    // The relative velocity on enter is the one from before the step: the speed of the impact.
    ApplyImpact(collision.relativeVelocity.Magnitude());
}

void Breakable::ApplyImpact(float relativeSpeed) {
    if (relativeSpeed <= minImpactSpeed) return;
    // With the default values a 5 m/s hit costs (5 - 3) * 25 = 50 points.
    ApplyDamage((relativeSpeed - minImpactSpeed) * damagePerSpeed);
}

void Breakable::ApplyDamage(float amount) {
    if (inert_ || destroyed_ || !(amount > 0.0f)) return;
    lastDamage_ = std::min(amount, health);
    health = std::max(0.0f, health - amount);
    OnDamaged.Raise();
    if (health <= 0.0f) Break();
}

void Breakable::Break() {
    if (inert_ || destroyed_) return;
    destroyed_ = true;
    health = 0.0f;
    SwapToDebris();
    OnDestroyed.Raise();
    // Kept, inactive: no more contacts or drawing, but its pose and state stay readable.
    gameObject()->SetActive(false);
}

void Breakable::SwapToDebris() {
    Transform* t = transform();
    Transform* parent = t->parent();
    if (debrisTemplate) {
        if (GameObject* copy = InstantiatePrefab(*debrisTemplate, t->position(), t->rotation(), parent)) {
            copy->transform()->SetLocalScale(t->localScale());
            debrisObjects_.push_back(Handle<GameObject>(copy));
        }
    }
    if (GameObject* piece = debris.Get()) {
        // Moved out first: a child left under this object would be deactivated with it.
        piece->transform()->SetParent(parent, /*worldPositionStays=*/true);
        piece->SetActive(true);
        debrisObjects_.push_back(debris);
    }
}

void RegisterWorldTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterComponent<Breakable>("Breakable")
        .Field("maxHealth", &Breakable::maxHealth)
        .Field("minImpactSpeed", &Breakable::minImpactSpeed)
        .Field("damagePerSpeed", &Breakable::damagePerSpeed)
        .Field("debrisTemplate", &Breakable::debrisTemplate)
        .Field("debris", &Breakable::debris);
}

}  // namespace eng
