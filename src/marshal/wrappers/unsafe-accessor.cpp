// Unsafe accessor wrappers: the body of an extern static method marked UnsafeAccessorAttribute
// reaches the named field, method or constructor of its target type regardless of
// accessibility. Every shape the attribute's rules refuse becomes a throw in the body, so only
// a call of the accessor fails.
#include "marshal/wrappers/unsafe-accessor.h"
#include "metadata/image/metadata-flags.h"

#include <cstring>

#include "eglib/gmem.h"
#include "eglib/goutput.h"
#include "eglib/gstr.h"
#include "marshal/wrappers/delegate-wrappers.h"
#include "marshal/bodies/marshal-bodies.h"
#include "marshal/bodies/marshal-lightweight.h"
#include "marshal/bodies/method-builder.h"
#include "marshal/bodies/object-bodies.h"
#include "marshal/wrappers/wrapper-caches.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-members.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/metadata-types.h"
#include "utils/diagnostics/vorn-error.h"

namespace {

constexpr const char *INVALID_USAGE = "Invalid usage of UnsafeAccessorAttribute.";

// Takes ownership of formatted: the builder is given its own copy through vorn_mb_strdup, and the
// heap string is freed here. Callers therefore pass a fresh vorneg_g_strdup_printf result and must
// not touch it afterwards.
void throw_with(VornMethodBuilder *mb, const char *exc_name, char *formatted)
{
    vorn_mb_emit_exception(mb, exc_name, vorn_mb_strdup(mb, formatted));
    vorneg_g_free(formatted);
}

// Hands msg to the builder uncopied, unlike throw_with, so pass string literals and not a buffer
// that is freed later.
void bad_image(VornMethodBuilder *mb, const char *msg)
{
    vorn_mb_emit_exception(mb, "BadImageFormatException", msg);
}

// A byref answers false whatever it refers to: void* is refused by the callers, while ref void*
// passes this test.
bool is_void_or_pointer(VornType *t)
{
    return !t->byref && (t->type == VORN_TYPE_VOID || t->type == VORN_TYPE_PTR || t->type == VORN_TYPE_FNPTR);
}

// Emits a body that returns the address of the field, which is why the accessor must return a
// byref. The single parameter supplies the type to search; for an instance field it also supplies
// the object.
void emit_field_accessor(VornMethodBuilder *mb, VornMethodSignature *sig, int kind, const char *name)
{
    g_assert(name);
    VornType *target = sig->param_count == 1 ? sig->params[0] : nullptr;
    // An instance field of a value type needs a byref target, since an address taken inside a
    // by-value argument would point into the accessor's own copy. With struct S, ref int F(ref S)
    // passes for both kinds, but ref int F(S) passes for the static kind alone, where the argument
    // just names the type.
    bool shape_ok = target && sig->ret->byref && sig->ret->type != VORN_TYPE_VOID &&
                    (kind == UNSAFE_ACCESSOR_STATIC_FIELD || vorn_type_is_reference(target) || target->byref);
    if (!shape_ok) {
        bad_image(mb, INVALID_USAGE);
        return;
    }
    VornClass *target_class = vorn_class_from_vorn_type(target);
    VornClassField *field = vorn_class_get_field_from_name_full(target_class, name, nullptr);
    // Classes are compared rather than the type records, because the return type is a byref to the
    // field's type and the records would differ.
    if (!field || vorn_class_from_vorn_type(field->type) != vorn_class_from_vorn_type(sig->ret)) {
        throw_with(mb, "MissingFieldException",
                   vorneg_g_strdup_printf("No '%s' in '%s'. Or the type of '%s' doesn't match", name,
                                          target_class->name, name));
        return;
    }
    // The conversion to bool reduces the masked flag to true or false; comparing the raw mask with
    // the bool below would fail for a flag bit other than 1.
    bool is_static = field->type->attrs & FIELD_ATTRIBUTE_STATIC;
    if (is_static != (kind == UNSAFE_ACCESSOR_STATIC_FIELD)) {
        throw_with(mb, "MissingFieldException",
                   vorneg_g_strdup_printf("UnsafeAccessorKind does not match expected static modifier on field '%s' in '%s'",
                                          name, target_class->name));
        return;
    }
    // A static field has to be declared by the target type itself, so one found on another class
    // counts as missing. Instance fields are not held to this.
    if (is_static && m_field_get_parent(field) != target_class)
        throw_with(mb, "MissingFieldException",
                   vorneg_g_strdup_printf("Field '%s' not found in '%s'", name, target_class->name));
    // ldflda consumes the object or address in argument 0. ldsflda takes nothing from the stack,
    // so the static form leaves the argument unloaded.
    if (kind == UNSAFE_ACCESSOR_FIELD) {
        vorn_mb_emit_ldarg(mb, 0);
        vorn_mb_emit_op(mb, VORN_CEE_LDFLDA, field);
    } else {
        vorn_mb_emit_op(mb, VORN_CEE_LDSFLDA, field);
    }
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}

// The method of klass with that name and signature (ignoring the return type for a
// constructor, which returns void in both). A class that cannot be loaded has no members: its
// load error goes into error.
VornMethod *find_member(VornClass *klass, const char *name, VornMethodSignature *target_sig, VornError *error)
{
    // When klass has a generic type definition the search moves to it, so the methods compared
    // below are the definition's.
    if (VornClass *def = vorn_class_get_generic_type_definition(klass))
        klass = def;
    // Initialisation and method setup come before the failure test because they can record the
    // failure, and before klass->methods is read because setup fills it.
    vorn_class_init_internal(klass);
    vorn_class_setup_methods(klass);
    if (vorn_class_has_failure(klass)) {
        vorn_error_set_for_class_failure(error, klass);
        return nullptr;
    }
    // Returning with error untouched makes the caller report a plain "Could not find" instead of a
    // load error.
    if (!klass->methods)
        return nullptr;
    // Walks this class's own method table, not its parents', and the first match in table order
    // wins. Empty entries and methods without a signature are passed over.
    for (uint32_t i = 0; i < vorn_class_get_method_count(klass); i++) {
        VornMethod *m = klass->methods[i];
        if (!m || strcmp(m->name, name) != 0)
            continue;
        VornMethodSignature *msig = vorn_method_signature(m);
        if (msig && vorn_metadata_signature_equal(msig, target_sig))
            return m;
    }
    return nullptr;
}

// The body's throw when the member was not found: an error of the generic kind is thrown as
// itself; any other load error is named in a MissingMethodException.
void throw_member_not_found(VornMethodBuilder *mb, const char *what, VornError *error)
{
    // An error still in its initial state means the class loaded but had no matching member.
    if (is_ok(error)) {
        throw_with(mb, "MissingMethodException", vorneg_g_strdup_printf("Could not find %s", what));
    } else if (vorn_error_get_error_code(error) == VORN_ERROR_GENERIC) {
        vorn_mb_emit_exception_full(mb, vorn_error_get_exception_name_space(error),
                                    vorn_error_get_exception_name(error),
                                    vorn_mb_strdup(mb, vorn_error_get_message(error)));
    } else {
        throw_with(mb, "MissingMethodException",
                   vorneg_g_strdup_printf("Could not find %s due to: %s", what, vorn_error_get_message(error)));
    }
    // Cleanup comes last because the branches above read the error's code, names and message; the
    // message is copied or formatted into new text before this point.
    vorn_error_cleanup(error);
}

// Builds the signature to search for by dropping the parameter that names the target: (C, int,
// string) becomes (int, string), with params[0] = int, params[1] = string and a count of 2. The
// caller frees the result. sig needs at least one parameter, as a count of 0 would wrap to 65535.
VornMethodSignature *signature_without_first(VornMethodSignature *sig, bool hasthis)
{
    VornMethodSignature *res = vorn_metadata_signature_dup(sig);
    for (int i = 1; i < sig->param_count; i++)
        res->params[i - 1] = sig->params[i];
    res->param_count = static_cast<uint16_t>(sig->param_count - 1);
    res->hasthis = hasthis;
    res->pinvoke = 0;
    return res;
}

void emit_method_accessor(VornMethodBuilder *mb, VornMethodSignature *sig, int kind, const char *name)
{
    g_assert(name);
    // Also guards signature_without_first, which relies on a first parameter being present.
    if (sig->param_count < 1 || is_void_or_pointer(sig->params[0])) {
        bad_image(mb, INVALID_USAGE);
        return;
    }
    VornType *target = sig->params[0];
    VornClass *target_class = vorn_class_from_vorn_type(target);
    bool instance = kind == UNSAFE_ACCESSOR_METHOD;
    if (instance && m_class_is_valuetype(target_class) && !target->byref)
        bad_image(mb, INVALID_USAGE);
    VornMethodSignature *target_sig = signature_without_first(sig, instance);
    VornError error;
    error_init(&error);
    VornMethod *found = find_member(target_class, name, target_sig, &error);
    vorneg_g_free(target_sig);
    if (!found) {
        throw_member_not_found(mb, name, &error);
        return;
    }
    if (!instance && found->klass != target_class) {
        throw_with(mb, "MissingMethodException", vorneg_g_strdup_printf("Could not find %s", name));
        return;
    }
    // For accessor parameters (C, int), an instance call loads arguments 0 and 1, the first
    // serving as this. A static call loads argument 1 alone, since argument 0 merely names the
    // type.
    for (int i = instance ? 0 : 1; i < sig->param_count; i++)
        vorn_mb_emit_ldarg(mb, static_cast<uint32_t>(i));
    // callvirt runs the override belonging to the object's actual type and raises
    // NullReferenceException on a null target.
    vorn_mb_emit_op(mb, instance ? VORN_CEE_CALLVIRT : VORN_CEE_CALL, found);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}

void emit_ctor_accessor(VornMethodBuilder *mb, VornMethodSignature *sig, const char *name)
{
    // The name is optional for a constructor: null, empty and ".ctor" are all accepted.
    if (name && *name && strcmp(name, ".ctor") != 0) {
        bad_image(mb, "Invalid UnsafeAccessorAttribute for constructor.");
        return;
    }
    // The return type names the class to construct, so it must be something newobj can produce.
    if (!sig->ret || sig->ret->byref || is_void_or_pointer(sig->ret)) {
        bad_image(mb, INVALID_USAGE);
        return;
    }
    VornClass *target_class = vorn_class_from_vorn_type(sig->ret);
    // Reshapes the accessor's signature into the constructor's: static C Make(int) is looked up as
    // an instance method void (int). All parameters are kept, because none of them names the
    // target.
    VornMethodSignature *ctor_sig = vorn_metadata_signature_dup(sig);
    ctor_sig->hasthis = 1;
    ctor_sig->pinvoke = 0;
    ctor_sig->ret = m_class_get_byval_arg(vorn_defaults.void_class);
    VornError error;
    error_init(&error);
    VornMethod *ctor = find_member(target_class, ".ctor", ctor_sig, &error);
    vorneg_g_free(ctor_sig);
    if (!ctor) {
        throw_member_not_found(mb, "constructor", &error);
        return;
    }
    // newobj allocates the object and passes it as this, so just the accessor's arguments are
    // loaded; the new object it leaves on the stack is the return value.
    for (int i = 0; i < sig->param_count; i++)
        vorn_mb_emit_ldarg(mb, static_cast<uint32_t>(i));
    vorn_mb_emit_op(mb, VORN_CEE_NEWOBJ, ctor);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}

} // namespace

