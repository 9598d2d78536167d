// Queries of one type for System.RuntimeType and System.RuntimeTypeHandle (see
// icall-type-queries.h): attributes, subclass and assignability tests, element types, generic
// definitions and instantiation, interfaces and interface maps, packing, derived types (arrays,
// by-refs, pointers), declaring members and uninitialised instances. Type objects are the
// runtime's own; arrays of type objects handed in by managed code are checked element by element.
#include "icall/reflection/icall-type-queries.h"

#include <vector>

#include "eglib/glib.h"
#include "icall/reflection/icall-member-info.h"
#include "icall/registry/icall-wrappers.h"
#include "reflection/reflection-objects.h"
#include "icall/reflection/reflection-support.h"
#include "reflection/reflection-type-lookup.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-constructed.h"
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
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-lookup.h"
#include "metadata/types/type-names.h"
#include "metadata/relations/vtable-setup.h"
#include "vm/objects/field-values.h"
#include "vm/tables/gc-handles-public.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object.h"
#include "vm/domain/root-domain.h"
#include "vm/types/vtable.h"
#include "icall/emit/emit-type-builder.h"

namespace {

constexpr uint32_t kTypeAbstract = 0x80;
constexpr uint16_t kMethodVirtual = 0x40, kMethodFinal = 0x20, kMethodAbstract = 0x0400;

VornType *type_of(VornObject **type) { return vorn_reflection_type_of(type); }
// Takes the object pointer itself, where type_of takes a handle. It serves the bodies that receive
// a bare type object and have no error record.
VornType *type_of_raw(VornObject *type) { return type ? reinterpret_cast<VornReflectionType *>(type)->type : nullptr; }
VornClass *class_of(VornType *t) { return vorn_class_from_vorn_type(t); }

// By-ref is a flag beside the kind, so a by-ref to T still has the kind VAR or MVAR. The first
// test keeps T& from being taken for T.
bool is_generic_param(VornType *t) { return !t->byref && (t->type == VORN_TYPE_VAR || t->type == VORN_TYPE_MVAR); }

VornObject **type_object(VornType *type, VornError *error) { return vorn_type_get_object_handle(type, error); }

// A null handle means that making the value failed. The out slot then keeps what it held, and the
// failure travels in the error record alone.
void store(VornObject **out, VornObject **value)
{
    if (value)
        *out = *value;
}

bool init(VornClass *klass, VornError *error) { return vorn_class_init_checked(klass, error); }

// ---- interfaces ----

void collect_interfaces(VornClass *klass, std::vector<VornClass *> &set, VornError *error)
{
    // The interface list and its count are read only after this setup has succeeded.
    vorn_class_setup_interfaces(klass, error);
    if (!is_ok(error))
        return;
    for (uint16_t i = 0; i < klass->interface_count; i++) {
        VornClass *iface = klass->interfaces[i];
        bool seen = false;
        for (VornClass *k : set)
            seen = seen || k == iface;
        // An interface is added before its own interfaces are walked, and one already present is
        // not walked again. For a class listing I1 and I2, both extending I0, the order is I1, I0,
        // I2, with I0 present once.
        if (!seen) {
            set.push_back(iface);
            collect_interfaces(iface, set, error);
        }
    }
}

// The one empty interface array handed out for every type without interfaces, kept alive by a
// strong GC handle for the process.
VornObject *empty_interface_array(VornError *error)
{
    // Holds zero until an array is published. The acquire load pairs with the release half of the
    // exchange below, so a reader that sees the handle also sees the finished array.
    static std::atomic<VornGCHandle> shared;
    VornGCHandle handle = shared.load(std::memory_order_acquire);
    if (handle)
        return vorn_gchandle_get_target(handle);
    VornArray *arr = vorn_array_new_checked(vorn_defaults.runtimetype_class, 0, error);
    if (!arr)
        return nullptr;
    VornGCHandle fresh = vorn_gchandle_new(&arr->object, false);
    // Two threads may both find the slot empty. The failed exchange loads the winner's value into
    // handle; the loser frees its own handle and returns the winner's array, so both hand out the
    // same object.
    if (!shared.compare_exchange_strong(handle, fresh, std::memory_order_acq_rel)) {
        vorn_gchandle_free(fresh);
        return vorn_gchandle_get_target(handle);
    }
    return &arr->object;
}

bool is_interface(VornClass *klass) { return vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_INTERFACE; }

// Whether method is among the type's default-interface-method conflicts.
bool is_dim_conflict(VornClass *klass, VornMethod *method)
{
    if (!klass->has_dim_conflicts)
        return false;
    // An inflated method is compared both as itself and as its declaring definition, so a conflict
    // recorded for I<T>.M is also found when the question is about I<int>.M. For other methods the
    // two are the same pointer.
    VornMethod *definition = method->is_inflated ? reinterpret_cast<VornMethodInflated *>(method)->declaring : method;
    GSList *conflicts = vorn_class_get_dim_conflicts(klass);
    for (GSList *l = conflicts; l; l = l->next)
        if (l->data == method || l->data == definition)
            return true;
    return false;
}

} // namespace

