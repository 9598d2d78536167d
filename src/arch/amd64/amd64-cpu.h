// The x86-64 port's answers to small questions: CPU feature and optimisation bits, the per-thread
// x87 precision, whether thread-local slots can be read inline through gs (found by inspecting
// the platform's thread-specific getter), register names for dumps, and hooks that are trivial on
// this processor. The fast-TLS answer is cached in plain globals; racing first callers compute
// the same value.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utils/threads/vorn-context.h"

// Feature bits of vorn_arch_get_cpu_features; no AVX bit is ever set.
enum VornCpuFeatures : uint32_t {
    VORN_CPU_INITED = 0x1,
    VORN_CPU_X86_SSE = 0x2,
    VORN_CPU_X86_SSE2 = 0x4,
    VORN_CPU_X86_SSE3 = 0x20,
    VORN_CPU_X86_SSSE3 = 0x40,
    VORN_CPU_X86_SSE41 = 0x80,
    VORN_CPU_X86_SSE42 = 0x100,
    VORN_CPU_X86_POPCNT = 0x200,
    VORN_CPU_X86_LZCNT = 0x2000,
};

// The page size of the target; an access below it through a null base faults, which is what
// implicit null checks rely on.
constexpr int VORN_TARGET_PAGESIZE = 4096;
inline int vorn_target_pagesize(void) { return VORN_TARGET_PAGESIZE; }

extern void *bp_trampoline;
// The single-step trampoline while a debugger single-steps, else null: code with debugger
// sequence points calls it from every single-step location.
extern void *ss_trampoline;
extern int tls_gs_offset;

void vorn_arch_cpu_init(void);
void vorn_arch_init(void);
uint32_t vorn_arch_cpu_optimizations(uint32_t *exclude_mask);
uint32_t vorn_arch_get_cpu_features(void);

// The two debug options the emitters here read, "use-fallback-tls" and "single-imm-size": the
// engine's option record hands over the addresses of its two fields, so later changes are seen;
// until then (and for a null address) an option reads as off.
void vorn_arch_set_debug_options(const int32_t *use_fallback_tls, const int32_t *single_imm_size);

// The bits of the engine's optimisation set that vorn_arch_cpu_optimizations reports (the set
// pins them to its own names).
constexpr uint32_t VORN_ARCH_OPT_CMOV = 1u << 8;
constexpr uint32_t VORN_ARCH_OPT_FCMOV = 1u << 14;

bool vorn_arch_have_fast_tls(void);
// The fast-TLS test over the first `len` bytes of a thread-specific getter: true, with the slot
// base displacement in *offset, for mov rax, gs:[rdi*8 + d]; ret, bare or inside a push rbp /
// mov rbp, rsp / pop rbp frame.
bool amd64_probe_fast_tls(const uint8_t *code, size_t len, int *offset);
// The gs displacement of thread-local key `key`.
inline int amd64_tls_key_offset(int key) { return tls_gs_offset + 8 * key; }

// Thread-local slot reads emitted inline: mov reg, gs:[offset].
void amd64_emit_tls_get(uint8_t *&code, int dreg, int offset);
// Whether inline thread-local reads go through fs at the initial-exec offsets of
// vorn_tls_offsets (no gs slot table was found), and that read: mov reg, fs:[offset].
bool amd64_tls_through_fs(void);
void amd64_emit_tls_get_fs(uint8_t *&code, int dreg, int offset);

const char *vorn_arch_regname(int reg);
const char *vorn_arch_fregname(int reg);
const char *vorn_arch_xregname(int reg);

void vorn_arch_flush_icache(uint8_t *code, int size);
void vorn_arch_flush_register_windows(void);
bool vorn_arch_is_inst_imm(int opcode, int imm_opcode, int64_t imm);
// Whether an arithmetic fault at the context's rip is an idiv of a register holding -1 at the
// instruction's operand width (64 bits with REX.W, else 32).
bool vorn_arch_is_int_overflow(void *sigctx, void *info);
bool vorn_breakpoint_clean_code(uint8_t *method_start, uint8_t *code, int offset, uint8_t *buf, int size);
int vorn_arch_get_this_arg_reg(uint8_t *code);
void *vorn_arch_get_this_arg_from_call(uint64_t *regs, uint8_t *code);
