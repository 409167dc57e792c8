#pragma once
/// An object with health that takes damage from hard contacts and breaks into loose debris.
/// Announces each hit (OnDamaged) and its destruction (OnDestroyed, once). When destroyed it
/// puts its debris in its place (a copy of `debrisTemplate` and/or the authored `debris`
/// child, set free) and deactivates the intact object, which stays in the scene, inert, so
/// that watchers can still read where it broke.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/data/Asset.h"
#include "engine/data/Prefab.h"

namespace eng {

class Breakable : public Component {
public:
    float maxHealth = 100.0f;       ///< hit points of the intact object; 0 or less: inert (logged)
    float health = 100.0f;          ///< hit points left; reset to maxHealth when the object wakes
    float minImpactSpeed = 3.0f;    ///< m/s; slower contacts do no damage
    float damagePerSpeed = 25.0f;   ///< hit points per m/s of contact speed above minImpactSpeed
    AssetPtr<Prefab> debrisTemplate;  ///< loose pieces made at the object's pose on destruction (may be empty)
    Handle<GameObject> debris;        ///< an inactive child hierarchy set free on destruction (may be empty)

    Event OnDamaged;    ///< after every hit that took health
    Event OnDestroyed;  ///< once, when health reaches 0

    bool IsDestroyed() const { return destroyed_; }
    /// Health taken by the last hit.
    float lastDamage() const { return lastDamage_; }
    /// The debris objects put in place on destruction.
    const std::vector<Handle<GameObject>>& debrisObjects() const { return debrisObjects_; }

    /// Takes `amount` hit points (ignored when not positive or already destroyed).
    void ApplyDamage(float amount);
    /// A contact at `relativeSpeed` m/s: damage above minImpactSpeed.
    void ApplyImpact(float relativeSpeed);
    /// Breaks at once, whatever the health. A second call does nothing (nor does one on an
    /// object authored with no health).
    void Break();

    void Awake() override;
    /// A hard contact of the object's own body or collider damages it.
    void OnCollisionEnter(const Collision& collision) override;

private:
    void SwapToDebris();
    bool destroyed_ = false;
    bool inert_ = false;  ///< authored with no health: takes no damage and never breaks
    float lastDamage_ = 0.0f;
    std::vector<Handle<GameObject>> debrisObjects_;
};

/// Registers the world components with the data layer (once).
void RegisterWorldTypes();

}  // namespace eng
