// Names and rank of one type for System.RuntimeType and System.RuntimeTypeHandle (see the header).
// A query that answers nothing returns a null handle, which the wrapper turns into null.
#include "icall/reflection/icall-runtime-type.h"

#include <string>
#include <vector>

#include "eglib/glib.h"
#include "icall/registry/icall-wrappers.h"
#include "reflection/reflection-objects.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-init.h"
#include "icall/reflection/reflection-support.h"
#include "metadata/class/class-constructed.h"
#include "metadata/types/generic-inst.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/type-names.h"
#include "utils/diagnostics/vorn-error-services.h"

#include "vm/objects/string.h"
namespace {

// Answers questions about one type object (its names, namespace, array rank and generic arguments)
// and finds the type object for an object or a type pointer. The queries on a type object unwrap
// its type at once, so the handle and the object in it must both be non-null. They then read
// either the type, which knows about byref and function pointers, or its class, which does not
// record byref; that is why those cases are tested first or added back afterwards.
VornType *type_of(VornObject **type) { return reinterpret_cast<VornReflectionType *>(*type)->type; }

// VAR is a parameter of a type and MVAR one of a method. Byref is a separate field, so a reference
// to T counts as well.
bool is_generic_param(VornType *t) { return t->type == VORN_TYPE_VAR || t->type == VORN_TYPE_MVAR; }

// A new string of text (then freed); a null text answers nothing.
VornObject **string_of(char *text, VornError *error)
{
    // The error is left as it was, so a null text counts as no answer and not as a failure.
    if (!text)
        return nullptr;
    VornObject **str = vorn_string_new_handle(text, error);
    // Freed even when the string could not be created. Pass only text from the matching allocator,
    // never a name that belongs to a class.
    vorneg_g_free(text);
    return str;
}

// The class whose namespace a type reports: down through element classes (arrays, pointers) to
// an enum, a nullable type or a class that is its own element class, then out to the outermost
// enclosing class.
VornClass *namespace_class(VornClass *klass)
{
    // The enum and nullable stops matter because their element class may be another type: an enum
    // could lead on to its underlying integer and report that one's namespace. The self test ends
    // the loop for ordinary classes.
    while (!m_class_is_enumtype(klass) && !vorn_class_is_nullable(klass) && m_class_get_element_class(klass) &&
           m_class_get_element_class(klass) != klass)
        klass = m_class_get_element_class(klass);
    // Metadata keeps the namespace on the outermost class only. For an array of Inner, nested in
    // Outer, the first loop reaches Inner and this one Outer.
    while (klass->nested_in)
        klass = klass->nested_in;
    return klass;
}

}  // namespace

VornObject **ves_icall_RuntimeType_getFullName(VornObject **type, bool full_name, bool assembly_qualified,
                                               VornError *error)
{
    VornType *t = type_of(type);
    // Only full_name is tested, so a generic parameter or function pointer still gets a name when
    // that flag is false.
    if (full_name && (is_generic_param(t) || t->type == VORN_TYPE_FNPTR))
        return nullptr;
    // assembly_qualified wins whatever full_name says: (true, true) gives the assembly-qualified
    // form, (true, false) the full name and (false, false) the reflection form.
    VornTypeNameFormat format = assembly_qualified ? VORN_TYPE_NAME_FORMAT_ASSEMBLY_QUALIFIED
                                : full_name        ? VORN_TYPE_NAME_FORMAT_FULL_NAME
                                                   : VORN_TYPE_NAME_FORMAT_REFLECTION;
    return string_of(vorn_type_get_name_full(t, format), error);
}

VornObject **ves_icall_RuntimeType_GetName(VornObject **type, VornError *error)
{
    VornType *t = type_of(type);
    // Handled before the class lookup, and with a string, where the full-name and namespace
    // queries return a null handle.
    if (t->type == VORN_TYPE_FNPTR)
        return vorn_string_new_handle("", error);
    // Copied because the name belongs to the class and a suffix may follow. The class does not
    // show byref, so a reference to Int32 becomes "Int32&".
    std::string name = m_class_get_name(vorn_class_from_vorn_type(t));
    if (t->byref)
        name += "&";
    return vorn_string_new_handle(name.c_str(), error);
}

VornObject **ves_icall_RuntimeType_GetNamespace(VornObject **type, VornError *error)
{
    VornType *t = type_of(type);
    if (t->type == VORN_TYPE_FNPTR)
        return nullptr;
    const char *name_space = m_class_get_name_space(namespace_class(vorn_class_from_vorn_type(t)));
    // A type in the global namespace reports null, not an empty string.
    if (!name_space || !*name_space)
        return nullptr;
    // Escaping yields a separate text, which string_of frees; the class's own name stays
    // untouched.
    return string_of(vorn_identifier_escape_type_name_chars(name_space), error);
}

