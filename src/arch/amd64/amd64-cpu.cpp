// CPU features, x87 precision, the fast-TLS probe, register names and the small x86-64 hooks.
// The probe only inspects bytes; on glibc the getter reads fs-based storage, the pattern never
// matches, and thread-locals are read through fs instead. The two debug options read here are
// fields of the engine's record, whose addresses the engine hands over (both off before).
#include "arch/amd64/amd64-cpu.h"
#include "arch/amd64/arch-cpu.h"

#include <pthread.h>

#include <cstring>

#include "arch/amd64/amd64-encoder.h"
#include "utils/os/vorn-hwcap.h"
#include "utils/threads/vorn-context.h"

// Feature bits are read by the SIMD intrinsics and the optimisation defaults.
static_assert(VORN_CPU_INITED == 0x1 && VORN_CPU_X86_SSE == 0x2 && VORN_CPU_X86_SSE2 == 0x4);
static_assert(VORN_CPU_X86_SSE3 == 0x20 && VORN_CPU_X86_SSSE3 == 0x40 && VORN_CPU_X86_SSE41 == 0x80);
static_assert(VORN_CPU_X86_SSE42 == 0x100 && VORN_CPU_X86_POPCNT == 0x200 && VORN_CPU_X86_LZCNT == 0x2000);

void *bp_trampoline;
void *ss_trampoline;
int tls_gs_offset;
static bool inited;
static bool have_fast_tls;
static const int32_t option_off = 0;
static const int32_t *use_fallback_tls = &option_off;
static const int32_t *single_imm_size = &option_off;

void vorn_arch_set_debug_options(const int32_t *fallback_tls, const int32_t *imm_size)
{
    use_fallback_tls = fallback_tls ? fallback_tls : &option_off;
    single_imm_size = imm_size ? imm_size : &option_off;
}
static bool tls_through_fs;

void vorn_arch_cpu_init(void)
{
    uint16_t cw;
    __asm__ __volatile__("fnstcw %0" : "=m"(cw));
    cw = (uint16_t)((cw & ~0x300u) | 0x200u);  // precision control 10b: 53-bit significand
    __asm__ __volatile__("fldcw %0" : : "m"(cw));
}

uint32_t vorn_arch_cpu_optimizations(uint32_t *exclude_mask)
{
    *exclude_mask = 0;
    if (!vorn_hwcap_x86_has_cmov) {
        *exclude_mask |= VORN_ARCH_OPT_CMOV;
        return 0;
    }
    if (vorn_hwcap_x86_has_fcmov)
        return VORN_ARCH_OPT_CMOV | VORN_ARCH_OPT_FCMOV;
    *exclude_mask |= VORN_ARCH_OPT_FCMOV;
    return VORN_ARCH_OPT_CMOV;
}

uint32_t vorn_arch_get_cpu_features(void)
{
    struct Row {
        const int32_t *flag;
        uint32_t bit;
    };
    static const Row rows[] = {
        {&vorn_hwcap_x86_has_sse1, VORN_CPU_X86_SSE},     {&vorn_hwcap_x86_has_sse2, VORN_CPU_X86_SSE2},
        {&vorn_hwcap_x86_has_sse3, VORN_CPU_X86_SSE3},    {&vorn_hwcap_x86_has_ssse3, VORN_CPU_X86_SSSE3},
        {&vorn_hwcap_x86_has_sse41, VORN_CPU_X86_SSE41},  {&vorn_hwcap_x86_has_sse42, VORN_CPU_X86_SSE42},
        {&vorn_hwcap_x86_has_popcnt, VORN_CPU_X86_POPCNT}, {&vorn_hwcap_x86_has_lzcnt, VORN_CPU_X86_LZCNT},
    };
    uint32_t features = VORN_CPU_INITED;
    for (const Row &r : rows)
        if (*r.flag)
            features |= r.bit;
    return features;
}

// mov rax, gs:[rdi*8 + d]; ret, bare and framed; d is the byte at the marked offset.
static const uint8_t tls_bare[] = {0x65, 0x48, 0x8B, 0x04, 0xFD, 0x00, 0x00, 0x00, 0x00, 0xC3};
static const uint8_t tls_framed[] = {0x55, 0x48, 0x89, 0xE5, 0x65, 0x48, 0x8B, 0x04,
                                     0xFD, 0x00, 0x00, 0x00, 0x00, 0x5D, 0xC3};

static bool matches_with_byte(const uint8_t *code, size_t len, const uint8_t *pattern, size_t plen, size_t at)
{
    if (len < plen)
        return false;
    for (size_t i = 0; i < plen; i++)
        if (i != at && code[i] != pattern[i])
            return false;
    return true;
}

bool amd64_probe_fast_tls(const uint8_t *code, size_t len, int *offset)
{
    if (matches_with_byte(code, len, tls_bare, sizeof tls_bare, 5)) {
        *offset = code[5];
        return true;
    }
    if (matches_with_byte(code, len, tls_framed, sizeof tls_framed, 9)) {
        *offset = code[9];
        return true;
    }
    return false;
}

