// Processor features the compiler back end may use, each a 0/1 word read by generated-code
// decisions. Detection only ever sets flags, so running it again changes nothing.
// VORN_CONSERVATIVE_HWCAP beginning with "1" keeps every flag 0; VORN_VERBOSE_HWCAP
// beginning with "1" prints the result.
#pragma once

#include <cstdint>

extern int32_t vorn_hwcap_x86_has_cmov;
extern int32_t vorn_hwcap_x86_has_fcmov;
extern int32_t vorn_hwcap_x86_has_sse1;
extern int32_t vorn_hwcap_x86_has_sse2;
extern int32_t vorn_hwcap_x86_has_sse3;
extern int32_t vorn_hwcap_x86_has_ssse3;
extern int32_t vorn_hwcap_x86_has_sse41;
extern int32_t vorn_hwcap_x86_has_sse42;
extern int32_t vorn_hwcap_x86_has_sse4a;
extern int32_t vorn_hwcap_x86_has_lzcnt;
extern int32_t vorn_hwcap_x86_has_popcnt;
extern int32_t vorn_hwcap_x86_has_avx;

void vorn_hwcap_init(void);
void vorn_hwcap_arch_init(void);
void vorn_hwcap_print(void);

// Runs the processor identification instruction for a leaf and sub-leaf; always true.
bool vorn_hwcap_x86_call_cpuidex(int leaf, int subleaf, int* eax, int* ebx, int* ecx, int* edx);

// The detection over another identification source (tests feed it chosen answers).
typedef bool (*VornCpuidFunc)(int leaf, int subleaf, int* eax, int* ebx, int* ecx, int* edx);
void vorn_hwcap_arch_init_from(VornCpuidFunc cpuid);
