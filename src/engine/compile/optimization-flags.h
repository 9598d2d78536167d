// The 32-bit set of JIT optimisations with its process default and the option-list parser. The
// default is written only on the main thread during start-up and read without locks afterwards.
#pragma once

#include <cstdint>

// Bit i of an optimisation set is optimisation i of the name table. Sets are plain 32-bit
// words; the enumeration names the bits.
enum VornOptFlags : uint32_t {
    VORN_OPT_PEEPHOLE = 1u << 0,
    VORN_OPT_BRANCH = 1u << 1,
    VORN_OPT_INLINE = 1u << 2,
    VORN_OPT_CFOLD = 1u << 3,
    VORN_OPT_CONSPROP = 1u << 4,
    VORN_OPT_COPYPROP = 1u << 5,
    VORN_OPT_DEADCE = 1u << 6,
    VORN_OPT_LINEARS = 1u << 7,
    VORN_OPT_CMOV = 1u << 8,
    VORN_OPT_SHARED = 1u << 9,
    VORN_OPT_SCHED = 1u << 10,
    VORN_OPT_INTRINS = 1u << 11,
    VORN_OPT_TAILCALL = 1u << 12,
    VORN_OPT_LOOP = 1u << 13,
    VORN_OPT_FCMOV = 1u << 14,
    VORN_OPT_LEAF = 1u << 15,
    VORN_OPT_AOT = 1u << 16,
    VORN_OPT_PRECOMP = 1u << 17,
    VORN_OPT_ABCREM = 1u << 18,
    VORN_OPT_SSAPRE = 1u << 19,
    VORN_OPT_EXCEPTION = 1u << 20,
    VORN_OPT_SSA = 1u << 21,
    VORN_OPT_FLOAT32 = 1u << 22,
    VORN_OPT_SSE2 = 1u << 23,
    VORN_OPT_GSHAREDVT = 1u << 24,
    VORN_OPT_GSHARED = 1u << 25,
    VORN_OPT_SIMD = 1u << 26,
    VORN_OPT_UNSAFE = 1u << 27,
    VORN_OPT_ALIAS_ANALYSIS = 1u << 28,
    VORN_OPT_AGGRESSIVE_INLINING = 1u << 29,
};
constexpr int VORN_OPT_COUNT = 30;
constexpr uint32_t VORN_OPT_BUILTIN_DEFAULT = 0x165129FFu;
// What "all" never includes: precomp, gsharedvt and unsafe.
constexpr uint32_t VORN_OPT_ALL_MASK = 0xF6FDFFFFu;

// The name of optimisation bit i and its help description (null past the last bit).
const char *vorn_opt_name(int bit);
const char *vorn_opt_description(int bit);

// The process default every compilation starts from, and whether something fixed it already.
extern uint32_t default_opt;
extern bool default_opt_set;

uint32_t parse_optimizations(uint32_t start, const char *list, bool adjust_to_cpu);
uint32_t vorn_parse_default_optimizations(const char *list);