VornType *ves_icall_Vorn_RuntimeClassHandle_GetTypeFromClass(VornClass *klass) { return m_class_get_byval_arg(klass); }

uint32_t ves_icall_RuntimeTypeHandle_GetAttributes(VornObject *type)
{
    // By-refs, pointers and function pointers get a fixed value and never reach the class. For a
    // by-ref, class_of would give the class referred to, and so the flags of the wrong type.
    VornType *t = type_of_raw(type);
    if (t->byref || t->type == VORN_TYPE_PTR || t->type == VORN_TYPE_FNPTR)
        return 1;
    return vorn_class_get_flags(class_of(t));
}

bool ves_icall_RuntimeTypeHandle_is_subclass_of(VornType *child, VornType *base, VornError *)
{
    // A by-ref child has System.Object as its only possible base. This has to be settled on the
    // type, since class_of drops the by-ref.
    if (child->byref)
        return !base->byref && class_of(base) == vorn_defaults.object_class;
    // The subclass test is strict: a type is not a subclass of itself, and nothing derives from a
    // by-ref.
    if (base->byref || child == base)
        return false;
    VornClass *candidate = class_of(base);
    if (is_generic_param(child)) {
        VornClass *k = class_of(child);
        while (true) {
            VornClass *b = vorn_generic_param_get_base_type(k);
            if (!b)
                return false;
            if (b == candidate)
                return true;
            if (!is_generic_param(m_class_get_byval_arg(b)))
                return false;
            k = b;
        }
    }
    return vorn_class_is_subclass_of_internal(class_of(child), candidate, false);
}

uint8_t ves_icall_RuntimeTypeHandle_GetCorElementType(VornObject *type)
{
    VornType *t = type_of_raw(type);
    if (t->byref)
        return VORN_TYPE_BYREF;
    // An enum nested in a generic class, such as G<int>.E, has the kind GENERICINST but is
    // reported as a value type. Other generic instances keep their kind.
    if (t->type == VORN_TYPE_GENERICINST && m_class_is_enumtype(t->data.generic_class->container_class))
        return VORN_TYPE_VALUETYPE;
    return t->type;
}

void ves_icall_RuntimeTypeHandle_GetElementType(VornObject **type, VornObject **res, VornError *error)
{
    VornType *t = type_of(type);
    // A vector carries its element class directly, so this answer needs no class initialisation.
    // The by-ref test comes first because T[]& must give T[] and not T.
    if (!t->byref && t->type == VORN_TYPE_SZARRAY) {
        store(res, type_object(m_class_get_byval_arg(t->data.klass), error));
        return;
    }
    VornClass *klass = class_of(t);
    if (!init(klass, error))
        return;
    // class_of has already dropped the by-ref here: for int& klass is Int32, and its by-value type
    // is the answer.
    if (t->byref) {
        store(res, type_object(m_class_get_byval_arg(klass), error));
        return;
    }
    VornClass *element = m_class_get_element_class(klass);
    // An element class alone is not enough; the type must also have a rank or be a pointer. For
    // other types the out slot is left untouched, with no error.
    if ((m_class_get_rank(klass) || t->type == VORN_TYPE_PTR) && element)
        store(res, type_object(m_class_get_byval_arg(element), error));
}

bool ves_icall_RuntimeTypeHandle_HasInstantiation(VornObject *type)
{
    VornType *t = type_of_raw(type);
    // True for both G<int> and G<>, false for G<int>&.
    return !t->byref && (t->type == VORN_TYPE_GENERICINST || vorn_class_is_gtd(class_of(t)));
}

bool ves_icall_RuntimeTypeHandle_IsGenericTypeDefinition(VornObject *type)
{
    VornType *t = type_of_raw(type);
    // The kind is tested as well as the class, so G<> passes and a type of kind GENERICINST does
    // not, whatever its class says.
    return !t->byref && t->type != VORN_TYPE_GENERICINST && vorn_class_is_gtd(class_of(t));
}

