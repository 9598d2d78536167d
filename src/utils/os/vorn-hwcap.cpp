// Processor feature detection from the identification instruction: leaf 1 for the SSE
// family, cmov, popcnt and avx; the extended leaves for lzcnt and, on AMD parts, sse4a.
#include "utils/os/vorn-hwcap.h"

#include "eglib/genv.h"
#include "eglib/glib.h"

#include <cpuid.h>

// Fills one global flag per processor feature by testing bits of the cpuid registers.
// vorn_hwcap_init reads two environment switches, runs the detection unless the conservative one
// is on, and then prints the flags if asked. Detection takes the cpuid call as a function pointer,
// so the same bit tests can run on values from another source. Flags are only ever raised, so a
// second run adds to the results of the first.
int32_t vorn_hwcap_x86_has_cmov;
int32_t vorn_hwcap_x86_has_fcmov;
int32_t vorn_hwcap_x86_has_sse1;
int32_t vorn_hwcap_x86_has_sse2;
int32_t vorn_hwcap_x86_has_sse3;
int32_t vorn_hwcap_x86_has_ssse3;
int32_t vorn_hwcap_x86_has_sse41;
int32_t vorn_hwcap_x86_has_sse42;
int32_t vorn_hwcap_x86_has_sse4a;
int32_t vorn_hwcap_x86_has_lzcnt;
int32_t vorn_hwcap_x86_has_popcnt;
int32_t vorn_hwcap_x86_has_avx;

namespace {

// Leaves the flag alone when the bit is clear, so a feature not found keeps the zero its global
// started with.
void set_if(int32_t* flag, uint32_t reg, int bit)
{
    if (reg & (1u << bit))
        *flag = 1;
}

// True when the variable is set and its text begins with "1".
bool env_switch_on(const char* name)
{
    char* value = vorneg_g_getenv(name);
    // Evaluated before the string is freed. Only the first character counts: "10" switches on,
    // "true" does not.
    bool on = value && value[0] == '1';
    vorneg_g_free(value);
    return on;
}

void detect_leaf1(VornCpuidFunc cpuid)
{
    int eax, ebx, ecx, edx;
    cpuid(1, 0, &eax, &ebx, &ecx, &edx);
    uint32_t c = static_cast<uint32_t>(ecx), d = static_cast<uint32_t>(edx);
    set_if(&vorn_hwcap_x86_has_cmov, d, 15);
    // fcmov needs both conditional moves and the x87 unit, which bit 0 reports, so this test must
    // come after the one for cmov.
    if (vorn_hwcap_x86_has_cmov)
        set_if(&vorn_hwcap_x86_has_fcmov, d, 0);
    set_if(&vorn_hwcap_x86_has_sse1, d, 25);
    set_if(&vorn_hwcap_x86_has_sse2, d, 26);
    set_if(&vorn_hwcap_x86_has_sse3, c, 0);
    set_if(&vorn_hwcap_x86_has_ssse3, c, 9);
    set_if(&vorn_hwcap_x86_has_sse41, c, 19);
    set_if(&vorn_hwcap_x86_has_sse42, c, 20);
    set_if(&vorn_hwcap_x86_has_popcnt, c, 23);
    set_if(&vorn_hwcap_x86_has_avx, c, 28);
}

void detect_extended(VornCpuidFunc cpuid)
{
    int eax, ebx, ecx, edx;
    cpuid(0x80000000, 0, &eax, &ebx, &ecx, &edx);
    // The vendor text is spread over ebx, edx and ecx in that order. It and the highest extended
    // leaf in eax must be evaluated now, because the next call overwrites all four registers.
    bool amd = uint32_t(ebx) == 0x68747541u && uint32_t(edx) == 0x69746e65u && uint32_t(ecx) == 0x444d4163u;
    bool has_leaf = uint32_t(eax) >= 0x80000001u;
    cpuid(static_cast<int>(0x80000001u), 0, &eax, &ebx, &ecx, &edx);
    if (has_leaf && amd)
        set_if(&vorn_hwcap_x86_has_sse4a, uint32_t(ecx), 6);
    set_if(&vorn_hwcap_x86_has_lzcnt, uint32_t(ecx), 5);
}

const char* yes_no(int32_t flag) { return flag ? "yes" : "no"; }

} // namespace

// The result is true in every case and the detection code ignores it. That code also reads the
// four outputs without initialising them, so a function used in place of this one must fill them
// all.
bool vorn_hwcap_x86_call_cpuidex(int leaf, int subleaf, int* eax, int* ebx, int* ecx, int* edx)
{
    unsigned int a, b, c, d;
    __cpuid_count(static_cast<unsigned int>(leaf), static_cast<unsigned int>(subleaf), a, b, c, d);
    *eax = static_cast<int>(a);
    *ebx = static_cast<int>(b);
    *ecx = static_cast<int>(c);
    *edx = static_cast<int>(d);
    return true;
}

void vorn_hwcap_arch_init_from(VornCpuidFunc cpuid)
{
    detect_leaf1(cpuid);
    detect_extended(cpuid);
}

void vorn_hwcap_arch_init(void) { vorn_hwcap_arch_init_from(vorn_hwcap_x86_call_cpuidex); }

void vorn_hwcap_print(void)
{
    vorneg_g_print("[vorn-hwcap] Detected following hardware capabilities:\n\n");
    vorneg_g_print("\tx86_has_cmov = %s\n", yes_no(vorn_hwcap_x86_has_cmov));
    vorneg_g_print("\tx86_has_fcmov = %s\n", yes_no(vorn_hwcap_x86_has_fcmov));
    vorneg_g_print("\tx86_has_sse1 = %s\n", yes_no(vorn_hwcap_x86_has_sse1));
    vorneg_g_print("\tx86_has_sse2 = %s\n", yes_no(vorn_hwcap_x86_has_sse2));
    vorneg_g_print("\tx86_has_sse3 = %s\n", yes_no(vorn_hwcap_x86_has_sse3));
    vorneg_g_print("\tx86_has_ssse3 = %s\n", yes_no(vorn_hwcap_x86_has_ssse3));
    vorneg_g_print("\tx86_has_sse41 = %s\n", yes_no(vorn_hwcap_x86_has_sse41));
    vorneg_g_print("\tx86_has_sse42 = %s\n", yes_no(vorn_hwcap_x86_has_sse42));
    vorneg_g_print("\tx86_has_sse4a = %s\n", yes_no(vorn_hwcap_x86_has_sse4a));
    vorneg_g_print("\tx86_has_lzcnt = %s\n", yes_no(vorn_hwcap_x86_has_lzcnt));
    vorneg_g_print("\tx86_has_popcnt = %s\n", yes_no(vorn_hwcap_x86_has_popcnt));
    vorneg_g_print("\tx86_has_avx = %s\n", yes_no(vorn_hwcap_x86_has_avx));
    vorneg_g_print("\n");
}

// In conservative mode detection is skipped and the flags stay as they are, zero at startup.
// Printing comes last so that it shows the flags after detection; with both switches on, a first
// call lists every feature as "no".
void vorn_hwcap_init(void)
{
    bool verbose = env_switch_on("VORN_VERBOSE_HWCAP");
    bool conservative = env_switch_on("VORN_CONSERVATIVE_HWCAP");
    if (!conservative)
        vorn_hwcap_arch_init();
    if (verbose)
        vorn_hwcap_print();
}
