// Sequence-point tables of compiled fixture methods: built after emission, registered for the
// method and pointed to by its JIT info; lookups by native offset; no table without sequence
// points. Settings that change how every method is compiled run in child processes.
#include <gtest/gtest.h>

#include <set>

#include "support/child-process.h"
#include "e2e-support.h"
#include "eh-e2e-support.h"
#include "engine/runtime/debug-options.h"
#include "jit/codegen/jit-seq-points.h"
#include "metadata/debug/seq-points.h"
#include "vm/tables/jit-info.h"

namespace {

struct SeqPoints : ::testing::Test {
    void SetUp() override { eh_e2e::start(); }
};

VornJitInfo *jit_info_of(void *code)
{
    return vorn_jit_info_table_find_internal(code, false, false);
}

std::vector<SeqPoint> points_of(VornSeqPointInfo *info)
{
    std::vector<SeqPoint> points;
    SeqPointIterator it;
    vorn_seq_point_iterator_init(&it, info);
    while (vorn_seq_point_iterator_next(&it))
        points.push_back(it.seq_point);
    return points;
}

// Middle: ldarg.0 (IL 0), call (1), ldc.i4.s (6), add (8), ret (9).
const std::set<int32_t> middle_il_offsets = {0, 1, 6, 8, 9};

TEST_F(SeqPoints, CompiledMethodRegistersItsTable)
{
    void *code = e2e::compile("Middle", 1);
    ASSERT_NE(code, nullptr);
    VornJitInfo *ji = jit_info_of(code);
    ASSERT_NE(ji, nullptr);
    VornMethod *method = vorn_jit_info_get_method(ji);
    VornSeqPointInfo *table = vorn_get_seq_points(method);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(ji->seq_points, table);
    std::vector<SeqPoint> points = points_of(table);
    ASSERT_FALSE(points.empty());
    int32_t previous_native = -1;
    for (const SeqPoint &sp : points) {
        EXPECT_TRUE(middle_il_offsets.count(sp.il_offset)) << sp.il_offset;
        EXPECT_GE(sp.native_offset, previous_native) << "points are in code order";
        EXPECT_LE(sp.native_offset, ji->code_size);
        previous_native = sp.native_offset;
    }
    // Before the first point: -1; at each point and up to the next: that point's IL offset.
    if (points.front().native_offset > 0) {
        EXPECT_EQ(vorn_get_seq_point_for_native_offset(method, points.front().native_offset - 1), -1);
    }
    for (size_t i = 0; i < points.size(); i++) {
        int32_t end = i + 1 < points.size() ? points[i + 1].native_offset : ji->code_size;
        if (end == points[i].native_offset)
            continue;
        EXPECT_EQ(vorn_get_seq_point_for_native_offset(method, points[i].native_offset), points[i].il_offset);
        EXPECT_EQ(vorn_get_seq_point_for_native_offset(method, end - 1), points[i].il_offset);
    }
    // A second compilation of the same method keeps the first table.
    void *again = e2e::compile_inner("Middle", 1, e2e::default_opts());
    EXPECT_EQ(again, code);
    EXPECT_EQ(vorn_get_seq_points(method), table);
}

TEST_F(SeqPoints, NoPointsNoTable)
{
    child::End end = child::run([] {
        mini_get_debug_options()->no_seq_points_compact_data = 1;
        void *code = e2e::compile("SeqPlain", 1);
        VornJitInfo *ji = code ? jit_info_of(code) : nullptr;
        if (!ji)
            return 10;
        if (ji->seq_points || vorn_get_seq_points(vorn_jit_info_get_method(ji)))
            return 11;
        return vorn_get_seq_point_for_native_offset(vorn_jit_info_get_method(ji), 0) == -1 ? 0 : 12;
    });
    EXPECT_EQ(child::exit_code(end), 0) << end.output;
}

} // namespace
