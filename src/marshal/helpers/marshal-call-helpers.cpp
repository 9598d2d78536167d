// Helper calls platform-invoke and delegate wrappers make while they run: the as-any conversion
// of object-typed parameters and its undoing, the lazy resolution of a platform-invoke target,
// the type object a custom marshaler is asked for, and the compiled code a delegate over a
// virtual method runs for its receiver. A failure becomes the thread's pending exception and
// the wrapper around the helper throws it.
#include "marshal/helpers/marshal-call-helpers.h"

#include <cstdlib>
#include <cstring>

#include "eglib/gmem.h"
#include "eglib/gutf8.h"
#include "reflection/reflection-objects.h"
#include "marshal/helpers/marshal-helpers.h"
#include "marshal/core/marshal-services.h"
#include "marshal/helpers/marshal-strings.h"
#include "marshal/ilgen/native-layout.h"
#include "marshal/wrappers/object-wrappers.h"
#include "marshal/wrappers/structure-wrappers.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/types/marshal-descriptor.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/relations/type-relations-services.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "vm/domain/native-library.h"
#include "vm/exceptions/exception-handling.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object.h"
#include "metadata/hooks/runtime-callbacks.h"
#include "vm/objects/runtime-invoke.h"

namespace {

// Serves running wrappers with values they cannot settle when their IL is built. For an
// object-typed argument, the runtime class, string encoding and direction bits choose between a
// pointer into the object itself and a native copy; the free call repeats the same class tests to
// decide what to copy back and release. It must therefore get the same object, encoding and
// attributes as the conversion did. The other helpers resolve a native target, a type object or an
// override's code, and return null once an error is pending.
constexpr uint32_t kParamIn = 1;
constexpr uint32_t kParamOut = 2;
constexpr uint32_t kParamDirectionMask = 3;

// Neither bit set is not out-only: attributes 0 are treated as input, 2 is out-only, and 3 is both
// directions.
bool is_out_only(uint32_t attrs) { return (attrs & kParamDirectionMask) == kParamOut; }
bool is_in(uint32_t attrs) { return (attrs & kParamIn) != 0; }

// Returns null so that a pointer-returning helper can raise and leave in one statement.
void *raise(VornError *error)
{
    vorn_marshal_raise_pending(error);
    return nullptr;
}

void *refuse_conversion()
{
    VornError error;
    error_init(&error);
    vorn_error_set_argument(&error, nullptr, "No PInvoke conversion exists for value passed to Object-typed parameter.");
    return raise(&error);
}

bool has_layout(VornClass *klass)
{
    uint32_t layout = vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_LAYOUT_MASK;
    return layout == TYPE_ATTRIBUTE_SEQUENTIAL_LAYOUT || layout == TYPE_ATTRIBUTE_EXPLICIT_LAYOUT;
}

// Boolean through Double, native integers and pointers.
bool is_boxed_primitive(VornClass *klass)
{
    VornType *type = m_class_get_byval_arg(klass);
    return vorn_type_is_primitive(type) || type->type == VORN_TYPE_PTR;
}

// The result points into the managed object, past its header. Native writes land directly in the
// boxed value, and there is nothing to free afterwards.
void *data_of(VornObject *obj) { return reinterpret_cast<char *>(obj) + sizeof(VornObject); }

void *string_as_any(VornString *s, int32_t encoding)
{
    switch (encoding) {
    case VORN_NATIVE_LPSTR:
    case VORN_NATIVE_UTF8STR:
        // Both narrow encodings produce UTF-8. The encodings accepted here must match the list in
        // vorn_marshal_free_asany, which decides whether the copy is released.
        return vorn_string_to_utf8str(s);
    case VORN_NATIVE_LPWSTR:
        return vorn_marshal_string_to_utf16_copy(s);
    default:
        g_warning("marshaling conversion %d not implemented", encoding);
        return refuse_conversion();
    }
}

// Runs a structure-copy wrapper; false with the exception pending when it threw.
bool run_copy_wrapper(VornMethod *wrapper, void **params)
{
    VornError error;
    error_init(&error);
    vorn_runtime_try_invoke_handle(wrapper, nullptr, params, &error);
    if (is_ok(&error))
        return true;
    raise(&error);
    return false;
}

void *struct_as_any(VornObject *obj, VornClass *klass, uint32_t attrs)
{
    // A blittable class with layout does not take this shortcut; only value types do, and a class
    // gets a native block.
    if (klass->valuetype && klass->blittable)
        return data_of(obj);
    int32_t size = vorn_class_native_size(klass, nullptr);
    // At least one byte is requested, because calloc may answer null for size 0 and that would
    // look like a failure.
    void *native = calloc(1, size > 0 ? static_cast<size_t>(size) : 1u);
    // For an out-only parameter the callee receives the zeroed block, and no managed fields are
    // converted.
    if (!native || is_out_only(attrs))
        return native;
    // The block is new, so it holds no earlier native values for the copy wrapper to release.
    bool delete_old = false;
    void *params[] = {obj, &native, &delete_old};
    if (!run_copy_wrapper(vorn_marshal_get_struct_to_ptr(klass), params)) {
        free(native);
        return nullptr;
    }
    return native;
}

void *array_as_any(VornArray *array, VornClass *element, uint32_t attrs)
{
    bool is_char = element == vorn_defaults.char_class;
    if ((attrs & kParamDirectionMask) == kParamIn && !is_char)
        return refuse_conversion();
    if (is_char) {
        auto *chars = reinterpret_cast<const char16_t *>(vorn_array_addr_with_size(array, 2, 0));
        // The length is passed explicitly because a char array has no terminator. The copy comes
        // from eglib, which is why the free call releases it with vorneg_g_free.
        return vorneg_g_utf16_to_utf8(chars, static_cast<ptrdiff_t>(array->max_length), nullptr, nullptr, nullptr);
    }
    if (element->valuetype && element->blittable)
        return vorn_array_addr_with_size(array, 1, 0);
    return refuse_conversion();
}

// UTF-8 text back into the characters of a char array (as many as fit).
void copy_back_chars(VornArray *array, const char *text)
{
    ptrdiff_t written = 0;
    char16_t *units = vorneg_g_utf8_to_utf16(text, -1, nullptr, &written, nullptr);
    if (!units)
        return;
    // A 4-character array receives "hell" from "hello"; from "hi" it receives 2 characters and
    // keeps its other 2. No terminator is added.
    uintptr_t count = static_cast<uintptr_t>(written) < array->max_length ? static_cast<uintptr_t>(written)
                                                                            : array->max_length;
    memcpy(vorn_array_addr_with_size(array, 2, 0), units, count * 2);
    vorneg_g_free(units);
}

void free_struct_as_any(VornObject *obj, VornClass *klass, void *native, uint32_t attrs)
{
    if (klass->valuetype && klass->blittable)
        return;
    // Copying back must come before vorn_struct_delete_old, which releases native data that the
    // block's fields still refer to.
    if (attrs & kParamOut) {
        void *params[] = {&native, obj};
        if (!run_copy_wrapper(vorn_marshal_get_ptr_to_struct(klass), params))
            return;
    }
    // True for attributes 0, 1 and 3, the same cases in which struct_as_any filled the block from
    // the managed object.
    if (is_in(attrs) || !(attrs & kParamOut))
        vorn_struct_delete_old(klass, static_cast<char *>(native));
    free(native);
}

// The class whose override the delegate runs: its Invoke's first parameter's, when the receiver
// is passed by reference, else the receiver's own.
VornClass *receiver_class(VornObject *target, VornObject *delegate)
{
    VornMethod *invoke = vorn_class_get_method_from_name(delegate->vtable->klass, "Invoke", -1);
    VornMethodSignature *sig = invoke ? vorn_method_signature(invoke) : nullptr;
    // In the by-reference case the target's vtable is not read; the class comes from the
    // delegate's signature alone.
    if (sig && sig->param_count > 0 && sig->params[0]->byref)
        return vorn_class_from_vorn_type(sig->params[0]);
    return target->vtable->klass;
}

}  // namespace

