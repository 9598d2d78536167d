// The emitter table and the bodies shared by every wrapper that crosses the managed boundary:
// the thread-interruption checkpoint, and the runtime-invoke bodies (the typed one, which
// calls the target twice so that callers without an exception slot run without a handler,
// and the dynamic one). Clauses are allocated in the arena of the image named by the caller.
#include "marshal/bodies/marshal-lightweight.h"

#include "eglib/goutput.h"
#include "marshal/bodies/boundary-bodies.h"
#include "marshal/bodies/il-emit.h"
#include "marshal/bodies/marshal-bodies.h"
#include "marshal/bodies/object-bodies.h"
#include "marshal/core/marshal-layouts.h"
#include "marshal/core/marshal-services.h"
#include "marshal/bodies/method-builder.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/image-storage.h"
#include "metadata/types/metadata-types.h"

namespace {

void emit_return_ilgen(VornMethodBuilder *mb) { vorn_mb_emit_byte(mb, VORN_CEE_RET); }
void mb_skip_visibility_ilgen(VornMethodBuilder *mb) { mb->skip_visibility = 1; }

// Loads parameter i of the argument-pointer array: the slot holds the address of the value
// for primitives and value types, the value itself for references, pointers and by-refs.
void emit_load_param(VornMethodBuilder *mb, VornType *t)
{
    // By-ref is tested first because the parameter must stay an address: the one load takes the
    // pointer out of the slot, and the target dereferences it itself. Going on to the switch would
    // choose the load from the type referred to instead.
    if (t->byref) {
        vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
        return;
    }
    int op = vorn_il_ldind_op(t);
    switch (vorn_il_value_kind(t)) {
    // Two loads are needed. For an int32 argument the first turns the slot's address into the
    // address of the integer, and the second reads the integer through it with the opcode that
    // fits the type.
    case VORN_IL_VALUE_PRIMITIVE:
        vorn_mb_emit_no_nullcheck(mb);
        vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
        vorn_mb_emit_no_nullcheck(mb);
        vorn_mb_emit_opcode(mb, op);
        break;
    case VORN_IL_VALUE_REFERENCE:
    case VORN_IL_VALUE_POINTER:
        vorn_mb_emit_no_nullcheck(mb);
        vorn_mb_emit_opcode(mb, op);
        break;
    case VORN_IL_VALUE_STRUCT:
        vorn_mb_emit_no_nullcheck(mb);
        vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
        vorn_mb_emit_op(mb, VORN_CEE_LDOBJ, vorn_class_from_vorn_type(t));
        break;
    default:
        g_assert_not_reached();
    }
}

// Expects an address on the stack and replaces it with the value found there. Structs need ldobj
// with their class token, while other kinds have an indirect load opcode of their own.
void emit_deref_return(VornMethodBuilder *mb, VornType *ret)
{
    if (vorn_il_value_kind(ret) == VORN_IL_VALUE_STRUCT)
        vorn_mb_emit_op(mb, VORN_CEE_LDOBJ, vorn_class_from_vorn_type(ret));
    else
        vorn_mb_emit_opcode(mb, vorn_il_ldind_op(ret));
}

// Consumes what the call left on the stack so that loc_res, an object local, can hold it.
// References are stored as they are, pointers are boxed as the native integer class, and other
// values are boxed as their own class.
void emit_store_result(VornMethodBuilder *mb, VornMethod *method, VornType *ret, int loc_res)
{
    if (ret->type == VORN_TYPE_VOID && !ret->byref) {
        // A string constructor is declared void, yet the call leaves the new string on the stack,
        // so it has to be stored. Other void targets push nothing, and a store here would
        // underflow the stack; method may be null, hence the first test.
        if (method && method->string_ctor)
            vorn_mb_emit_stloc(mb, loc_res);
        return;
    }
    switch (vorn_il_value_kind(ret)) {
    case VORN_IL_VALUE_REFERENCE:
        break;
    case VORN_IL_VALUE_POINTER:
        vorn_mb_emit_op(mb, VORN_CEE_BOX, vorn_defaults.int_class);
        break;
    default:
        vorn_mb_emit_op(mb, VORN_CEE_BOX, vorn_class_from_vorn_type(ret));
        break;
    }
    vorn_mb_emit_stloc(mb, loc_res);
}

// Emits one complete call: receiver, arguments, call instruction and storing of the result. The
// wrapper's argument 0 is the receiver, argument 1 the array of argument pointers and argument 3
// the code address for indirect calls. The stack is left empty, so the caller can follow with a
// leave or reload loc_res.
void emit_invoke_call(VornMethodBuilder *mb, VornMethod *method, VornMethodSignature *sig,
                      VornMethodSignature *callsig, int loc_res, bool virtual_, bool need_direct_wrapper)
{
    // A string constructor has no instance yet, so a null native integer takes the receiver's
    // place and argument 0 is ignored. This test must come before hasthis, which would otherwise
    // load argument 0.
    if (method && method->string_ctor) {
        vorn_mb_emit_byte(mb, VORN_CEE_LDC_I4_0);
        vorn_mb_emit_byte(mb, VORN_CEE_CONV_I);
    } else if (sig->hasthis) {
        if (virtual_)
            g_assert(method && (method->flags & METHOD_ATTRIBUTE_VIRTUAL));
        vorn_mb_emit_ldarg(mb, 0);
    }
    for (int i = 0; i < sig->param_count; i++) {
        vorn_mb_emit_ldarg(mb, 1);
        // Slot 0 is at the array's own address, so no addition is emitted for it. With 8-byte
        // pointers, parameter 2 is found at offset 16.
        if (i) {
            vorn_mb_emit_icon(mb, static_cast<int32_t>(sizeof(void *)) * i);
            vorn_mb_emit_byte(mb, VORN_CEE_ADD);
        }
        emit_load_param(mb, sig->params[i]);
    }
    // The virtual case wins over the direct one, and both name the method in the instruction, so
    // method must not be null for either. Only the last case works from an address known at run
    // time.
    if (virtual_) {
        vorn_mb_emit_op(mb, VORN_CEE_CALLVIRT, method);
    } else if (need_direct_wrapper) {
        vorn_mb_emit_op(mb, VORN_CEE_CALL, method);
    } else {
        // calli takes the code address from the top of the stack, so it is loaded after the
        // receiver and all arguments.
        vorn_mb_emit_ldarg(mb, 3);
        vorn_mb_emit_calli(mb, callsig);
    }
    VornType *ret = sig->ret;
    // A by-ref result is read at once, and from here on the type is that of the value. The caller
    // therefore gets a boxed copy or the reference stored there, not the address.
    if (ret->byref) {
        VornType *value = m_class_get_byval_arg(vorn_class_from_vorn_type(ret));
        emit_deref_return(mb, value);
        ret = value;
    }
    emit_store_result(mb, method, ret, loc_res);
}

VornExceptionClause *new_clause(VornImage *image)
{
    return static_cast<VornExceptionClause *>(vorn_image_alloc0(image, sizeof(VornExceptionClause)));
}

void emit_runtime_invoke_body_ilgen(VornMethodBuilder *mb, const char **param_names, VornImage *image,
                                    VornMethod *method, VornMethodSignature *sig, VornMethodSignature *callsig,
                                    bool virtual_, bool need_direct_wrapper)
{
    vorn_mb_set_param_names(mb, param_names);
    VornType *object_type = m_class_get_byval_arg(vorn_defaults.object_class);
    int loc_res = vorn_mb_add_local(mb, object_type);
    int loc_exc = vorn_mb_add_local(mb, object_type);

    // Argument 2 is the address of the caller's exception slot. Null jumps to the second copy of
    // the call, which lies outside the clause, so an exception there passes on to the caller.
    vorn_mb_emit_ldarg(mb, 2);
    uint32_t pos_no_slot = vorn_mb_emit_branch(mb, VORN_CEE_BRFALSE);
    VornExceptionClause *clause = new_clause(image);
    clause->flags = VORN_EXCEPTION_CLAUSE_NONE;
    clause->try_offset = vorn_mb_get_label(mb);
    // The checkpoint sits inside the try block, so an interruption it throws ends up in the
    // exception slot just like one from the target.
    vorn_marshal_shared_emit_thread_interrupt_checkpoint_call(
        mb, VORN_JIT_ICALL_vorn_thread_force_interruption_checkpoint_noraise);
    emit_invoke_call(mb, method, sig, callsig, loc_res, virtual_, need_direct_wrapper);
    // A try block may not be left with ret, and leave empties the evaluation stack. That is why
    // the result must already be in loc_res here.
    uint32_t pos_leave = vorn_mb_emit_branch(mb, VORN_CEE_LEAVE);
    clause->handler_offset = vorn_mb_get_label(mb);
    // The protected range includes the leave instruction: with the try at offset 12 and the
    // handler at 60, the length is 48.
    clause->try_len = clause->handler_offset - clause->try_offset;
    clause->data.catch_class = vorn_class_load_from_name(vorn_defaults.corlib, "System", "Exception");
    // The handler starts with the exception on the stack, but stind.ref wants the address below
    // the value. Parking the exception in a local allows the slot address to be pushed first.
    vorn_mb_emit_stloc(mb, loc_exc);
    vorn_mb_emit_ldarg(mb, 2);
    vorn_mb_emit_ldloc(mb, loc_exc);
    vorn_mb_emit_byte(mb, VORN_CEE_STIND_REF);
    uint32_t pos_leave2 = vorn_mb_emit_branch(mb, VORN_CEE_LEAVE);
    clause->handler_len = vorn_mb_get_pos(mb) - clause->handler_offset;
    vorn_mb_set_clauses(mb, 1, clause);

    // Normal completion and the handler both continue here. The handler does not write loc_res, so
    // callers have to look at the exception slot to tell a failure from a result.
    vorn_mb_patch_branch(mb, pos_leave);
    vorn_mb_patch_branch(mb, pos_leave2);
    vorn_mb_emit_ldloc(mb, loc_res);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);