void ves_icall_RuntimeTypeHandle_GetGenericTypeDefinition_impl(VornObject **type, VornObject **res, VornError *error)
{
    VornType *t = type_of(type);
    if (t->byref)
        return;
    VornClass *klass = class_of(t);
    // The out slot has three outcomes: a definition clears it, an instance receives the type
    // object of its definition, and a by-ref or non-generic type leaves it unchanged.
    if (vorn_class_is_gtd(klass) && t->type != VORN_TYPE_GENERICINST) {
        *res = nullptr;
        return;
    }
    VornGenericClass *gclass = vorn_class_try_get_generic_class(klass);
    if (gclass)
        store(res, type_object(m_class_get_byval_arg(gclass->container_class), error));
}

int32_t ves_icall_RuntimeType_GetGenericParameterPosition(VornObject *type)
{
    VornType *t = type_of_raw(type);
    // Positions count from zero, so in G<T, U> the parameter U gives 1. By-refs and types that are
    // not parameters give -1.
    return is_generic_param(t) ? t->data.generic_param->num : -1;
}

void ves_icall_RuntimeType_MakeGenericType(VornObject **definition, VornObject **types, VornObject **res,
                                           VornError *error)
{
    VornClass *klass = vorn_reflection_class_of(definition);
    if (!klass || !init(klass, error))
        return;
    // A null array counts as no arguments.
    uintptr_t count = *types ? vorn_array_length_internal(reinterpret_cast<VornArray *>(*types)) : 0;
    std::vector<VornType *> argv(count);
    for (uintptr_t i = 0; i < count; i++) {
        // The array is read again through its handle for each element, and the element gets a
        // handle of its own before the conversion, which can fail. A null conversion result ends
        // the call with nothing stored.
        VornObject **element = vorn_handle_new(*reinterpret_cast<VornObject **>(vorn_array_addr_with_size(
                                                   reinterpret_cast<VornArray *>(*types), sizeof(void *), i)),
                                               nullptr);
        if (!(argv[i] = vorn_reflection_type_handle_vorn_type(element, error)))
            return;
    }
    VornType *bound = vorn_reflection_bind_generic_parameters(definition, static_cast<int>(count), argv.data(), error);
    if (!bound)
        return;
    VornClass *result = class_of(bound);
    // Only a generic instance is checked for valid arguments. If binding gives a type whose class
    // is not an instance, the test is passed over.
    if (vorn_class_try_get_generic_class(result) && !vorn_verifier_class_is_valid_generic_instantiation(result)) {
        vorn_error_set_argument(error, "typeArguments", "Invalid generic arguments");
        return;
    }
    store(res, type_object(bound, error));
}

void ves_icall_RuntimeType_GetInterfaces(VornObject **type, VornObject **res, VornError *error)
{
    VornType *t = type_of(type);
    VornClass *klass = class_of(t);
    VornGenericClass *gclass = vorn_class_try_get_generic_class(klass);
    VornGenericContext *context = nullptr;
    // For an open instance the interfaces are collected from the definition and later rewritten
    // with the instance's arguments. With G<T> : I<T> and the type G<U>, the walk finds I<T> and
    // inflation turns it into I<U>. A closed instance is walked as it is.
    if (gclass && gclass->context.class_inst->is_open) {
        context = &gclass->context;
        klass = gclass->container_class;
    }
    std::vector<VornClass *> set;
    // The set is shared by the whole parent chain, so an interface implemented by both a class and
    // its base appears once, at the place of the most derived class.
    for (VornClass *k = klass; k && is_ok(error); k = k->parent)
        collect_interfaces(k, set, error);
    if (!is_ok(error))
        return;
    if (set.empty()) {
        *res = empty_interface_array(error);
        return;
    }
    VornArray *arr = vorn_array_new_checked(vorn_defaults.runtimetype_class, set.size(), error);
    if (!arr)
        return;
    // The handle keeps the new array reachable while the loop makes type objects. The out slot is
    // written only after the last element, so a failure midway never exposes a partly filled
    // array.
    VornObject **array = vorn_handle_new(&arr->object, nullptr);
    for (size_t i = 0; i < set.size(); i++) {
        VornType *iface = m_class_get_byval_arg(set[i]);
        VornGenericClass *igclass = vorn_class_try_get_generic_class(set[i]);
        // Interfaces that are not open generic instances need no rewriting and keep their own
        // type.
        if (context && igclass && igclass->context.class_inst->is_open) {
            iface = vorn_class_inflate_generic_type_checked(iface, context, error);
            if (!iface)
                return;
        }
        VornObject **obj = type_object(iface, error);
        if (!obj)
            return;
        vorn_reflection_array_set(array, i, *obj);
    }
    *res = *array;
}