// Generics are tested before staticness and kind, so an accessor breaking several rules reports
// the first in that order. A refusal still leaves a complete body in mb, and the caller goes on to
// create the method as usual.
void emit_unsafe_accessor_wrapper_ilgen(VornMethodBuilder *mb, VornMethod *accessor_method, VornMethodSignature *sig,
                                        VornGenericContext *ctx, int kind, const char *member_name)
{
    if (accessor_method->is_generic || accessor_method->is_inflated || ctx || sig->generic_param_count) {
        bad_image(mb, "UnsafeAccessor_Generics");
        return;
    }
    if (!(accessor_method->flags & METHOD_ATTRIBUTE_STATIC)) {
        bad_image(mb, "UnsafeAccessor_NonStatic");
        return;
    }
    switch (kind) {
    case UNSAFE_ACCESSOR_FIELD:
    case UNSAFE_ACCESSOR_STATIC_FIELD:
        emit_field_accessor(mb, sig, kind, member_name);
        break;
    case UNSAFE_ACCESSOR_METHOD:
    case UNSAFE_ACCESSOR_STATIC_METHOD:
        emit_method_accessor(mb, sig, kind, member_name);
        break;
    case UNSAFE_ACCESSOR_CTOR:
        emit_ctor_accessor(mb, sig, member_name);
        break;
    default:
        bad_image(mb, "UnsafeAccessor_InvalidKindValue");
        break;
    }
}

