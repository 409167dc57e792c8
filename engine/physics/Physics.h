#pragma once
/// Scene queries and world settings of the current Runtime's physics world (created on first
/// use). Queries see the world as of the last physics step plus bodies and colliders added
/// since; a Transform moved by game code reaches the physics at the next step (or
/// SyncTransforms).
#include <cstdint>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace eng {

class Collider;
class Rigidbody;
class Transform;

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

struct RaycastHit {
    Vector3 point;             ///< world, m
    Vector3 normal;            ///< unit surface normal at the hit
    float distance = 0.0f;     ///< from the ray origin, m
    Collider* collider = nullptr;
    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

class Physics {
public:
    /// Every layer but "Ignore Raycast" (2): the default mask of the casts.
    static constexpr uint32_t DefaultRaycastLayers = ~(1u << 2);
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;

    static Vector3 gravity();
    static void SetGravity(Vector3 g);
    /// Whether casts report triggers when asked with UseGlobal (default true).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    /// Stops (or restores) collisions, contacts and trigger overlaps between two layers.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    /// Stops (or restores) collisions between the bodies or static objects of two colliders.
    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);

    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                        LayerMask layerMask = LayerMask(DefaultRaycastLayers),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Nearest hit along the ray; `direction` need not be unit length.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        LayerMask layerMask = LayerMask(DefaultRaycastLayers),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                                              LayerMask layerMask = LayerMask(DefaultRaycastLayers),
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Nearest hit on the segment from start to end.
    static bool Linecast(Vector3 start, Vector3 end, LayerMask layerMask = LayerMask(DefaultRaycastLayers),
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit,
                         LayerMask layerMask = LayerMask(DefaultRaycastLayers),
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Colliders overlapping the sphere, in creation order.
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, LayerMask layerMask = LayerMask(AllLayers),
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(Vector3 center, float radius, LayerMask layerMask = LayerMask(DefaultRaycastLayers),
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Pushes every Transform change made since the last step into the physics world now.
    static void SyncTransforms();
};

}  // namespace eng
