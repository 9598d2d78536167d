// Managed-to-native and native-to-managed wrapper bodies (see boundary-bodies.h). The GC-safe
// transition surrounds a native call; the GC-unsafe one holds a thread entered from native code
// in managed mode from entry to exit. Problems found while building a managed-to-native body
// become a throw in it; the native-to-managed body reports them through the error record.
#include "marshal/bodies/boundary-bodies.h"
#include "metadata/image/metadata-flags.h"

#include <cstring>

#include "eglib/gmem.h"
#include "eglib/goutput.h"
#include "eglib/gstr.h"
#include "marshal/bodies/il-emit.h"
#include "marshal/bodies/marshal-bodies.h"
#include "marshal/core/marshal-services.h"
#include "marshal/bodies/method-builder.h"
#include "marshal/ilgen/native-layout.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/marshal-descriptor.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-desc.h"
#include "metadata/types/method-full-name.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"

namespace {

// Emits the IL of both wrapper directions into a method builder. Each direction checks custom
// marshallers first, adds its locals, converts arguments in, makes the call, stores the result,
// converts arguments out and returns. Both use one local layout that the result and return steps
// address by number: 0 and 1 are native integers, 2 is a boolean and 3 holds a non-void result, so
// these locals must be added before any others. The conv array carries what a parameter's
// in-conversion answered to the later steps for that parameter, with 0 meaning that no local was
// made.
constexpr int32_t NATIVE_ASANY = 0x28;

VornType *int_type() { return m_class_get_byval_arg(vorn_defaults.int_class); }

// A by-reference void is a real pointer result, so it does not count as void.
bool is_void(VornType *t) { return t->type == VORN_TYPE_VOID && !t->byref; }

bool is_custom(VornMarshalSpec *spec) { return spec && spec->native == VORN_NATIVE_CUSTOM; }

// Index 0 describes the return value and index i + 1 parameter i. A missing table means that
// nothing has a spec.
VornMarshalSpec *spec_of(VornMarshalSpec **mspecs, int index) { return mspecs ? mspecs[index] : nullptr; }

// String, value type, class, array, single-dimension array or object.
bool custom_marshallable(VornType *t, bool allow_boolean)
{
    switch (t->type) {
    case VORN_TYPE_BOOLEAN:
        // The native-to-managed callers pass true and the managed-to-native check passes false, so
        // a boolean with a custom marshaller is refused only on the way out to native code.
        return allow_boolean;
    case VORN_TYPE_STRING:
    case VORN_TYPE_VALUETYPE:
    case VORN_TYPE_CLASS:
    case VORN_TYPE_ARRAY:
    case VORN_TYPE_SZARRAY:
    case VORN_TYPE_OBJECT:
        return true;
    default:
        return false;
    }
}

constexpr char CUSTOM_FIELDS_MESSAGE[] = "Value type includes custom marshaled fields";

// A value type passed by value whose native layout gives a field a custom marshaller: such a
// field cannot be converted inside a structure.
bool has_custom_marshaled_field(VornType *t)
{
    if (t->type != VORN_TYPE_VALUETYPE || t->byref)
        return false;
    VornMarshalType *info = vorn_marshal_load_type_info(vorn_class_from_vorn_type(t));
    // A class without marshal info skips the loop and counts as having no such field.
    for (uint32_t i = 0; info && i < info->num_fields; i++) {
        if (is_custom(info->fields[i].mspec))
            return true;
    }
    return false;
}

// The whole body as a throw when a parameter's custom marshaller cannot be used.
bool emit_custom_refusal(VornMethodBuilder *mb, VornMethodSignature *sig, VornMarshalSpec **mspecs)
{
    for (int i = 0; i < sig->param_count; i++) {
        // Reads the table without a null test, so the caller must have checked mspecs.
        VornMarshalSpec *spec = mspecs[i + 1];
        if (!is_custom(spec)) {
            // Without a custom spec of its own, a parameter can still be unusable through a field
            // of its structure.
            if (has_custom_marshaled_field(sig->params[i])) {
                vorn_mb_emit_exception(mb, "TypeLoadException", CUSTOM_FIELDS_MESSAGE);
                return true;
            }
            continue;
        }
        const char *type_name = spec->data.custom_data.custom_type_name;
        if (!type_name || !*type_name) {
            vorn_mb_emit_exception(mb, "TypeLoadException", "Missing ICustomMarshaler type");
            return true;
        }
        if (!custom_marshallable(sig->params[i], false)) {
            char *msg = vorneg_g_strdup_printf("custom marshalling of type %x is currently not supported",
                                               sig->params[i]->type);
            // The builder gets its own copy of the text, because the formatted buffer is freed
            // right after while the body still refers to the message.
            vorn_mb_emit_exception_full(mb, "System.Runtime.InteropServices", "MarshalDirectiveException",
                                        vorn_mb_strdup(mb, msg));
            vorneg_g_free(msg);
            return true;
        }
    }
    return false;
}

// Generic instances, explicit-layout structures and blittable ones cross as plain values; only the
// remaining structures are converted field by field from an address.
bool struct_needs_vtaddr(VornType *t)
{
    if (!vorn_type_is_struct(t) || t->type == VORN_TYPE_GENERICINST)
        return false;
    VornClass *klass = vorn_class_from_vorn_type(t);
    bool explicit_layout = (vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_LAYOUT_MASK) == TYPE_ATTRIBUTE_EXPLICIT_LAYOUT;
    return !explicit_layout && !klass->blittable;
}

// Whether the call's structure result is converted from its address (vtaddr_var). Without
// runtime marshalling the structure crosses as it is and the result step stores the value itself,
// so the value must stay on the stack.
bool result_converted_from_address(const VornEmitMarshalContext *m, VornType *ret)
{
    // A vtaddr_var of 0 can stand for "none" because locals 0 to 2 are always added before it.
    return m->runtime_marshalling_enabled && m->vtaddr_var && struct_needs_vtaddr(ret);
}

// The lazily resolved address of a platform-invoke function: a per-method slot, filled on the
// first successful call. Answers the local that holds the address.
int emit_lazy_resolution(VornMethodBuilder *mb, VornMethod *method)
{
    int addr = vorn_mb_add_local(mb, int_type());
    int slot = vorn_mb_add_local(mb, int_type());
    vorn_mb_emit_byte(mb, VORN_CEE_PREFIX_INTERNAL);
    // Engine opcodes are written as a prefix byte followed by their distance from
    // VORN_CEE_INTERNAL_FIRST, which has to fit in one byte.
    vorn_mb_emit_op(mb, static_cast<uint8_t>(VORN_CEE_VORN_PINVOKE_ADDR_CACHE - VORN_CEE_INTERNAL_FIRST), method);
    vorn_mb_emit_stloc(mb, static_cast<uint32_t>(slot));
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(slot));
    vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
    // A slot that is already filled jumps straight to the final load, so the lookup runs only
    // while the slot holds null.
    uint32_t resolved = vorn_mb_emit_branch(mb, VORN_CEE_BRTRUE);
    // The slot's address goes on the stack before the lookup's argument, because the indirect
    // store needs the address beneath the value. If the lookup throws, the store is not reached,
    // the slot stays null and the next call tries again.
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(slot));
    vorn_mb_emit_byte(mb, VORN_CEE_PREFIX_INTERNAL);
    vorn_mb_emit_op(mb, static_cast<uint8_t>(VORN_CEE_VORN_METHODCONST - VORN_CEE_INTERNAL_FIRST), method);
    vorn_mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_marshal_lookup_pinvoke);
    vorn_mb_emit_byte(mb, VORN_CEE_STIND_I);
    vorn_mb_patch_branch(mb, resolved);
    // Both paths arrive here with an empty stack, so the address is read back from the slot
    // instead of being kept from the lookup.
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(slot));
    vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
    vorn_mb_emit_stloc(mb, static_cast<uint32_t>(addr));
    return addr;
}

