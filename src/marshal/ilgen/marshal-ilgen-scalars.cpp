// Emitters of the marshalling IL component for values that cross as one native word or less:
// pass-through (Char, pointers), Boolean, String, HandleRef and object-typed (as-any)
// parameters. Conversion locals are created in CONV_IN or MANAGED_CONV_IN and handed back.
#include <cstdio>

#include "eglib/goutput.h"
#include "eglib/gstr.h"
#include "marshal/ilgen/marshal-conv.h"
#include "marshal/ilgen/marshal-ilgen-emitters.h"
#include "metadata/class/class-internals.h"
#include "metadata/types/marshal-descriptor.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/il/opcodes.h"

namespace {

IlgenCallbacksToVorn *cb() { return marshal_ilgen_callbacks(); }

VornType *int_type() { return cb()->get_int_type(); }
VornType *byval(VornClass *klass) { return m_class_get_byval_arg(klass); }

bool marked_out(VornType *t) { return (t->attrs & PARAM_ATTRIBUTE_OUT) != 0; }

// The out pointer may be null, in which case the chosen native type is dropped.
void set_conv_type(VornType **conv_arg_type, VornType *type)
{
    if (conv_arg_type)
        *conv_arg_type = type;
}

// ldarg of the argument, dereferenced with ldind_op when it is passed by reference.
void load_arg(VornMethodBuilder *mb, int argnum, VornType *t, uint8_t ldind_op = VORN_CEE_LDIND_I)
{
    cb()->mb_emit_ldarg(mb, static_cast<uint32_t>(argnum));
    if (t->byref)
        cb()->mb_emit_byte(mb, ldind_op);
}

// The store argument lets conv_to_icall choose the stind opcode that fits the converted value.
// Callers that write through a reference seed it with a default and emit it after this call;
// callers that keep the result in a local pass null.
void emit_conv_call(VornMethodBuilder *mb, int conv, int *store)
{
    cb()->mb_emit_icall_id(mb, cb()->conv_to_icall(conv, store));
}

// Each caller here passes a freshly allocated message and does not free it afterwards. Keep to
// that when adding a new one.
void emit_directive(VornMethodBuilder *mb, char *msg) { cb()->mb_emit_exception_marshal_directive(mb, msg); }

// ---- Boolean ------------------------------------------------------------------------------

int boolean_conv_in(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec,
                    VornType **conv_arg_type)
{
    VornMethodBuilder *mb = m->mb;
    uint8_t ldc_op = 0;
    VornType *local_type = cb()->boolean_conv_in_get_local_type(spec, &ldc_op);
    int local = cb()->mb_add_local(mb, local_type);
    // For a ref parameter the native side receives a pointer to the local, hence a native int;
    // otherwise it receives the local's own type.
    set_conv_type(conv_arg_type, t->byref ? int_type() : local_type);
    // The one-byte load applies to ref arguments only. A managed Boolean occupies one byte, so a
    // wider read would pick up neighbouring memory. Sign extension does no harm because the value
    // is only tested against zero.
    load_arg(mb, argnum, t, VORN_CEE_LDIND_I1);
    // On false the store is skipped and the local keeps its initial zero. Any non-zero value is
    // normalised to the constant that ldc_op loads for this native type.
    uint32_t skip = cb()->mb_emit_branch(mb, VORN_CEE_BRFALSE);
    cb()->mb_emit_byte(mb, ldc_op);
    cb()->mb_emit_stloc(mb, static_cast<uint32_t>(local));
    cb()->mb_patch_branch(mb, skip);
    return local;
}

// Copies the native local back through the managed reference as exactly 0 or 1, whatever non-zero
// value native code left there. A local holding 5, for example, is stored as 1.
void boolean_conv_out(VornMethodBuilder *mb, int argnum, int conv_arg)
{
    // The address goes on first because stind expects it beneath the value. It stays there across
    // both branches, so they meet at the store with the same stack: address, then 0 or 1.
    cb()->mb_emit_ldarg(mb, static_cast<uint32_t>(argnum));
    cb()->mb_emit_ldloc(mb, static_cast<uint32_t>(conv_arg));
    uint32_t is_false = cb()->mb_emit_branch(mb, VORN_CEE_BRFALSE);
    cb()->mb_emit_byte(mb, VORN_CEE_LDC_I4_1);
    uint32_t done = cb()->mb_emit_branch(mb, VORN_CEE_BR);
    cb()->mb_patch_branch(mb, is_false);
    cb()->mb_emit_byte(mb, VORN_CEE_LDC_I4_0);
    cb()->mb_patch_branch(mb, done);
    // A one-byte store matches the managed Boolean's size; a wider one would overwrite whatever
    // follows it.
    cb()->mb_emit_byte(mb, VORN_CEE_STIND_I1);
}

// Reverse direction of boolean_conv_in: the argument is native, the local is a managed Boolean,
// and ldop is the load that reads the native width through a pointer.
int boolean_managed_conv_in(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec,
                            VornType **conv_arg_type)
{
    VornMethodBuilder *mb = m->mb;
    uint8_t ldop = 0;
    VornClass *native = cb()->boolean_managed_conv_in_get_conv_arg_class(spec, &ldop);
    int local = cb()->mb_add_local(mb, byval(cb()->defaults->boolean_class));
    set_conv_type(conv_arg_type, t->byref ? m_class_get_this_arg(native) : byval(native));
    cb()->mb_emit_ldarg(mb, static_cast<uint32_t>(argnum));
    uint32_t null_ref = 0;
    if (t->byref) {
        // A native caller may pass a null pointer for a ref parameter. The branch consumes the
        // pointer, so it is loaded again before the dereference. With null the local just keeps
        // its initial value.
        null_ref = cb()->mb_emit_branch(mb, VORN_CEE_BRFALSE);
        cb()->mb_emit_ldarg(mb, static_cast<uint32_t>(argnum));
        cb()->mb_emit_byte(mb, ldop);
    }
    uint32_t is_false = cb()->mb_emit_branch(mb, VORN_CEE_BRFALSE);
    cb()->mb_emit_byte(mb, VORN_CEE_LDC_I4_1);
    cb()->mb_emit_stloc(mb, static_cast<uint32_t>(local));
    cb()->mb_patch_branch(mb, is_false);
    // null_ref holds a real branch position only for ref parameters, so patching must stay under
    // the same condition as the branch itself.
    if (t->byref)
        cb()->mb_patch_branch(mb, null_ref);
    return local;
}

// Writes the managed Boolean back through the native pointer in the width and true value the
// descriptor asks for. Without a descriptor, or with a native type not listed here, it stores four
// bytes with 1 for true.
void boolean_managed_conv_out(VornMethodBuilder *mb, int argnum, VornMarshalSpec *spec, int conv_arg)
{
    uint8_t store = VORN_CEE_STIND_I4, true_op = VORN_CEE_LDC_I4_1;
    if (spec && (spec->native == VORN_NATIVE_I1 || spec->native == VORN_NATIVE_U1)) {
        store = VORN_CEE_STIND_I1;
    } else if (spec && spec->native == VORN_NATIVE_VARIANTBOOL) {
        store = VORN_CEE_STIND_I2;
        // VARIANT_BOOL represents true as -1, so the two bytes written are 0xFFFF rather than
        // 0x0001.
        true_op = VORN_CEE_LDC_I4_M1;
    }
    cb()->mb_emit_ldarg(mb, static_cast<uint32_t>(argnum));
    // The null test comes before the destination address is pushed for the store. The jump to the
    // end therefore arrives with nothing extra on the stack, just like the path that completes the
    // store.
    uint32_t null_ref = cb()->mb_emit_branch(mb, VORN_CEE_BRFALSE);
    cb()->mb_emit_ldarg(mb, static_cast<uint32_t>(argnum));
    cb()->mb_emit_ldloc(mb, static_cast<uint32_t>(conv_arg));
    uint32_t is_false = cb()->mb_emit_branch(mb, VORN_CEE_BRFALSE);
    cb()->mb_emit_byte(mb, true_op);
    uint32_t done = cb()->mb_emit_branch(mb, VORN_CEE_BR);
    cb()->mb_patch_branch(mb, is_false);
    cb()->mb_emit_byte(mb, VORN_CEE_LDC_I4_0);
    cb()->mb_patch_branch(mb, done);
    cb()->mb_emit_byte(mb, store);
    cb()->mb_patch_branch(mb, null_ref);
}

// ---- String -------------------------------------------------------------------------------

struct StringConvs {
    int encoding, to_ptr, from_ptr;
    bool need_free;
};

StringConvs string_convs(VornEmitMarshalContext *m, VornMarshalSpec *spec)
{
    // Value initialisation makes need_free start as false before its address is handed to the
    // callback.
    StringConvs s{};
    s.encoding = cb()->get_string_encoding(m->piinfo, spec);
    s.to_ptr = cb()->get_string_to_ptr_conv(m->piinfo, spec);
    s.from_ptr = cb()->get_ptr_to_string_conv(m->piinfo, spec, &s.need_free);
    return s;
}

// The problem is reported through the generated IL, so emitting the wrapper itself carries on.
// Callers must leave the stack balanced before they come here.
void emit_string_conv_invalid(VornMethodBuilder *mb, int encoding)
{
    emit_directive(mb, vorneg_g_strdup_printf("string marshalling conversion %d not implemented", encoding));
}

void emit_free_native_string(VornMethodBuilder *mb, int local, int from_ptr)
{
    cb()->mb_emit_ldloc(mb, static_cast<uint32_t>(local));
    bool bstr = from_ptr == 32 || from_ptr == 40 || from_ptr == 41;
    cb()->mb_emit_icall_id(mb, bstr ? VORN_JIT_ICALL_vorn_free_bstr : VORN_JIT_ICALL_vorn_marshal_free);
}

int string_conv_in(VornEmitMarshalContext *m, int argnum, VornType *t, const StringConvs &s,
                   VornType **conv_arg_type)
{
    VornMethodBuilder *mb = m->mb;
    // The local is created and the native type set before any early return, so the later actions
    // receive a valid index even when nothing is converted.
    int local = cb()->mb_add_local(mb, int_type());
    set_conv_type(conv_arg_type, int_type());
    if (s.to_ptr == VORN_MARSHAL_CONV_INVALID) {
        emit_string_conv_invalid(mb, s.encoding);
        return local;
    }
    // The incoming string of a ref parameter marked Out is not converted. The local keeps its
    // initial value, and its address is what the push step hands to native code.
    if (t->byref && marked_out(t))
        return local;
    load_arg(mb, argnum, t);
    emit_conv_call(mb, s.to_ptr, nullptr);
    cb()->mb_emit_stloc(mb, static_cast<uint32_t>(local));
    return local;
}

// Caches the String.get_Length lookup for the whole process. Threads that race here may each do
// the lookup and store the result. The release store pairs with the acquire load, so a thread that
// sees the pointer also sees what was written before it was published.
VornMethod *string_get_length(void)
{
    static VornMethod *get_length;
    VornMethod *method = __atomic_load_n(&get_length, __ATOMIC_ACQUIRE);
    if (!method) {
        method = cb()->get_method_nofail(cb()->defaults->string_class, "get_Length", 0, 0);
        __atomic_store_n(&get_length, method, __ATOMIC_RELEASE);
    }
    return method;
}

// Runs after the native call: writes the new string to a ref argument where one is due, then
// releases the native buffer. The conversion has to come before the release because it reads that
// buffer.
void string_conv_out(VornEmitMarshalContext *m, int argnum, VornType *t, const StringConvs &s, int conv_arg)
{
    VornMethodBuilder *mb = m->mb;
    bool need_free = s.need_free;
    if (s.encoding == VORN_NATIVE_VBBYREFSTR) {
        if (!t->byref) {
            emit_directive(mb, vorneg_strdup("VBByRefStr marshalling requires a ref parameter."));
            return;
        }
        // Builds the stack as destination reference, native buffer, length. The length is taken
        // from the string still held by the argument, so it must be read before the final
        // stind.ref replaces that string. If the caller passed a string of length 5, then 5 is the
        // length given to the new string.
        cb()->mb_emit_ldarg(mb, static_cast<uint32_t>(argnum));
        cb()->mb_emit_ldloc(mb, static_cast<uint32_t>(conv_arg));
        cb()->mb_emit_ldarg(mb, static_cast<uint32_t>(argnum));
        cb()->mb_emit_byte(mb, VORN_CEE_LDIND_I);
        cb()->mb_emit_managed_call(mb, string_get_length(), nullptr);
        cb()->mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_string_new_len_wrapper);
        cb()->mb_emit_byte(mb, VORN_CEE_STIND_REF);
    } else if (t->byref && cb()->is_out(t)) {
        if (s.from_ptr == VORN_MARSHAL_CONV_INVALID) {
            emit_string_conv_invalid(mb, s.encoding);
            return;
        }
        // Storing an object reference is the default; conv_to_icall can replace it through the
        // pointer.
        int store = VORN_CEE_STIND_REF;
        cb()->mb_emit_ldarg(mb, static_cast<uint32_t>(argnum));
        cb()->mb_emit_ldloc(mb, static_cast<uint32_t>(conv_arg));
        emit_conv_call(mb, s.from_ptr, &store);
        cb()->mb_emit_byte(mb, static_cast<uint8_t>(store));
        // Once the native string has been turned into a managed one, the buffer is released even
        // if the conversion lookup did not ask for it.
        need_free = true;
    }
    if (need_free)
        emit_free_native_string(mb, conv_arg, s.from_ptr);
}

