// Method queries and invocation (see icall-method-info.h).
#include "icall/reflection/icall-method-info.h"

#include <cstring>
#include <vector>

#include "eglib/glib.h"
#include "engine/compile/runtime-invoke.h"
#include "icall/registry/icall-wrappers.h"
#include "reflection/reflection-objects.h"
#include "icall/reflection/reflection-params.h"
#include "icall/reflection/reflection-support.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-create.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-members.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/relations/generic-constraints.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/image-storage.h"
#include "metadata/types/inflate.h"
#include "metadata/types/marshal-descriptor.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/debug/method-stack-walk.h"
#include "metadata/types/element-type-facts.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "vm/exceptions/error-exception.h"
#include "vm/exceptions/exception.h"
#include "vm/objects/field-values.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/invoke-byrefs.h"
#include "vm/objects/object.h"
#include "vm/objects/string.h"
#include "vm/types/vtable.h"
#include "icall/emit/emit-type-builder.h"

namespace {

// Answers reflection's questions about a method (attributes, signature, generic arguments, import
// data, body) and invokes it. Most calls take the runtime method from a reflection object or
// receive it directly, query the metadata, and wrap the result in an object tied to the class it
// is reflected through. Failures normally go into the error record, but some lookups return null
// without an error, and ves_icall_InternalInvoke hands certain exceptions back through its own out
// parameter. Invocation has two routes: ves_icall_RuntimeMethodInfo_GetInvokeEntry tells the
// managed caller when it may call a compiled wrapper itself, and ves_icall_InternalInvoke is the
// general path.
constexpr uint32_t kVarargConvention = 5;

// Nothing is checked: the handle must hold a method or constructor object.
VornMethod *method_of(VornObject **obj) { return reinterpret_cast<VornReflectionMethod *>(*obj)->method; }

// The class a member object reflects through: a method's reflected type, a property's or
// field's class; the method's own class otherwise.
VornClass *member_refclass(VornObject **member, VornMethod *method)
{
    if (member && *member) {
        VornClass *klass = vorn_object_get_class(*member);
        if (vorn_class_is_reflection_method_or_constructor(klass)) {
            VornObject *reftype = reinterpret_cast<VornReflectionMethod *>(*member)->reftype;
            // A method object without a reflected type falls through to the method's own class at
            // the end.
            if (reftype)
                return vorn_reflection_class_of(&reftype);
        }
        if (vorn_is_sr_vorn_property(klass))
            return reinterpret_cast<VornReflectionProperty *>(*member)->klass;
    }
    return method->klass;
}

int32_t calling_convention(VornMethodSignature *sig)
{
    // Builds the managed CallingConventions value: 1 standard, 2 varargs, 0x20 has-this, 0x40
    // explicit-this. An ordinary instance method gives 0x21. A sentinel position of 0 or more
    // marks a varargs call site, even when the convention field does not say so.
    int32_t conv = (sig->call_convention == kVarargConvention || sig->sentinelpos >= 0) ? 2 : 1;
    if (sig->hasthis)
        conv |= 0x20;
    if (sig->explicit_this)
        conv |= 0x40;
    return conv;
}

VornObject **method_object(VornMethod *method, VornClass *refclass, VornError *error)
{
    // A null refclass means the object is reflected through the method's own class.
    return vorn_method_get_object_handle(method, refclass ? refclass : method->klass, error);
}

VornGenericContainer *generic_container(VornMethod *method)
{
    return method->is_generic ? vorn_method_get_generic_container(method) : nullptr;
}

// The type objects of a generic method's own parameters, or of an inflated method's arguments.
VornObject **generic_arguments(VornMethod *method, VornError *error)
{
    VornClass *type_class = vorn_reflection_system_type_class();
    // An inflated method may owe its inflation to its class alone, as M<U> in G<int> does. It then
    // has no method_inst and falls through to the type parameters below.
    if (method->is_inflated) {
        VornGenericInst *inst = reinterpret_cast<VornMethodInflated *>(method)->context.method_inst;
        if (inst)
            return vorn_reflection_type_array(type_class, inst->type_argv, inst->type_argc, error);
    }
    VornMethodSignature *sig = vorn_method_signature_checked_slow(method, error);
    if (!sig)
        return nullptr;
    VornGenericContainer *container = generic_container(method);
    // Without a container the count is 0, so the loop never dereferences the null container and a
    // non-generic method gives an empty array, not null.
    uint32_t count = container ? sig->generic_param_count : 0;
    std::vector<VornType *> types(count);
    for (uint32_t i = 0; i < count; i++)
        types[i] = m_class_get_byval_arg(vorn_class_create_generic_parameter(&container->type_params[i]));
    return vorn_reflection_type_array(type_class, types.data(), count, error);
}

// ---- invocation ----

void hand_back(VornObject **exc, VornObject *exception) { *exc = exception; }

// The length at each argument pointer, sign-extended.
uintptr_t length_at(void **args, int i) { return static_cast<uintptr_t>(static_cast<intptr_t>(*static_cast<int32_t *>(args[i]))); }

// Chooses the constructor form by parameter count: one length per dimension, a lower bound and a
// length per dimension, or the two-length form for an array of arrays. Each argument points to a
// 32-bit integer.
VornObject **construct_array(VornMethod *m, void **args, VornError *error)
{
    VornClass *klass = m->klass;
    int pcount = vorn_method_signature(m)->param_count;
    uint32_t rank = m_class_get_rank(klass);
    VornClass *element = m_class_get_element_class(klass);
    // Has to be tested first. With rank 1, two parameters also equal rank * 2, so the two lengths
    // of a jagged array would otherwise be taken for a lower bound and a length.
    if (rank == 1 && pcount == 2 && m_class_get_rank(element)) {
        uintptr_t lengths[2] = {length_at(args, 0), length_at(args, 1)};
        return vorn_handle_new(&vorn_array_new_jagged_checked(klass, 2, lengths, error)->object, nullptr);
    }
    std::vector<uintptr_t> lengths(rank);
    // Starts out as zeros, which remain the lower bounds when only lengths are passed.
    std::vector<intptr_t> bounds(rank);
    if (pcount == static_cast<int>(rank)) {
        for (uint32_t i = 0; i < rank; i++)
            lengths[i] = length_at(args, static_cast<int>(i));
    } else {
        g_assertf(pcount == static_cast<int>(rank * 2), "%s", "pcount == (m_class_get_rank (m->klass) * 2)");
        // The arguments come in pairs, lower bound first: 1, 3, 0, 4 for a two-dimensional array
        // gives bounds {1, 0} and lengths {3, 4}.
        for (uint32_t i = 0; i < rank; i++) {
            bounds[i] = static_cast<intptr_t>(length_at(args, static_cast<int>(2 * i)));
            lengths[i] = length_at(args, static_cast<int>(2 * i + 1));
        }
    }
    VornArray *arr = vorn_array_new_full_checked(klass, lengths.data(), bounds.data(), error);
    return vorn_handle_new(arr ? &arr->object : nullptr, nullptr);
}

// Asked on every invocation: the first character settles it for nearly every method.
bool is_array_ctor(VornMethod *m)
{
    // The rank test separates array classes, whose rank is not 0, from ordinary classes with a
    // constructor of the same name.
    return m->name[0] == '.' && !strcmp(m->name, ".ctor") && m_class_get_rank(m->klass);
}

// Whether the core library builds this parameter's argument word itself: a reference passed by
// value is the reference, a value or anything by reference is a pointer to it. A pointer or
// function-pointer value, a typed reference, a nullable (whose null stands for a made default)
// and an open generic parameter keep the native path.
bool is_word_parameter(VornType *type)
{
    switch (type->type) {
    case VORN_TYPE_VALUETYPE:
        return true;
    case VORN_TYPE_GENERICINST:
        // The generic definition is compared, so every Nullable instance is refused whatever its
        // argument, while other generic instances such as List<int> are accepted.
        return !vorn_class_is_corlib_type(type->data.generic_class->container_class, "System", "Nullable`1");
    default:
        return vorn_element_is_primitive(type->type) || vorn_element_is_reference(type->type);
    }
}

// Whether the result needs no conversion after the wrapper boxed it: a pointer result becomes a
// System.Reflection.Pointer on the native path.
bool is_word_result(VornType *type) { return type->type != VORN_TYPE_PTR && type->type != VORN_TYPE_FNPTR; }

// One unsuitable parameter or result is enough to send the whole call down the native path, as is
// a varargs convention or a signature that could not be obtained.
bool takes_argument_words(VornMethodSignature *sig)
{
    if (!sig || sig->call_convention == kVarargConvention || !is_word_result(sig->ret))
        return false;
    for (uint16_t i = 0; i < sig->param_count; i++)
        if (!is_word_parameter(sig->params[i]))
            return false;
    return true;
}

// A virtual method that is its own class's implementation in its slot: called on a target of
// exactly that class, it is the method a virtual lookup would find.
bool implements_own_slot(VornMethod *m)
{
    VornClass *klass = m->klass;
    // Instances of a generic virtual method cannot be told apart by slot alone, so the vtable
    // comparison would prove nothing for them.
    bool generic_virtual = m->is_inflated && reinterpret_cast<VornMethodInflated *>(m)->context.method_inst;
    // The order matters: the vtable pointer and the slot range are checked before the slot is
    // read. A class whose vtable is not set up yet simply answers false.
    return !generic_virtual && klass->vtable && m->slot >= 0 && m->slot < klass->vtable_size &&
           klass->vtable[m->slot] == m;
}

// Which targets the managed caller may hand the wrapper without a virtual lookup: any (a static
// method, a non-virtual or final method of a class), one of exactly the method's class, or none.
int32_t direct_targets(VornMethod *m)
{
    // Comes first because a static method has no target, so the restrictions on the method's class
    // below do not concern it.
    if (m->flags & METHOD_ATTRIBUTE_STATIC)
        return VORN_INVOKE_TARGETS_ANY;
    // A value type's method needs its target unboxed, interface and abstract methods need a lookup
    // to find a body, and a leading dot marks a constructor. All of these are left to
    // ves_icall_InternalInvoke.
    if (m_class_is_valuetype(m->klass) || m_class_is_interface(m->klass) ||
        (m->flags & METHOD_ATTRIBUTE_ABSTRACT) || m->name[0] == '.')
        return VORN_INVOKE_TARGETS_NONE;
    // A non-virtual method cannot be overridden, and a final one cannot be overridden further
    // down, so no target can lead to a different body.
    if (!(m->flags & METHOD_ATTRIBUTE_VIRTUAL) || (m->flags & METHOD_ATTRIBUTE_FINAL))
        return VORN_INVOKE_TARGETS_ANY;
    return implements_own_slot(m) ? VORN_INVOKE_TARGETS_EXACT_CLASS : VORN_INVOKE_TARGETS_NONE;
}

} // namespace