// What the prologue decides about the call, handed over to emit_native_call once the arguments
// have been pushed.
struct NativeCall {
    uint32_t flags;
    bool set_last_error;
    int addr_local; // -1 when the address is not in a local
};

// Expects the converted arguments on the stack already. The address comes from argument 0, then
// from the lazily resolved local, then from an ahead-of-time address constant; failing these, func
// is built into the call itself.
void emit_native_call(VornMethodBuilder *mb, VornMethodSignature *csig, VornMethod *method, void *func,
                      const NativeCall &c)
{
    if (c.flags & VORN_NATIVE_WRAPPER_FUNC_PARAM) {
        vorn_mb_emit_ldarg(mb, 0);
        // A boxed function pointer needs two steps: unboxing yields the address of the value
        // inside the box, and the indirect load reads the pointer from there.
        if (!(c.flags & VORN_NATIVE_WRAPPER_FUNC_PARAM_UNBOXED)) {
            vorn_mb_emit_op(mb, VORN_CEE_UNBOX, vorn_defaults.int_class);
            vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
        }
        // Emitted after the address is loaded, so that nothing stands between this marker and the
        // call instruction; the path below keeps the same order.
        if (c.set_last_error)
            vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_SAVE_LAST_ERROR);
        vorn_mb_emit_calli(mb, csig);
        return;
    }
    // A method of an imported class can only be called here through a function parameter; any
    // other form stops the process.
    g_assert(!(vorn_class_get_flags(mb->method->klass) & TYPE_ATTRIBUTE_IMPORT));
    bool on_stack = true;
    if (c.addr_local >= 0) {
        vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(c.addr_local));
    } else if (c.flags & VORN_NATIVE_WRAPPER_AOT) {
        vorn_mb_emit_byte(mb, VORN_CEE_PREFIX_INTERNAL);
        vorn_mb_emit_op(mb, static_cast<uint8_t>(VORN_CEE_VORN_ICALL_ADDR - VORN_CEE_INTERNAL_FIRST), method);
    } else {
        on_stack = false;
    }
    if (c.set_last_error)
        vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_SAVE_LAST_ERROR);
    // An indirect call takes the address from the top of the stack, whereas a direct one carries
    // it in the instruction, so on_stack has to match what was pushed above.
    if (on_stack)
        vorn_mb_emit_calli(mb, csig);
    else
        vorn_mb_emit_native_call(mb, csig, func);
}

