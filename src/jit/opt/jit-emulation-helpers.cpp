// Start-up registration of the x86-64 back end's emulated opcodes (jit-emulation.h): each opcode
// below becomes a call to its engine helper. Apart from the registry so that code registering
// helpers of its own does not pull in the engine's conversion helpers.
#include <math.h>

#include "engine/helpers/jit-helpers.h"
#include "icall/registry/icall-signature-check.h"
#include "icall/registry/icall-signatures.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/opt/jit-emulation.h"
#include "jit/ir/jit-ir.h"

namespace {

struct EmulationRow {
    int opcode;
    VornJitICallId id;
    const char *name;
    VornMethodSignature *const *sig;
    void *func;
    const char *symbol;
};

float fmodf_helper(float a, float b) { return fmodf(a, b); }

// One row: the helper's C++ type is checked against its signature, as the engine's helper rows are.
#define EMULATION(opcode, id, func, symbol, sig)                                                                  \
    {opcode, VORN_JIT_ICALL___emul_##id, "__emul_" #id, &vorn_icall_sig_##sig,                                 \
     vorn_icall_check::checked_func<vorn_icall_check::Codes_##sig>(func), symbol}

// The conversions and remainders the x86-64 back end leaves to helpers, in registration order.
const EmulationRow emulation_rows[] = {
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

} // namespace

void mini_register_emulated_opcodes(void)
{
    for (const EmulationRow &row : emulation_rows)
        mini_register_opcode_emulation(row.opcode, &vorn_jit_icall_info[row.id], row.name, *row.sig, row.func,
                                       row.symbol, false);
}