int32_t ves_icall_get_method_attributes(VornMethod *method) { return method->flags; }

// Answers whether managed code may call the method's invoke wrapper directly, and for which
// targets. The signature and target checks run before the JIT is asked, and when they refuse,
// neither wrapper nor target is written.
int32_t ves_icall_RuntimeMethodInfo_GetInvokeEntry(VornMethod *method, void **wrapper, void **target)
{
    // Array classes are turned away because their constructors allocate through construct_array
    // instead of running a wrapper.
    if (!method || !wrapper || !target || m_class_get_rank(method->klass))
        return VORN_INVOKE_TARGETS_NONE;
    int32_t targets = direct_targets(method);
    if (targets == VORN_INVOKE_TARGETS_NONE || !takes_argument_words(vorn_method_signature(method)))
        return VORN_INVOKE_TARGETS_NONE;
    switch (vorn_jit_runtime_invoke_entry(method, wrapper, target)) {
    case VORN_RUNTIME_INVOKE_ENTRY_READY:
        return targets;
    // Kept apart from the plain refusal, so the caller can tell an entry that is not ready from a
    // method that does not qualify.
    case VORN_RUNTIME_INVOKE_ENTRY_NOT_YET:
        return VORN_INVOKE_TARGETS_NOT_YET;
    default:
        return VORN_INVOKE_TARGETS_NONE;
    }
}

