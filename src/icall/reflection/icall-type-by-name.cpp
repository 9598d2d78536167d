// Caller lookup and "internal_from_name" (see icall-type-by-name.h). The type name is parsed in
// a private copy, because the parser cuts the text it is given; the copy and the parse record
// die together at the end of the call.
#include "icall/reflection/icall-type-by-name.h"

#include <cstring>

#include "eglib/glib.h"
#include "icall/registry/icall-wrappers.h"
#include "reflection/reflection-objects.h"
#include "reflection/reflection-type-lookup.h"
#include "reflection/reflection-type-name.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly-name.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/image/image.h"
#include "metadata/debug/method-stack-walk.h"

namespace {

// Both tests must hold, and the namespace must match exactly. A core-library class in
// System.Collections still counts as a caller, and so does a user class that declares itself in a
// namespace called System, because its image is not corlib.
bool is_core_library_plumbing(VornClass *klass)
{
    const char *name_space = m_class_get_name_space(klass);
    return m_class_get_image(klass) == vorn_defaults.corlib &&
           (strcmp(name_space, "System.Reflection") == 0 || strcmp(name_space, "System") == 0);
}

VornImage *image_of(VornMethod *method) { return method ? m_class_get_image(method->klass) : nullptr; }

// The image of the calling user code: the innermost managed frame, or, when that is the core
// library's (the managed type lookup by name), the first frame the caller walk accepts.
VornImage *calling_image(void)
{
    VornMethod *method = vorn_method_get_last_managed();
    // The slot is cleared before the walk starts. If it still held the corlib method, the callback
    // would treat that as the method to pass over and would decline frames until it met it.
    if (!method || image_of(method) == vorn_defaults.corlib) {
        method = nullptr;
        vorn_stack_walk_no_il(get_caller_no_system_or_reflection, &method);
    }
    return image_of(method);
}

VornAssembly *load_named_assembly(VornTypeNameParse *info, VornAssemblyLoadContext *alc, VornAssembly *caller)
{
    VornAssemblyByNameRequest req;
    vorn_assembly_request_prepare_byname(&req, alc);
    // The caller is recorded as the requesting assembly. The status is not passed on, so find_type
    // sees a failed load only as a null assembly.
    req.requesting_assembly = caller;
    VornImageOpenStatus status;
    return vorn_assembly_request_byname(&info->assembly, &req, &status);
}

// The assembly a failed lookup names: the name's own assembly part, else the caller's.
char *assembly_name_of_failure(VornTypeNameParse *info, VornAssembly *caller)
{
    if (info->assembly.name)
        return vorn_stringify_assembly_name(&info->assembly);
    if (caller)
        return vorn_stringify_assembly_name(&caller->aname);
    return vorneg_strdup("");
}

// Namespace "A.B" with name "C" gives "A.B.C". An empty namespace gives the bare name, so no
// leading dot appears.
char *type_name_of_failure(VornTypeNameParse *info)
{
    if (*info->name_space)
        return vorneg_g_strdup_printf("%s.%s", info->name_space, info->name);
    return vorneg_strdup(info->name);
}

struct NameLookup {
    VornAssemblyLoadContext *alc;
    // Stays the caller's image through all attempts while the image being searched changes; null
    // when there is no caller.
    VornImage *root;
    VornTypeNameParse *info;
    bool ignore_case;
    // Lookups receive the address of this flag, so they can change it. find_type reads it again
    // before its last attempt.
    bool type_resolve;
};

VornType *look_up(NameLookup *lookup, VornImage *image, VornError *error)
{
    return vorn_reflection_get_type_checked(lookup->alc, lookup->root, image, lookup->info, lookup->ignore_case, true,
                                            &lookup->type_resolve, error);
}

// The caller, the assembly to search, the core-library retry and
// the retry that may raise the type-resolve event. Null when nothing resolves or on error.
VornType *find_type(VornTypeNameParse *info, bool ignore_case, VornAssembly **caller_out, VornError *error)
{
    NameLookup lookup = {vorn_alc_get_default(), nullptr, info, ignore_case, false};
    VornImage *caller_image = calling_image();
    VornAssembly *caller = caller_image ? caller_image->assembly : nullptr;
    *caller_out = caller;
    if (caller) {
        lookup.type_resolve = true;
        lookup.root = caller->image;
    } else {
        g_warning("%s:%d:", __FILE__, __LINE__);
    }
    // A name with an assembly part is searched in that assembly alone. If the load fails, assembly
    // is null and all three lookups below are skipped, so the result is null with no error set
    // here. A bare name starts in the caller's own image.
    VornAssembly *assembly = info->assembly.name ? load_named_assembly(info, lookup.alc, caller) : caller;
    VornType *type = nullptr;
    if (assembly) {
        type = look_up(&lookup, assembly->image, error);
        if (!is_ok(error))
            return nullptr;
    }
    if (!type && !info->assembly.name) {
        // Reached for a bare name that the caller's image did not have, or when there is no caller
        // at all. The root image is still the caller's.
        type = look_up(&lookup, nullptr, error);
        if (!is_ok(error))
            return nullptr;
    }
    // Skipped if an earlier lookup cleared the flag through its pointer. Without a caller the flag
    // starts out false.
    if (assembly && !type && lookup.type_resolve) {
        lookup.type_resolve = false;
        type = look_up(&lookup, assembly->image, error);
    }
    return type;
}

} // namespace

