/*
 * Stores each transform's pose relative to its parent and derives world values by walking up the
 * parent chain. Changing a local value marks the transform and its whole subtree, which drops
 * their kept world matrices; a matrix is rebuilt only when next asked for. World-space setters
 * convert through the parent and then store local values, so both kinds of setter end in the same
 * marking. Re-parenting also moves the subtree between scenes and reports a change of active
 * state.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace eng {

uint64_t Transform::NextStamp() {
    // Transforms live on the main thread only.
    static uint64_t last = 0;
    return ++last;
}

// Visits the whole subtree even where the matrices are already forgotten, because descendants also
// need hasChanged set again and a fresh stamp.
void Transform::MarkChanged() {
    hasChanged = true;
    changeStamp_ = NextStamp();
    worldKnown_ = worldInverseKnown_ = false;
    for (Transform* c : children_) c->MarkChanged();
}

// Leaves hasChanged alone, unlike MarkChanged; SetParent uses it midway, once the link has changed
// but the final local values are not yet set.
void Transform::ForgetWorld() {
    changeStamp_ = NextStamp();
    worldKnown_ = worldInverseKnown_ = false;
    for (Transform* c : children_) c->ForgetWorld();
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    MarkChanged();
}
void Transform::SetLocalRotation(Quaternion q) {
    localRotation_ = q;
    MarkChanged();
}
void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    MarkChanged();
}

Matrix4x4 Transform::localToWorldMatrix() const {
    if (!worldKnown_) {
        // The same product, parent first, as working it out afresh each time: a kept matrix is
        // the very value a fresh one would be.
        Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldKnown_ = true;
    }
    return world_;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    if (!worldInverseKnown_) {
        worldInverse_ = localToWorldMatrix().Inverse();
        worldInverseKnown_ = true;
    }
    return worldInverse_;
}

// Goes through the parent's matrix, so this transform's own matrix need not be built. With an
// unrotated parent at (10,0,0) and scale 2, local (1,0,0) gives (12,0,0).
Vector3 Transform::position() const {
    return parent_ ? parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkChanged();
}

Quaternion Transform::rotation() const {
    Quaternion r = localRotation_;
    for (const Transform* t = parent_; t; t = t->parent_) r = t->localRotation_ * r;
    return r;
}

// World rotation is parent * local, so the parent's inverse goes on the left to solve for local.
void Transform::SetRotation(Quaternion q) {
    localRotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q;
    MarkChanged();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
    return s;
}

Vector3 Transform::TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
Vector3 Transform::InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

// A Self delta is turned by the rotation but not scaled, so its length is in world units.
void Transform::Translate(Vector3 delta, Space space) {
    if (space == Space::World)
        SetPosition(position() + delta);
    else
        SetPosition(position() + TransformDirection(delta));
}

// Multiplying on the right turns about the object's own axes, on the left about the world's.
void Transform::Rotate(Vector3 eulerDegrees, Space space) {
    Quaternion q = Quaternion::Euler(eulerDegrees);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
    else
        SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
}

// The offset from the pivot is turned first, then the object by the same amount: at (1,0,0), 180
// degrees about the y axis through the origin leads to (-1,0,0).
void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 d = target - position();
    // Squared length, so targets closer than 1e-6 units give no usable direction and the rotation
    // stays.
    if (d.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

// A transform counts as its own ancestor here, which lets SetParent refuse itself as a parent;
// nullptr gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    GameObject* g = gameObject();
    bool wasActive = g->activeInHierarchy();
    // World values are read before parent_ changes, since they are derived through the old chain.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    ForgetWorld();
    GameObject::HierarchyChanged();
    if (parent_) {
        parent_->children_.push_back(this);
        // A child lives in its parent's scene.
        Scene* to = parent_->gameObject()->scene();
        if (to && g->scene() != to) {
            std::vector<GameObject*> tree;
            g->CollectHierarchy(tree);
            for (GameObject* o : tree) {
                // Release hands the owning pointer straight to Adopt, so the object survives the
                // move between scenes.
                if (o->scene_) to->Adopt(o->scene_->Release(o));
                o->scene_ = to;
            }
        }
    }
    if (worldPositionStays) {
        if (parent_) {
            Vector3 ps = parent_->lossyScale();
            // Divides out the new parent's scale per axis: world 6 under a parent of 2 becomes
            // local 3. A zero parent axis cannot be divided out, so the world value is stored as
            // it is.
            localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z};
        } else {
            localScale_ = ws;
        }
        SetRotation(wr);
        SetPosition(wp);
    }
    // Needed when the local values are kept: no setter has run then, yet the world pose may differ
    // under the new parent.
    MarkChanged();
    bool nowActive = g->activeInHierarchy();
    // Comes last, when the links, scene and pose are already in their new state.
    if (wasActive != nowActive) g->ActivationChanged(nowActive);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        Scene* s = gameObject()->scene();
        if (!s) return 0;
        int i = 0;
        // Roots have no sibling list, so the index counts parentless objects in the scene's order:
        // with A, B under A, then C, C gets 1.
        for (const auto& o : s->Objects()) {
            if (o->transform()->parent_) continue;
            if (o->transform() == this) return i;
            ++i;
        }
        return 0;
    }
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

Transform* Transform::GetChild(int index) const {
    ENG_CHECK(index >= 0 && index < childCount(), "child index {} of \"{}\" out of range [0, {})", index,
              gameObject()->Name(), childCount());
    return children_[static_cast<size_t>(index)];
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& v = parent_->children_;
    std::erase(v, this);
    // Clamped after the removal: among three children, index 5 becomes 2, the last place.
    // SetAsLastSibling relies on this when it passes the full count.
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
    GameObject::HierarchyChanged();
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

Transform* Transform::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->gameObject()->name() != head) continue;
        if (slash == std::string_view::npos) return c;
        // A failed descent moves on to the next sibling, so "a/b" is found under a second "a" when
        // the first has no "b".
        if (Transform* t = c->Find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

// Each SetParent call erases the child from children_, which ends the loop; the children keep
// their world pose.
void Transform::DetachChildren() {
    while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

}  // namespace eng