void *vorn_marshal_asany(VornObject *obj, int32_t encoding, int32_t param_attrs)
{
    if (!obj)
        return nullptr;
    uint32_t attrs = static_cast<uint32_t>(param_attrs);
    VornClass *klass = obj->vtable->klass;
    if (klass == vorn_defaults.string_class)
        return string_as_any(reinterpret_cast<VornString *>(obj), encoding);
    if (klass->valuetype && is_boxed_primitive(klass))
        return data_of(obj);
    // The SZARRAY test limits this to vectors, since a rank of 1 alone does not rule out a general
    // array with a lower bound.
    if (klass->rank == 1 && klass->element_class && m_class_get_byval_arg(klass)->type == VORN_TYPE_SZARRAY) {
        VornClass *element = klass->element_class;
        if (element == vorn_defaults.char_class || (has_layout(element) && element->valuetype) ||
            is_boxed_primitive(element))
            return array_as_any(reinterpret_cast<VornArray *>(obj), element, attrs);
        return refuse_conversion();
    }
    // Vectors have already returned, so this handles structures and classes whose layout is
    // sequential or explicit. Automatic layout and the enums that get this far are refused.
    if (has_layout(klass) && !klass->enumtype)
        return struct_as_any(obj, klass, attrs);
    return refuse_conversion();
}

