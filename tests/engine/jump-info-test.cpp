// The patch request kinds keep the fixed order of their name table, and the record keeps the
// field order code reading requests relies on.
#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>

#include "engine/patch/jump-info.h"

namespace {

// Compares the runtime's name for each kind number with a fixed list, then pins two enumerators
// and the record's layout by value. Position in the list is the kind's number, so inserting a name
// anywhere but at the end shifts those after it.
TEST(JumpInfo, KindsInNameTableOrder)
{
    const char *const expected[] = {
        "BB", "ABS", "LABEL", "METHOD", "METHOD_JUMP", "METHODCONST", "JIT_ICALL_ID", "SWITCH", "EXC", "EXC_NAME",
        "CLASS", "IMAGE", "FIELD", "VTABLE", "SFLDA", "LDSTR", "LDTOKEN", "TYPE_FROM_HANDLE", "R4", "R8", "X128",
        "IP", "IID", "ADJUSTED_IID", "BB_OVF", "EXC_OVF", "GOT_OFFSET", "DECLSEC", "RVA", "DELEGATE_INFO",
        "ICALL_ADDR", "JIT_ICALL_ADDR", "INTERRUPTION_REQUEST_FLAG", "METHOD_RGCTX", "RGCTX_FETCH",
        "RGCTX_SLOT_INDEX", "MSCORLIB_GOT_ADDR", "SEQ_POINT_INFO", "GC_CARD_TABLE_ADDR", "CASTCLASS_CACHE",
        "SIGNATURE", "GSHAREDVT_CALL", "GSHAREDVT_METHOD", "OBJC_SELECTOR_REF", "LDSTR_LIT", "GC_NURSERY_START",
        "VIRT_METHOD", "GC_SAFE_POINT_FLAG", "NONE", "AOT_MODULE", "AOT_JIT_INFO", "GC_NURSERY_BITS",
        "GSHAREDVT_IN_WRAPPER", "ICALL_ADDR_CALL", "JIT_ICALL_ADDR_NOCALL", "PROFILER_ALLOCATION_COUNT",
        "PROFILER_CLAUSE_COUNT", "METHOD_FTNDESC", "SPECIFIC_TRAMPOLINE_LAZY_FETCH_ADDR", "SPECIFIC_TRAMPOLINES",
        "SPECIFIC_TRAMPOLINES_GOT_SLOTS_BASE", "R8_GOT", "R4_GOT", "X128_GOT", "METHOD_PINVOKE_ADDR_CACHE",
        "LLVMONLY_INTERP_ENTRY", "GSHARED_METHOD_INFO",
    };
    // Adding a kind without extending the list stops the build here, before the loop could index
    // past its end.
    static_assert(sizeof(expected) / sizeof(expected[0]) == VORN_PATCH_INFO_NUM);
    std::set<std::string> seen;
    for (int i = 0; i < VORN_PATCH_INFO_NUM; ++i) {
        // Must stop the test on null, since building a std::string from a null pointer is
        // undefined.
        ASSERT_NE(vorn_patch_info_name(i), nullptr);
        EXPECT_STREQ(vorn_patch_info_name(i), expected[i]) << i;
        seen.insert(vorn_patch_info_name(i));
    }
    // A set drops repeats, so one name used twice among the 67 would leave 66.
    EXPECT_EQ(seen.size(), static_cast<size_t>(VORN_PATCH_INFO_NUM));
    // Numbers just outside the range, -1 and 67, must give null rather than read beside the name
    // table.
    EXPECT_EQ(vorn_patch_info_name(-1), nullptr);
    EXPECT_EQ(vorn_patch_info_name(VORN_PATCH_INFO_NUM), nullptr);
    // The loop uses plain integers, so these two tie actual enumerators to their list positions;
    // 66 is the last one.
    EXPECT_EQ(VORN_PATCH_INFO_JIT_ICALL_ADDR_NOCALL, 54);
    EXPECT_EQ(VORN_PATCH_INFO_GSHARED_METHOD_INFO, 66);
}

TEST(JumpInfo, RecordFieldOrder)
{
    EXPECT_EQ(offsetof(VornJumpInfo, next), 0u);
    // From here on just the relative order is fixed, so field sizes and padding may change without
    // failing the test.
    EXPECT_LT(offsetof(VornJumpInfo, relocation), offsetof(VornJumpInfo, ip));
    EXPECT_LT(offsetof(VornJumpInfo, ip), offsetof(VornJumpInfo, type));
    EXPECT_LT(offsetof(VornJumpInfo, type), offsetof(VornJumpInfo, data));
}

} // namespace