void ves_icall_RuntimeType_GetInterfaceMapData(VornObject **type, VornObject **iface, VornObject **targets,
                                               VornObject **methods, VornError *error)
{
    VornClass *klass = vorn_reflection_class_of(type);
    VornClass *iclass = vorn_reflection_class_of(iface);
    if (!init(klass, error) || !init(iclass, error))
        return;
    // The vtable has to be laid out before its slots are read below.
    vorn_class_setup_vtable(klass);
    bool variance = false;
    int offset = vorn_class_interface_offset_with_variance(klass, iclass, &variance);
    // The type does not implement the interface, even through variance. Both out arrays stay
    // untouched and no error is set.
    if (offset == -1)
        return;
    std::vector<VornMethod *> virtuals;
    void *iter = nullptr;
    // Only virtual methods are kept, because the position in this list is used as the slot number
    // within the interface's part of the vtable. A non-virtual method left in would shift every
    // later one to the wrong slot.
    while (VornMethod *m = vorn_class_get_methods(iclass, &iter))
        if (m->flags & kMethodVirtual)
            virtuals.push_back(m);
    static std::atomic<VornClass *> method_info_class;
    VornClass *mi = vorn_reflection_corlib_class(method_info_class, "System.Reflection", "MethodInfo");
    VornArray *t_arr = vorn_array_new_checked(mi, virtuals.size(), error);
    // Each step depends on the one before, so a failed allocation anywhere leaves m_handle null
    // and the single test below covers them all.
    VornObject **t_handle = t_arr ? vorn_handle_new(&t_arr->object, nullptr) : nullptr;
    VornArray *m_arr = t_handle ? vorn_array_new_checked(mi, virtuals.size(), error) : nullptr;
    VornObject **m_handle = m_arr ? vorn_handle_new(&m_arr->object, nullptr) : nullptr;
    if (!m_handle)
        return;
    bool type_abstract = vorn_class_get_flags(klass) & kTypeAbstract;
    for (size_t k = 0; k < virtuals.size(); k++) {
        VornMethod *m = virtuals[k];
        VornObject **mobj = vorn_method_get_object_handle(m, iclass, error);
        if (!mobj)
            return;
        vorn_reflection_array_set(m_handle, k, *mobj);
        // With offset 7, the interface's first virtual method is looked up in slot 7 and its
        // second in slot 8. A missing vtable or an empty slot stops at the assertion.
        VornMethod *f = klass->vtable ? klass->vtable[offset + static_cast<int>(k)] : nullptr;
        g_assertf(f, "%s", "foundMethod");
        bool f_iface = is_interface(f->klass);
        // There is no target in three cases: default implementations conflict; the interface
        // method is itself abstract and final (re-abstracted) and its slot holds an abstract
        // method or another interface's default body; or the slot holds a re-abstracted interface
        // method and the type is not abstract.
        bool null_target =
            (f_iface && is_dim_conflict(klass, m)) ||
            ((m->flags & kMethodAbstract) && (m->flags & kMethodFinal) &&
             ((f->flags & kMethodAbstract) || (f_iface && (f->flags & kMethodVirtual) && !(f->flags & kMethodAbstract)))) ||
            (f_iface && (f->flags & kMethodAbstract) && (f->flags & kMethodFinal) && !type_abstract);
        // The target element stays null while the methods array already has its entry, so the two
        // arrays still match index by index.
        if (null_target)
            continue;
        // A default body is reported as a member of its interface. A method found on a class is
        // reported through the queried type, even if a base class declares it.
        VornObject **fobj = vorn_method_get_object_handle(f, f_iface ? f->klass : klass, error);
        if (!fobj)
            return;
        vorn_reflection_array_set(t_handle, k, *fobj);
    }
    *targets = *t_handle;
    *methods = *m_handle;
}

void ves_icall_RuntimeType_GetPacking(VornObject **type, int32_t *packing, int32_t *size, VornError *error)
{
    VornClass *klass = vorn_reflection_class_of(type);
    if (!init(klass, error))
        return;
    // Both values stay 0 for a class without a type token and for one in a dynamic image, since
    // neither is looked up in the metadata tables.
    uint32_t pack = 0, class_size = 0;
    if (klass->type_token && !vorn_image_is_dynamic(klass->image))
        vorn_metadata_packing_from_typedef(klass->image, klass->type_token, &pack, &class_size);
    *packing = static_cast<int32_t>(pack);
    *size = static_cast<int32_t>(class_size);
}