// CONV_OUT is needed for custom and as-any specs and for these types.
bool needs_conv_out(VornType *t, VornMarshalSpec *spec)
{
    if (spec && (spec->native == VORN_NATIVE_CUSTOM || spec->native == NATIVE_ASANY))
        return true;
    // Only the type code is tested, so a by-reference string and a by-value one both get the step,
    // and the marshaller for the type decides what to do with it.
    switch (t->type) {
    case VORN_TYPE_BOOLEAN:
    case VORN_TYPE_STRING:
    case VORN_TYPE_VALUETYPE:
    case VORN_TYPE_CLASS:
    case VORN_TYPE_OBJECT:
    case VORN_TYPE_SZARRAY:
        return true;
    default:
        return false;
    }
}

// Attaches the calling thread and keeps the returned cookie. gc_unsafe_exit must be given the same
// two locals, as detaching takes that cookie together with the address of the same marker.
void gc_unsafe_enter(VornMethodBuilder *mb, int cookie, int marker)
{
    vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_LDDOMAIN);
    vorn_mb_emit_ldloc_addr(mb, static_cast<uint32_t>(marker));
    vorn_mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_threads_attach_coop);
    vorn_mb_emit_stloc(mb, static_cast<uint32_t>(cookie));
    vorn_marshal_emit_checkpoint_unless_self(mb);
}

void gc_unsafe_exit(VornMethodBuilder *mb, int cookie, int marker)
{
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(cookie));
    vorn_mb_emit_ldloc_addr(mb, static_cast<uint32_t>(marker));
    vorn_mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_threads_detach_coop);
}

// A parameter that fails this test keeps a conv entry of 0, and emit_managed_call then passes the
// native argument through unchanged.
bool managed_conv_in_needed(VornType *t, VornMarshalSpec *spec)
{
    return is_custom(spec) || custom_marshallable(t, true);
}

