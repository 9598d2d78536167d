// Start-up registration of the x86-64 back end's emulated opcodes (jit-emulation.h): each opcode
// below becomes a call to its engine helper. Apart from the registry so that code registering
// helpers of its own does not pull in the engine's conversion helpers.
#include <math.h>

#include "engine/jit-helpers.h"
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

// The conversions and remainders the x86-64 back end leaves to helpers, in registration order.
const EmulationRow emulation_rows[] = {
    {OP_FLOAT_CONV_TO_U8, VORN_JIT_ICALL___emul_fconv_to_u8, "__emul_fconv_to_u8", &vorn_icall_sig_ulong_double,
     (void *)vorn_fconv_u8, "vorn_fconv_u8"},
    {OP_R4_CONV_TO_U8, VORN_JIT_ICALL___emul_rconv_to_u8, "__emul_rconv_to_u8", &vorn_icall_sig_ulong_float,
     (void *)vorn_rconv_u8, "vorn_rconv_u8"},
    {OP_FLOAT_CONV_TO_U4, VORN_JIT_ICALL___emul_fconv_to_u4, "__emul_fconv_to_u4", &vorn_icall_sig_uint32_double,
     (void *)vorn_fconv_u4, "vorn_fconv_u4"},
    {OP_R4_CONV_TO_U4, VORN_JIT_ICALL___emul_rconv_to_u4, "__emul_rconv_to_u4", &vorn_icall_sig_uint32_float,
     (void *)vorn_rconv_u4, "vorn_rconv_u4"},
    {OP_FLOAT_CONV_TO_OVF_I8, VORN_JIT_ICALL___emul_fconv_to_ovf_i8, "__emul_fconv_to_ovf_i8",
     &vorn_icall_sig_long_double, (void *)vorn_fconv_ovf_i8, "vorn_fconv_ovf_i8"},
    {OP_FLOAT_CONV_TO_OVF_U8, VORN_JIT_ICALL___emul_fconv_to_ovf_u8, "__emul_fconv_to_ovf_u8",
     &vorn_icall_sig_ulong_double, (void *)vorn_fconv_ovf_u8, "vorn_fconv_ovf_u8"},
    {OP_R4_CONV_TO_OVF_I8, VORN_JIT_ICALL___emul_rconv_to_ovf_i8, "__emul_rconv_to_ovf_i8",
     &vorn_icall_sig_long_float, (void *)vorn_rconv_ovf_i8, "vorn_rconv_ovf_i8"},
    {OP_R4_CONV_TO_OVF_U8, VORN_JIT_ICALL___emul_rconv_to_ovf_u8, "__emul_rconv_to_ovf_u8",
     &vorn_icall_sig_ulong_float, (void *)vorn_rconv_ovf_u8, "vorn_rconv_ovf_u8"},
    {OP_INT_CONV_TO_R_UN, VORN_JIT_ICALL___emul_iconv_to_r_un, "__emul_iconv_to_r_un", &vorn_icall_sig_double_int32,
     (void *)vorn_conv_to_r8_un, "vorn_conv_to_r8_un"},
    {OP_FLOAT_REM, VORN_JIT_ICALL___emul_frem, "__emul_frem", &vorn_icall_sig_double_double_double,
     (void *)vorn_fmod, "vorn_fmod"},
    {OP_R4_REM, VORN_JIT_ICALL___emul_rrem, "__emul_rrem", &vorn_icall_sig_float_float_float, (void *)&::fmodf,
     "fmodf"},
};

} // namespace

void mini_register_emulated_opcodes(void)
{
    for (const EmulationRow &row : emulation_rows)
        mini_register_opcode_emulation(row.opcode, &vorn_jit_icall_info[row.id], row.name, *row.sig, row.func,
                                       row.symbol, false);
}