void vorn_marshal_free_asany(VornObject *obj, void *native, int32_t encoding, int32_t param_attrs)
{
    if (!obj || !native)
        return;
    uint32_t attrs = static_cast<uint32_t>(param_attrs);
    VornClass *klass = obj->vtable->klass;
    if (klass == vorn_defaults.string_class) {
        // Other encodings were refused by string_as_any, so there is no copy of theirs to release.
        if (encoding == VORN_NATIVE_LPSTR || encoding == VORN_NATIVE_UTF8STR || encoding == VORN_NATIVE_LPWSTR)
            vorneg_g_free(native);
        return;
    }
    if (klass->rank == 1 && klass->element_class == vorn_defaults.char_class &&
        m_class_get_byval_arg(klass)->type == VORN_TYPE_SZARRAY) {
        // The callee's text is read back while the copy still exists; an input-only array is left
        // unchanged.
        if (attrs & kParamOut)
            copy_back_chars(reinterpret_cast<VornArray *>(obj), static_cast<const char *>(native));
        vorneg_g_free(native);
        return;
    }
    // Boxed primitives and non-char arrays were passed as pointers into the object, so they fall
    // through with nothing to release.
    if (!klass->valuetype || !is_boxed_primitive(klass))
        if (has_layout(klass) && !klass->enumtype && klass->rank == 0)
            free_struct_as_any(obj, klass, native, attrs);
}

void *vorn_marshal_lookup_pinvoke(VornMethod *method)
{
    g_assert(method);
    VornError error;
    error_init(&error);
    void *addr = vorn_lookup_pinvoke_call_internal(method, &error);
    if (!addr) {
        // A null address must come with an error; otherwise the wrapper would get null with no
        // exception pending.
        g_assert(!is_ok(&error));
        return raise(&error);
    }
    return addr;
}

VornObject *vorn_marshal_get_type_object(VornClass *klass)
{
    VornError error;
    error_init(&error);
    VornObject *type = vorn_type_get_object_checked(m_class_get_byval_arg(klass), &error);
    if (!is_ok(&error))
        return static_cast<VornObject *>(raise(&error));
    return type;
}

void *vorn_get_addr_compiled_method(VornObject *target, VornObject *delegate)
{
    VornError error;
    error_init(&error);
    // Tested first because receiver_class may read the target's vtable.
    if (!target) {
        vorn_error_set_generic_error(&error, "System", "NullReferenceException", "%s", "");
        return raise(&error);
    }
    auto *method = static_cast<VornMethod *>(reinterpret_cast<VornDelegate *>(delegate)->method);
    VornClass *klass = receiver_class(target, delegate);
    VornMethod *run = klass ? vorn_class_get_virtual_method(klass, method, &error) : nullptr;
    if (!run) {
        // An error already set by the lookup is kept, since it is more specific. The record is
        // still ok when no class was found or the lookup simply returned nothing.
        if (is_ok(&error))
            vorn_error_set_generic_error(&error, "System", "MissingMethodException", "%s", method->name);
        return raise(&error);
    }
    // An override in a value type expects the address of the data, while a caller using a class's
    // or interface's method passes the boxed object. For Object.ToString overridden by a
    // structure, the wrapper steps from one to the other.
    if (run->klass->valuetype && !method->klass->valuetype)
        run = vorn_marshal_get_unbox_wrapper(run);
    void *code = vorn_get_runtime_callbacks()->get_ftnptr(run, &error);
    return is_ok(&error) ? code : raise(&error);
}