    vorn_mb_patch_branch(mb, pos_no_slot);
    vorn_marshal_shared_emit_thread_interrupt_checkpoint_call(
        mb, VORN_JIT_ICALL_vorn_thread_force_interruption_checkpoint_noraise);
    emit_invoke_call(mb, method, sig, callsig, loc_res, virtual_, need_direct_wrapper);
    vorn_mb_emit_ldloc(mb, loc_res);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}

// Argument 1 is the exception slot here, not argument 2 as in the typed body. One copy of the call
// is enough because a filter decides at run time whether the exception is caught.
void emit_runtime_invoke_dynamic_ilgen(VornMethodBuilder *mb)
{
    VornType *object_type = m_class_get_byval_arg(vorn_defaults.object_class);
    int loc_res = vorn_mb_add_local(mb, object_type);
    int loc_exc = vorn_mb_add_local(mb, object_type);
    VornExceptionClause *clause = new_clause(vorn_defaults.corlib);
    clause->flags = VORN_EXCEPTION_CLAUSE_FILTER;
    clause->try_offset = vorn_mb_get_label(mb);

    vorn_mb_emit_ldarg(mb, 1);
    vorn_mb_emit_byte(mb, VORN_CEE_BRFALSE_S);
    // The short branch skips exactly three one-byte instructions: ldarg.1, ldnull and stind.ref.
    // Changing what is emitted between here and the checkpoint means changing this distance too.
    vorn_mb_emit_byte(mb, 3);
    vorn_mb_emit_ldarg(mb, 1);
    vorn_mb_emit_byte(mb, VORN_CEE_LDNULL);
    vorn_mb_emit_byte(mb, VORN_CEE_STIND_REF);
    vorn_marshal_shared_emit_thread_interrupt_checkpoint_call(
        mb, VORN_JIT_ICALL_vorn_thread_force_interruption_checkpoint_noraise);
    vorn_mb_emit_ldarg(mb, 0);
    vorn_mb_emit_ldarg(mb, 2);
    vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_DYN_CALL);
    uint32_t pos_leave = vorn_mb_emit_branch(mb, VORN_CEE_LEAVE);
    clause->try_len = vorn_mb_get_pos(mb) - clause->try_offset;

    // The filter drops the exception and answers whether the slot address is non-null, using an
    // unsigned comparison with zero. A null slot gives 0, so the search for a handler goes on in
    // the callers; any other address gives 1 and the handler below runs.
    clause->data.filter_offset = vorn_mb_get_label(mb);
    vorn_mb_emit_byte(mb, VORN_CEE_POP);
    vorn_mb_emit_ldarg(mb, 1);
    vorn_mb_emit_byte(mb, VORN_CEE_LDC_I4_0);
    vorn_mb_emit_opcode(mb, VORN_CEE_CGT_UN);
    vorn_mb_emit_opcode(mb, VORN_CEE_ENDFILTER);

    // The handler has to follow endfilter directly, since the filter's extent is not recorded but
    // runs from filter_offset up to handler_offset.
    clause->handler_offset = vorn_mb_get_label(mb);
    vorn_mb_emit_stloc(mb, loc_exc);
    vorn_mb_emit_ldarg(mb, 1);
    vorn_mb_emit_ldloc(mb, loc_exc);
    vorn_mb_emit_byte(mb, VORN_CEE_STIND_REF);
    vorn_mb_emit_byte(mb, VORN_CEE_LDNULL);
    vorn_mb_emit_stloc(mb, loc_res);
    uint32_t pos_leave2 = vorn_mb_emit_branch(mb, VORN_CEE_LEAVE);
    clause->handler_len = vorn_mb_get_pos(mb) - clause->handler_offset;
    vorn_mb_set_clauses(mb, 1, clause);

    vorn_mb_patch_branch(mb, pos_leave);
    vorn_mb_patch_branch(mb, pos_leave2);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}

} // namespace

