// The eleven opcode emulations start-up registers (trampolines.h): each IR opcode the back end
// has no instruction for, its helper id, function, symbol and signature, in registration order.
// Apart from the other helper registrations so that a compile-only binary can register them
// without linking the helpers of the whole engine.
#include <cmath>

#include "eglib/glib.h"
#include "engine/jit-helpers.h"
#include "engine/trampolines.h"
#include "icall/registry/icall-signatures.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/ir/jit-ir.h"

namespace {

struct EmulationRegistration {
    int opcode;
    VornJitICallId id;
    void *func;
    const char *symbol;
    VornMethodSignature *const *sig;
};

float fmodf_helper(float a, float b) { return fmodf(a, b); }

// The eleven opcode emulations, in registration order; each function is checked against its
// signature as the helper rows are.
#define EMULATION(opcode, id, func, symbol, sig)                                                            \
    {opcode, VORN_JIT_ICALL___emul_##id, vorn_icall_check::checked_func<vorn_icall_check::Codes_##sig>(func), \
     symbol, &vorn_icall_sig_##sig}
const EmulationRegistration emulations[] = {
    EMULATION(OP_FLOAT_CONV_TO_U8, fconv_to_u8, vorn_fconv_u8, "vorn_fconv_u8", ulong_double),
    EMULATION(OP_R4_CONV_TO_U8, rconv_to_u8, vorn_rconv_u8, "vorn_rconv_u8", ulong_float),
    EMULATION(OP_FLOAT_CONV_TO_U4, fconv_to_u4, vorn_fconv_u4, "vorn_fconv_u4", uint32_double),
    EMULATION(OP_R4_CONV_TO_U4, rconv_to_u4, vorn_rconv_u4, "vorn_rconv_u4", uint32_float),
    EMULATION(OP_FLOAT_CONV_TO_OVF_I8, fconv_to_ovf_i8, vorn_fconv_ovf_i8, "vorn_fconv_ovf_i8", long_double),
    EMULATION(OP_FLOAT_CONV_TO_OVF_U8, fconv_to_ovf_u8, vorn_fconv_ovf_u8, "vorn_fconv_ovf_u8", ulong_double),
    EMULATION(OP_R4_CONV_TO_OVF_I8, rconv_to_ovf_i8, vorn_rconv_ovf_i8, "vorn_rconv_ovf_i8", long_float),
    EMULATION(OP_R4_CONV_TO_OVF_U8, rconv_to_ovf_u8, vorn_rconv_ovf_u8, "vorn_rconv_ovf_u8", ulong_float),
    EMULATION(OP_INT_CONV_TO_R_UN, iconv_to_r_un, vorn_conv_to_r8_un, "vorn_conv_to_r8_un", double_int32),
    EMULATION(OP_FLOAT_REM, frem, vorn_fmod, "vorn_fmod", double_double_double),
    EMULATION(OP_R4_REM, rrem, fmodf_helper, "fmodf", float_float_float),
};
#undef EMULATION

VornRegisterOpcodeEmulationFunc register_opcode_emulation;

} // namespace

void vorn_jit_install_register_opcode_emulation(VornRegisterOpcodeEmulationFunc func)
{
    register_opcode_emulation = func;
}

void vorn_register_opcode_emulations(void)
{
    g_assert(register_opcode_emulation);
    for (const EmulationRegistration &e : emulations)
        register_opcode_emulation(e.opcode, vorn_find_jit_icall_info(e.id), vorn_jit_icall_id_name(e.id), *e.sig,
                                  e.func, e.symbol, false);
}