bool vorn_arch_have_fast_tls(void)
{
    if (*use_fallback_tls)
        return false;
    if (inited)
        return have_fast_tls;
    // The getter's first bytes; the framed pattern is the longest one compared.
    const uint8_t *code = reinterpret_cast<const uint8_t *>(&pthread_getspecific);
    int offset = 0;
    if (amd64_probe_fast_tls(code, sizeof tls_framed, &offset)) {
        tls_gs_offset = offset;
    } else {
        // No gs slot table: on x86-64 Linux fs holds the thread pointer, and the engine's own
        // thread-locals are initial-exec ones at fixed offsets from it (utils/threads/vorn-tls.cpp).
        tls_through_fs = true;
    }
    have_fast_tls = true;
    inited = true;
    return have_fast_tls;
}

bool amd64_tls_through_fs(void) { return vorn_arch_have_fast_tls() && tls_through_fs; }

void amd64_emit_tls_get(uint8_t *&code, int dreg, int offset) { amd64_mov_reg_gs(code, dreg, offset); }
void amd64_emit_tls_get_fs(uint8_t *&code, int dreg, int offset) { amd64_mov_reg_fs(code, dreg, offset); }

static const char *const int_reg_names[16] = {"%rax", "%rcx", "%rdx", "%rbx", "%rsp", "%rbp", "%rsi", "%rdi",
                                              "%r8",  "%r9",  "%r10", "%r11", "%r12", "%r13", "%r14", "%r15"};
static const char *const float_reg_names[16] = {"s:xmm0", "s:xmm1", "s:xmm2",  "s:xmm3",  "s:xmm4",  "s:xmm5",
                                                "s:xmm6", "s:xmm7", "s:xmm8",  "s:xmm9",  "s:xmm10", "s:xmm11",
                                                "s:xmm12", "s:xmm13", "s:xmm14", "s:xmm15"};
static const char *const vector_reg_names[16] = {"p:xmm0", "p:xmm1", "p:xmm2",  "p:xmm3",  "p:xmm4",  "p:xmm5",
                                                 "p:xmm6", "p:xmm7", "p:xmm8",  "p:xmm9",  "p:xmm10", "p:xmm11",
                                                 "p:xmm12", "p:xmm13", "p:xmm14", "p:xmm15"};

static const char *reg_name(const char *const names[16], int reg)
{
    return reg >= 0 && reg < 16 ? names[reg] : "unknown";
}

const char *vorn_arch_regname(int reg) { return reg_name(int_reg_names, reg); }
const char *vorn_arch_fregname(int reg) { return reg_name(float_reg_names, reg); }
const char *vorn_arch_xregname(int reg) { return reg_name(vector_reg_names, reg); }

void vorn_arch_flush_icache(uint8_t *, int) {}
void vorn_arch_flush_register_windows(void) {}
// Back-end set-up has nothing left to do once the CPU is probed.
void vorn_arch_finish_init(void) {}

bool vorn_arch_is_inst_imm(int, int, int64_t imm)
{
    return amd64_is_imm32(imm) && !*single_imm_size;
}

bool vorn_arch_is_int_overflow(void *sigctx, void *)
{
    VornContext ctx;
    vorn_sigctx_to_vornctx(sigctx, &ctx);
    const uint8_t *ip = reinterpret_cast<const uint8_t *>(ctx.gregs[VORN_AMD64_RIP]);
    uint8_t rex = 0;
    if (ip[0] >= 0x40 && ip[0] <= 0x4F)
        rex = *ip++;
    if (ip[0] != 0xF7 || ip[1] < 0xF8)
        return false;
    int reg = (ip[1] & 7) + ((rex & 1) ? 8 : 0);
    uint64_t divisor = ctx.gregs[reg];
    // A 32-bit -1 sits in the register as 0x00000000FFFFFFFF.
    if (rex & 8)
        return divisor == ~0ull;
    return (uint32_t)divisor == 0xFFFFFFFFu;
}

bool vorn_breakpoint_clean_code(uint8_t *method_start, uint8_t *code, int offset, uint8_t *buf, int size)
{
    uint8_t *from = code - offset;
    if (method_start && from < method_start) {
        std::memset(buf, 0, (size_t)size);
        ptrdiff_t into = code - method_start;
        std::memcpy(buf + offset - into, method_start, (size_t)(into + size - offset));
    } else {
        std::memcpy(buf, from, (size_t)size);
    }
    return true;
}

int vorn_arch_get_this_arg_reg(uint8_t *) { return VORN_AMD64_RDI; }

void *vorn_arch_get_this_arg_from_call(uint64_t *regs, uint8_t *) { return reinterpret_cast<void *>(regs[VORN_AMD64_RDI]); }
