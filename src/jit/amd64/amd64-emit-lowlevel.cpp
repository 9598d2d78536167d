// The back end's low-level helper registration: the exception-throw helper joins the helper-call
// registry under its own name. Kept apart from the block driver, which does not need the engine's
// exception code linked in.
#include "engine/exceptions/exceptions-amd64.h"
#include "icall/registry/icall-signatures.h"
#include "icall/registry/jit-icall-reg.h"
#include "arch/amd64/arch-cpu.h"

void vorn_arch_register_lowlevel_calls(void)
{
    vorn_register_jit_icall_info(vorn_find_jit_icall_info(VORN_JIT_ICALL_vorn_amd64_throw_exception),
                                 reinterpret_cast<void *>(&vorn_amd64_throw_exception), "vorn_amd64_throw_exception",
                                 vorn_icall_sig_void, true, nullptr);
}
