#pragma once
/// A view into the scene. The camera looks along its object's forward (+z) with its up (+y);
/// scale is ignored. Its image covers the whole screen (Screen::width() x Screen::height()).
///
/// Coordinate systems of the conversions:
///   screen    pixels, origin at the bottom left, z = depth in world units in front of the camera
///   viewport  0..1 across the view in x and y, origin at the bottom left, z as for screen
/// Conversions work headless too: they need only the transform and Screen's size.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {

/// A half-line from `origin` along the unit vector `direction`.
struct CameraRay {
    Vector3 origin;
    Vector3 direction = Vector3::Forward();
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// What fills the view before the scene is drawn.
enum class CameraClearFlags {
    Skybox = 1,      ///< the sky gradient of RenderSettings
    SolidColor = 2,  ///< backgroundColor
    Depth = 3,       ///< keep the colour of earlier cameras, clear depth only
    Nothing = 4,     ///< keep everything
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;      ///< vertical, degrees (1..179)
    float nearClipPlane = 0.3f;     ///< metres; may be changed at run time
    float farClipPlane = 1000.0f;   ///< metres
    bool orthographic = false;
    float orthographicSize = 5.0f;  ///< half the view height in metres when orthographic
    float depth = 0.0f;             ///< cameras draw in increasing depth
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor = Color(0.55f, 0.78f, 0.95f, 1.0f);  ///< for SolidColor
    LayerMask cullingMask = LayerMask::Everything();           ///< layers this camera draws

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    /// World to OpenGL eye space (eye looks down -z).
    Matrix4x4 worldToCameraMatrix() const;
    /// OpenGL clip space (z in -1..1) for the current aspect.
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// The world point at viewport (x, y) and depth z in front of the camera.
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    /// The ray from the near plane through a screen pixel (z of the argument is ignored).
    CameraRay ScreenPointToRay(Vector3 screen) const;
    CameraRay ScreenPointToRay(Vector2 screen) const { return ScreenPointToRay(Vector3(screen)); }
    CameraRay ViewportPointToRay(Vector3 viewport) const;

    void OnEnable() override;
    void OnDisable() override;

    /// The first enabled camera (in creation order) on an active object tagged "MainCamera",
    /// or nullptr.
    static Camera* main();
    /// Every enabled camera on an active object, in enabling order.
    static const std::vector<Camera*>& allCameras();

private:
    /// Camera-local offset (x right, y up, z forward) of a viewport point at depth z.
    Vector3 ViewportToLocal(Vector3 viewport) const;
};

}  // namespace eng