uint8_t ves_icall_RuntimeType_GetCallingConventionFromFunctionPointerInternal(VornObject *type)
{
    VornType *t = type_of_raw(type);
    // data.method is meaningful only for function pointers, so the kind is checked before it is
    // read.
    g_assertf(t->type == VORN_TYPE_FNPTR, "%s", "type->type == VORN_TYPE_FNPTR");
    // The suppressed GC transition takes precedence: the signature's own convention is not
    // reported when that flag is set.
    return t->data.method->suppress_gc_transition ? 9 : t->data.method->call_convention;
}

bool ves_icall_RuntimeType_IsUnmanagedFunctionPointerInternal(VornObject *type)
{
    VornType *t = type_of_raw(type);
    // The order matters: the signature is read only once the kind is known to be a function
    // pointer. Other kinds give false rather than an assertion.
    return t->type == VORN_TYPE_FNPTR && t->data.method->pinvoke;
}

void ves_icall_RuntimeType_make_array_type(VornObject **type, int32_t rank, VornObject **res, VornError *error)
{
    VornType *t = type_of(type);
    VornClass *klass = class_of(t);
    // These types cannot be array elements. The by-ref test looks at the type because klass is the
    // class referred to and would not show it.
    if (klass->is_byreflike || t->byref || t->type == VORN_TYPE_TYPEDBYREF) {
        char *name = vorn_type_get_full_name(klass);
        vorn_error_set_type_load_name(error, name, vorneg_strdup(""), "%s", "");
        return;
    }
    if (rank < 0 || rank > 32) {
        vorn_error_set_type_load_class(error, klass, "Array rank %d is out of range", rank);
        return;
    }
    // Rank 0 and rank 1 ask for different types: 0 gives the vector T[], while 1 gives the bounded
    // one-dimensional T[*]. Rank 2 gives T[,].
    VornClass *array = rank == 0 ? vorn_class_create_array(klass, 1)
                                 : vorn_class_create_bounded_array(klass, static_cast<uint32_t>(rank), true);
    // A failure to build the array class is recorded on the class itself, so it has to be copied
    // into the error record here.
    if (vorn_class_has_failure(array)) {
        vorn_error_set_for_class_failure(error, array);
        return;
    }
    store(res, type_object(m_class_get_byval_arg(array), error));
}

void ves_icall_RuntimeType_make_byref_type(VornObject **type, VornObject **res, VornError *error)
{
    VornClass *klass = vorn_reflection_class_of(type);
    // For T& klass is T, so only the type can show that it is already a by-ref. Without this test
    // the call would quietly return T& again.
    if (type_of(type)->byref) {
        vorn_error_set_type_load_class(error, klass, "%s", "A by-reference type cannot have a by-reference type");
        return;
    }
    if (init(klass, error))
        store(res, type_object(m_class_get_this_arg(klass), error));
}

void ves_icall_RuntimeType_make_pointer_type(VornObject **type, VornObject **res, VornError *error)
{
    VornType *t = type_of(type);
    VornClass *klass = class_of(t);
    if (t->byref) {
        vorn_error_set_type_load_class(error, klass, "%s", "A by-reference type cannot have a pointer type");
        return;
    }
    // The pointer class is built from the type, and the by-value type of that new class is the
    // pointer type itself.
    if (init(klass, error))
        store(res, type_object(m_class_get_byval_arg(vorn_class_create_ptr(t)), error));
}

VornObject **ves_icall_RuntimeType_GetDeclaringType(VornObject **type, VornError *error)
{
    VornType *t = type_of(type);
    if (t->byref)
        return nullptr;
    VornClass *klass = nullptr;
    // A method's type parameter is declared by the class of that method, and a class's type
    // parameter by the class itself. Other types give the class they are nested in, or null at top
    // level.
    if (t->type == VORN_TYPE_MVAR)
        klass = t->data.generic_param->owner->owner.method->klass;
    else if (t->type == VORN_TYPE_VAR)
        klass = t->data.generic_param->owner->owner.klass;
    else
        klass = class_of(t)->nested_in;
    return klass ? type_object(m_class_get_byval_arg(klass), error) : nullptr;
}

VornObject **ves_icall_RuntimeType_GetDeclaringMethod(VornObject **type, VornError *error)
{
    VornType *t = type_of(type);
    // Asking this of anything but a type parameter is an error.
    if (t->byref || (t->type != VORN_TYPE_VAR && t->type != VORN_TYPE_MVAR)) {
        vorn_error_set_invalid_operation(error, "%s", "DeclaringMethod can only be used on generic arguments");
        return nullptr;
    }
    // A class's type parameter is a valid question with no method to name, so the answer is null
    // and no error is set.
    if (t->type == VORN_TYPE_VAR)
        return nullptr;
    VornMethod *method = t->data.generic_param->owner->owner.method;
    g_assertf(method, "%s", "method");
    return vorn_method_get_object_handle(method, method->klass, error);
}

