// Tests of the interpreter's option parsing and its real callback table: the optimisation bits
// each option string yields from the default, the class lists, and the slots the table fills.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eglib/gmem.h"
#include "eglib/gslist.h"
#include "interp/core/interp-options.h"
#include "interp/core/interp-records.h"
#include "interp/entry/interp-debugger.h"
#include "interp/entry/interp-entry.h"
#include "interp/entry/interp-exit.h"
#include "interp/core/interp-services.h"
#include "interp/core/interp-startup.h"
#include "interp/exec/interp-exec.h"

namespace {

// Copies the text in list order, so a comparison checks order as well as content; a null list
// gives an empty vector.
std::vector<std::string> names(GSList *list)
{
    std::vector<std::string> out;
    for (; list; list = list->next)
        out.emplace_back(static_cast<const char *>(list->data));
    return out;
}

// One row: parsing begins from the bits in start, and jit and only hold the expected names in the
// order the finished lists have them.
struct OptionCase {
    const char *options;
    int32_t start;
    int32_t expected;
    std::vector<std::string> jit;
    std::vector<std::string> only;
};

// The lists interp_parse_options makes belong to its caller: each name and each node.
void free_names(GSList *list)
{
    for (GSList *l = list; l; l = l->next)
        vorneg_g_free(l->data);
    vorneg_g_slist_free(list);
}

TEST(InterpStartup, OptionStrings)
{
    // From 0x3F, "-inline" clears 0x01 and leaves 0x3E, and "-tiering" clears 0x10 and leaves
    // 0x2F. An item may run on past an option's name ("inlinexyz" still sets the inline bit) but
    // may not stop short of it ("tier" changes nothing). The row with "jit=,jit=A" expects "A"
    // before the empty name: the later name comes first, and an empty one is kept. Empty and
    // unknown items leave the bits as they were.
    const OptionCase cases[] = {
        {nullptr, INTERP_OPT_DEFAULT, 0x3F, {}, {}},
        {"", INTERP_OPT_DEFAULT, 0x3F, {}, {}},
        {"-inline,jit=Vector3", INTERP_OPT_DEFAULT, 0x3E, {"Vector3"}, {}},
        {"all", 0, 0xFF, {}, {}},
        {"-all", INTERP_OPT_DEFAULT, 0, {}, {}},
        {"inlinexyz", 0, INTERP_OPT_INLINE, {}, {}},
        {"tier", INTERP_OPT_DEFAULT, 0x3F, {}, {}},
        {"-tiering", INTERP_OPT_DEFAULT, 0x2F, {}, {}},
        {"jit=,jit=A,interp-only=Program,,unknown", 0, 0, {"A", ""}, {"Program"}},
        {"-simd,bblocks,-cprop", 0x22, INTERP_OPT_BBLOCKS, {}, {}},
    };
    for (const OptionCase &c : cases) {
        // Both heads start at null for each row, so names from one row can't show up in the next.
        GSList *jit = nullptr, *only = nullptr;
        int32_t opt = interp_parse_options(c.options, c.start, &jit, &only);
        const char *label = c.options ? c.options : "(null)";
        // These checks are EXPECT, not ASSERT: a mismatch still reaches the frees below and the
        // remaining rows.
        EXPECT_EQ(opt, c.expected) << label;
        EXPECT_EQ(names(jit), c.jit) << label;
        EXPECT_EQ(names(only), c.only) << label;
        free_names(jit);
        free_names(only);
    }
}

// The real table carries the interpreter's functions in the slots built so far and keeps the stub
// answers of the others.
TEST(InterpStartup, RealTableSlots)
{
    // Slots are compared by function address, so even a wrapper that behaves the same would fail
    // here.
    const VornEECallbacks &real = vorn_interp_callbacks;
    const VornEECallbacks &stub = vorn_interp_stub_callbacks;
    EXPECT_EQ(real.jit_call_can_be_supported, &interp_jit_call_can_be_supported);
    EXPECT_EQ(real.sufficient_stack, &interp_sufficient_stack);
    EXPECT_EQ(real.mark_stack, &interp_mark_stack);
    EXPECT_EQ(real.free_context, &interp_free_context);
    EXPECT_EQ(real.set_optimizations, &interp_set_optimizations);
    EXPECT_EQ(real.get_resume_state, &interp_get_resume_state);
    EXPECT_EQ(real.set_resume_state, &interp_set_resume_state);
    EXPECT_EQ(real.runtime_invoke, &interp_runtime_invoke);
    EXPECT_EQ(real.create_method_pointer, &interp_create_method_pointer);
    EXPECT_EQ(real.entry_from_trampoline, &interp_entry_from_trampoline);
    EXPECT_EQ(real.frame_iter_next, &interp_frame_iter_next);
    EXPECT_EQ(real.entry_llvmonly, &interp_entry_llvmonly);
    EXPECT_EQ(real.set_breakpoint, &interp_set_breakpoint);
    EXPECT_EQ(real.clear_breakpoint, &interp_clear_breakpoint);
    EXPECT_EQ(real.frame_get_jit_info, &interp_frame_get_jit_info);
    EXPECT_EQ(real.start_single_stepping, &interp_start_single_stepping);
    EXPECT_EQ(real.stop_single_stepping, &interp_stop_single_stepping);
    EXPECT_EQ(real.run_clause_with_il_state, &interp_run_clause_with_il_state);
    EXPECT_EQ(real.create_method_pointer_llvmonly, &interp_create_method_pointer_llvmonly);
    // Invalidation keeps the stub's answer (nothing is discarded).
    EXPECT_EQ(real.invalidate_transformed, stub.invalidate_transformed);
    // The call below writes a process-wide global that other tests also read, so its value is put
    // back at the end.
    int32_t saved = vorn_interp_opt;
    real.set_optimizations(0x11);
    // Equality shows that the slot replaces the old bits: merging 0x11 into 0x3F would leave 0x3F.
    EXPECT_EQ(vorn_interp_opt, 0x11);
    vorn_interp_opt = saved;
}

} // namespace
