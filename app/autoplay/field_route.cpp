/*
 * Turns loose marker positions into the single run to drive next. next_pass sends the markers
 * through group_rows and then group_passes, scores every pass in both directions and returns the
 * cheapest. Nothing is kept between calls, and group_passes relies on its rows coming in ascending
 * x, the order group_rows produces.
 */
#include "app/autoplay/field_route.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/portable_math.h"

namespace furrow::app::autoplay {

using engine::Vec3;

std::vector<Row> group_rows(std::vector<Vec3> markers) {
    std::sort(markers.begin(), markers.end(), [](Vec3 a, Vec3 b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    std::vector<Row> rows;
    for (const Vec3& m : markers) {
        // Only the last row is compared, which works because the markers are sorted by x. The
        // distance is to the running mean: x values 0, 0.4 and 0.6 form one row, since the mean is
        // 0.2 when 0.6 arrives.
        if (rows.empty() || m.x - rows.back().x >= kRowTolerance) {
            rows.push_back({m.x, m.z, m.z, 1});
            continue;
        }
        Row& row = rows.back();
        // The row's x is the mean of its markers, so a slightly crooked row still reads as one.
        row.x += (m.x - row.x) / static_cast<float>(row.markers + 1);
        row.z_min = std::min(row.z_min, m.z);
        row.z_max = std::max(row.z_max, m.z);
        ++row.markers;
    }
    return rows;
}

std::vector<Pass> group_passes(const std::vector<Row>& rows, const Implement& implement) {
    std::vector<Pass> passes;
    std::size_t i = 0;
    while (i < rows.size()) {
        std::size_t j = i + 1;
        // Half a marker sticks out on either side, hence the added marker_size. With width 3 and
        // marker_size 1, rows at 0 and 2 share a pass (2 + 1 = 3), while one at 2.5 starts the
        // next. Row i is taken unchecked, so the outer loop always advances.
        while (j < rows.size() && rows[j].x - rows[i].x + implement.marker_size <= implement.width)
            ++j;
        Pass p;
        p.x = (rows[i].x + rows[j - 1].x) / 2;
        p.z_min = rows[i].z_min;
        p.z_max = rows[i].z_max;
        for (std::size_t k = i; k < j; ++k) {
            p.z_min = std::min(p.z_min, rows[k].z_min);
            p.z_max = std::max(p.z_max, rows[k].z_max);
            p.markers += rows[k].markers;
        }
        passes.push_back(p);
        i = j;
    }
    return passes;
}

std::optional<Pass> next_pass(const std::vector<Vec3>& markers, const Implement& implement, Vec3 at, float yaw) {
    const std::vector<Pass> passes = group_passes(group_rows(markers), implement);
    const float heading_north = engine::portable::cos(engine::radians(yaw));
    const float r = implement.turn_radius;
    std::optional<Pass> best;
    float best_cost = 0;
    for (const Pass& candidate : passes) {
        for (const int direction : {1, -1}) {
            Pass p = candidate;
            p.direction = direction;
            // The lead-in lies on the side the run starts from: northward from z_min 10 the entry
            // is at z 3, southward from z_max 50 it is at 57.
            const Vec3 entry{p.x, 0, p.z_first() - static_cast<float>(direction) * kLeadIn};
            const Vec3 offset = entry - at;
            float cost = Vec3{offset.x, 0, offset.z}.flat_length();
            // Only a vehicle running clearly north or south pays for turning: the circle it
            // needs to face the pass decides, not the straight distance.
            if (std::abs(heading_north) > 0.5f) {
                const bool same_way = (heading_north > 0) == (direction > 0);
                const bool entry_ahead = offset.z * heading_north > 0;
                // Roughly a half circle, pi * r. With r = 5 that is 15: an entry behind a vehicle
                // already facing the right way adds 30, an opposite heading adds 15, or 30 when
                // the entry is under 10 to the side.
                const float u_turn = 3 * r;
                if (same_way && !entry_ahead) cost += 2 * u_turn;
                if (!same_way) cost += u_turn;
                // Closer than the circle's width, the turn needs a loop out and back.
                if (!same_way && std::abs(offset.x) < 2 * r) cost += u_turn;
            }
            // The strict comparison keeps the earlier candidate on a tie: the smaller x, and
            // northward before southward.
            if (!best || cost < best_cost) {
                best = p;
                best_cost = cost;
            }
        }
    }
    return best;
}

}  // namespace furrow::app::autoplay