int32_t ves_icall_RuntimeTypeHandle_GetArrayRank(VornObject **type, VornError *error)
{
    VornType *t = type_of(type);
    // A reference to an array keeps the array's kind in its type field, so byref is tested
    // separately and int[]& is refused.
    if (t->byref || (t->type != VORN_TYPE_SZARRAY && t->type != VORN_TYPE_ARRAY)) {
        vorn_error_set_argument(error, "type", "Type must be an array type");
        // Only a filler: the error set above is the real outcome.
        return 0;
    }
    // The class holds the rank, for example 1 for int[] and 2 for int[,].
    return m_class_get_rank(vorn_class_from_vorn_type(t));
}

VornObject *ves_icall_RuntimeType_getFullName_raw(VornObject **type, bool full_name, bool assembly_qualified)
{
    return VornIcallRaw<ves_icall_RuntimeType_getFullName>::call(type, full_name, assembly_qualified);
}

VornObject *ves_icall_RuntimeType_GetName_raw(VornObject **type)
{
    return VornIcallRaw<ves_icall_RuntimeType_GetName>::call(type);
}

VornObject *ves_icall_RuntimeType_GetNamespace_raw(VornObject **type)
{
    return VornIcallRaw<ves_icall_RuntimeType_GetNamespace>::call(type);
}

int32_t ves_icall_RuntimeTypeHandle_GetArrayRank_raw(VornObject **type)
{
    return VornIcallRaw<ves_icall_RuntimeTypeHandle_GetArrayRank>::call(type);
}

VornObject **ves_icall_System_Object_GetType(VornObject **self, VornError *error)
{
    // The receiver can be null here, and the vtable read below needs a real object, so this
    // becomes a managed exception.
    if (!*self) {
        vorn_error_set_generic_error(error, "System", "NullReferenceException", "%s", "");
        return nullptr;
    }
    // The vtable gives the object's run-time class, whatever type the caller declared. The
    // by-value type is used, so the answer is never a byref type.
    return vorn_type_get_object_handle(m_class_get_byval_arg((*self)->vtable->klass), error);
}

VornObject *ves_icall_System_Object_GetType_raw(VornObject **self)
{
    return VornIcallRaw<ves_icall_System_Object_GetType>::call(self);
}

VornObject **ves_icall_System_Type_internal_from_handle(VornType *handle, VornError *error)
{
    // Managed code passes the handle's value; a null one has no type object.
    if (!handle)
        return nullptr;
    return vorn_type_get_object_handle(handle, error);
}

VornObject *ves_icall_System_Type_internal_from_handle_raw(VornType *handle)
{
    return VornIcallRaw<ves_icall_System_Type_internal_from_handle>::call(handle);
}

void ves_icall_RuntimeType_GetGenericArgumentsInternal(VornObject **type, VornObject **res, bool runtime_array,
                                                       VornError *error)
{
    VornType *t = type_of(type);
    VornClass *klass = vorn_class_from_vorn_type(t);
    // Selects the element class of the result array, RuntimeType or Type; the arguments found are
    // the same.
    VornClass *eclass = runtime_array ? vorn_defaults.runtimetype_class : vorn_defaults.systemtype_class;
    VornObject **array = nullptr;
    // Must come first: the class of List<int>& is that of List<int>, whose arguments would
    // otherwise be reported. The result slot is not written.
    if (t->byref) {
        return;
    } else if (VornGenericClass *gclass = vorn_class_try_get_generic_class(klass)) {
        // A constructed type reports its actual arguments, so List<int> yields one entry, int.
        VornGenericInst *inst = gclass->context.class_inst;
        array = vorn_reflection_type_array(eclass, inst->type_argv, inst->type_argc, error);
    } else if (vorn_class_is_gtd(klass)) {
        // An open definition reports its own parameters, so Dictionary<,> yields two. A class is
        // made for each parameter to obtain the type that the array builder needs.
        VornGenericContainer *container = vorn_class_get_generic_container(klass);
        std::vector<VornType *> params(static_cast<size_t>(container->type_argc));
        for (size_t i = 0; i < params.size(); i++)
            params[i] = m_class_get_byval_arg(vorn_class_create_generic_parameter(&container->type_params[i]));
        array = vorn_reflection_type_array(eclass, params.data(), static_cast<uint32_t>(params.size()), error);
    }
    // For a non-generic type, or when building the array fails, the caller's slot keeps its old
    // value. On success it receives the array object itself, not the handle.
    if (array)
        *res = *array;
}

void ves_icall_RuntimeType_GetGenericArgumentsInternal_raw(VornObject **type, VornObject **res, bool runtime_array)
{
    VornIcallRaw<ves_icall_RuntimeType_GetGenericArgumentsInternal>::call(type, res, runtime_array);
}
