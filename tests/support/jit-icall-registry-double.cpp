// Double of the helper-call registry (icall/jit-icall-registry.h): a plain table of entries and
// a void signature record.
#include "icall/jit-icall-registry.h"

#include "metadata/method-signature.h"

namespace {
VornJitICallInfo entries[VORN_JIT_ICALL_count];
VornMethodSignature void_sig;
} // namespace

const int VORN_JIT_ICALL_vorn_amd64_throw_exception = 1;
VornMethodSignature *vorn_icall_sig_void = &void_sig;

VornJitICallInfo *vorn_find_jit_icall_info(int id) { return &entries[id]; }

void vorn_register_jit_icall_info(VornJitICallInfo *info, void *func, const char *name, VornMethodSignature *sig,
                                  bool avoid_wrapper, const char *c_symbol)
{
    info->func = func;
    info->name = name;
    info->sig = sig;
    info->wrapper = avoid_wrapper ? func : nullptr;
    info->c_symbol = c_symbol;
}
