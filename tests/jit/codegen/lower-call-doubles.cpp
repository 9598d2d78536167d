// Doubles of the services call lowering and the inline copy call that other subsystems own, until
// they land: register binding appends to the call's lists in their format (vreg + (hreg << 24)),
// the managed copy helper is a marker method, and a method call is recorded (lower-call-doubles.h).
#include "lower-call-doubles.h"

#include "eglib/glib.h"
#include "jit/amd64-lower-call.h"
#include "jit/amd64-memcpy.h"
#include "jit/jit-cfg.h"
#include "metadata/class-internals.h"

namespace lower_call_double {
VornMethod memcpy_method;
std::vector<MethodCall> method_calls;
} // namespace lower_call_double

void vorn_call_inst_add_outarg_reg(VornCfg *, VornCallInst *call, int vreg, int hreg, int bank)
{
    void *entry = reinterpret_cast<void *>((intptr_t)vreg + ((intptr_t)hreg << 24));
    if (bank) {
        call->float_reg_args = vorneg_g_slist_append(call->float_reg_args, entry);
        call->used_float_regs |= 1ull << hreg;
    } else {
        call->int_reg_args = vorneg_g_slist_append(call->int_reg_args, entry);
        call->used_int_regs |= 1ull << hreg;
    }
}

VornMethod *mini_get_memcpy_method(void) { return &lower_call_double::memcpy_method; }

VornInst *vorn_emit_method_call(VornCfg *cfg, VornMethod *method, VornInst **args, VornInst *)
{
    lower_call_double::method_calls.push_back({method, {args[0], args[1], args[2]}});
    VornInst *call = vorn_inst_new(cfg, OP_VOIDCALL);
    add_ins(cfg->cbb, call);
    return call;
}