// Fills the record step by step. A signature or parent failure leaves it untouched, while a return
// type failure leaves parent set and the other fields as they were, so the error must be checked
// before the record is used.
void ves_icall_get_method_info(VornMethod *method, VornMethodInfoRecord *info, VornError *error)
{
    VornMethodSignature *sig = vorn_method_signature_checked_slow(method, error);
    if (!sig)
        return;
    VornObject *parent = vorn_type_get_object_checked(m_class_get_byval_arg(method->klass), error);
    if (!parent)
        return;
    // The record holds object references, so they are stored through the write barrier to keep the
    // garbage collector informed; the integer fields below need none.
    vorn_gc_wbarrier_generic_store_internal(&info->parent, parent);
    VornObject *ret = vorn_type_get_object_checked(sig->ret, error);
    if (!ret)
        return;
    vorn_gc_wbarrier_generic_store_internal(&info->ret, ret);
    info->attrs = method->flags;
    info->iattrs = method->iflags;
    info->callconv = calling_convention(sig);
}

VornObject **ves_icall_System_Reflection_VornMethodInfo_get_parameter_info(VornMethod *method, VornObject **member,
                                                                          VornError *error)
{
    // The class resolved from the member object becomes the one the parameter objects are built
    // for.
    return vorn_param_get_objects_internal(method, member_refclass(member, method), error);
}

