// Registration of an emulation helper (see jit-emulation.h): the helper goes into the internal-call
// registry, then its opcode into the emulation map. Apart from the map so that code that only
// looks opcodes up does not pull in the internal-call registry.
#include "eglib/glib.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/opt/jit-emulation.h"
#include "metadata/types/method-signature.h"

void mini_register_opcode_emulation(int opcode, VornJitICallInfo *info, const char *name, VornMethodSignature *sig,
                                    void *func, const char *symbol, bool no_wrapper)
{
    g_assert(info);
    g_assert(!sig->hasthis);
    g_assert(sig->param_count < 3);
    vorn_register_jit_icall_info(info, func, name, sig, no_wrapper, symbol);
    vorn_emul_opcode_map_add(opcode, info);
}

