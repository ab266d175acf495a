// The field planner: rows from scattered markers, passes an implement covers, and which pass
// the vehicle takes next.

#include <gtest/gtest.h>

#include <vector>

#include "app/autoplay/field_route.h"

namespace furrow::app::autoplay {
namespace {

using engine::Vec3;

// rows x per_row markers, `spacing` apart across and `step` apart along, from (x0, z0).
std::vector<Vec3> field(float x0, float z0, int rows, float spacing, int per_row, float step) {
    std::vector<Vec3> out;
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < per_row; ++i)
            out.push_back({x0 + spacing * r, 0, z0 + step * i});
    return out;
}

TEST(FieldRoute, RowsGatherMarkersOfOneLineWhateverTheirOrder) {
    // Given out of order and a little crooked, as a scene may place them.
    const std::vector<Vec3> markers{{3.1f, 0, 9}, {0, 0, 5}, {3, 0, 1}, {0.2f, 0, 1}, {2.9f, 0, 5}};
    const std::vector<Row> rows = group_rows(markers);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NEAR(rows[0].x, 0.1f, 1e-4f);
    EXPECT_EQ(rows[0].markers, 2);
    EXPECT_FLOAT_EQ(rows[0].z_min, 1);
    EXPECT_FLOAT_EQ(rows[0].z_max, 5);
    EXPECT_NEAR(rows[1].x, 3, 1e-4f);
    EXPECT_EQ(rows[1].markers, 3);
    EXPECT_FLOAT_EQ(rows[1].z_max, 9);
}

TEST(FieldRoute, PassesTakeAsManyRowsAsTheImplementSpans) {
    struct Case {
        const char* what;
        float row_spacing;
        float width;
        int rows;
        std::vector<float> pass_x;
    };
    const Case cases[] = {
        {"plough 2.4 m over rows 3 m apart: one row a pass", 3, 2.4f, 3, {0, 3, 6}},
        {"cutter 4.5 m over rows 2 m apart: two rows a pass", 2, 4.5f, 5, {1, 5, 8}},
        {"cutter 4.5 m over rows 1 m apart: four rows a pass", 1, 4.5f, 5, {1.5f, 4}},
        {"a row wider than the implement still gets its pass", 3, 0.5f, 2, {0, 3}},
    };
    for (const Case& c : cases) {
        const std::vector<Pass> passes =
            group_passes(group_rows(field(0, 10, c.rows, c.row_spacing, 4, 2)), {c.width, 1.2f, 5});
        ASSERT_EQ(passes.size(), c.pass_x.size()) << c.what;
        int markers = 0;
        for (std::size_t i = 0; i < passes.size(); ++i) {
            EXPECT_NEAR(passes[i].x, c.pass_x[i], 1e-4f) << c.what << ", pass " << i;
            EXPECT_FLOAT_EQ(passes[i].z_min, 10) << c.what;
            EXPECT_FLOAT_EQ(passes[i].z_max, 16) << c.what;
            markers += passes[i].markers;
        }
        EXPECT_EQ(markers, c.rows * 4) << c.what;
    }
}

TEST(FieldRoute, NextPassIsTheOneTheVehicleEntersMostEasily) {
    // Ten rows 3 m apart from x 0 to 27, markers from z 20 to 47; turning circle radius 4.3 m.
    const std::vector<Vec3> markers = field(0, 20, 10, 3, 10, 3);
    const Implement plough{2.4f, 1.2f, 4.3f};
    struct Case {
        const char* what;
        Vec3 at;
        float yaw;
        float x;
        int direction;
    };
    const Case cases[] = {
        {"from the south-west, heading north: the nearest row northward", {-2, 0, 5}, 0, 0, 1},
        {"from the south-east, heading north: the east row northward", {30, 0, 5}, 0, 27, 1},
        // The row beside it would need a tighter circle than the tractor can drive.
        {"out of the north end of row 0: back down a row beyond the turning circle", {0, 0, 53}, 0, 9, -1},
        {"out of the south end of row 9: back up a row beyond the circle", {27, 0, 14}, 180, 18, 1},
        {"heading east south of the field: the nearest entry", {11, 0, 10}, 90, 12, 1},
    };
    for (const Case& c : cases) {
        const std::optional<Pass> p = next_pass(markers, plough, c.at, c.yaw);
        ASSERT_TRUE(p) << c.what;
        EXPECT_NEAR(p->x, c.x, 1e-4f) << c.what;
        EXPECT_EQ(p->direction, c.direction) << c.what;
        EXPECT_FLOAT_EQ(p->z_first(), c.direction > 0 ? 20 : 47) << c.what;
    }
    EXPECT_FALSE(next_pass({}, plough, {0, 0, 0}, 0));
}

}  // namespace
}  // namespace furrow::app::autoplay