VornObject **ves_icall_System_VornMethodInfo_get_retval_marshal(VornMethod *method, VornError *error)
{
    VornMethodSignature *sig = vorn_method_signature_checked_slow(method, error);
    if (!sig)
        return nullptr;
    // Entry 0 is the return value and entry i + 1 is parameter i, so a method with two parameters
    // needs three entries. They start as null because not every position has marshal data.
    std::vector<VornMarshalSpec *> specs(sig->param_count + 1u, nullptr);
    vorn_method_get_marshal_info(method, specs.data());
    VornObject **result = nullptr;
    // Stays null without an error when the return value has no marshal data.
    if (specs[0])
        result = vorn_reflection_marshal_as_attribute_from_marshal_spec(method->klass, specs[0], error);
    // The specs belong to this call, including those of the parameters, which were fetched but not
    // used. They are freed only after the attribute has been built from entry 0.
    for (VornMarshalSpec *spec : specs)
        if (spec)
            vorn_metadata_free_marshal_spec(spec);
    return result;
}

VornObject **ves_icall_RuntimeMethodInfo_get_name(VornObject **method, VornError *error)
{
    VornObject **name = vorn_string_new_handle(method_of(method)->name, error);
    // The new string is also stored in the method object's name field; on failure the field keeps
    // its old value.
    if (name)
        vorn_reflection_set_ref(method, offsetof(VornReflectionMethod, name), *name);
    return name;
}

VornObject **ves_icall_RuntimeMethodInfo_GetGenericArguments(VornObject **method, VornError *error)
{
    return generic_arguments(method_of(method), error);
}

// Gives the object itself for a definition, a definition object for an instance, and null without
// an error for a method that is not generic.
VornObject **ves_icall_RuntimeMethodInfo_GetGenericMethodDefinition(VornObject **method, VornError *error)
{
    VornMethod *m = method_of(method);
    // Returning the same handle preserves object identity for a method that already is its own
    // definition.
    if (m->is_generic)
        return method;
    if (!m->is_inflated)
        return nullptr;
    auto *inflated = reinterpret_cast<VornMethodInflated *>(m);
    VornMethod *declaring = inflated->declaring;
    // A method inflated only because its class is generic has no generic definition of its own.
    if (!declaring->is_generic)
        return nullptr;
    // The class arguments are kept and only the method arguments dropped: G<int>.M<string> leads
    // to G<int>.M<U>, not to G<T>.M<U>.
    if (inflated->context.class_inst) {
        VornGenericContext context = {inflated->context.class_inst, nullptr};
        VornError inflate_error;
        // A separate record, because a failed inflation here is answered with null and must not
        // surface as an exception.
        error_init(&inflate_error);
        declaring = vorn_class_inflate_generic_method_checked(declaring, &context, &inflate_error);
        if (!declaring) {
            vorn_error_cleanup(&inflate_error);
            return nullptr;
        }
    }
    return method_object(declaring, nullptr, error);
}

