/*
 * Sorts a yaw, or the direction between two ground points, into one of eight 45-degree sectors,
 * each centred on its heading.
 */
#include "app/core/heading.h"

#include <cmath>

#include "platform/engine/portable_math.h"

namespace furrow::app::core {

int heading_index(float yaw_degrees) {
    float a = std::fmod(yaw_degrees, 360.0f);
    // fmod keeps the sign of its input, so -90 becomes 270 here and comes out as 6, west.
    if (a < 0) a += 360.0f;
    // Rounding can reach 8 just below a full turn: 350 / 45 rounds to 8, and % 8 brings it back to
    // 0, north.
    return static_cast<int>(std::lround(a / 45.0f)) % 8;
}

int heading_between(float from_x, float from_z, float to_x, float to_z) {
    // x goes first and z second, so that 0 degrees lies along +z and 90 along +x.
    const float yaw = engine::portable::atan2(to_x - from_x, to_z - from_z) * 180.0f / 3.14159265f;
    return heading_index(yaw);
}

}  // namespace furrow::app::core