// Emits a cheap flag test with the helper call behind it. The helper must return an exception
// object or null, because the code examines its result. Every path that falls through leaves the
// stack as it was, so the sequence can be placed between complete statements.
void vorn_marshal_shared_emit_thread_interrupt_checkpoint_call(VornMethodBuilder *mb, uint32_t checkpoint_icall_id)
{
    vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_LDPTR_INT_REQ_FLAG);
    vorn_mb_emit_no_nullcheck(mb);
    vorn_mb_emit_byte(mb, VORN_CEE_LDIND_U4);
    uint32_t pos_noabort = vorn_mb_emit_branch(mb, VORN_CEE_BRFALSE);
    vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_NOT_TAKEN);
    vorn_mb_emit_icall_id(mb, checkpoint_icall_id);
    // The branch consumes one copy and the other survives for either outcome: it is rethrown, or
    // popped at pos_noex. For a null result the stack goes from one null to two, back to one, then
    // to none.
    vorn_mb_emit_byte(mb, VORN_CEE_DUP);
    uint32_t pos_noex = vorn_mb_emit_branch(mb, VORN_CEE_BRFALSE);
    vorn_mb_emit_byte(mb, VORN_CEE_DUP);
    // The flag is set to 1 on the exception object before the rethrow, while a second reference to
    // the object stays below on the stack for the rethrow to use.
    vorn_mb_emit_ldflda(mb, VORN_LAYOUT_EXCEPTION_CAUGHT_IN_UNMANAGED);
    vorn_mb_emit_byte(mb, VORN_CEE_LDC_I4_1);
    vorn_mb_emit_no_nullcheck(mb);
    vorn_mb_emit_byte(mb, VORN_CEE_STIND_I4);
    vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_RETHROW);
    vorn_mb_patch_branch(mb, pos_noex);
    vorn_mb_emit_byte(mb, VORN_CEE_POP);
    // The flag-clear branch lands after the pop because no helper result was pushed on that path.
    vorn_mb_patch_branch(mb, pos_noabort);
}