// Reports the first parameter whose custom marshaller cannot be used; true when one was found.
bool managed_custom_error(VornMethodSignature *sig, VornMarshalSpec **mspecs, VornError *error)
{
    for (int i = 0; mspecs && i < sig->param_count; i++) {
        VornMarshalSpec *spec = mspecs[i + 1];
        if (!is_custom(spec)) {
            if (has_custom_marshaled_field(sig->params[i])) {
                // Reported through the error record before any IL is emitted, where the
                // managed-to-native direction would emit a throw.
                vorn_error_set_type_load_class(error, vorn_class_from_vorn_type(sig->params[i]), "%s",
                                               CUSTOM_FIELDS_MESSAGE);
                return true;
            }
            continue;
        }
        const char *type_name = spec->data.custom_data.custom_type_name;
        if (!type_name || !*type_name) {
            vorn_error_set_generic_error(error, "System", "TypeLoadException", "%s", "Missing ICustomMarshaler type");
            return true;
        }
        if (!custom_marshallable(sig->params[i], true)) {
            vorn_error_set_generic_error(error, "System.Runtime.InteropServices", "MarshalDirectiveException",
                                         "custom marshalling of type %x is currently not supported",
                                         sig->params[i]->type);
            return true;
        }
    }
    return false;
}

// Takes the result off the stack, or from vtaddr_var when emit_managed_call has spilled it there.
// The order of the tests matters: a custom marshaller wins over everything, and a by-reference
// result is stored as the plain address it is, before its type code is looked at.
void emit_managed_result(VornEmitMarshalContext *m, VornMethodSignature *sig, VornMarshalSpec **mspecs)
{
    VornMethodBuilder *mb = m->mb;
    VornType *ret = sig->ret;
    if (is_custom(spec_of(mspecs, 0))) {
        vorn_emit_marshal(m, 0, ret, spec_of(mspecs, 0), 0, nullptr, MARSHAL_ACTION_MANAGED_CONV_RESULT);
        return;
    }
    if (ret->byref) {
        vorn_mb_emit_stloc(mb, 3);
        return;
    }
    switch (ret->type) {
    case VORN_TYPE_VOID:
        return;
    case VORN_TYPE_STRING:
        // Native code receives a string result as a pointer, so the native signature must say so;
        // there may be no such signature to change.
        if (m->csig)
            m->csig->ret = int_type();
        vorn_emit_marshal(m, 0, ret, spec_of(mspecs, 0), 0, nullptr, MARSHAL_ACTION_MANAGED_CONV_RESULT);
        return;
    case VORN_TYPE_VALUETYPE:
    case VORN_TYPE_CLASS:
    case VORN_TYPE_SZARRAY:
        vorn_emit_marshal(m, 0, ret, spec_of(mspecs, 0), 0, nullptr, MARSHAL_ACTION_MANAGED_CONV_RESULT);
        return;
    case VORN_TYPE_GENERICINST:
        vorn_mb_emit_byte(mb, VORN_CEE_POP);
        return;
    default:
        vorn_mb_emit_stloc(mb, 3);
        return;
    }
}

// By-reference parameters are decided by their own type, by-value ones by the attributes on the
// delegate's parameter. Without a matching delegate parameter a by-value one is never converted
// back.
bool managed_conv_out_needed(VornType *t, VornType *invoke_type, VornMarshalSpec *spec)
{
    if (is_custom(spec))
        return true;
    if (t->byref)
        return t->type == VORN_TYPE_BOOLEAN || t->type == VORN_TYPE_STRING || t->type == VORN_TYPE_VALUETYPE ||
               t->type == VORN_TYPE_CLASS || t->type == VORN_TYPE_OBJECT;
    // Bit 0x0002 must be set and bit 0x0001 clear: attributes of 2 pass, while 1 and 3 do not.
    return invoke_type && (invoke_type->attrs & 0x0002) && !(invoke_type->attrs & 0x0001);
}

} // namespace