void string_conv_result(VornMethodBuilder *mb, const StringConvs &s)
{
    if (s.from_ptr == VORN_MARSHAL_CONV_INVALID) {
        // The native return value is already on the stack and has to be removed, since no
        // conversion will consume it.
        cb()->mb_emit_byte(mb, VORN_CEE_POP);
        emit_string_conv_invalid(mb, s.encoding);
        return;
    }
    // The pointer is parked in local 0 because it is needed twice, first for the conversion and
    // then for the release. The managed string goes to local 3, where the other result emitters
    // here also leave theirs.
    cb()->mb_emit_stloc(mb, 0);
    cb()->mb_emit_ldloc(mb, 0);
    emit_conv_call(mb, s.from_ptr, nullptr);
    cb()->mb_emit_stloc(mb, 3);
    emit_free_native_string(mb, 0, s.from_ptr);
}

int string_managed_conv_in(VornEmitMarshalContext *m, int argnum, VornType *t, const StringConvs &s,
                           VornType **conv_arg_type)
{
    VornMethodBuilder *mb = m->mb;
    int local = cb()->mb_add_local(mb, cb()->get_object_type());
    set_conv_type(conv_arg_type, int_type());
    // This test comes before the check for an invalid conversion, so a ref parameter marked Out
    // reports no error when only the native-to-managed direction is unsupported. Its value travels
    // outwards only, through string_managed_conv_out.
    if (t->byref && marked_out(t))
        return local;
    if (s.from_ptr == VORN_MARSHAL_CONV_INVALID) {
        emit_string_conv_invalid(mb, s.encoding);
        return local;
    }
    load_arg(mb, argnum, t);
    emit_conv_call(mb, s.from_ptr, nullptr);
    cb()->mb_emit_stloc(mb, static_cast<uint32_t>(local));
    return local;
}

