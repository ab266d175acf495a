#pragma once
// The eight headings the front ends name a direction by: north first and clockwise, an arrow and
// a name each ("↑ N").

namespace furrow::app::core {

inline constexpr char32_t kHeadingGlyphs[8] = {U'\u2191', U'\u2197', U'\u2192', U'\u2198',
                                               U'\u2193', U'\u2199', U'\u2190', U'\u2196'};
inline constexpr const char* kHeadingNames[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

// 0..7 for a yaw in degrees (0 north, 90 east).
int heading_index(float yaw_degrees);
// The heading from one ground point to another, 0..7.
int heading_between(float from_x, float from_z, float to_x, float to_z);

}  // namespace furrow::app::core