namespace {

// Steps before the conversions: locals 0-3, the delete-old flag, lazy resolution, the structure
// return local, the custom return and the SetLastError refusal.
NativeCall emit_native_prologue(VornEmitMarshalContext *m, VornMarshalSpec **mspecs, void *func, uint32_t flags)
{
    VornMethodBuilder *mb = m->mb;
    VornMethodSignature *sig = m->sig;
    // The order of these additions fixes the local numbers that later steps write out as
    // constants.
    vorn_mb_add_local(mb, int_type());
    vorn_mb_add_local(mb, int_type());
    vorn_mb_add_local(mb, m_class_get_byval_arg(vorn_defaults.boolean_class));
    // A void method has no result local, so number 3 goes to whatever is added next. That is why
    // each load or store of local 3 depends on a non-void result.
    if (!is_void(sig->ret))
        vorn_mb_add_local(mb, sig->ret);
    vorn_mb_emit_byte(mb, VORN_CEE_LDC_I4_0);
    vorn_mb_emit_stloc(mb, 2);
    bool import = vorn_class_get_flags(mb->method->klass) & TYPE_ATTRIBUTE_IMPORT;
    NativeCall call{flags, m->piinfo && (m->piinfo->piflags & PINVOKE_ATTRIBUTE_SUPPORTS_LAST_ERROR), -1};
    // Needed only when no other source of the address exists: no function given, no ahead-of-time
    // constant, no function parameter and no imported class.
    if (!func && !(flags & VORN_NATIVE_WRAPPER_AOT) && !(flags & VORN_NATIVE_WRAPPER_FUNC_PARAM) && !import)
        call.addr_local = emit_lazy_resolution(mb, reinterpret_cast<VornMethod *>(m->piinfo));
    if (vorn_type_is_struct(sig->ret))
        m->vtaddr_var = vorn_mb_add_local(mb, int_type());
    // The custom marshaller's native side is a pointer. Only the native signature changes; sig
    // keeps the managed return type for the result conversion.
    if (is_custom(spec_of(mspecs, 0)))
        m->csig->ret = int_type();
    // Building continues after the throw, so the rest of the body is still emitted but never runs.
    if (call.set_last_error && !m->runtime_marshalling_enabled)
        vorn_mb_emit_exception_full(mb, "System.Runtime.InteropServices", "MarshalDirectiveException",
                                    "Setting SetLastError=true is not supported when runtime marshalling is disabled.");
    return call;
}

// Steps after the call: the result, the checkpoint, the out conversions and the return.
void emit_native_epilogue(VornEmitMarshalContext *m, VornMarshalSpec **mspecs, const int *conv, int shift,
                          uint32_t flags)
{
    VornMethodBuilder *mb = m->mb;
    VornMethodSignature *sig = m->sig;
    // A by-reference result needs no conversion and goes straight to local 3, where the marshaller
    // for any other result also leaves its value.
    if (sig->ret->byref)
        vorn_mb_emit_stloc(mb, 3);
    else if (!is_void(sig->ret))
        vorn_emit_marshal(m, 0, sig->ret, spec_of(mspecs, 0), 0, nullptr, MARSHAL_ACTION_CONV_RESULT);
    // Comes once the result has been stored, so no value is left on the stack across the
    // checkpoint.
    if (flags & VORN_NATIVE_WRAPPER_CHECK_EXCEPTIONS)
        vorn_marshal_emit_checkpoint_unless_self(mb);
    // Uses the same argument number and conv entry as the in-conversion, so each marshaller finds
    // the local it made. The result is loaded only afterwards, because these steps use the stack.
    for (int i = 0; i < sig->param_count; i++)
        if (needs_conv_out(sig->params[i], spec_of(mspecs, i + 1)))
            vorn_emit_marshal(m, i + shift, sig->params[i], spec_of(mspecs, i + 1), conv[i], nullptr,
                              MARSHAL_ACTION_CONV_OUT);
    if (!is_void(sig->ret))
        vorn_mb_emit_ldloc(mb, 3);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}

} // namespace