// Binds a generic method to an array of type arguments. The argument count is checked first, then
// each argument is converted, the definition is inflated, and the instance is checked for validity
// before an object is made for it.
VornObject **ves_icall_RuntimeMethodInfo_MakeGenericMethod_impl(VornObject **method, VornObject **types,
                                                                VornError *error)
{
    g_assertf(!vorn_is_sre_method_builder(vorn_object_get_class(*method)), "%s",
              "!vorn_is_sre_method_builder (vorn_handle_class (rmethod))");
    VornMethod *m = method_of(method);
    // Starting from the definition means that the arguments of an already bound method are
    // replaced, not added to.
    VornMethod *definition = m->is_inflated ? reinterpret_cast<VornMethodInflated *>(m)->declaring : m;
    VornMethodSignature *sig = vorn_method_signature_checked_slow(definition, error);
    if (!sig)
        return nullptr;
    uintptr_t count = *types ? vorn_array_length_internal(reinterpret_cast<VornArray *>(*types)) : 0;
    // The array is tested for null before the count is trusted. The is_generic test is also needed
    // because a non-generic method given an empty array would pass the count comparison with 0 ==
    // 0.
    if (!*types || count != sig->generic_param_count || !definition->is_generic) {
        vorn_error_set_argument(error, "typeArguments", "Incorrect number of generic arguments");
        return nullptr;
    }
    std::vector<VornType *> argv(count);
    for (uintptr_t i = 0; i < count; i++) {
        VornObject *element = *reinterpret_cast<VornObject **>(
            vorn_array_addr_with_size(reinterpret_cast<VornArray *>(*types), sizeof(void *), i));
        // Each element gets a handle of its own, since the conversion takes a handle and not a
        // bare object.
        VornObject **handle = vorn_handle_new(element, nullptr);
        if (!(argv[i] = vorn_reflection_type_handle_vorn_type(handle, error)))
            return nullptr;
    }
    VornGenericContext context{};
    // Taken from the class of the method passed in, because the definition's class may be the open
    // G<T>. For a method of G<int> this keeps int as the class argument.
    VornGenericClass *gclass = vorn_class_try_get_generic_class(m->klass);
    context.class_inst = gclass ? gclass->context.class_inst : nullptr;
    context.method_inst = vorn_metadata_get_generic_inst(static_cast<int>(count), argv.data());
    // A failed inflation (an argument the definition cannot take) is the caller's argument error.
    VornError inflate_error;
    error_init(&inflate_error);
    VornMethod *inflated = vorn_class_inflate_generic_method_checked(definition, &context, &inflate_error);
    // Inflation can succeed for arguments that the method may still not be bound to, so the
    // instance is validated as well. Both failures give the same argument error.
    if (!inflated || !vorn_verifier_is_method_valid_generic_instantiation(inflated)) {
        vorn_error_cleanup(&inflate_error);
        vorn_error_set_argument(error, nullptr, "Invalid generic arguments");
        return nullptr;
    }
    // The new object keeps the reflected class of the original, so a method obtained through a
    // derived type stays reflected through that type.
    VornObject *reftype = reinterpret_cast<VornReflectionMethod *>(*method)->reftype;
    VornClass *refclass = reftype ? vorn_reflection_class_of(&reftype) : inflated->klass;
    return method_object(inflated, refclass, error);
}

bool ves_icall_RuntimeMethodInfo_get_IsGenericMethod(VornObject **method, VornError *error)
{
    VornMethodSignature *sig = vorn_method_signature_checked_slow(method_of(method), error);
    // If the signature cannot be loaded the answer is false, with the error set.
    return sig && sig->generic_param_count != 0;
}

bool ves_icall_RuntimeMethodInfo_get_IsGenericMethodDefinition(VornObject **method, VornError *)
{
    return method_of(method)->is_generic;
}

// Finds the base method, with the definition flag passed on to the lookup, and wraps it. A null
// result from the lookup is returned as null.
VornObject **ves_icall_RuntimeMethodInfo_get_base_method(VornObject **method, bool definition, VornError *error)
{
    VornMethod *m = method_of(method);
    VornMethod *base = vorn_method_get_base_method(m, definition, error);
    if (!base)
        return nullptr;
    VornObject *reftype = reinterpret_cast<VornReflectionMethod *>(*method)->reftype;
    // The existing object is reused only if it is also reflected through the declaring class. If
    // Base.F was obtained through Derived and is its own base, a new object reflected through Base
    // is made instead.
    if (base == m && reftype && vorn_reflection_class_of(&reftype) == m->klass)
        return method;
    return method_object(base, nullptr, error);
}