void string_managed_conv_out(VornEmitMarshalContext *m, int argnum, VornType *t, const StringConvs &s, int conv_arg)
{
    // An index of 0 means that no conversion local exists. By-value strings have nowhere to be
    // written back to.
    if (!conv_arg || !t->byref)
        return;
    if (s.to_ptr == VORN_MARSHAL_CONV_INVALID) {
        emit_string_conv_invalid(m->mb, s.encoding);
        return;
    }
    // The converted value is a native pointer, so the default store is a native int. Nothing here
    // releases the string written out; it is left to the native caller.
    int store = VORN_CEE_STIND_I;
    cb()->mb_emit_ldarg(m->mb, static_cast<uint32_t>(argnum));
    cb()->mb_emit_ldloc(m->mb, static_cast<uint32_t>(conv_arg));
    emit_conv_call(m->mb, s.to_ptr, &store);
    cb()->mb_emit_byte(m->mb, static_cast<uint8_t>(store));
}

void string_managed_conv_result(VornMethodBuilder *mb, const StringConvs &s)
{
    if (s.to_ptr == VORN_MARSHAL_CONV_INVALID) {
        cb()->mb_emit_byte(mb, VORN_CEE_POP);
        emit_string_conv_invalid(mb, s.encoding);
        return;
    }
    VornJitICallId id = cb()->conv_to_icall(s.to_ptr, nullptr);
    // The returned pointer outlives this call, so the UTF-16 case uses the copying helper to give
    // the native caller a buffer of its own. Other conversions use the helper that conv_to_icall
    // returned.
    if (id == VORN_JIT_ICALL_vorn_marshal_string_to_utf16)
        id = VORN_JIT_ICALL_vorn_marshal_string_to_utf16_copy;
    cb()->mb_emit_icall_id(mb, id);
    cb()->mb_emit_stloc(mb, 3);
}