void emit_native_wrapper_ilgen(VornImage *image, VornMethodBuilder *mb, VornMethodSignature *sig,
                               VornMethodPInvoke *piinfo, VornMarshalSpec **mspecs, void *func, uint32_t flags)
{
    // A refused body is already complete as a throw, so nothing may be added to it.
    if (mspecs && emit_custom_refusal(mb, sig, mspecs))
        return;
    bool func_param = flags & VORN_NATIVE_WRAPPER_FUNC_PARAM;
    bool skip_gc = flags & VORN_NATIVE_WRAPPER_SKIP_GC_TRANS;
    // The function pointer occupies argument 0, which is also where a receiver would be.
    if (func_param)
        g_assert(!sig->hasthis);
    VornEmitMarshalContext m{};
    m.mb = mb;
    m.sig = sig;
    m.piinfo = piinfo;
    m.orig_conv_args = static_cast<int *>(vorneg_malloc0(sizeof(int) * (sig->param_count + 1u)));
    m.image = image;
    m.runtime_marshalling_enabled = flags & VORN_NATIVE_WRAPPER_RUNTIME_MARSHALLING_ENABLED;
    // The conversions rewrite types in this copy to their native form, through the pointers to its
    // params passed below, and the caller's sig stays as it was.
    m.csig = vorn_metadata_signature_dup_full(image, sig);
    m.csig->pinvoke = 1;
    m.csig->marshalling_disabled = !m.runtime_marshalling_enabled;
    NativeCall call = emit_native_prologue(&m, mspecs, func, flags);

    VornMethod *method = reinterpret_cast<VornMethod *>(piinfo);
    // Maps a parameter to its argument number: with a function pointer or a receiver in argument
    // 0, parameter 0 is argument 1.
    int shift = (func_param ? 1 : 0) + (sig->hasthis ? 1 : 0);
    // Zeroed, with one spare element so that a method without parameters still gets a real block.
    int *conv = static_cast<int *>(vorneg_malloc0(sizeof(int) * (sig->param_count + 1u)));
    // All in-conversions finish before the transition, since they work on managed objects, which a
    // thread in GC-safe mode must not touch.
    for (int i = 0; i < sig->param_count; i++)
        conv[i] = vorn_emit_marshal(&m, i + shift, sig->params[i], spec_of(mspecs, i + 1), 0, &m.csig->params[i],
                                    MARSHAL_ACTION_CONV_IN);
    // When the transition is skipped there is no cookie, and -1 is never used because the exit
    // depends on the same flag.
    int cookie = skip_gc ? -1 : gc_safe_transition_builder_emit_enter(mb, method, func_param, flags & VORN_NATIVE_WRAPPER_AOT);
    // The receiver is the callee's first argument, so it goes on the stack ahead of the
    // parameters.
    if (sig->hasthis)
        vorn_mb_emit_ldarg(mb, 0);
    for (int i = 0; i < sig->param_count; i++)
        vorn_emit_marshal(&m, i + shift, sig->params[i], spec_of(mspecs, i + 1), conv[i], nullptr, MARSHAL_ACTION_PUSH);
    emit_native_call(mb, m.csig, method, func, call);
    // Swaps the structure on the stack for its address and saves that, leaving the stack empty for
    // the exit call. Any other result stays on the stack across the exit.
    if (result_converted_from_address(&m, sig->ret)) {
        vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_VTADDR);
        vorn_mb_emit_stloc(mb, static_cast<uint32_t>(m.vtaddr_var));
    }
    // Must come before the epilogue, whose conversions create and fill managed objects and so need
    // the thread back in managed mode.
    if (!skip_gc)
        gc_safe_transition_builder_emit_exit(mb, cookie);
    emit_native_epilogue(&m, mspecs, conv, shift, flags);
    vorneg_g_free(conv);
    vorneg_g_free(m.orig_conv_args);
}