VornObject **ves_icall_RuntimeMethodInfo_GetMethodBodyInternal(VornMethod *method, VornError *error)
{
    return vorn_method_body_get_object_handle(method, error);
}

// Reads the import data of a platform-invoke method from the ImplMap and ModuleRef tables. A
// method without import data leaves flags at 0, does not touch the two string outputs, and sets no
// error.
void ves_icall_RuntimeMethodInfo_GetPInvoke(VornObject **method, int32_t *flags, VornObject **entry_point,
                                            VornObject **dll_name, VornError *error)
{
    VornMethod *m = method_of(method);
    VornImage *image = m->klass->image;
    const char *import = nullptr, *scope = nullptr;
    // The cast alone proves nothing; the fields behind it are read only after the flag test below
    // has confirmed an import method in a non-dynamic image.
    auto *pinvoke = reinterpret_cast<VornMethodPInvoke *>(m);
    *flags = 0;
    if (vorn_image_is_dynamic(image) || !(m->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL)) {
        if (vorn_image_is_dynamic(image))
            vorn_error_set_argument(error, "method", "System.Refleciton.Emit method with invalid pinvoke information");
        return;
    }
    const VornTableInfo *implmap = &image->tables[VORN_TABLE_IMPLMAP];
    const VornTableInfo *moduleref = &image->tables[VORN_TABLE_MODULEREF];
    // Row numbers in metadata start at 1 and 0 means no row, so a valid index is reduced by one
    // before decoding: index 1 reads table row 0.
    if (pinvoke->implmap_idx && pinvoke->implmap_idx <= table_info_get_rows(implmap)) {
        uint32_t cols[VORN_IMPLMAP_SIZE];
        vorn_metadata_decode_row(implmap, static_cast<int>(pinvoke->implmap_idx - 1), cols, VORN_IMPLMAP_SIZE);
        // Written back to the method, so the value copied to the caller below comes from this row
        // when there is one and from the stored field otherwise.
        pinvoke->piflags = cols[VORN_IMPLMAP_FLAGS];
        import = vorn_metadata_string_heap(image, cols[VORN_IMPLMAP_IMPORT_NAME]);
        uint32_t scope_row = cols[VORN_IMPLMAP_IMPORT_SCOPE];
        // The scope is a row number in ModuleRef, again counted from 1; when it is out of range
        // the library name stays null.
        if (scope_row && scope_row <= table_info_get_rows(moduleref))
            scope = vorn_metadata_string_heap(
                image, vorn_metadata_decode_row_col(moduleref, static_cast<int>(scope_row - 1), VORN_MODULEREF_NAME));
    }
    *flags = static_cast<uint16_t>(pinvoke->piflags);
    VornObject **entry = import ? vorn_string_new_handle(import, error) : nullptr;
    // The second string is made only if the first succeeded, and neither is stored until both
    // exist, so a failure leaves the caller's string outputs unchanged.
    VornObject **dll = scope && is_ok(error) ? vorn_string_new_handle(scope, error) : nullptr;
    if (!is_ok(error))
        return;
    *entry_point = entry ? *entry : nullptr;
    *dll_name = dll ? *dll : nullptr;
}

