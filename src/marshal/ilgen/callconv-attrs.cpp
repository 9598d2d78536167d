// Calling conventions and crossing flags from attributes and modifiers (see callconv-attrs.h).
// Attribute arguments are decoded without managed objects; whatever does not decode, or has
// the wrong shape, is skipped, so an image cannot stop the process through them.
#include "marshal/ilgen/callconv-attrs.h"

#include <cstring>

#include "eglib/gmem.h"
#include "eglib/goutput.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "metadata/attrs/custom-attrs-blob.h"
#include "metadata/attrs/custom-attrs.h"
#include "metadata/types/inflate.h"
#include "metadata/types/marshal-descriptor.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-full-name.h"
#include "metadata/types/method-signature.h"
#include "metadata/class/method-sig-body.h"

namespace {

constexpr const char kCompilerServices[] = "System.Runtime.CompilerServices";
constexpr const char kInteropServices[] = "System.Runtime.InteropServices";

// Null when there is no core library yet or it lacks the class. Callers take that as the attribute
// being absent.
VornClass *interop_class(const char *name)
{
    VornImage *corlib = vorn_get_corlib();
    return corlib ? vorn_class_try_load_from_name(corlib, kInteropServices, name) : nullptr;
}

// The method carries the System.Runtime.InteropServices attribute (a list that does not load
// counts as none).
bool method_has_interop_attribute(VornMethod *method, const char *name)
{
    VornClass *attr = interop_class(name);
    if (!attr)
        return false;
    VornError error;
    error_init(&error);
    VornCustomAttrInfo *attrs = vorn_custom_attrs_from_method_checked(method, &error);
    // The error is dropped unread: a list that failed to load is null and fails the test below.
    vorn_error_cleanup(&error);
    bool has = attrs && vorn_custom_attrs_has_attr(attrs, attr);
    vorn_custom_attrs_free(attrs);
    return has;
}

bool derives_from(VornClass *klass, VornClass *base)
{
    // The walk starts at klass itself, so an exact match counts as well as a subclass.
    for (; klass; klass = klass->parent)
        if (klass == base)
            return true;
    return false;
}

// The class named by `type` when it is a core-library class of System.Runtime.CompilerServices
// whose name starts with "CallConv"; its name after that prefix.
const char *callconv_suffix(VornType *type)
{
    // data.klass is read only for these two kinds; a type of another kind is no convention class.
    if (!type || (type->type != VORN_TYPE_CLASS && type->type != VORN_TYPE_VALUETYPE))
        return nullptr;
    VornClass *klass = type->data.klass;
    // The image test keeps out a class of the same name and namespace defined in some other
    // assembly. The 8 is the length of "CallConv".
    if (!klass || klass->image != vorn_get_corlib() || !klass->name_space || !klass->name ||
        strcmp(klass->name_space, kCompilerServices) != 0 || strncmp(klass->name, "CallConv", 8) != 0)
        return nullptr;
    // Points into the class's own name, so it must not be freed. CallConvCdecl gives "Cdecl".
    return klass->name + 8;
}

// The convention a suffix names, VORN_CALL_DEFAULT for none.
uint16_t callconv_of_suffix(const char *suffix)
{
    static const struct {
        const char *suffix;
        uint16_t conv;
    } conventions[] = {
        {"Cdecl", VORN_CALL_C},
        {"Stdcall", VORN_CALL_STDCALL},
        {"Thiscall", VORN_CALL_THISCALL},
        {"Fastcall", VORN_CALL_FASTCALL},
    };
    for (const auto &c : conventions)
        if (strcmp(suffix, c.suffix) == 0)
            return c.conv;
    // Callers test the result for nonzero, so this constant has to be zero for an unknown suffix
    // to leave the signature's convention as it was.
    return VORN_CALL_DEFAULT;
}

// The decoded arguments of the first attribute of `attrs` whose class derives from `attr`.
VornDecodeCustomAttr *decode_first(VornCustomAttrInfo *attrs, VornClass *attr)
{
    // A null list or a null attribute class skips the loop, which lets callers pass both on
    // without checking them.
    for (int i = 0; attrs && attr && i < attrs->num_attrs; i++) {
        VornCustomAttrEntry &entry = attrs->attrs[i];
        if (!entry.ctor || !derives_from(entry.ctor->klass, attr))
            continue;
        VornError error;
        error_init(&error);
        VornDecodeCustomAttr *args = vorn_reflection_create_custom_attr_data_args_noalloc(
            attrs->image, entry.ctor, entry.data, entry.data_size, &error);
        bool ok = is_ok(&error);
        vorn_error_cleanup(&error);
        // The first matching attribute settles the answer: when it does not decode, later ones are
        // not tried. The caller frees the result, and since callers free attrs before reading it,
        // it must not borrow from that list.
        if (ok && args)
            return args;
        vorn_reflection_free_custom_attr_data_args_noalloc(args);
        return nullptr;
    }
    return nullptr;
}

// The name of named argument i when it sets a field.
const char *named_field(VornDecodeCustomAttr *args, int i)
{
    VornClassField *field = args->named_args_info ? args->named_args_info[i].field : nullptr;
    // Null also when the argument has no decoded value, so a caller that got a name may
    // dereference named_args[i].
    return field && args->named_args[i] ? field->name : nullptr;
}

int32_t int_value(const VornDecodedAttrValue *v)
{
    int32_t value = 0;
    // Classes, arrays and strings hold no number and leave the result at 0, as a missing value
    // does. A Boolean is one byte wide, so copying four would read past it; the other bytes stay
    // zero from the initialiser.
    if (v && v->value && v->type != VORN_TYPE_CLASS && v->type != VORN_TYPE_SZARRAY && v->type != VORN_TYPE_STRING)
        memcpy(&value, v->value, v->type == VORN_TYPE_BOOLEAN ? 1 : sizeof(value));
    return value;
}

// Only a CallConvs array of types is read; anything else is no convention.
const VornDecodedAttrArray *callconvs_array(VornDecodeCustomAttr *args)
{
    for (int i = 0; i < args->named_args_num; i++) {
        const char *name = named_field(args, i);
        // The type is checked as well as the name because the cast below is only valid for an
        // array. The result belongs to args and dies with it.
        if (name && strcmp(name, "CallConvs") == 0 && args->named_args[i]->type == VORN_TYPE_SZARRAY)
            return static_cast<const VornDecodedAttrArray *>(args->named_args[i]->value);
    }
    return nullptr;
}

VornType *underlying(VornType *type)
{
    // A by-reference enumeration is returned as it is, since what crosses is an address. An
    // enumeration over a 32-bit integer gives that integer type, and one without a known base type
    // stays itself.
    if (type->type == VORN_TYPE_VALUETYPE && type->data.klass && type->data.klass->enumtype && !type->byref) {
        VornType *base = vorn_class_enum_basetype_internal(type->data.klass);
        return base ? base : type;
    }
    return type;
}

bool is_scalar(uint8_t kind)
{
    // Void is in the list so that a void return passes the signature checks. Boolean and Char are
    // left out on purpose: the blittable test must refuse them, and the other test adds them
    // itself.
    switch (kind) {
    case VORN_TYPE_VOID:
    case VORN_TYPE_I1:
    case VORN_TYPE_U1:
    case VORN_TYPE_I2:
    case VORN_TYPE_U2:
    case VORN_TYPE_I4:
    case VORN_TYPE_U4:
    case VORN_TYPE_I8:
    case VORN_TYPE_U8:
    case VORN_TYPE_R4:
    case VORN_TYPE_R8:
    case VORN_TYPE_PTR:
    case VORN_TYPE_I:
    case VORN_TYPE_U:
    case VORN_TYPE_FNPTR:
        return true;
    default:
        return false;
    }
}

bool type_is_blittable(VornType *type)
{
    // Has to come before the kind test: a by-reference integer still has an integer kind and would
    // pass as a scalar.
    if (type->byref)
        return false;
    type = underlying(type);
    if (is_scalar(type->type))
        return true;
    if (type->type != VORN_TYPE_VALUETYPE && type->type != VORN_TYPE_CLASS)
        return false;
    VornClass *klass = vorn_class_from_vorn_type_internal(type);
    // The blittable flag counts only once the class's sizes are computed. Nothing here asks for
    // that, so a caller needing a firm answer must have the class laid out first.
    return klass && klass->size_inited && klass->blittable;
}

bool type_is_usable_when_marshalling_disabled(VornType *type)
{
    if (type->byref)
        return false;
    // Enumerations are not reduced to their underlying type here; they pass through the enumtype
    // test at the end.
    if (is_scalar(type->type) || type->type == VORN_TYPE_BOOLEAN || type->type == VORN_TYPE_CHAR)
        return true;
    // Generic instances are let through here, unlike in the blittable test. They may be reference
    // types, so the valuetype check below is still needed.
    if (type->type != VORN_TYPE_VALUETYPE && type->type != VORN_TYPE_GENERICINST)
        return false;
    VornClass *klass = vorn_class_from_vorn_type_internal(type);
    if (!klass || !klass->valuetype || klass->has_references)
        return false;
    uint32_t layout = vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_LAYOUT_MASK;
    // A value type with automatic layout fails, because its field order is not fixed for native
    // code. An enumeration passes whatever its layout flags say.
    return klass->enumtype || layout == TYPE_ATTRIBUTE_SEQUENTIAL_LAYOUT || layout == TYPE_ATTRIBUTE_EXPLICIT_LAYOUT;
}

template <typename Pred> bool every_type(VornMethodSignature *sig, Pred pred)
{
    // The return type is tested like a parameter, so sig->ret must not be null. The first type
    // refused ends the check.
    if (!pred(sig->ret))
        return false;
    for (int i = 0; i < sig->param_count; i++)
        if (!pred(sig->params[i]))
            return false;
    return true;
}

} // namespace