// ---- HandleRef ----------------------------------------------------------------------------

constexpr int32_t HANDLEREF_HANDLE_OFFSET = 8;  // after the wrapper-object field

void emit_handleref_return_error(VornMethodBuilder *mb)
{
    emit_directive(mb, vorneg_strdup("HandleRefs can not be returned from unmanaged code (or passed by ref)"));
}

// The default label stands for MANAGED_CONV_RESULT, so this is meant only for the three managed
// actions that the HandleRef emitter reports.
const char *action_name(MarshalAction action)
{
    switch (action) {
    case MARSHAL_ACTION_MANAGED_CONV_IN: return "MANAGED_CONV_IN";
    case MARSHAL_ACTION_MANAGED_CONV_OUT: return "MANAGED_CONV_OUT";
    default: return "MANAGED_CONV_RESULT";
    }
}

}  // namespace

// No conversion local is involved: the argument is pushed unchanged, a result goes straight to
// local 3, and the other actions emit nothing.
int emit_marshal_passthrough_ilgen(VornEmitMarshalContext *m, int argnum, int conv_arg, MarshalAction action)
{
    if (action == MARSHAL_ACTION_PUSH)
        cb()->mb_emit_ldarg(m->mb, static_cast<uint32_t>(argnum));
    else if (action == MARSHAL_ACTION_CONV_RESULT)
        cb()->mb_emit_stloc(m->mb, 3);
    return conv_arg;
}