// Wrappers are cached by accessor_method alone. The kind and member name of the call that builds
// the wrapper are fixed in it, so later calls for the same accessor must pass the same ones.
VornMethod *vorn_marshal_get_unsafe_accessor_wrapper(VornMethod *accessor_method, int kind, const char *member_name)
{
    // A constructor accessor keeps its null name, because falling back to the accessor's own name
    // would make emit_ctor_accessor refuse it.
    if (kind != UNSAFE_ACCESSOR_CTOR && !member_name)
        member_name = accessor_method->name;
    VornMethodSignature *sig = vorn_method_signature(accessor_method);
    // The flag is cleared on a copy, leaving the accessor's own signature as it was.
    if (sig->pinvoke) {
        sig = vorn_metadata_signature_dup_full(accessor_method->klass->image, sig);
        sig->pinvoke = 0;
    }
    // A negative answer means the parameter count is too large for the method header. This path
    // returns before the cache is consulted, so the throwing wrapper is not stored under this key
    // here.
    int max_stack = vorn_marshal_wrapper_max_stack(sig->param_count);
    if (max_stack < 0)
        return vorn_marshal_throwing_wrapper(accessor_method, VORN_WRAPPER_OTHER, sig, "InvalidProgramException",
                                             "Too many parameters.");
    VornWrapperCaches *set = vorn_method_get_wrapper_cache(accessor_method);
    GHashTable *cache =
        vorn_marshal_get_cache(&set->tables[VORN_CACHE_UNSAFE_ACCESSOR], vorneg_g_direct_hash, vorneg_g_direct_equal);
    // The lock covers the lookup alone, and the body is emitted without it. Two threads can both
    // miss and build, so the method to return is the one vorn_mb_create_and_cache_full answers.
    vorn_marshal_lock();
    auto *res = static_cast<VornMethod *>(vorneg_g_hash_table_lookup(cache, accessor_method));
    vorn_marshal_unlock();
    if (res)
        return res;
    VornMethodBuilder *mb = vorn_mb_new(accessor_method->klass, accessor_method->name, VORN_WRAPPER_OTHER);
    // Lets the body refer to private members of the target type, which ordinary access checks
    // would reject.
    mb->skip_visibility = 1;
    vorn_marshal_get_lightweight_callbacks()->emit_unsafe_accessor_wrapper(mb, accessor_method, sig, nullptr, kind,
                                                                           member_name);
    VornWrapperInfo *info = vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_UNSAFE_ACCESSOR);
    info->d.unsafe_accessor.method = accessor_method;
    info->d.unsafe_accessor.kind = kind;
    // The pointer is stored as given, so the string must live as long as the wrapper info is read.
    info->d.unsafe_accessor.member_name = member_name;
    res = vorn_mb_create_and_cache_full(cache, accessor_method, mb, sig, max_stack, info, nullptr);
    vorn_mb_free(mb);
    return res;
}
