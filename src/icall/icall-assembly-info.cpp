// Assembly and module queries (see icall-assembly-info.h).
#include "icall/icall-assembly-info.h"

#include "icall/icall-wrappers.h"
#include "icall/reflection-objects.h"
#include "icall/reflection-support.h"
#include "metadata/assembly.h"
#include "metadata/class-internals.h"
#include "metadata/class-lookup.h"
#include "metadata/class-services.h"
#include "metadata/image.h"
#include "metadata/metadata-tables.h"
#include "vm/error-exception.h"
#include "vm/handle-stack.h"
#include "vm/object.h"

// Lists the types an image defines and finds the module object of an assembly. The list is built
// in one pass over the type definition rows: a row whose class fails to load leaves its slot
// unset, the pass goes on, and the first such exception then replaces the whole result. The `_raw`
// forms run the same bodies through VornIcallRaw, which supplies the error record.
VornObject **ves_icall_System_Reflection_RuntimeModule_InternalGetTypes(VornImage *image, VornError *error)
{
    uint32_t rows = image ? table_info_get_rows(&image->tables[VORN_TABLE_TYPEDEF]) : 0;
    // Row 1 is left out, so 5 rows give 4 types. Testing rows first keeps a null image or an empty
    // table from wrapping to 4294967295; both give an empty array.
    uint32_t count = rows ? rows - 1 : 0;
    VornArray *arr = vorn_array_new_checked(vorn_defaults.runtimetype_class, count, error);
    if (!arr)
        return nullptr;
    VornObject **array = vorn_handle_new(&arr->object, nullptr);
    // Held in a handle because the classes loaded after a failure may allocate and so start a
    // collection.
    VornObject **first_failure = vorn_handle_new(nullptr, nullptr);
    for (uint32_t i = 0; i < count; i++) {
        // A record for this row alone keeps a load failure out of error, so the loop can go on.
        VornError load_error;
        error_init(&load_error);
        VornClass *klass = vorn_class_get_checked(image, (VORN_TABLE_TYPEDEF << 24) | (i + 2), &load_error);
        if (!klass) {
            VornObject *exc = vorn_error_convert_to_exception(&load_error);
            if (!*first_failure)
                *first_failure = exc;
            continue;
        }
        VornObject *type = vorn_type_get_object_checked(m_class_get_byval_arg(klass), error);
        if (!type)
            return nullptr;
        vorn_reflection_array_set(array, i, type);
    }
    if (*first_failure) {
        vorn_error_set_exception_instance(error, *first_failure);
        return nullptr;
    }
    return array;
}

VornObject **ves_icall_System_Reflection_RuntimeAssembly_GetManifestModuleInternal(VornObject **assembly,
                                                                                  VornError *error)
{
    VornAssembly *a = vorn_reflection_assembly_get_assembly(assembly);
    return vorn_module_get_object_handle(a->image, error);
}

VornObject *ves_icall_System_Reflection_RuntimeModule_InternalGetTypes_raw(VornImage *image)
{
    return VornIcallRaw<ves_icall_System_Reflection_RuntimeModule_InternalGetTypes>::call(image);
}

VornObject *ves_icall_System_Reflection_RuntimeAssembly_GetManifestModuleInternal_raw(VornObject **assembly)
{
    return VornIcallRaw<ves_icall_System_Reflection_RuntimeAssembly_GetManifestModuleInternal>::call(assembly);
}