namespace {

// The native result is read at its full native width (4 bytes by default) and any non-zero
// value is true: reading only the low byte would turn 0x100 into false.
void boolean_conv_result(VornEmitMarshalContext *m, VornMarshalSpec *spec)
{
    uint8_t ldc_op = 0;
    VornType *native = cb()->boolean_conv_in_get_local_type(spec, &ldc_op);
    // The native call must be made with the native return type, otherwise the result would be read
    // as a managed Boolean. ldc_op is requested only because the callback returns it; it plays no
    // part here.
    if (m->csig)
        m->csig->ret = native;
    // Emits "result > 0" as an unsigned comparison, which is the two-byte opcode cgt.un: the 0xFE
    // prefix followed by its second byte. A result of 0x100 gives 1, and so does -1, which a
    // signed comparison would treat as less than zero.
    cb()->mb_emit_icon(m->mb, 0);
    cb()->mb_emit_byte(m->mb, VORN_CEE_PREFIX_FE);
    cb()->mb_emit_byte(m->mb, static_cast<uint8_t>(VORN_CEE_CGT_UN - VORN_CEE_FE_FIRST));
    cb()->mb_emit_stloc(m->mb, 3);
}

} // namespace

int emit_marshal_boolean_ilgen(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec,
                               int conv_arg, VornType **conv_arg_type, MarshalAction action)
{
    VornMethodBuilder *mb = m->mb;
    switch (action) {
    case MARSHAL_ACTION_CONV_IN:
        return boolean_conv_in(m, argnum, t, spec, conv_arg_type);
    case MARSHAL_ACTION_PUSH:
        // A ref parameter passes the address of the native local so the callee can change it. By
        // value, the converted local is used if there is one; an index of 0 falls back to the raw
        // argument.
        if (t->byref)
            cb()->mb_emit_ldloc_addr(mb, static_cast<uint32_t>(conv_arg));
        else if (conv_arg)
            cb()->mb_emit_ldloc(mb, static_cast<uint32_t>(conv_arg));
        else
            cb()->mb_emit_ldarg(mb, static_cast<uint32_t>(argnum));
        break;
    case MARSHAL_ACTION_CONV_OUT:
        if (t->byref)
            boolean_conv_out(mb, argnum, conv_arg);
        break;
    case MARSHAL_ACTION_CONV_RESULT:
        boolean_conv_result(m, spec);
        break;
    case MARSHAL_ACTION_MANAGED_CONV_IN:
        return boolean_managed_conv_in(m, argnum, t, spec, conv_arg_type);
    case MARSHAL_ACTION_MANAGED_CONV_OUT:
        if (t->byref)
            boolean_managed_conv_out(mb, argnum, spec, conv_arg);
        break;
    default:
        break;
    }
    return conv_arg;
}