VornObject **ves_icall_RuntimeType_GetCorrespondingInflatedMethod(VornObject **type, VornObject **generic,
                                                                  VornError *error)
{
    VornClass *klass = vorn_reflection_class_of(type);
    if (!init(klass, error))
        return nullptr;
    // A method of a generic instance shares the metadata token of its definition, so the token
    // leads from G<>.M to G<int>.M on klass. The scan runs to the end, and the last match would
    // win; no match gives null without an error.
    uint32_t token = vorn_reflection_method_get_method(generic)->token;
    VornMethod *found = nullptr;
    void *iter = nullptr;
    while (VornMethod *m = vorn_class_get_methods(klass, &iter))
        if (m->token == token)
            found = m;
    return found ? vorn_method_get_object_handle(found, klass, error) : nullptr;
}

void *ves_icall_RuntimeType_FunctionPointerReturnAndParameterTypes(VornObject **type, VornError *)
{
    // The list goes to the caller, empty for other types and for by-refs. Its entries point at the
    // signature's own types and are not copies. A pointer to int(string, bool) gives int, string,
    // bool in that order.
    GPtrArray *types = vorneg_g_ptr_array_new();
    VornType *t = type_of(type);
    if (t->type != VORN_TYPE_FNPTR || t->byref)
        return types;
    VornMethodSignature *sig = t->data.method;
    vorneg_g_ptr_array_add(types, sig->ret);
    for (uint16_t i = 0; i < sig->param_count; i++)
        vorneg_g_ptr_array_add(types, sig->params[i]);
    return types;
}

VornObject **ves_icall_RuntimeType_GetFunctionPointerTypeModifiers(VornObject **type, int32_t position, bool optional,
                                                                  VornError *error)
{
    VornType *t = type_of(type);
    g_assertf(t->type == VORN_TYPE_FNPTR, "%s", "type->type == VORN_TYPE_FNPTR");
    VornMethodSignature *sig = t->data.method;
    // Position 0 is the return value and position p is parameter p - 1. With two parameters, 2 is
    // the last valid position and 3 stops at the assertion below.
    if (position == 0)
        return type_array_from_modifiers(sig->ret, optional, error);
    g_assertf(position > 0 && sig->param_count > position - 1, "%s",
              "type->data.method->param_count > position - 1");
    return type_array_from_modifiers(sig->params[position - 1], optional, error);
}

VornObject **ves_icall_RuntimeType_CreateInstanceInternal(VornObject **type, VornError *error)
{
    VornClass *klass = vorn_reflection_class_of(type);
    // A nullable type gives null with no error, because a nullable without a value boxes to null.
    if (!init(klass, error) || vorn_class_is_nullable(klass))
        return nullptr;
    // The abstract flag also rules out static classes, which are abstract and sealed in metadata.
    // Arrays are refused through their rank, as no lengths are available here.
    if (type_of(type)->byref || is_interface(klass) || (vorn_class_get_flags(klass) & kTypeAbstract) ||
        vorn_class_is_gtd(klass) || m_class_get_rank(klass) || klass->is_byreflike) {
        vorn_error_set_argument(error, "type", "Cannot create an instance of an abstract, open or by-reference type");
        return nullptr;
    }
    return vorn_object_new_handle(klass, error);
}

VornObject **ves_icall_RuntimeTypeHandle_GetAssembly(VornObject **type, VornError *error)
{
    return vorn_assembly_get_object_handle(vorn_reflection_class_of(type)->image->assembly, error);
}

VornObject **ves_icall_RuntimeTypeHandle_GetModule(VornObject **type, VornError *error)
{
    return vorn_module_get_object_handle(vorn_reflection_class_of(type)->image, error);
}

VornObject **ves_icall_RuntimeTypeHandle_GetBaseType(VornObject **type, VornError *error)
{
    VornType *t = type_of(type);
    // By-refs have no base type, and a class without a parent, such as System.Object, gives null
    // as well. Neither is an error.
    VornClass *parent = t->byref ? nullptr : class_of(t)->parent;
    return parent ? type_object(m_class_get_byval_arg(parent), error) : nullptr;
}