void vorn_marshal_set_callconv_for_type(VornType *type, VornMethodSignature *csig, bool *skip_gc_trans)
{
    const char *suffix = callconv_suffix(type);
    if (!suffix)
        return;
    // A recognised convention overwrites the previous one, so over several calls the last wins:
    // Cdecl then Stdcall leaves Stdcall. The GC request is only ever set, never cleared, so the
    // caller must initialise the flag and it adds to a convention instead of replacing it.
    if (uint16_t conv = callconv_of_suffix(suffix))
        csig->call_convention = conv;
    else if (skip_gc_trans && strcmp(suffix, "SuppressGCTransition") == 0)
        *skip_gc_trans = true;
}

void vorn_marshal_set_callconv_from_modopt(VornMethod *method, VornMethodSignature *csig)
{
    // Modifiers are read from the method's own signature, while the result goes into csig, which
    // may be a different one.
    VornType *ret = vorn_method_signature(method)->ret;
    int count = ret ? vorn_type_custom_modifier_count(ret) : 0;
    for (int i = 0; i < count; i++) {
        VornError error;
        error_init(&error);
        bool required = false;
        // A modifier that does not load is skipped and the next is tried. Whether it is required
        // or optional makes no difference here.
        VornType *modifier = vorn_type_get_custom_modifier(ret, static_cast<uint8_t>(i), &required, &error);
        if (is_ok(&error))
            vorn_marshal_set_callconv_for_type(modifier, csig, nullptr);
        vorn_error_cleanup(&error);
    }
}

