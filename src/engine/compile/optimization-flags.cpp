// JIT optimisation-list parsing: the names and descriptions live in one string block indexed by
// bit; a list is applied left to right over a starting set.
#include "engine/compile/optimization-flags.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eglib/glib.h"
#include "arch/amd64/arch-cpu.h"
#include "utils/os/vorn-hwcap.h"

// The CPU's conditional-move bits are the set's own.
static_assert(VORN_ARCH_OPT_CMOV == VORN_OPT_CMOV && VORN_ARCH_OPT_FCMOV == VORN_OPT_FCMOV);

uint32_t default_opt;
// An empty set is a legal choice ("-all" gives 0), so the value of default_opt alone can't tell a
// chosen default from an unset one.
bool default_opt_set;

namespace {

// Names and descriptions in bit order, each entry "name\0description\0".
const char opt_names[] =
    "peephole\0Peephole postpass\0"
    "branch\0Branch optimizations\0"
    "inline\0Inline method calls\0"
    "cfold\0Constant folding\0"
    "consprop\0Constant propagation\0"
    "copyprop\0Copy propagation\0"
    "deadce\0Dead code elimination\0"
    "linears\0Linear scan global reg allocation\0"
    "cmov\0Conditional moves\0"
    "shared\0Emit per-domain code\0"
    "sched\0Instruction scheduling\0"
    "intrins\0Intrinsic method implementations\0"
    "tailc\0Tail recursion and tailcalls\0"
    "loop\0Loop related optimizations\0"
    "fcmov\0Fast x86 FP compares\0"
    "leaf\0Leaf procedures optimizations\0"
    "aot\0Usage of Ahead Of Time compiled code\0"
    "precomp\0Precompile all methods before executing Main\0"
    "abcrem\0Array bound checks removal\0"
    "ssapre\0SSA based Partial Redundancy Elimination (obsolete)\0"
    "exception\0Optimize exception catch blocks\0"
    "ssa\0Use plain SSA form\0"
    "float32\0Use 32 bit float arithmetic if possible\0"
    "sse2\0SSE2 instructions on x86\0"
    "gsharedvt\0Generic sharing for valuetypes\0"
    "gshared\0Generic Sharing\0"
    "simd\0Simd intrinsics\0"
    "unsafe\0Remove bound checks and perform other dangerous changes\0"
    "alias-analysis\0Alias analysis of locals\0"
    "aggressive-inlining\0Aggressive Inlining";

// Index of the i-th text of the block (even: names, odd: descriptions).
const char *opt_text(int index)
{
    // Each bit owns two texts, so valid indices run from 0 to 59; past that the walk would leave
    // the block.
    if (index < 0 || index >= 2 * VORN_OPT_COUNT)
        return nullptr;
    const char *text = opt_names;
    // Steps over index terminated strings. The description of bit 2 has index 5: the walk passes
    // both texts of bits 0 and 1 and the name "inline", and stops at "Inline method calls".
    for (int i = 0; i < index; i++)
        text += strlen(text) + 1;
    return text;
}

int opt_bit_by_name(const char *name)
{
    // Compares names only, whole and case-sensitive, stepping over each description. The table
    // must hold exactly VORN_OPT_COUNT pairs in the order of the enumeration, since the position
    // found becomes the bit number.
    const char *text = opt_names;
    for (int bit = 0; bit < VORN_OPT_COUNT; bit++) {
        if (strcmp(text, name) == 0)
            return bit;
        text += strlen(text) + 1;
        text += strlen(text) + 1;
    }
    return -1;
}

[[noreturn]] void invalid_optimization(const char *name)
{
    fprintf(stderr, "Invalid optimization name `%s'\n", name);
    exit(1);
}

}  // namespace

const char *vorn_opt_name(int bit) { return bit < VORN_OPT_COUNT ? opt_text(2 * bit) : nullptr; }
const char *vorn_opt_description(int bit) { return bit < VORN_OPT_COUNT ? opt_text(2 * bit + 1) : nullptr; }

// Without adjust_to_cpu nothing is excluded and start is taken as it stands. A null list returns
// the set after the CPU step.
uint32_t parse_optimizations(uint32_t start, const char *list, bool adjust_to_cpu)
{
    uint32_t opt = start;
    uint32_t exclude = 0;
    vorn_hwcap_init();
    if (adjust_to_cpu) {
        opt |= vorn_arch_cpu_optimizations(&exclude);
        // x87 conditional moves are only ever used beside the integer ones.
        if (exclude & VORN_OPT_CMOV)
            exclude |= VORN_OPT_FCMOV;
        // Clearing comes after the OR, so an exclusion also beats start: 0x165129FF with only cmov
        // excluded becomes 0x165128FF.
        opt &= ~exclude;
    }
    if (!list)
        return opt;
    char **parts = vorneg_g_strsplit(list, ",", -1);
    for (char **part = parts; *part; part++) {
        const char *name = *part;
        bool invert = name[0] == '-';
        if (invert)
            name++;
        int bit = opt_bit_by_name(name);
        // A named bit ignores exclude and VORN_OPT_ALL_MASK, so a list can turn on what the CPU
        // step removed, or "unsafe".
        if (bit >= 0) {
            if (invert)
                opt &= ~(1u << bit);
            else
                opt |= 1u << bit;
        } else if (strncmp(name, "all", 3) == 0) {
            // Replaces the whole set, dropping start and earlier items: "-inline,all" ends with
            // inline on, "all,-inline" with it off.
            opt = invert ? 0 : (~exclude & VORN_OPT_ALL_MASK);
        } else {
            invalid_optimization(name);
        }
    }
    vorneg_g_strfreev(parts);
    return opt;
}

// Only computes the set; storing it in default_opt is left to the caller.
uint32_t vorn_parse_default_optimizations(const char *list)
{
    return parse_optimizations(VORN_OPT_BUILTIN_DEFAULT, list, true);
}