void *ves_icall_RuntimeTypeHandle_GetGenericParameterInfo(VornObject **type, VornError *)
{
    VornType *t = type_of(type);
    // The result is the runtime's own parameter record, not a copy or a managed object.
    return is_generic_param(t) ? t->data.generic_param : nullptr;
}

int32_t ves_icall_RuntimeTypeHandle_GetMetadataToken(VornObject **type, VornError *error)
{
    VornType *t = type_of(type);
    // Function pointers are answered with a constant before any class is looked up.
    if (t->type == VORN_TYPE_FNPTR)
        return 0x02000000;
    VornClass *klass = class_of(t);
    if (!init(klass, error)) {
        vorn_error_set_for_class_failure(error, klass);
        return 0;
    }
    return static_cast<int32_t>(klass->type_token);
}

bool ves_icall_RuntimeTypeHandle_HasReferences(VornObject **type, VornError *error)
{
    VornClass *klass = vorn_reflection_class_of(type);
    // The field is read only after initialisation has succeeded. On failure the result is false
    // and the error record tells it apart from a real false.
    return init(klass, error) && klass->has_references;
}

bool ves_icall_RuntimeTypeHandle_IsByRefLike(VornObject **type, VornError *)
{
    return vorn_reflection_class_of(type)->is_byreflike;
}

bool ves_icall_RuntimeTypeHandle_IsComObject(VornObject **type, VornError *error)
{
    // The answer is constant, but initialisation still runs so that a class that cannot be loaded
    // is reported through the error record.
    init(vorn_reflection_class_of(type), error);
    return false;
}

bool ves_icall_RuntimeTypeHandle_IsInstanceOfType(VornObject **type, VornObject **obj, VornError *error)
{
    VornType *t = type_of(type);
    if (t->byref)
        return false;
    VornClass *klass = class_of(t);
    if (!init(klass, error))
        return false;
    VornObject **result = vorn_object_handle_isinst(obj, klass, error);
    // The cast gives the object or null. The error is tested first so that the result is not read
    // after a failed check.
    return is_ok(error) && *result;
}

bool ves_icall_RuntimeTypeHandle_type_is_assignable_from(VornObject **type, VornObject **candidate, VornError *error)
{
    VornType *a = type_of(type), *b = type_of(candidate);
    if (!a || !b)
        return false;
    // class_of drops the by-ref, so without this test int& and int would compare as the same
    // class. Two by-refs follow their own rule below and do not reach the class comparison.
    if (a->byref != b->byref)
        return false;
    if (a->byref)
        return vorn_byref_type_is_assignable_from(a, b, false);
    bool result = false;
    vorn_class_is_assignable_from_checked(class_of(a), class_of(b), &result, error);
    return result;
}

// ---- `_raw` wrappers ----