int emit_marshal_string_ilgen(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec,
                              int conv_arg, VornType **conv_arg_type, MarshalAction action)
{
    // The conversions are looked up again for every action, so conv_arg is the only thing carried
    // from one action to the next.
    StringConvs s = string_convs(m, spec);
    switch (action) {
    case MARSHAL_ACTION_CONV_IN:
        return string_conv_in(m, argnum, t, s, conv_arg_type);
    case MARSHAL_ACTION_PUSH:
        // An ordinary ref string passes the address of the local, letting native code replace the
        // pointer. VBByRefStr passes the buffer pointer itself although the parameter is a ref,
        // because native code edits the characters in place.
        if (t->byref && s.encoding != VORN_NATIVE_VBBYREFSTR)
            cb()->mb_emit_ldloc_addr(m->mb, static_cast<uint32_t>(conv_arg));
        else
            cb()->mb_emit_ldloc(m->mb, static_cast<uint32_t>(conv_arg));
        break;
    case MARSHAL_ACTION_CONV_OUT:
        string_conv_out(m, argnum, t, s, conv_arg);
        break;
    case MARSHAL_ACTION_CONV_RESULT:
        string_conv_result(m->mb, s);
        break;
    case MARSHAL_ACTION_MANAGED_CONV_IN:
        return string_managed_conv_in(m, argnum, t, s, conv_arg_type);
    case MARSHAL_ACTION_MANAGED_CONV_OUT:
        string_managed_conv_out(m, argnum, t, s, conv_arg);
        break;
    case MARSHAL_ACTION_MANAGED_CONV_RESULT:
        string_managed_conv_result(m->mb, s);
        break;
    }
    return conv_arg;
}