void vorn_marshal_lightweight_init(void)
{
    // Value initialization leaves any slot not assigned below null. The bodies in the unnamed
    // namespace have internal linkage, so other sources can reach them only through this table.
    VornMarshalLightweightCallbacks cb{};
    cb.version = VORN_MARSHAL_CALLBACKS_VERSION;
    cb.emit_castclass = emit_castclass_ilgen;
    cb.emit_struct_to_ptr = emit_struct_to_ptr_ilgen;
    cb.emit_ptr_to_struct = emit_ptr_to_struct_ilgen;
    cb.emit_isinst = emit_isinst_ilgen;
    cb.emit_virtual_stelemref = emit_virtual_stelemref_ilgen;
    cb.emit_stelemref = emit_stelemref_ilgen;
    cb.emit_array_address = emit_array_address_ilgen;
    cb.emit_native_wrapper = emit_native_wrapper_ilgen;
    cb.emit_managed_wrapper = emit_managed_wrapper_ilgen;
    cb.emit_runtime_invoke_body = emit_runtime_invoke_body_ilgen;
    cb.emit_runtime_invoke_dynamic = emit_runtime_invoke_dynamic_ilgen;
    cb.emit_delegate_begin_invoke = emit_delegate_begin_invoke_ilgen;
    cb.emit_delegate_end_invoke = emit_delegate_end_invoke_ilgen;
    cb.emit_delegate_invoke_internal = emit_delegate_invoke_internal_ilgen;
    cb.emit_synchronized_wrapper = emit_synchronized_wrapper_ilgen;
    cb.emit_unbox_wrapper = emit_unbox_wrapper_ilgen;
    cb.emit_array_accessor_wrapper = emit_array_accessor_wrapper_ilgen;
    cb.emit_unsafe_accessor_wrapper = emit_unsafe_accessor_wrapper_ilgen;
    cb.emit_generic_array_helper = emit_generic_array_helper_ilgen;
    cb.emit_thunk_invoke_wrapper = emit_thunk_invoke_wrapper_ilgen;
    cb.emit_create_string_hack = emit_create_string_hack_ilgen;
    cb.emit_native_icall_wrapper = emit_native_icall_wrapper_ilgen;
    cb.emit_icall_wrapper = emit_icall_wrapper_ilgen;
    cb.emit_return = emit_return_ilgen;
    cb.emit_vtfixup_ftnptr = emit_vtfixup_ftnptr_ilgen;
    cb.mb_skip_visibility = mb_skip_visibility_ilgen;
    cb.mb_emit_exception = vorn_mb_emit_exception_full;
    cb.mb_emit_exception_for_error = vorn_mb_emit_exception_for_error;
    cb.mb_emit_byte = vorn_mb_emit_byte;
    cb.emit_marshal_directive_exception = emit_marshal_directive_exception_ilgen;
    cb.emit_marshal_scalar = emit_marshal_scalar_ilgen;
    vorn_install_marshal_callbacks(&cb);
}