bool vorn_marshal_unmanaged_function_pointer_flags(VornClass *delegate_klass, uint32_t *piflags, int *callconv)
{
    VornError error;
    error_init(&error);
    VornCustomAttrInfo *attrs = vorn_custom_attrs_from_class_checked(delegate_klass, &error);
    // Only a warning: the outcome is then the same as for a class without the attribute. The
    // message has to be read before the cleanup below.
    if (!is_ok(&error))
        g_warning("Could not load UnmanagedFunctionPointerAttribute due to %s", vorn_error_get_message(&error));
    vorn_error_cleanup(&error);
    VornDecodeCustomAttr *args = decode_first(attrs, interop_class("UnmanagedFunctionPointerAttribute"));
    vorn_custom_attrs_free(attrs);
    if (!args)
        return false;
    // The convention is the constructor's first argument; an attribute built without one gives 0.
    int32_t conv = args->typed_args_num >= 1 ? int_value(args->typed_args[0]) : 0;
    int32_t charset = 0;
    bool set_last_error = false;
    for (int i = 0; i < args->named_args_num; i++) {
        const char *name = named_field(args, i);
        if (name && strcmp(name, "CharSet") == 0)
            charset = int_value(args->named_args[i]);
        else if (name && strcmp(name, "SetLastError") == 0)
            set_last_error = int_value(args->named_args[i]) != 0;
    }
    vorn_reflection_free_custom_attr_data_args_noalloc(args);
    // Only the low three bits of the convention go into the flags, at bits 8 to 10, while
    // *callconv gets the value unmasked. Convention 2, character set 3 and SetLastError give
    // 0x0200, 0x0004 and 0x0040, together 0x0244.
    uint32_t flags = (static_cast<uint32_t>(conv) & 7u) << 8;
    // Zero is tested first because subtracting 1 from it would wrap. The mask keeps any odd
    // character set from spilling into neighbouring flags.
    flags |= charset ? ((static_cast<uint32_t>(charset) - 1u) * 2u) & PINVOKE_ATTRIBUTE_CHAR_SET_MASK : 0x0001u;
    if (set_last_error)
        flags |= PINVOKE_ATTRIBUTE_SUPPORTS_LAST_ERROR;
    *piflags = flags;
    *callconv = conv;
    return true;
}