int emit_marshal_handleref_ilgen(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *,
                                 int conv_arg, VornType **conv_arg_type, MarshalAction action)
{
    VornMethodBuilder *mb = m->mb;
    switch (action) {
    case MARSHAL_ACTION_CONV_IN:
        // The local exists even when the ref form is rejected below, so the push step still has
        // something to load.
        conv_arg = cb()->mb_add_local(mb, int_type());
        set_conv_type(conv_arg_type, int_type());
        if (t->byref) {
            emit_handleref_return_error(mb);
            break;
        }
        // The HandleRef is a struct passed by value, so its own address is taken and the handle
        // word read at an offset. With the struct at address A, the load reads the native word at
        // A + 8.
        cb()->mb_emit_ldarg_addr(mb, static_cast<uint32_t>(argnum));
        cb()->mb_emit_icon(mb, HANDLEREF_HANDLE_OFFSET);
        cb()->mb_emit_byte(mb, VORN_CEE_ADD);
        cb()->mb_emit_byte(mb, VORN_CEE_LDIND_I);
        cb()->mb_emit_stloc(mb, static_cast<uint32_t>(conv_arg));
        break;
    case MARSHAL_ACTION_PUSH:
        cb()->mb_emit_ldloc(mb, static_cast<uint32_t>(conv_arg));
        break;
    case MARSHAL_ACTION_CONV_RESULT:
        emit_handleref_return_error(mb);
        break;
    case MARSHAL_ACTION_CONV_OUT:
        // Only the raw handle was passed by value, so there is nothing to copy back or release.
        break;
    case MARSHAL_ACTION_MANAGED_CONV_IN:
    case MARSHAL_ACTION_MANAGED_CONV_OUT:
    case MARSHAL_ACTION_MANAGED_CONV_RESULT:
        // The managed directions only log to stderr. No IL is emitted and conv_arg is returned
        // unchanged.
        fprintf(stderr, "vorn/marshal: HandleRefs missing %s\n", action_name(action));
        break;
    default:
        fprintf(stderr, "Unhandled case for MarshalAction: %d\n", static_cast<int>(action));
        break;
    }
    return conv_arg;
}

int emit_marshal_asany_ilgen(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *,
                             int conv_arg, VornType **conv_arg_type, MarshalAction action)
{
    VornMethodBuilder *mb = m->mb;
    // The error is emitted during CONV_IN alone, so a rejected parameter yields one directive; for
    // the remaining actions nothing is emitted.
    if (t->type != VORN_TYPE_OBJECT || t->byref) {
        if (action == MARSHAL_ACTION_CONV_IN)
            emit_directive(mb, vorneg_strdup("AsAny marshalling requires an object parameter passed by value."));
        return conv_arg;
    }
    // No descriptor is passed, so the string encoding depends on the P/Invoke information alone.
    int encoding = cb()->get_string_encoding(m->piinfo, nullptr);
    switch (action) {
    case MARSHAL_ACTION_CONV_IN:
        conv_arg = cb()->mb_add_local(mb, int_type());
        set_conv_type(conv_arg_type, int_type());
        // The object's runtime type is known only when the call happens, so the conversion is left
        // to a runtime helper that receives the object, the encoding and the parameter attributes.
        cb()->mb_emit_ldarg(mb, static_cast<uint32_t>(argnum));
        cb()->mb_emit_icon(mb, encoding);
        cb()->mb_emit_icon(mb, t->attrs);
        cb()->mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_marshal_asany);
        cb()->mb_emit_stloc(mb, static_cast<uint32_t>(conv_arg));
        break;
    case MARSHAL_ACTION_PUSH:
        cb()->mb_emit_ldloc(mb, static_cast<uint32_t>(conv_arg));
        break;
    case MARSHAL_ACTION_CONV_OUT:
        // The release helper gets the original object as well as the native pointer, with the same
        // encoding and attributes that CONV_IN passed. Keep the two argument lists in step, so
        // both helpers interpret the native data alike.
        cb()->mb_emit_ldarg(mb, static_cast<uint32_t>(argnum));
        cb()->mb_emit_ldloc(mb, static_cast<uint32_t>(conv_arg));
        cb()->mb_emit_icon(mb, encoding);
        cb()->mb_emit_icon(mb, t->attrs);
        cb()->mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_marshal_free_asany);
        break;
    default:
        break;
    }
    return conv_arg;
}
