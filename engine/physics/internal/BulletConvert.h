/*
 * Copies vectors and quaternions field by field, so both sides share axes, units and the x, y, z,
 * w order.
 */
#pragma once
// Conversions between our math types and Bullet's. Internal to engine/physics.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace eng::detail {

inline btVector3 ToBt(Vector3 v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()); }
// Normalizes the rotation of a pose; the plain quaternion conversions above keep the length they
// are given.
inline btTransform ToBt(Vector3 p, Quaternion q) { return btTransform(ToBt(Quaternion::Normalize(q)), ToBt(p)); }

}  // namespace eng::detail