VornObject **ves_icall_System_Reflection_RuntimeMethodInfo_GetMethodFromHandleInternalType_native(
    VornMethod *method, void *type, bool generic_check, VornError *error)
{
    auto *t = static_cast<VornType *>(type);
    // Without a type, or without the check, the method is taken as it is and the type serves only
    // as the reflected class.
    if (!t || !generic_check)
        return method_object(method, t ? vorn_class_from_vorn_type(t) : nullptr, error);
    VornClass *klass = vorn_class_from_vorn_type(t);
    // A type that is not from the same generic definition as the method's class gives null without
    // an error.
    if (vorn_class_get_generic_type_definition(klass) != vorn_class_get_generic_type_definition(method->klass))
        return nullptr;
    if (klass != method->klass) {
        auto *inflated = reinterpret_cast<VornMethodInflated *>(method);
        // A bound generic method is not found in its class's method array, so it is inflated again
        // with the new class's arguments and its own method arguments: G<string>.M<bool> with type
        // G<int> becomes G<int>.M<bool>.
        if (method->is_inflated && inflated->context.method_inst) {
            VornGenericContext context{};
            VornGenericClass *gclass = vorn_class_try_get_generic_class(klass);
            VornGenericContainer *container = vorn_class_is_gtd(klass) ? vorn_class_get_generic_container(klass) : nullptr;
            // An instance supplies its own arguments and an open definition its own type
            // parameters; a class that is neither keeps the arguments the method already had.
            context.class_inst = gclass ? gclass->context.class_inst
                                 : container ? container->context.class_inst
                                             : inflated->context.class_inst;
            context.method_inst = inflated->context.method_inst;
            method = vorn_class_inflate_generic_method_checked(inflated->declaring, &context, error);
            g_assertf(is_ok(error), "%s", "is_ok (error)");
        } else {
            // Both classes share one definition and so list their methods in the same order, which
            // lets the index in one array find the counterpart in the other. The arrays may be
            // read only after setup has run without a failure.
            vorn_class_setup_methods(method->klass);
            if (vorn_class_has_failure(method->klass))
                return nullptr;
            // Stays -1 if the method is not in the array, which the assertion below then catches.
            int offset = -1;
            for (uint32_t i = 0; i < vorn_class_get_method_count(method->klass); i++)
                if (method->klass->methods[i] == method)
                    offset = static_cast<int>(i);
            vorn_class_setup_methods(klass);
            if (vorn_class_has_failure(klass))
                return nullptr;
            g_assertf(offset >= 0 && static_cast<uint32_t>(offset) < vorn_class_get_method_count(klass), "%s",
                      "offset >= 0 && GINT_TO_UINT32(offset) < vorn_class_get_method_count (klass)");
            method = klass->methods[offset];
            if (!method)
                return nullptr;
        }
    }
    return method_object(method, klass, error);
}

// Invokes a method with its arguments given as pointers. For instance methods it prepares the
// class, resolves the virtual target and unboxes value types. A class that cannot be prepared and
// a missing target are reported through exc, not through error.
VornObject **ves_icall_InternalInvoke(VornObject **method, VornObject **target, void **args, VornObject **exc,
                                      VornError *error)
{
    g_assertf(exc, "%s", "p");
    *exc = nullptr;
    VornMethod *m = method_of(method);
    void *obj = *target;
    // Static methods skip the target handling altogether.
    if (!(m->flags & METHOD_ATTRIBUTE_STATIC)) {
        VornError vtable_error;
        error_init(&vtable_error);
        if (!vorn_class_vtable_checked(m->klass, &vtable_error)) {
            hand_back(exc, vorn_error_convert_to_exception(&vtable_error));
            return nullptr;
        }
        if (*target) {
            // Replaces the method by the target's override, so everything below must look at the
            // new m and not at the one that was asked for.
            m = vorn_object_get_virtual_method_internal(*target, m);
            // Tested after the lookup because the override can belong to a value type:
            // Object.ToString called on a boxed struct may resolve to the struct's own method,
            // which expects a pointer to the value inside the box.
            if (m_class_is_valuetype(m->klass)) {
                g_assertf(m_class_is_valuetype(vorn_object_get_class(*target)), "%s",
                          "m_class_is_valuetype (vorn_object_class (obj))");
                obj = vorn_object_unbox_internal(*target);
            }
        } else if (strcmp(m->name, ".ctor") && !m->wrapper_type) {
            // Constructors and runtime wrappers are let through without a target; any other
            // instance method needs one.
            hand_back(exc, vorn_exception_from_name_msg(vorn_defaults.corlib, "System.Reflection", "TargetException",
                                                        "Non-static method requires a target."));
            return nullptr;
        }
    }
    // An array constructor has no body to run, so the array is allocated here and returned as the
    // result.
    if (is_array_ctor(m))
        return construct_array(m, args, error);
    return vorn_runtime_try_invoke_byrefs(m, obj, args, nullptr, error);
}

VornObject **ves_icall_System_Reflection_MethodBase_GetCurrentMethod(VornError *error)
{
    VornMethod *m = vorn_method_get_last_managed();
    // Without a managed frame there is no method to report, and the caller gets a not-supported
    // error.
    if (!m) {
        vorn_error_set_not_supported(error, "%s", "Stack walks are not supported on this platform.");
        return nullptr;
    }
    // The result is always the definition: inside G<int>.M<string> the object describes G<T>.M<U>.
    while (m->is_inflated)
        m = reinterpret_cast<VornMethodInflated *>(m)->declaring;
    return vorn_method_get_object_handle(m, m->klass, error);
}

