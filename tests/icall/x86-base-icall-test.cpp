// X86Base.__cpuidex: the four result registers of the processor identification instruction, in
// order, for leaf 0 and for leaf 7 sub-leaf 0, the same as the compiler's own cpuid.
#include <gtest/gtest.h>

#include <cpuid.h>

#include "icall/runtime/icall-x86-base.h"

namespace {

TEST(X86BaseIcall, CpuidexFillsTheFourRegistersInOrder)
{
    for (int leaf : {0, 7}) {
        int32_t info[4] = {-1, -1, -1, -1};
        ves_icall_System_Runtime_Intrinsics_X86_X86Base___cpuidex(info, leaf, 0);
        unsigned a, b, c, d;
        __cpuid_count(leaf, 0, a, b, c, d);
        EXPECT_EQ((uint32_t)info[0], a) << leaf;
        EXPECT_EQ((uint32_t)info[1], b) << leaf;
        EXPECT_EQ((uint32_t)info[2], c) << leaf;
        EXPECT_EQ((uint32_t)info[3], d) << leaf;
    }
}

} // namespace
