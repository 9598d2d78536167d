// The tail-call test (see jit-tailcall.h). Each refusing condition goes through
// vorn_is_not_supported_tailcall_helper with its own text, so the trace names the first
// condition that refused.
#include "jit/front/jit-tailcall.h"

#include "eglib/glib.h"
#include "eglib/gstr.h"
#include "jit/amd64/amd64-call-info.h"
#include "jit/front/jit-calls.h"
#include "jit/ir/jit-options.h"
#include "jit/ir/mini-type-services.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-full-name.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/il/opcodes.h"

// The trace shows each condition in the form its readers know it.
#define REFUSE(cond, text) vorn_is_not_supported_tailcall_helper((cond) ? 1 : 0, text, method, cmethod)

// Conditions that refuse both forms.
static bool refused_by_call_shape(VornCfg *cfg, VornMethod *method, VornMethod *cmethod, VornMethodSignature *fsig,
                                  bool extra_arg)
{
    // The capability is only needed when extra_arg is set: an extra argument has to travel in a
    // register that is neither a parameter nor preserved across the frame teardown.
    bool have_volatile_non_param_register = cfg->backend.caps & VORN_BACKEND_HAVE_VOLATILE_NON_PARAM_REGISTER;
    // The tests on cmethod come first in each condition because a calli passes null there. An
    // instance method of a value type receives its this as a pointer, which may point into the
    // very frame a tail call gives up. A wrapper callee is refused unless it is a dynamic method,
    // and a calli with a this argument is refused outright.
    return REFUSE(cmethod && fsig->hasthis && m_class_is_valuetype(cmethod->klass),
                  "cmethod && fsig->hasthis && m_class_is_valuetype (cmethod->klass)") ||
           REFUSE(cmethod && (cmethod->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL),
                  "cmethod && (cmethod->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL)") || REFUSE(fsig->pinvoke, "fsig->pinvoke") ||
           REFUSE(cfg->method->save_lmf, "cfg->method->save_lmf") || REFUSE(!cmethod && fsig->hasthis, "!cmethod && fsig->hasthis") ||
           REFUSE(cmethod && cmethod->wrapper_type && cmethod->wrapper_type != VORN_WRAPPER_DYNAMIC_METHOD,
                  "cmethod && cmethod->wrapper_type && cmethod->wrapper_type != VORN_WRAPPER_DYNAMIC_METHOD") ||
           REFUSE(extra_arg && !have_volatile_non_param_register,
                  "extra_arg && !cfg->backend->have_volatile_non_param_register") || REFUSE(cfg->gsharedvt, "cfg->gsharedvt");
}

// A parameter that may point into the caller's frame.
static bool refused_by_parameter(VornMethod *method, VornMethod *cmethod, VornMethodSignature *fsig)
{
    // Only the declared type code and the byref bit count, so a parameter of type int32* or ref
    // int32 refuses the call while a plain int32 or an object does not. The this argument is not
    // in params; refused_by_call_shape deals with it. An empty parameter list refuses nothing.
    for (int i = 0; i < fsig->param_count; ++i)
        if (REFUSE(fsig->params[i]->byref || fsig->params[i]->type == VORN_TYPE_PTR ||
                   fsig->params[i]->type == VORN_TYPE_FNPTR,
               "m_type_is_byref (fsig->params [i]) || fsig->params [i]->type == VORN_TYPE_PTR || "
               "fsig->params [i]->type == VORN_TYPE_FNPTR"))
            return true;
    return false;
}

// The return types must agree exactly and the back end must accept the frames.
static bool refused_by_frames(VornCfg *cfg, VornMethod *method, VornMethod *cmethod, VornMethodSignature *fsig,
                              bool virtual_)
{
    // For a calli there is no callee method, so the signature at the call site stands in for it. A
    // signature that cannot be obtained refuses both forms without a trace line, since no REFUSE
    // is involved.
    VornMethodSignature *caller_signature = vorn_method_signature(method);
    VornMethodSignature *callee_signature = cmethod ? vorn_method_signature(cmethod) : fsig;
    if (!caller_signature || !callee_signature)
        return true;
    // Just the reduced type codes are compared. All reference types reduce to object, so a caller
    // returning string may tail call a method returning object, while int32 against int64 is
    // refused. Two different structs share one code and pass here; the back end then judges them
    // from both full signatures.
    return REFUSE(mini_get_underlying_type(caller_signature->ret)->type !=
                      mini_get_underlying_type(callee_signature->ret)->type,
                  "mini_get_underlying_type (caller_signature->ret)->type != "
                  "mini_get_underlying_type (callee_signature->ret)->type") ||
           REFUSE(!vorn_arch_tailcall_supported(cfg, caller_signature, callee_signature, virtual_),
                  "!vorn_arch_tailcall_supported (cfg, caller_signature, callee_signature, virtual_)");
}

bool is_supported_tailcall(VornCfg *cfg, const uint8_t *ip, VornMethod *method, VornMethod *cmethod,
                           VornMethodSignature *fsig, bool virtual_, bool extra_arg, bool *out_tailcall_calli)
{
    bool have_membase = cfg->backend.caps & VORN_BACKEND_HAVE_OP_TAILCALL_MEMBASE;
    bool have_reg = cfg->backend.caps & VORN_BACKEND_HAVE_OP_TAILCALL_REG;
    // The two answers start out separately. A virtual call on a back end without the membase form
    // loses the direct answer but can still be made through an address if the register form
    // exists.
    bool tailcall = !REFUSE(virtual_ && !have_membase, "virtual_ && !cfg->backend->have_op_tailcall_membase");
    bool tailcall_calli = !REFUSE(!have_reg, "!cfg->backend->have_op_tailcall_reg");
    // These conditions clear both answers at once, and they are skipped when both are already
    // false. The order matters for the trace: the first group that refuses stops the evaluation of
    // the later ones.
    if ((tailcall || tailcall_calli) &&
        (refused_by_call_shape(cfg, method, cmethod, fsig, extra_arg) || refused_by_parameter(method, cmethod, fsig) ||
         refused_by_frames(cfg, method, cmethod, fsig, virtual_)))
        tailcall = tailcall_calli = false;
    // A stack pointer check rules out only the form through an address; the direct answer in
    // tailcall stays as it was.
    if (tailcall_calli)
        tailcall_calli = !REFUSE(mini_should_check_stack_pointer(cfg), "mini_should_check_stack_pointer (cfg)");
    // Building the names allocates, so the summary is prepared only while tracing is on, and both
    // names are freed below.
    if (vorn_tailcall_tracing()) {
        char *caller = vorn_tailcall_method_name(method), *callee = vorn_tailcall_method_name(cmethod);
        const unsigned char *cursor = ip;
        int value = -1;
        // The decoder works on a copy of ip and may look at two bytes at most, enough for a
        // two-byte opcode. Without an ip, value stays -1 and the trace shows an empty opcode name.
        if (ip)
            vorn_opcode_value_and_size(&cursor, ip + 2, &value);
        const char *op = value >= 0 ? vorn_opcode_name(value) : "";
        vorn_tailcall_print("tail.%s %s -> %s tailcall:%d tailcall_calli:%d gshared:%d extra_arg:%d virtual_:%d\n", op,
                            caller, callee, tailcall, tailcall_calli, cfg->gshared, extra_arg, virtual_);
        vorneg_g_free(caller);
        vorneg_g_free(callee);
    }
    *out_tailcall_calli = tailcall_calli;
    return tailcall;
}
