#pragma once
// Small vector types for positions, velocities and texture offsets. The farm is flat ground seen
// from above: x runs east, z north, y up; headings (yaw) are degrees clockwise from +z.

#include <cmath>

#include "platform/engine/portable_math.h"

namespace furrow::engine {

struct Vec2 {
    float x = 0, y = 0;

    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    friend constexpr bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vec3 operator*(float s, Vec3 a) { return a * s; }
    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    friend constexpr bool operator==(Vec3, Vec3) = default;

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // Distance on the ground plane, ignoring height.
    float flat_length() const { return std::sqrt(x * x + z * z); }
};

inline constexpr float kPi = 3.14159265358979323846f;
inline float radians(float degrees) { return degrees * kPi / 180.0f; }
inline float degrees(float radians) { return radians * 180.0f / kPi; }

// Rotates a ground-plane offset by a heading, clockwise seen from above.
inline Vec3 rotate_yaw(Vec3 v, float yaw_degrees) {
    const float r = radians(yaw_degrees);
    const float c = portable::cos(r), s = portable::sin(r);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

// The heading that faces along a ground-plane direction.
inline float yaw_of(Vec3 direction) { return degrees(portable::atan2(direction.x, direction.z)); }

// Wraps an angle into (-180, 180].
inline float wrap_degrees(float a) {
    a = std::fmod(a, 360.0f);
    if (a <= -180.0f) a += 360.0f;
    if (a > 180.0f) a -= 360.0f;
    return a;
}

}  // namespace furrow::engine