// Calls the body directly, as it takes no error record and cannot fail.
int32_t ves_icall_get_method_attributes_raw(VornMethod *method) { return ves_icall_get_method_attributes(method); }

// From here on the raw forms pass their arguments on unchanged, and VornIcallRaw supplies what
// separates them from the bodies: the trailing error record and, where an object is returned, the
// step from handle to plain object.
void ves_icall_get_method_info_raw(VornMethod *method, VornMethodInfoRecord *info)
{
    VornIcallRaw<ves_icall_get_method_info>::call(method, info);
}

VornObject *ves_icall_System_Reflection_VornMethodInfo_get_parameter_info_raw(VornMethod *method, VornObject **member)
{
    return VornIcallRaw<ves_icall_System_Reflection_VornMethodInfo_get_parameter_info>::call(method, member);
}

VornObject *ves_icall_System_VornMethodInfo_get_retval_marshal_raw(VornMethod *method)
{
    return VornIcallRaw<ves_icall_System_VornMethodInfo_get_retval_marshal>::call(method);
}

VornObject *ves_icall_RuntimeMethodInfo_get_name_raw(VornObject **method)
{
    return VornIcallRaw<ves_icall_RuntimeMethodInfo_get_name>::call(method);
}

VornObject *ves_icall_RuntimeMethodInfo_GetGenericArguments_raw(VornObject **method)
{
    return VornIcallRaw<ves_icall_RuntimeMethodInfo_GetGenericArguments>::call(method);
}

VornObject *ves_icall_RuntimeMethodInfo_GetGenericMethodDefinition_raw(VornObject **method)
{
    return VornIcallRaw<ves_icall_RuntimeMethodInfo_GetGenericMethodDefinition>::call(method);
}

VornObject *ves_icall_RuntimeMethodInfo_MakeGenericMethod_impl_raw(VornObject **method, VornObject **types)
{
    return VornIcallRaw<ves_icall_RuntimeMethodInfo_MakeGenericMethod_impl>::call(method, types);
}

bool ves_icall_RuntimeMethodInfo_get_IsGenericMethod_raw(VornObject **method)
{
    return VornIcallRaw<ves_icall_RuntimeMethodInfo_get_IsGenericMethod>::call(method);
}

bool ves_icall_RuntimeMethodInfo_get_IsGenericMethodDefinition_raw(VornObject **method)
{
    return VornIcallRaw<ves_icall_RuntimeMethodInfo_get_IsGenericMethodDefinition>::call(method);
}

VornObject *ves_icall_RuntimeMethodInfo_get_base_method_raw(VornObject **method, bool definition)
{
    return VornIcallRaw<ves_icall_RuntimeMethodInfo_get_base_method>::call(method, definition);
}

VornObject *ves_icall_RuntimeMethodInfo_GetMethodBodyInternal_raw(VornMethod *method)
{
    return VornIcallRaw<ves_icall_RuntimeMethodInfo_GetMethodBodyInternal>::call(method);
}

void ves_icall_RuntimeMethodInfo_GetPInvoke_raw(VornObject **method, int32_t *flags, VornObject **entry_point,
                                                VornObject **dll_name)
{
    VornIcallRaw<ves_icall_RuntimeMethodInfo_GetPInvoke>::call(method, flags, entry_point, dll_name);
}

VornObject *ves_icall_System_Reflection_RuntimeMethodInfo_GetMethodFromHandleInternalType_native_raw(
    VornMethod *method, void *type, bool generic_check)
{
    return VornIcallRaw<ves_icall_System_Reflection_RuntimeMethodInfo_GetMethodFromHandleInternalType_native>::call(
        method, type, generic_check);
}

VornObject *ves_icall_System_Reflection_MethodBase_GetCurrentMethod_raw(void)
{
    return VornIcallRaw<ves_icall_System_Reflection_MethodBase_GetCurrentMethod>::call();
}

VornObject *ves_icall_InternalInvoke_raw(VornObject **method, VornObject **target, void **args, VornObject **exc)
{
    return VornIcallRaw<ves_icall_InternalInvoke>::call(method, target, args, exc);
}
