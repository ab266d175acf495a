#pragma once
// Plans the bot's field work: the markers still standing are grouped into rows (they run north,
// as the farm's fields are laid out), neighbouring rows that one implement can cover at once into
// passes, and the next pass is the one the vehicle can enter most cheaply from where it stands.
// Planning again after every pass from what still stands picks up any marker a pass missed.

#include <optional>
#include <vector>

#include "platform/engine/math.h"

namespace furrow::app::autoplay {

// One straight run along a line of constant x, northward (+1) or southward (-1).
struct Pass {
    float x = 0;
    float z_min = 0;  // the southernmost and northernmost marker centres it covers
    float z_max = 0;
    int direction = 1;
    int markers = 0;

    float z_first() const { return direction > 0 ? z_min : z_max; }
    float z_last() const { return direction > 0 ? z_max : z_min; }
};

struct Implement {
    float width = 1;        // across the heading, metres
    float marker_size = 1;  // a marker volume's extent across the heading
    float turn_radius = 5;  // the vehicle's tightest circle
};

// A pass is entered this far before its first marker, so the vehicle runs straight when it
// reaches it.
inline constexpr float kLeadIn = 7.0f;

// Markers whose x differ by less than this stand in one row.
inline constexpr float kRowTolerance = 0.5f;

struct Row {
    float x = 0;
    float z_min = 0;
    float z_max = 0;
    int markers = 0;
};

std::vector<Row> group_rows(std::vector<engine::Vec3> markers);
// Consecutive rows (west to east) whose span, markers included, fits the implement's width.
std::vector<Pass> group_passes(const std::vector<Row>& rows, const Implement& implement);

// The pass to drive next and its direction, for a vehicle at `at` heading `yaw` degrees; empty
// when no marker stands.
std::optional<Pass> next_pass(const std::vector<engine::Vec3>& markers, const Implement& implement, engine::Vec3 at,
                              float yaw);

}  // namespace furrow::app::autoplay