bool vorn_method_has_unmanaged_callers_only_attribute(VornMethod *method)
{
    return method_has_interop_attribute(method, "UnmanagedCallersOnlyAttribute");
}

void vorn_marshal_set_callconv_from_unmanaged_callers_only(VornMethod *method, VornMethodSignature *csig)
{
    VornError error;
    error_init(&error);
    VornCustomAttrInfo *attrs = vorn_custom_attrs_from_method_checked(method, &error);
    vorn_error_cleanup(&error);
    VornDecodeCustomAttr *args = decode_first(attrs, interop_class("UnmanagedCallersOnlyAttribute"));
    vorn_custom_attrs_free(attrs);
    if (!args)
        return;
    const VornDecodedAttrArray *types = callconvs_array(args);
    if (types && types->len > 1) {
        char *name = vorn_method_full_name(method, true);
        g_warning("Multiple calling conventions are not supported for UnmanagedCallersOnlyAttribute parameter %s, "
                  "specified for method %s. Only the first calling convention will be taken into account",
                  "CallConvs", name);
        vorneg_g_free(name);
    }
    // The length is tested before values[0] is touched, and the element kind before its value is
    // cast to a type. An empty array or a first element of another kind sets nothing.
    const char *suffix =
        types && types->len && types->values[0].type == VORN_TYPE_CLASS
            ? callconv_suffix(static_cast<VornType *>(types->values[0].value))
            : nullptr;
    if (suffix) {
        // Not vorn_marshal_set_callconv_for_type, because here the GC request is recorded as a bit
        // of the signature and not in a caller's flag.
        if (uint16_t conv = callconv_of_suffix(suffix))
            csig->call_convention = conv;
        else if (strcmp(suffix, "SuppressGCTransition") == 0)
            csig->suppress_gc_transition = 1;
    }
    // Freed only now, since types and its elements are reached through args.
    vorn_reflection_free_custom_attr_data_args_noalloc(args);
}

bool method_signature_is_blittable(VornMethodSignature *sig) { return every_type(sig, type_is_blittable); }

bool method_signature_is_usable_when_marshalling_disabled(VornMethodSignature *sig)
{
    return every_type(sig, type_is_usable_when_marshalling_disabled);
}

bool vorn_method_has_suppress_gc_transition_attribute(VornMethod *method)
{
    return method_has_interop_attribute(method, "SuppressGCTransitionAttribute");
}

void vorn_marshal_set_callconv_from_unmanaged_callconv_attribute(VornMethod *method, VornMethodSignature *csig,
                                                                  bool *skip_gc_trans)
{
    VornError error;
    error_init(&error);
    VornCustomAttrInfo *attrs = vorn_custom_attrs_from_method_checked(method, &error);
    vorn_error_cleanup(&error);
    VornDecodeCustomAttr *args = decode_first(attrs, interop_class("UnmanagedCallConvAttribute"));
    vorn_custom_attrs_free(attrs);
    if (!args)
        return;
    const VornDecodedAttrArray *types = callconvs_array(args);
    // All the types are applied in order, so a convention and SuppressGCTransition combine, and
    // the last of several conventions wins. The UnmanagedCallersOnly reader takes only the first.
    for (uint32_t i = 0; types && i < types->len; i++)
        if (types->values[i].type == VORN_TYPE_CLASS)
            vorn_marshal_set_callconv_for_type(static_cast<VornType *>(types->values[i].value), csig, skip_gc_trans);
    vorn_reflection_free_custom_attr_data_args_noalloc(args);
}

VornMarshalSpec **vorn_marshal_method_specs(VornMethod *method)
{
    VornMethodSignature *sig = vorn_method_signature(method);
    // Zeroed, so that entries without a descriptor stay null, which the freeing loop relies on. A
    // method without parameters still gets the entry for its return value.
    auto **mspecs = static_cast<VornMarshalSpec **>(vorneg_malloc0(sizeof(VornMarshalSpec *) * (sig->param_count + 1u)));
    vorn_method_get_marshal_info(method, mspecs);
    return mspecs;
}

void vorn_marshal_free_method_specs(VornMethod *method, VornMarshalSpec **mspecs)
{
    // Runs up to and including param_count: two parameters mean entries 0, 1 and 2. The count
    // comes from the method, so it must be the one the array was made for.
    for (int i = 0; i <= vorn_method_signature(method)->param_count; i++)
        if (mspecs[i])
            vorn_metadata_free_marshal_spec(mspecs[i]);
    vorneg_g_free(mspecs);
}