namespace {

// The signature the body works with: the method's own, or for a static method closed over its
// first argument that signature without it (a new heap copy in *own). False, with the error set,
// for a method whose parameter count fits neither.
bool managed_signature(VornEmitMarshalContext *m, VornMethodSignature *invoke_sig, VornMethod *method,
                       VornMethodSignature **sig, VornMethodSignature **own, VornError *error)
{
    *sig = m->sig;
    *own = nullptr;
    // An instance method gets its receiver separately, so its parameters are not compared with the
    // delegate's here. Equal counts mean an open static method.
    if (m->sig->hasthis || m->sig->param_count == invoke_sig->param_count)
        return true;
    if (m->sig->param_count != invoke_sig->param_count + 1) {
        char *name = vorn_method_full_name(method, true);
        vorn_error_set_invalid_program(error, "Closed delegate has incorrect number of arguments: %s.", name);
        vorneg_g_free(name);
        return false;
    }
    *own = vorn_metadata_signature_dup(m->sig);
    // Moves the parameters down by one: (target, a, b) becomes (a, b) with a count of 2. The
    // return type stays as duplicated.
    for (int i = 1; i < m->sig->param_count; i++)
        (*own)->params[i - 1] = m->sig->params[i];
    (*own)->param_count = static_cast<uint16_t>(m->sig->param_count - 1);
    *sig = *own;
    return true;
}

// A string, class or array result reaches native code as the native pointer its conversion
// makes, so the local that holds the result holds that pointer.
bool returns_native_pointer(VornType *ret)
{
    if (ret->byref)
        return false;
    return ret->type == VORN_TYPE_STRING || ret->type == VORN_TYPE_CLASS || ret->type == VORN_TYPE_SZARRAY;
}

// Local numbers, not values: both are passed to gc_unsafe_enter and again to gc_unsafe_exit.
struct ManagedLocals {
    int cookie, marker;
};

// Must run before anything else adds a local, since it sets up the same numbers 0 to 3 as the
// managed-to-native prologue. The address, cookie and marker locals come after those and are
// reached only through their stored numbers.
ManagedLocals add_managed_locals(VornEmitMarshalContext *m, VornMethodSignature *sig)
{
    VornMethodBuilder *mb = m->mb;
    vorn_mb_add_local(mb, int_type());
    vorn_mb_add_local(mb, int_type());
    vorn_mb_add_local(mb, m_class_get_byval_arg(vorn_defaults.boolean_class));
    if (!is_void(sig->ret))
        vorn_mb_add_local(mb, returns_native_pointer(sig->ret) ? int_type() : sig->ret);
    if (vorn_type_is_struct(sig->ret))
        m->vtaddr_var = vorn_mb_add_local(mb, int_type());
    ManagedLocals l{};
    l.cookie = vorn_mb_add_local(mb, int_type());
    l.marker = vorn_mb_add_local(mb, int_type());
    vorn_mb_emit_byte(mb, VORN_CEE_LDC_I4_0);
    vorn_mb_emit_stloc(mb, 2);
    return l;
}

// The receiver (when there is one) and every argument, then the call.
void emit_managed_call(VornEmitMarshalContext *m, VornMethodSignature *sig, VornMethod *method, const int *conv,
                       bool receiver, uintptr_t target_handle)
{
    VornMethodBuilder *mb = m->mb;
    if (receiver) {
        // The body embeds the handle and not the object, because the collector may move the
        // object; the target is fetched from the handle on each call. For a closed static method
        // this same object fills the first parameter that managed_signature dropped.
        vorn_mb_emit_icon8(mb, static_cast<int64_t>(target_handle));
        vorn_mb_emit_byte(mb, VORN_CEE_CONV_I);
        vorn_mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_gchandle_get_target_internal);
    }
    for (int i = 0; i < sig->param_count; i++) {
        // Native code passes no receiver, so parameter i is simply argument i, without a shift. A
        // converted by-reference parameter is passed as the address of its local, so the callee
        // writes there and the out-conversion can copy the value back.
        if (!conv[i])
            vorn_mb_emit_ldarg(mb, static_cast<uint32_t>(i));
        else if (sig->params[i]->byref)
            vorn_mb_emit_ldloc_addr(mb, static_cast<uint32_t>(conv[i]));
        else
            vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(conv[i]));
    }
    vorn_mb_emit_managed_call(mb, method, nullptr);
    // The address is saved at once, so the result conversion can read the structure through
    // vtaddr_var with nothing left on the stack.
    if (result_converted_from_address(m, sig->ret)) {
        vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_VTADDR);
        vorn_mb_emit_stloc(mb, static_cast<uint32_t>(m->vtaddr_var));
    }
}

void emit_managed_return(VornEmitMarshalContext *m, VornMethodSignature *sig)
{
    VornMethodBuilder *mb = m->mb;
    // A result marshaller that built a native structure leaves it in this local. The return opcode
    // here ends the method itself, so no separate return follows.
    if (m->retobj_var) {
        vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(m->retobj_var));
        vorn_mb_emit_byte(mb, VORN_CEE_PREFIX_INTERNAL);
        vorn_mb_emit_op(mb, static_cast<uint8_t>(VORN_CEE_VORN_RETOBJ - VORN_CEE_INTERNAL_FIRST), m->retobj_class);
        return;
    }
    if (!is_void(sig->ret))
        vorn_mb_emit_ldloc(mb, 3);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}

} // namespace

