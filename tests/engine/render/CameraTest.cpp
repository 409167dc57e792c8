/*
 * Checks how a camera converts between world, viewport and screen points and rays, and how the
 * main camera is picked. The fixture keeps a Runtime alive for the length of a test and fixes the
 * screen at 720 by 1280, so the expected numbers follow from an aspect of 0.5625. Tests build
 * cameras through MakeCamera, then compare results with hand-worked values, with the camera's own
 * matrices, or by sending a point there and back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

using namespace eng;

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(720, 1280); }
    Camera* MakeCamera(Vector3 position, Vector3 lookAt) {
        GameObject* g = GameObject::Create("Camera");
        // The position has to be set first: LookAt turns the transform from where it stands, so
        // moving it afterwards would leave the target off the view axis.
        g->transform()->SetPosition(position);
        g->transform()->LookAt(lookAt);
        return g->AddComponent<Camera>();
    }
    Runtime runtime;
};

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST_F(CameraTest, PointOnTheViewAxisMapsToTheViewportCentreAtItsDistance) {
    struct Case {
        Vector3 camera, target;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 10}},
        {{1, 2, 3}, {4, -1, 9}},
        {{-5, 12, -5}, {0, 0, 0}},  // looking steeply down, as the follow camera does
    };
    for (const Case& c : cases) {
        Camera* cam = MakeCamera(c.camera, c.target);
        Vector3 v = cam->WorldToViewportPoint(c.target);
        ExpectNear(v, {0.5f, 0.5f, Vector3::Distance(c.camera, c.target)});
        Vector3 s = cam->WorldToScreenPoint(c.target);
        // The tolerance is wider because x and y are now pixels: half of 720 is 360 and half of
        // 1280 is 640.
        ExpectNear(s, {360.0f, 640.0f, Vector3::Distance(c.camera, c.target)}, 1e-2f);
    }
}

TEST_F(CameraTest, EdgesOfTheFieldOfViewMapToTheViewportEdges) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 1});
    cam->fieldOfView = 60.0f;
    const float d = 8.0f;
    // The field of view is the full vertical angle, so half of 60 degrees gives the top edge: 8 *
    // tan(30) is about 4.62. The width follows from the aspect, 4.62 * 0.5625, about 2.60.
    const float halfH = d * std::tan(30.0f * Mathf::Deg2Rad);
    const float halfW = halfH * 720.0f / 1280.0f;
    ExpectNear(cam->WorldToViewportPoint({0, halfH, d}), {0.5f, 1.0f, d});
    ExpectNear(cam->WorldToViewportPoint({0, -halfH, d}), {0.5f, 0.0f, d});
    ExpectNear(cam->WorldToViewportPoint({halfW, 0, d}), {1.0f, 0.5f, d});
    ExpectNear(cam->WorldToViewportPoint({-halfW, 0, d}), {0.0f, 0.5f, d});
    // The z of the result is depth along the view, not the straight-line distance.
    EXPECT_NEAR(cam->WorldToViewportPoint({halfW, halfH, d}).z, d, 1e-4f);
}

TEST_F(CameraTest, ScreenAndViewportConversionsRoundTrip) {
    Camera* cam = MakeCamera({2, 6, -7}, {0, 0, 0});
    // These points lie in front of the camera, the nearest at a depth of about 1.8, so the
    // perspective divide can be undone.
    const Vector3 points[] = {{0, 0, 0}, {1.5f, 0.2f, -0.5f}, {-3, 1, 4}, {0.1f, 5, -6}};
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        for (Vector3 p : points) {
            ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p, 2e-3f);
            ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p)), p, 2e-3f);
        }
        const Vector3 pixel(100, 900, 5);
        ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(pixel)), pixel, 1e-2f);
    }
}

TEST_F(CameraTest, ConversionsAgreeWithTheMatricesTheRendererDrawsWith) {
    Camera* cam = MakeCamera({3, 4, -6}, {0, 1, 0});
    cam->fieldOfView = 45.0f;
    const Matrix4x4 vp = cam->projectionMatrix() * cam->worldToCameraMatrix();
    for (Vector3 p : {Vector3(0, 1, 0), Vector3(1, 0, 2), Vector3(-2, 2, 1)}) {
        // World to camera is applied first, then projection. The result runs from -1 to 1, hence
        // the half scale and half offset to reach 0 to 1. Depth is left out, since viewport z is a
        // distance along the view.
        Vector3 ndc = vp.MultiplyPoint(p);
        Vector3 v = cam->WorldToViewportPoint(p);
        EXPECT_NEAR(v.x, ndc.x * 0.5f + 0.5f, 1e-4f);
        EXPECT_NEAR(v.y, ndc.y * 0.5f + 0.5f, 1e-4f);
    }
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAndFollowTheNearClipWhenItChanges) {
    // Looking straight down leaves the roll around the view axis open, so only the centre ray is
    // compared with fixed values; the corner ray is compared with the camera's own
    // ScreenToWorldPoint.
    Camera* cam = MakeCamera({0, 10, 0}, {0, 0, 0});
    CameraRay centre = cam->ScreenPointToRay(Vector2(360, 640));
    ExpectNear(centre.direction, {0, -1, 0});
    ExpectNear(centre.origin, {0, 10.0f - 0.3f, 0});
    cam->nearClipPlane = 0.01f;  // the animated carrier sets this at run time
    ExpectNear(cam->ScreenPointToRay(Vector2(360, 640)).origin, {0, 9.99f, 0});
    // A ray through a corner pixel passes through the world point shown at that pixel.
    CameraRay corner = cam->ScreenPointToRay(Vector2(0, 0));
    Vector3 ground = cam->ScreenToWorldPoint({0, 0, 10});
    // The distance is measured from the ray's origin on the near plane, not from the camera, and
    // it only lands on the point because the direction has unit length.
    Vector3 along = corner.GetPoint(Vector3::Distance(corner.origin, ground));
    ExpectNear(along, ground, 1e-3f);
    EXPECT_NEAR(corner.direction.Magnitude(), 1.0f, 1e-5f);
}

TEST_F(CameraTest, OrthographicViewIsTwiceTheSizeHigh) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    cam->orthographic = true;
    cam->orthographicSize = 4.0f;
    ExpectNear(cam->WorldToViewportPoint({0, 4, 0}), {0.5f, 1.0f, 10.0f});
    // Half the height is 4, so half the width is 4 * 0.5625 = 2.25, and it stays so at depth 30
    // because nothing shrinks with distance.
    ExpectNear(cam->WorldToViewportPoint({4.0f * 720 / 1280, 0, 20}), {1.0f, 0.5f, 30.0f});
    ExpectNear(cam->ScreenPointToRay(Vector2(0, 0)).direction, {0, 0, 1});
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    // Created before the tagged ones, so a lookup that went by creation order alone would wrongly
    // return this camera.
    Camera* untagged = MakeCamera({0, 0, 0}, {0, 0, 1});
    Camera* first = MakeCamera({0, 0, 0}, {0, 0, 1});
    Camera* second = MakeCamera({0, 0, 0}, {0, 0, 1});
    first->gameObject()->SetTag("MainCamera");
    second->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    first->SetEnabled(true);
    EXPECT_EQ(Camera::main(), first);  // creation order, not enabling order
    first->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), second);
    Object::Destroy(second->gameObject());
    // Destruction is expected to have taken effect once a frame has run. The first camera is still
    // inactive here, so it is missing from allCameras too and only the untagged one remains.
    runtime.Frame();
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras().size(), 1u);
    EXPECT_EQ(Camera::allCameras()[0], untagged);
}