void ves_icall_RuntimeTypeHandle_GetElementType_raw(VornObject **type, VornObject **res)
{
    // The body is a template argument, and the call passes all of its parameters except the
    // trailing error record, which the wrapper supplies. The wrappers below follow the same
    // pattern, so a changed body signature must be matched in its wrapper.
    VornIcallRaw<ves_icall_RuntimeTypeHandle_GetElementType>::call(type, res);
}
bool ves_icall_RuntimeTypeHandle_is_subclass_of_raw(VornType *child, VornType *base)
{
    return VornIcallRaw<ves_icall_RuntimeTypeHandle_is_subclass_of>::call(child, base);
}
void ves_icall_RuntimeTypeHandle_GetGenericTypeDefinition_impl_raw(VornObject **type, VornObject **res)
{
    VornIcallRaw<ves_icall_RuntimeTypeHandle_GetGenericTypeDefinition_impl>::call(type, res);
}
void ves_icall_RuntimeType_MakeGenericType_raw(VornObject **definition, VornObject **types, VornObject **res)
{
    VornIcallRaw<ves_icall_RuntimeType_MakeGenericType>::call(definition, types, res);
}
void ves_icall_RuntimeType_GetInterfaces_raw(VornObject **type, VornObject **res)
{
    VornIcallRaw<ves_icall_RuntimeType_GetInterfaces>::call(type, res);
}
void ves_icall_RuntimeType_GetInterfaceMapData_raw(VornObject **type, VornObject **iface, VornObject **targets,
                                                   VornObject **methods)
{
    VornIcallRaw<ves_icall_RuntimeType_GetInterfaceMapData>::call(type, iface, targets, methods);
}
void ves_icall_RuntimeType_GetPacking_raw(VornObject **type, int32_t *packing, int32_t *size)
{
    VornIcallRaw<ves_icall_RuntimeType_GetPacking>::call(type, packing, size);
}
void ves_icall_RuntimeType_make_array_type_raw(VornObject **type, int32_t rank, VornObject **res)
{
    VornIcallRaw<ves_icall_RuntimeType_make_array_type>::call(type, rank, res);
}
void ves_icall_RuntimeType_make_byref_type_raw(VornObject **type, VornObject **res)
{
    VornIcallRaw<ves_icall_RuntimeType_make_byref_type>::call(type, res);
}
void ves_icall_RuntimeType_make_pointer_type_raw(VornObject **type, VornObject **res)
{
    VornIcallRaw<ves_icall_RuntimeType_make_pointer_type>::call(type, res);
}
VornObject *ves_icall_RuntimeType_GetDeclaringType_raw(VornObject **type)
{
    // The body returns a handle while this wrapper returns the object pointer itself; the other
    // object-returning wrappers differ from their bodies in the same way.
    return VornIcallRaw<ves_icall_RuntimeType_GetDeclaringType>::call(type);
}
VornObject *ves_icall_RuntimeType_GetDeclaringMethod_raw(VornObject **type)
{
    return VornIcallRaw<ves_icall_RuntimeType_GetDeclaringMethod>::call(type);
}
VornObject *ves_icall_RuntimeType_GetCorrespondingInflatedMethod_raw(VornObject **type, VornObject **generic)
{
    return VornIcallRaw<ves_icall_RuntimeType_GetCorrespondingInflatedMethod>::call(type, generic);
}
void *ves_icall_RuntimeType_FunctionPointerReturnAndParameterTypes_raw(VornObject **type)
{
    // The result here is a native pointer in both the body and the wrapper, not an object handle.
    return VornIcallRaw<ves_icall_RuntimeType_FunctionPointerReturnAndParameterTypes>::call(type);
}
VornObject *ves_icall_RuntimeType_GetFunctionPointerTypeModifiers_raw(VornObject **type, int32_t position,
                                                                     bool optional)
{
    return VornIcallRaw<ves_icall_RuntimeType_GetFunctionPointerTypeModifiers>::call(type, position, optional);
}
VornObject *ves_icall_RuntimeType_CreateInstanceInternal_raw(VornObject **type)
{
    return VornIcallRaw<ves_icall_RuntimeType_CreateInstanceInternal>::call(type);
}
VornObject *ves_icall_RuntimeTypeHandle_GetAssembly_raw(VornObject **type)
{
    return VornIcallRaw<ves_icall_RuntimeTypeHandle_GetAssembly>::call(type);
}
VornObject *ves_icall_RuntimeTypeHandle_GetModule_raw(VornObject **type)
{
    return VornIcallRaw<ves_icall_RuntimeTypeHandle_GetModule>::call(type);
}
VornObject *ves_icall_RuntimeTypeHandle_GetBaseType_raw(VornObject **type)
{
    return VornIcallRaw<ves_icall_RuntimeTypeHandle_GetBaseType>::call(type);
}
void *ves_icall_RuntimeTypeHandle_GetGenericParameterInfo_raw(VornObject **type)
{
    return VornIcallRaw<ves_icall_RuntimeTypeHandle_GetGenericParameterInfo>::call(type);
}
int32_t ves_icall_RuntimeTypeHandle_GetMetadataToken_raw(VornObject **type)
{
    return VornIcallRaw<ves_icall_RuntimeTypeHandle_GetMetadataToken>::call(type);
}
bool ves_icall_RuntimeTypeHandle_HasReferences_raw(VornObject **type)
{
    return VornIcallRaw<ves_icall_RuntimeTypeHandle_HasReferences>::call(type);
}
bool ves_icall_RuntimeTypeHandle_IsByRefLike_raw(VornObject **type)
{
    return VornIcallRaw<ves_icall_RuntimeTypeHandle_IsByRefLike>::call(type);
}
bool ves_icall_RuntimeTypeHandle_IsComObject_raw(VornObject **type)
{
    return VornIcallRaw<ves_icall_RuntimeTypeHandle_IsComObject>::call(type);
}
bool ves_icall_RuntimeTypeHandle_IsInstanceOfType_raw(VornObject **type, VornObject **obj)
{
    return VornIcallRaw<ves_icall_RuntimeTypeHandle_IsInstanceOfType>::call(type, obj);
}
bool ves_icall_RuntimeTypeHandle_type_is_assignable_from_raw(VornObject **type, VornObject **candidate)
{
    return VornIcallRaw<ves_icall_RuntimeTypeHandle_type_is_assignable_from>::call(type, candidate);
}
