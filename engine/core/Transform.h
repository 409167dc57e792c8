#pragma once
/// Position, rotation and scale of a GameObject, relative to its parent, and the hierarchy.
/// World values are derived from the chain of parents on demand.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace eng {

enum class Space { World, Self };

class Transform final : public Component {
public:
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    /// Product of the local scales up the chain (exact without rotated, non-uniform parents).
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }
    /// Turns the object so that its forward is `direction`.
    void SetForward(Vector3 direction) { SetRotation(Quaternion::LookRotation(direction)); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformVector(Vector3 v) const;

    void Translate(Vector3 delta, Space space = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void LookAt(Vector3 target, Vector3 worldUp = Vector3::Up());

    Transform* parent() const { return parent_; }
    /// Re-parents (nullptr for a root). With worldPositionStays the world pose is kept,
    /// otherwise the local values are kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    /// The child at `index` in [0, childCount()); any other index ends the program.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    /// Child by name, or by a path of names "a/b/c"; nullptr if absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;
    void DetachChildren();

    /// Set whenever this transform or an ancestor changes; users clear it.
    bool hasChanged = true;
    /// A stamp renewed whenever this transform, an ancestor or the chain of parents changes,
    /// unique across all transforms: two equal readings mean nothing above or at this transform
    /// was set in between (a value may still have been set to what it was).
    uint64_t changeStamp() const { return changeStamp_; }

    Transform() : changeStamp_(NextStamp()) {}

private:
    friend class GameObject;
    friend class Scene;
    friend class Runtime;
    void MarkChanged();
    /// Forgets the kept world matrices of this transform and everything below it.
    void ForgetWorld();
    static uint64_t NextStamp();
    uint64_t changeStamp_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // World matrices are asked for far more often than the chain above them changes; they are
    // kept until this transform or one above it changes (MarkChanged reaches every descendant).
    mutable Matrix4x4 world_;
    mutable Matrix4x4 worldInverse_;
    mutable bool worldKnown_ = false;
    mutable bool worldInverseKnown_ = false;
};

}  // namespace eng

#include "engine/core/GameObject.h"
