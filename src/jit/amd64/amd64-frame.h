// Frame layout and register roles of a compiled method: whether rbp is kept as frame pointer, the
// back end's own variables, the frame slot of every variable without a register, and the
// register allocators' questions. Offsets are relative to the compile unit's `frame_reg`: rbp
// (slots at negative offsets) when the frame pointer is kept, rsp (slots upward from 0) when it
// is omitted. Incoming stack arguments are only addressable through rbp, so any of them keeps it.
#pragma once

#include <cstdint>

struct GList;
struct VornCfg;
struct VornMethodVar;

// Callee-saved registers of System V (rbx, rbp, r12 to r15), and the ones a method that saves an
// LMF always saves (rbx, r12 to r15) so unwinding through the LMF restores them.
constexpr uint32_t AMD64_CALLEE_SAVED_REGS = 0xf028;
constexpr uint32_t AMD64_LMF_SAVED_REGS = 0xf008;

void vorn_arch_compute_omit_fp(VornCfg *cfg);
void vorn_arch_create_vars(VornCfg *cfg);
void vorn_arch_allocate_vars(VornCfg *cfg);
// Registers global allocation may use, as register numbers in list data.
GList *vorn_arch_get_global_int_regs(VornCfg *cfg);
GList *vorn_arch_get_allocatable_int_vars(VornCfg *cfg);
// The xmm registers global allocation may use, and the float, double and vector locals that may
// hold one: every xmm register is caller-saved, so only a local live across no instruction that
// calls out (a safepoint's slow path saves them itself) qualifies. Empty for a method with
// exception clauses (a handler is entered with the xmm file of the faulting point), for
// debugger-friendly code and when precise GC maps are computed.
GList *vorn_arch_get_global_xmm_regs(VornCfg *cfg);
GList *vorn_arch_get_allocatable_xmm_vars(VornCfg *cfg);
uint32_t vorn_arch_regalloc_cost(VornCfg *cfg, VornMethodVar *vmv);
