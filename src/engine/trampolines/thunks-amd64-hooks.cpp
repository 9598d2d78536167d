// Small hooks of the x86-64 port (see thunks-amd64.h): register access in saved states and the
// precompiled-code constant load.
#include "engine/patch/patch-resolve.h"
#include "engine/trampolines/thunks-amd64.h"
#include "engine/unwind/unwind.h"
#include "arch/amd64/amd64-encoder.h"

namespace {

// Reads saved register state by hardware register number and emits one rip-relative load. Both
// call-lookup hooks take r10 from the saved array, so that array must be in hardware order, with
// r10 at index 10. The two event predicates answer false whatever they are given.
constexpr int kR10 = 10;
constexpr int kR11 = 11;

} // namespace

GSList *vorn_arch_get_cie_program(void)
{
    return vorn_unwind_get_cie_program();
}

VornMethod *vorn_arch_find_imt_method(uint64_t *regs, uint8_t *code)
{
    (void)code;
    return reinterpret_cast<VornMethod *>(regs[kR10]);
}

VornVtable *vorn_arch_find_static_call_vtable(uint64_t *regs, uint8_t *code)
{
    (void)code;
    return reinterpret_cast<VornVtable *>(regs[kR10]);
}

uint64_t vorn_arch_context_get_int_reg(VornContext *ctx, int reg)
{
    return ctx->gregs[reg];
}

bool vorn_arch_is_breakpoint_event(void *, void *)
{
    return false;
}

bool vorn_arch_is_single_step_event(void *, void *)
{
    return false;
}

uint8_t *vorn_arch_emit_load_aotconst(uint8_t *start, uint8_t *code, VornJumpInfo **ji, VornJumpInfoType tramp_type,
                                      const void *target)
{
    *ji = vorn_patch_info_list_prepend(*ji, (int)(code - start), tramp_type, target);
    // The patch above holds this instruction's first byte, so it must be recorded before `code`
    // advances.
    amd64_mov_reg_rm(code, kR11, amd64_riprel(0), 8);
    return code;
}