bool get_caller_no_system_or_reflection(VornMethod *method, int32_t, int32_t, bool managed, void *data)
{
    auto **dest = static_cast<VornMethod **>(data);
    if (!managed || !method || method->wrapper_type != VORN_WRAPPER_NONE)
        return false;
    // Supports a preset slot: frames are declined until the preset method is met, which empties
    // the slot, and the next qualifying frame is then taken. With M preset and the stack M, N, the
    // walk stops at N.
    if (method == *dest) {
        *dest = nullptr;
        return false;
    }
    if (is_core_library_plumbing(method->klass) || *dest)
        return false;
    *dest = method;
    return true;
}

VornAssembly *vorn_runtime_get_caller_from_stack_mark(void *)
{
    VornMethod *caller = nullptr;
    vorn_stack_walk_no_il(get_caller_no_system_or_reflection, &caller);
    VornImage *image = image_of(caller);
    return image ? image->assembly : nullptr;
}

void ves_icall_System_RuntimeTypeHandle_internal_from_name(char *name, void *, VornObject **res, bool throw_on_error,
                                                           bool ignore_case, VornError *error)
{
    if (!name) {
        if (throw_on_error)
            vorn_error_set_argument_null(error, "typeName", "%s", "");
        return;
    }
    char *copy = vorneg_strdup(name);
    VornTypeNameParse info;
    if (vorn_reflection_parse_type_checked(copy, &info, error)) {
        VornAssembly *caller = nullptr;
        VornType *type = find_type(&info, ignore_case, &caller, error);
        // After a successful parse the out slot is always written, with null when nothing
        // resolved. A null name or a failed parse leaves it as the caller set it.
        VornObject **object = type && is_ok(error) ? vorn_type_get_object_handle(type, error) : nullptr;
        *res = object ? *object : nullptr;
        // Only raised when no earlier step reported an error, so a more specific failure is not
        // replaced. Both strings are built from the parse record and must be made before it is
        // freed below.
        if (throw_on_error && is_ok(error) && !type)
            vorn_error_set_type_load_name(error, type_name_of_failure(&info), assembly_name_of_failure(&info, caller),
                                          "%s", "");
    }
    vorn_reflection_free_type_info(&info);
    vorneg_g_free(copy);
    // Drops whatever the parse or lookup recorded and leaves a fresh record, so the caller sees a
    // plain null and no exception.
    if (!throw_on_error) {
        vorn_error_cleanup(error);
        error_init(error);
    }
}

void ves_icall_System_RuntimeTypeHandle_internal_from_name_raw(char *name, void *stack_mark, VornObject **res,
                                                               bool throw_on_error, bool ignore_case)
{
    VornIcallRaw<ves_icall_System_RuntimeTypeHandle_internal_from_name>::call(name, stack_mark, res, throw_on_error,
                                                                              ignore_case);
}
