// Call emission: every call the front end makes (IL calls, helper calls, absolute calls, indirect
// calls) is one VornCallInst built here, its opcode chosen by the return type and the call form,
// its arguments placed by the back end's lowering before the call is appended. Hidden arguments
// (IMT argument, runtime-generic-context argument) travel in r10, outside the signature, so an
// indirect call carries at most one of them. Calls live in the unit's pool; only the widened
// signature of an extra-argument call outlives the unit.
#pragma once

#include <cstdint>

#include "engine/generic-sharing/generic-sharing.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/amd64/amd64-lower-call.h" // the back end's call lowering, setret and outarg binding
#include "jit/ir/jit-cfg.h"

struct VornMethodSignature;
struct VornGenericContext;
struct VornError;

// The hardware register of both hidden arguments.
constexpr int VORN_ARCH_IMT_REG = 10;
constexpr int VORN_ARCH_RGCTX_REG = VORN_ARCH_IMT_REG;
// Register banks of vorn_call_inst_add_outarg_reg.
constexpr int VORN_REG_BANK_INT = 0;
// A delegate's invoke code pointer: the second pointer-size field after the object header.
constexpr int32_t VORN_DELEGATE_INVOKE_IMPL_OFFSET = 24;
// The extra-argument call keeps argument arrays of signatures with up to this many parameters in
// a fixed buffer of VORN_EXTRA_ARG_BUFFER entries.
constexpr int VORN_EXTRA_ARG_FIXED_PARAMS = 13;
constexpr int VORN_EXTRA_ARG_BUFFER = 16;


// --- emitters ------------------------------------------------------------------------------------

// The call opcode for a return type: direct, `_REG` (calli) or `_MEMBASE` (virt) form; -1 for a
// return type no call can have (untrusted signatures: the caller reports invalid IL).
int ret_type_to_call_opcode(VornCfg *cfg, VornType *type, bool calli, bool virt);
// The direct form of a `_MEMBASE` call opcode.
int callvirt_to_call(int opcode);

VornCallInst *mini_emit_call_args(VornCfg *cfg, VornMethodSignature *sig, VornInst **args, bool calli, bool virt,
                                  bool tailcall, bool rgctx, bool unbox_trampoline, VornMethod *target);
VornInst *mini_emit_method_call_full(VornCfg *cfg, VornMethod *method, VornMethodSignature *sig, bool tailcall,
                                     VornInst **args, VornInst *this_ins, VornInst *imt_arg, VornInst *rgctx_arg);
VornInst *vorn_emit_method_call(VornCfg *cfg, VornMethod *method, VornInst **args, VornInst *this_ins);
VornInst *mini_emit_calli_full(VornCfg *cfg, VornMethodSignature *sig, VornInst **args, VornInst *addr,
                               VornInst *imt_arg, VornInst *rgctx_arg, bool tailcall);
VornInst *mini_emit_calli(VornCfg *cfg, VornMethodSignature *sig, VornInst **args, VornInst *addr,
                          VornInst *imt_arg, VornInst *rgctx_arg);
VornInst *mini_emit_extra_arg_calli(VornCfg *cfg, VornMethodSignature *fsig, VornInst **orig_args, int32_t arg_reg,
                                    VornInst *call_target);
// A call of the helper registered under id (below VORN_JIT_ICALL_count, with a signature).
VornCallInst *vorn_emit_jit_icall_id(VornCfg *cfg, VornJitICallId id, VornInst **args);
VornCallInst *vorn_emit_jit_icall_by_info(VornCfg *cfg, int il_offset, VornJitICallInfo *info, VornInst **args);
VornInst *mini_emit_abs_call(VornCfg *cfg, int patch_type, const void *data, VornMethodSignature *sig,
                             VornInst **args);
void emit_imt_argument(VornCfg *cfg, VornCallInst *call, VornMethod *method, VornInst *imt_arg);
void mini_emit_tailcall_parameters(VornCfg *cfg, VornMethodSignature *sig);
void mini_test_tailcall(VornCfg *cfg, bool tailcall);
bool mini_should_check_stack_pointer(VornCfg *cfg);
bool direct_icalls_enabled(VornCfg *cfg, VornMethod *method);
VornInst *vorn_emit_widen_call_res(VornCfg *cfg, VornInst *ins, VornMethodSignature *fsig);
// The null check of `this` before a devirtualised call: compare and conditional exception with
// explicit null checks, else OP_CHECK_THIS; sets CFG_CHECKS_THIS.
void vorn_jit_emit_this_check(VornCfg *cfg, VornInst *this_ins);
// "Invoke" of a delegate type: a class deriving directly from MulticastDelegate.
bool vorn_jit_is_delegate_invoke(VornMethod *method);

// --- runtime-generic-context fetches of unshared code (context 0) -------------------------------

// A method-derived value: fetched from the generic context when context_used is not 0 (-1: the
// method's own use); else METHOD and METHOD_FTNDESC are the method as an object constant (a
// patched constant ahead of time) and METHOD_RGCTX the method's context.
VornInst *emit_get_rgctx_method(VornCfg *cfg, int context_used, VornMethod *cmethod, int rgctx_type);
VornInst *mini_emit_get_rgctx_method(VornCfg *cfg, int context_used, VornMethod *cmethod, int rgctx_type);
// Code that throws InvalidProgramException with the error's message when it runs (the error must
// hold one); the message is copied into the unit's memory manager.
void emit_invalid_program_with_msg(VornCfg *cfg, VornError *error_msg);

// --- the importer's call helpers ------------------------------------------------------------------

// The method a call token of `method` names (wrapper data for wrappers), inflated with context;
// null with the unit's error record set. Outside shared compiles an open class is a bad image.
VornMethod *mini_get_method(VornCfg *cfg, VornMethod *method, uint32_t token, VornGenericContext *context);
VornMethod *mini_get_method_allow_open(VornMethod *method, uint32_t token, VornGenericContext *context,
                                       VornError *error);
VornMethodSignature *mini_get_signature(VornMethod *method, uint32_t token, VornGenericContext *context,
                                        VornError *error);
// 0 when the stack kinds of args fit fsig, 1 otherwise.
int check_call_signature(VornCfg *cfg, VornMethodSignature *fsig, VornInst **args);
// A run-time call that throws MethodAccessException for caller -> callee.
void emit_method_access_failure(VornCfg *cfg, VornMethod *caller, VornMethod *callee);
// Core-library ThrowHelper.Throw* methods: they never return.
bool method_does_not_return(VornMethod *method);
bool method_needs_stack_walk(VornMethod *method);
// Stores a return value into the method's return location.
void emit_setret(VornCfg *cfg, VornInst *val);

// --- object creation -----------------------------------------------------------------------------

// True for the core library's Exception and every class deriving from it.
bool is_exception_class(VornClass *klass);
// The constructor call of newobj: sp holds `this` and the arguments; *inline_costs grows by the
// cost of an inlined constructor (less the newobj's own cost, already counted).
void handle_ctor_call(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, int context_used, VornInst **sp,
                      const uint8_t *ip, int *inline_costs);
