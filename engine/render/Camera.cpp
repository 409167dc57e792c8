/*
 * Converts points between world, viewport and screen space, builds the view and projection
 * matrices, and picks the main camera from a shared list of enabled ones. The screen conversions
 * only scale by the pixel size; the viewport ones do the geometry in camera-local space, where z
 * points forward. OnEnable and OnDisable maintain the list, so main() finds a camera only between
 * those calls. The transform, lens fields and screen size are read anew on each call, so changes
 * take effect at once.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/LiveList.h"

namespace eng {

namespace {
LiveList<Camera>& Live() {
    // Built on first use, so it does not depend on the initialisation order of statics in other
    // files.
    static LiveList<Camera> list;
    return list;
}

// Keeps divisions by the depth finite for points in the camera's own plane, with the sign kept
// so that points just behind still mirror as they do a hair further back.
float SafeDepth(float z) {
    constexpr float kMin = 1e-6f;
    if (std::fabs(z) >= kMin) return z;
    return z < 0.0f ? -kMin : kMin;
}

// Authored rotations are kept as written and may be slightly off unit length.
Quaternion ViewRotation(const Transform* t) { return t->rotation().Normalized(); }
}  // namespace

void Camera::OnEnable() { Live().Add(this); }
void Camera::OnDisable() { Live().Remove(this); }

const std::vector<Camera*>& Camera::allCameras() { return Live().items(); }

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : Live().items()) {
        if (c->IsDestroyRequested() || !c->CompareTag("MainCamera")) continue;
        // The lowest id wins whatever the enabling order: if id 7 was enabled before id 3, the
        // result is still 3.
        if (!best || c->InstanceId() < best->InstanceId()) best = c;
    }
    return best;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const {
    int h = pixelHeight();
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return Matrix4x4::View(transform()->position(), ViewRotation(transform()));
}

Matrix4x4 Camera::projectionMatrix() const {
    float a = aspect();
    if (orthographic)
        return Matrix4x4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                                nearClipPlane, farClipPlane);
    // The clamp keeps the tangent of the half angle finite and above zero.
    return Matrix4x4::Perspective(Mathf::Clamp(fieldOfView, 1e-3f, 179.9f), a, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Transform* t = transform();
    Vector3 local = Quaternion::Inverse(ViewRotation(t)) * (world - t->position());
    float halfH, halfW;
    if (orthographic) {
        halfH = orthographicSize;
        halfW = orthographicSize * aspect();
    } else {
        float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
        float z = SafeDepth(local.z);
        // The half extents carry the sign of z, which mirrors points behind the camera. With a 90
        // degree view, local y = 5 gives 0.5 + 0.5 * 5 / 10 = 0.75 at z = 10, but 0.25 at z = -10.
        halfH = tanHalf * z;
        halfW = halfH * aspect();
    }
    return {0.5f + 0.5f * local.x / halfW, 0.5f + 0.5f * local.y / halfH, local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ViewportToLocal(Vector3 viewport) const {
    float ndcX = viewport.x * 2.0f - 1.0f, ndcY = viewport.y * 2.0f - 1.0f;
    if (orthographic) return {ndcX * orthographicSize * aspect(), ndcY * orthographicSize, viewport.z};
    float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    // Inverse of the perspective case in WorldToViewportPoint: viewport y = 0.75 becomes 0.5, and
    // at 90 degrees and depth 10 that is 5 units up.
    return {ndcX * tanHalf * aspect() * viewport.z, ndcY * tanHalf * viewport.z, viewport.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Transform* t = transform();
    return t->position() + ViewRotation(t) * ViewportToLocal(viewport);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    return {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

CameraRay Camera::ViewportPointToRay(Vector3 viewport) const {
    const Transform* t = transform();
    const Quaternion rot = ViewRotation(t);
    Vector3 nearLocal = ViewportToLocal({viewport.x, viewport.y, nearClipPlane});
    CameraRay ray;
    ray.origin = t->position() + rot * nearLocal;
    // The eye is the local origin, so in perspective the near-plane point is also the direction
    // from the eye; orthographic rays all run parallel to forward.
    Vector3 dirLocal = orthographic ? Vector3::Forward() : nearLocal.Normalized();
    ray.direction = (rot * dirLocal).Normalized();
    return ray;
}

CameraRay Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

}  // namespace eng
