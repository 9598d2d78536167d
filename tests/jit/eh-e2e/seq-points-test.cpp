// Sequence-point tables of compiled fixture methods: built after emission, registered for the
// method and pointed to by its JIT info; lookups by native offset; no table without sequence
// points; the debugger's form with successor lists; an instantiation served by its shared code's
// table. Settings that change how every method is compiled run in child processes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/child-process.h"
#include "e2e-support.h"
#include "eh-e2e-support.h"
#include "engine/compile/jit-runtime.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/runtime/debug-options.h"
#include "metadata/class/class-internals.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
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

// One point of the debugger's form with the indexes of its successors.
struct LinkedPoint {
    SeqPoint sp;
    std::vector<uint32_t> next;
};

uint32_t read_var_int(const uint8_t *&p)
{
    uint32_t value = 0;
    for (int shift = 0;; shift += 7) {
        uint8_t b = *p++;
        value |= static_cast<uint32_t>(b & 0x7f) << shift;
        if (!(b & 0x80))
            return value;
    }
}

std::vector<LinkedPoint> linked_points_of(VornSeqPointInfo *info, bool *has_debug_data)
{
    std::vector<LinkedPoint> points;
    SeqPointIterator it;
    vorn_seq_point_iterator_init(&it, info);
    *has_debug_data = it.has_debug_data;
    while (vorn_seq_point_iterator_next(&it)) {
        LinkedPoint lp {it.seq_point, {}};
        const uint8_t *p = it.begin + it.seq_point.next_offset;
        for (int32_t i = 0; i < it.seq_point.next_len; i++)
            lp.next.push_back(read_var_int(p));
        points.push_back(lp);
    }
    return points;
}

bool is_entry_or_exit(const SeqPoint &sp)
{
    return sp.il_offset == -1 || sp.il_offset == 0xffffff;
}

// The checks of one debugger-form table; 0 when all hold.
int check_linked_table(VornSeqPointInfo *table, int32_t finally_start, int32_t finally_end)
{
    bool has_debug_data = false;
    std::vector<LinkedPoint> points = linked_points_of(table, &has_debug_data);
    if (!has_debug_data)
        return 20;
    int entries = 0, exits = 0, fan_out = 0;
    for (const LinkedPoint &lp : points) {
        entries += lp.sp.il_offset == -1;
        exits += lp.sp.il_offset == 0xffffff;
        std::set<uint32_t> unique(lp.next.begin(), lp.next.end());
        if (unique.size() != lp.next.size())
            return 21; // a successor listed twice
        for (uint32_t n : lp.next) {
            if (n >= points.size())
                return 22;
            if (is_entry_or_exit(points[n].sp) || points[n].sp.native_offset == -1)
                return 23; // entry, exit and unemitted points are never successors
        }
        // The finally's last point, before endfinally, may continue at several later points.
        if (lp.sp.il_offset >= finally_start && lp.sp.il_offset < finally_end && lp.next.size() >= 2)
            fan_out++;
    }
    if (entries != 1 || exits != 1)
        return 24;
    const LinkedPoint &entry = *std::find_if(points.begin(), points.end(),
                                             [](const LinkedPoint &lp) { return lp.sp.il_offset == -1; });
    if (entry.next.size() != 1 || points[entry.next[0]].sp.il_offset != 0)
        return 25; // method entry leads to the first IL point
    return fan_out > 0 ? 0 : 26;
}

// With "gen-seq-points" every compiled method carries debugger sequence points: the back end
// lays out their slots, and the table holds flags and successor lists.
TEST_F(SeqPoints, DebuggerFormLinksSuccessors)
{
    child::End end = child::run([] {
        mini_get_debug_options()->gen_sdb_seq_points = 1;
        void *code = e2e::compile("FinallyOrder", 2);
        VornJitInfo *ji = code ? jit_info_of(code) : nullptr;
        if (!ji || !ji->seq_points)
            return 10;
        // FinallyOrder's finally handler spans IL 9 to 16 (endfinally).
        return check_linked_table(static_cast<VornSeqPointInfo *>(ji->seq_points), 9, 17);
    });
    EXPECT_EQ(child::exit_code(end), 0) << end.output;
}

// Shared code compiled for an instantiation over a reference type registers its table under the
// shared method; the lookup for the instantiation finds it there.
TEST_F(SeqPoints, InstantiationFindsItsSharedCodeTable)
{
    VornMethod *definition = e2e::fixture_method("E2e", "SeqShared", 2);
    ASSERT_NE(definition, nullptr);
    VornType *string_type = m_class_get_byval_arg(vorn_defaults.string_class);
    VornGenericContext context {nullptr, vorn_metadata_get_generic_inst(1, &string_type)};
    VornError error;
    error_init(&error);
    VornMethod *inflated = vorn_class_inflate_generic_method_checked(definition, &context, &error);
    ASSERT_TRUE(is_ok(&error));
    VornMethod *shared = mini_get_shared_method_full(inflated, 0, &error);
    ASSERT_TRUE(is_ok(&error));
    ASSERT_NE(shared, inflated);
    void *code = vorn_jit_compile_method(inflated, &error);
    ASSERT_TRUE(is_ok(&error));
    ASSERT_NE(code, nullptr);
    VornJitInfo *ji = jit_info_of(code);
    ASSERT_NE(ji, nullptr);
    ASSERT_NE(ji->seq_points, nullptr);
    EXPECT_EQ(vorn_get_seq_points(shared), ji->seq_points);
    EXPECT_EQ(vorn_get_seq_points(inflated), ji->seq_points);
}

} // namespace