void emit_managed_wrapper_ilgen(VornMethodBuilder *mb, VornMethodSignature *invoke_sig, VornMarshalSpec **mspecs,
                                VornEmitMarshalContext *m, VornMethod *method, uintptr_t target_handle, bool,
                                VornError *error)
{
    VornMethodSignature *sig, *own;
    // Both checks come before the first IL and the first heap array, so a failure leaves the
    // builder untouched and only the signature copy to release.
    if (!managed_signature(m, invoke_sig, method, &sig, &own, error))
        return;
    if (managed_custom_error(sig, mspecs, error)) {
        vorneg_g_free(own);
        return;
    }
    ManagedLocals l = add_managed_locals(m, sig);
    // Comes before any conversion, because a thread arriving from native code must be attached
    // before it runs managed work.
    gc_unsafe_enter(mb, l.cookie, l.marker);
    int *conv = static_cast<int *>(vorneg_malloc0(sizeof(int) * (sig->param_count + 1u)));
    for (int i = 0; i < sig->param_count; i++) {
        VornType *t = sig->params[i];
        // Entries for parameters that need no conversion stay 0 from the zeroed allocation.
        if (managed_conv_in_needed(t, spec_of(mspecs, i + 1)))
            conv[i] = vorn_emit_marshal(m, i, t, spec_of(mspecs, i + 1), 0, m->csig ? &m->csig->params[i] : nullptr,
                                        MARSHAL_ACTION_MANAGED_CONV_IN);
    }
    // A non-null own marks a static method closed over its first argument, which takes the
    // handle's target just as an instance method does.
    emit_managed_call(m, sig, method, conv, sig->hasthis || own, target_handle);
    emit_managed_result(m, sig, mspecs);
    for (int i = 0; i < sig->param_count; i++) {
        // The method can have more parameters than the delegate; the surplus ones have no delegate
        // type.
        VornType *invoke_type = i < invoke_sig->param_count ? invoke_sig->params[i] : nullptr;
        if (managed_conv_out_needed(sig->params[i], invoke_type, spec_of(mspecs, i + 1)))
            vorn_emit_marshal(m, i, invoke_type && !sig->params[i]->byref ? invoke_type : sig->params[i],
                              spec_of(mspecs, i + 1), conv[i], nullptr, MARSHAL_ACTION_MANAGED_CONV_OUT);
    }
    // Detaching waits until the last out-conversion is done. The result sits in a local meanwhile,
    // so the return only has to load it.
    gc_unsafe_exit(mb, l.cookie, l.marker);
    emit_managed_return(m, sig);
    vorneg_g_free(conv);
    // The signature copy is read up to the return step, so it is released last; it is null when
    // the method's own signature was used.
    vorneg_g_free(own);
}

// Argument number 0 means the return value, so parameters are counted from 1: with argnum 2 the
// text begins "Error marshalling parameter #2".
void emit_marshal_directive_exception_ilgen(VornEmitMarshalContext *m, int argnum, const char *msg)
{
    char *text = argnum == 0 ? vorneg_g_strdup_printf("Error marshalling return value: %s", msg)
                             : vorneg_g_strdup_printf("Error marshalling parameter #%d: %s", argnum, msg);
    vorn_mb_emit_exception_full(m->mb, "System.Runtime.InteropServices", "MarshalDirectiveException",
                                vorn_mb_strdup(m->mb, text));
    vorneg_g_free(text);
}

// Scalars cross unchanged, so only pushing and storing a result emit anything. An in-conversion
// falls to the default and answers the 0 it was given, which tells the callers that no local was
// made and the argument itself is to be used.
int emit_marshal_scalar_ilgen(VornEmitMarshalContext *m, int argnum, VornType *, VornMarshalSpec *, int conv_arg,
                              VornType **, int action)
{
    switch (action) {
    case MARSHAL_ACTION_PUSH:
        vorn_mb_emit_ldarg(m->mb, static_cast<uint32_t>(argnum));
        break;
    case MARSHAL_ACTION_CONV_RESULT:
    case MARSHAL_ACTION_MANAGED_CONV_RESULT:
        vorn_mb_emit_stloc(m->mb, 3);
        break;
    default:
        break;
    }
    return conv_arg;
}
