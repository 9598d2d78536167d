// Types, methods and callers of assemblies (see icall-assembly-types.h).
#include "icall/reflection/icall-assembly-types.h"

#include <cstring>
#include <vector>

#include "eglib/glib.h"
#include "eglib/gstr.h"
#include "icall/reflection/icall-module-info.h"
#include "icall/registry/icall-wrappers.h"
#include "reflection/reflection-objects.h"
#include "icall/reflection/reflection-support.h"
#include "reflection/reflection-type-lookup.h"
#include "reflection/reflection-type-name.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly-name.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/image/image.h"
#include "metadata/class/loader.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-services.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/debug/method-stack-walk.h"
#include "vm/exceptions/error-exception.h"
#include "vm/exceptions/exception.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object.h"
#include "vm/objects/string.h"

namespace {

// Tested on the flags of ExportedType rows. Counting and resolving forwarders must use the same
// test, as the count fixes the array sizes.
constexpr uint32_t kForwarderFlag = 0x00200000;
constexpr uint32_t kFileContainsNoMetadata = 1;
// An array and not a plain literal, because InternalGetType recognises this refusal by its
// address.
constexpr const char kParseFailure[] = "failed to parse the type";
constexpr const char kStackWalksUnsupported[] = "Stack walks are not supported on this platform.";

VornAssembly *assembly_of(VornObject **assembly) { return vorn_reflection_assembly_get_assembly(assembly); }

// Returns the array behind a handle, or null when it could not be allocated.
VornObject **new_array(VornClass *eclass, uintptr_t length, VornError *error)
{
    VornArray *arr = vorn_array_new_checked(eclass, length, error);
    return arr ? vorn_handle_new(&arr->object, nullptr) : nullptr;
}

VornArray *array_of(VornObject **handle) { return reinterpret_cast<VornArray *>(*handle); }
uintptr_t length_of(VornObject **handle) { return vorn_array_length_internal(array_of(handle)); }
VornObject *element(VornObject **array, uintptr_t i)
{
    return *reinterpret_cast<VornObject **>(vorn_array_addr_with_size(array_of(array), sizeof(void *), i));
}

// A new array of the class of `first` holding the elements of first, then of second.
VornObject **concat(VornClass *eclass, VornObject **first, VornObject **second, VornError *error)
{
    // The element class is the one passed in, not one read from first. With lengths 2 and 3, the
    // elements of second land at positions 2 to 4.
    VornObject **both = new_array(eclass, length_of(first) + length_of(second), error);
    if (!both)
        return nullptr;
    uintptr_t n = length_of(first);
    for (uintptr_t i = 0; i < n; i++)
        vorn_reflection_array_set(both, i, element(first, i));
    for (uintptr_t i = 0; i < length_of(second); i++)
        vorn_reflection_array_set(both, n + i, element(second, i));
    return both;
}

// Fails the call with a ReflectionTypeLoadException over the type list and its exceptions.
void set_type_load_failure(VornObject **types, VornObject **exceptions, VornError *error)
{
    VornArray *t = array_of(types), *e = array_of(exceptions);
    // When the exception object itself cannot be made, the call has been given the same error
    // record, so nothing is added here.
    VornObject **exc = vorn_get_exception_reflection_type_load_checked(&t, &e, error);
    if (exc)
        vorn_error_set_exception_handle(error, exc);
}

// ---- type by name ----

// The type the parsed name designates in the assembly (or the given module's image).
VornType *find_named_type(VornAssembly *assembly, VornImage *module_image, VornTypeNameParse *info, bool ignore_case,
                          VornError *error)
{
    // A given module narrows the search to its image; otherwise the assembly's main image is used.
    VornImage *image = module_image ? module_image : assembly->image;
    bool type_resolve = false;
    return vorn_reflection_get_type_checked(vorn_alc_get_default(), image, image, info, ignore_case, false,
                                            &type_resolve, error);
}

// ---- exported and forwarded types ----

// Clears every listed type whose class carries a load failure and makes its failure exception;
// the exceptions made, in list order.
std::vector<VornObject **> clear_failed_types(VornObject **types)
{
    std::vector<VornObject **> failures;
    for (uintptr_t i = 0; i < length_of(types); i++) {
        VornObject *type = element(types, i);
        // Slots that are already null have no class to ask. Their exceptions come from the
        // recorded list instead.
        if (!type)
            continue;
        VornObject **handle = vorn_handle_new(type, nullptr);
        VornClass *klass = vorn_reflection_class_of(handle);
        if (!vorn_class_has_failure(klass))
            continue;
        // The slot is emptied because the array goes into the final exception, where a type that
        // did not load appears as null.
        vorn_reflection_array_set(types, i, nullptr);
        // A fresh record for each class keeps its failure out of the caller's error, so the loop
        // can go on and collect them all.
        VornError failure;
        error_init(&failure);
        vorn_error_set_for_class_failure(&failure, klass);
        failures.push_back(vorn_handle_new(vorn_error_convert_to_exception(&failure), nullptr));
    }
    return failures;
}

// Finds the types that were already missing when the list was built. A list can thus fail even
// though clear_failed_types found nothing to clear.
bool has_null_slot(VornObject **types)
{
    for (uintptr_t i = 0; i < length_of(types); i++)
        if (!element(types, i))
            return true;
    return false;
}

// The exceptions of a failed exported-type list: those of the cleared classes, then the recorded
// ones.
VornObject **exported_type_exceptions(const std::vector<VornObject **> &cleared, VornObject **recorded,
                                      VornError *error)
{
    uintptr_t count = cleared.size();
    // Null entries are not counted, so the result has no gaps: one cleared class and a recorded
    // list of null, X, null make an array of two.
    for (uintptr_t i = 0; i < length_of(recorded); i++)
        count += element(recorded, i) != nullptr;
    VornObject **all = new_array(vorn_defaults.exception_class, count, error);
    if (!all)
        return nullptr;
    uintptr_t at = 0;
    for (VornObject **exc : cleared)
        vorn_reflection_array_set(all, at++, *exc);
    for (uintptr_t i = 0; i < length_of(recorded); i++) {
        if (VornObject *exc = element(recorded, i)) {
            // Both passes skip the same null entries; the assertion stops a mismatch before it can
            // write past the array.
            g_assertf(at < count, "%s", "i < length");
            vorn_reflection_array_set(all, at++, exc);
        }
    }
    return all;
}

// The exported types of the assembly's modules with metadata, appended to types and exceptions.
bool append_module_exports(VornAssembly *assembly, VornObject **types, VornObject **exceptions, VornError *error)
{
    VornImage *image = assembly->image;
    const VornTableInfo *files = &image->tables[VORN_TABLE_FILE];
    for (uint32_t i = 0; i < table_info_get_rows(files); i++) {
        if (vorn_metadata_decode_row_col(files, static_cast<int>(i), VORN_FILE_FLAGS) & kFileContainsNoMetadata)
            continue;
        // The loader numbers files from 1. A null module without an error is passed over, while
        // one with an error ends the whole call.
        VornImage *module = vorn_assembly_load_module_checked(assembly, i + 1, error);
        if (!module) {
            if (!is_ok(error))
                return false;
            continue;
        }
        // Each module gets an exceptions handle of its own, so the lists gathered so far are not
        // overwritten.
        VornObject **more_exceptions = vorn_handle_new(nullptr, nullptr);
        VornObject **more = vorn_module_get_types(module, more_exceptions, true, error);
        if (!more)
            return false;
        // Both joined arrays are made before either handle is changed, so a failed allocation
        // cannot leave the type list grown without its exceptions.
        VornObject **joined = concat(vorn_defaults.runtimetype_class, types, more, error);
        VornObject **joined_exc = joined ? concat(vorn_defaults.exception_class, exceptions, more_exceptions, error)
                                         : nullptr;
        if (!joined_exc)
            return false;
        *types = *joined;
        *exceptions = *joined_exc;
    }
    return true;
}

// The type or exception of one forwarder row of the image: the class of that namespace and name
// in the referenced assembly.
void resolve_forwarder(VornImage *image, const uint32_t *cols, uintptr_t position, VornObject **types,
                       VornObject **exceptions, VornError *error)
{
    uint32_t impl = cols[VORN_EXPORTEDTYPE_IMPLEMENTATION];
    uint32_t index = impl >> VORN_IMPLEMENTATION_BITS;
    uint32_t refs = table_info_get_rows(&image->tables[VORN_TABLE_ASSEMBLYREF]);
    VornAssembly *target = nullptr;
    // The row number is checked before it is used as index - 1. A forwarder that points to
    // something other than an AssemblyRef row leaves target null and is reported as a bad image.
    if ((impl & ((1u << VORN_IMPLEMENTATION_BITS) - 1)) == VORN_IMPLEMENTATION_ASSEMBLYREF && index >= 1 &&
        index <= refs) {
        vorn_assembly_load_reference(image, static_cast<int>(index - 1));
        target = image->references ? image->references[index - 1] : nullptr;
    }
    if (!target || target == REFERENCE_MISSING) {
        vorn_reflection_array_set(exceptions, position, vorn_get_exception_bad_image_format("Invalid image"));
        return;
    }
    const char *name_space = vorn_metadata_string_heap(image, cols[VORN_EXPORTEDTYPE_NAMESPACE]);
    const char *name = vorn_metadata_string_heap(image, cols[VORN_EXPORTEDTYPE_NAME]);
    // A local record keeps a failed lookup from ending the whole listing: it becomes the exception
    // of this one position, and the following rows are still resolved.
    VornError lookup;
    error_init(&lookup);
    VornClass *klass = vorn_class_from_name_checked(target->image, name_space, name, &lookup);
    // The lookup may find nothing without saying why, so a type-load error is made here. The name
    // is "Ns.Name", or just "Name" when the namespace is empty.
    if (!klass && is_ok(&lookup))
        vorn_error_set_type_load_name(&lookup, vorneg_g_strdup_printf("%s%s%s", name_space, *name_space ? "." : "", name),
                                      vorneg_strdup(target->aname.name ? target->aname.name : ""),
                                      "Could not resolve type '%s' forwarded to assembly '%s'", name,
                                      target->aname.name ? target->aname.name : "");
    if (!klass) {
        vorn_reflection_array_set(exceptions, position, vorn_error_convert_to_exception(&lookup));
        return;
    }
    // This uses the caller's error record, whose failure stops the loop over the rows.
    VornObject *type = vorn_type_get_object_checked(m_class_get_byval_arg(klass), error);
    if (type)
        vorn_reflection_array_set(types, position, type);
}

// ---- stack walks ----

bool is_core_system_or_reflection(VornMethod *m)
{
    if (m_class_get_image(m->klass) != vorn_defaults.corlib)
        return false;
    const char *ns = m_class_get_name_space(m->klass);
    // Whole names are compared, so a core library method in, say, System.IO is not passed over.
    return !strcmp(ns, "System") || !strcmp(ns, "System.Reflection");
}

// Frames that are not managed, or that belong to generated wrappers, are no answer to any of the
// three searches.
bool skipped_frame(VornMethod *m, bool managed) { return !managed || m->wrapper_type != VORN_WRAPPER_NONE; }

// The slot may start with a method to pass over: meeting it clears the slot.
bool get_caller_no_system_or_reflection(VornMethod *m, int32_t, int32_t, bool managed, void *data)
{
    auto *slot = static_cast<VornMethod **>(data);
    if (skipped_frame(m, managed))
        return false;
    if (m == *slot) {
        *slot = nullptr;
        return false;
    }
    // A slot that is still set here holds the method to pass over, so frames met before that
    // method are ignored.
    if (is_core_system_or_reflection(m) || *slot)
        return false;
    *slot = m;
    return true;
}

bool get_executing(VornMethod *m, int32_t, int32_t, bool managed, void *data)
{
    // Any class in a namespace named System.Reflection is skipped, whatever its image. The caller
    // search below skips only those of the core library.
    if (skipped_frame(m, managed) || !strcmp(m_class_get_name_space(m->klass), "System.Reflection"))
        return false;
    *static_cast<VornMethod **>(data) = m;
    return true;
}

// State of the second walk of GetCallingAssembly. While seed is set, the executing method has not
// been met yet; caller is the answer, kept apart from seed so that the two cannot be confused.
struct CallerSearch {
    VornMethod *seed;
    VornMethod *caller;
};

bool get_caller_no_reflection(VornMethod *m, int32_t, int32_t, bool managed, void *data)
{
    auto *search = static_cast<CallerSearch *>(data);
    if (skipped_frame(m, managed))
        return false;
    // Clearing the seed here makes only later frames count. For the frames A, A, B with seed A,
    // the first A clears it and the second A is the caller, so a method that calls itself is its
    // own caller.
    if (m == search->seed) {
        search->seed = nullptr;
        return false;
    }
    if (m_class_get_image(m->klass) == vorn_defaults.corlib &&
        !strcmp(m_class_get_name_space(m->klass), "System.Reflection"))
        return false;
    // Still on the near side of the executing method.
    if (search->seed)
        return false;
    search->caller = m;
    return true;
}

// Answers with the assembly of the image that defines the method's class.
VornObject **assembly_object_of(VornMethod *m, VornError *error)
{
    return vorn_assembly_get_object_handle(m_class_get_image(m->klass)->assembly, error);
}

} // namespace

// Parses the name, looks the type up, and then decides between a result, an error and a plain
// null. Without throw_on_error, a name that does not parse, names an assembly or matches no type
// gives null. A null name and errors raised by the lookup are reported in either case.
VornObject **ves_icall_System_Reflection_Assembly_InternalGetType(VornObject **assembly, VornObject **module,
                                                                  VornObject **name, bool throw_on_error,
                                                                  bool ignore_case, VornError *error)
{
    if (!*name) {
        vorn_error_set_argument_null(error, "name", "%s", "");
        return nullptr;
    }
    char *text = vorn_string_to_utf8_checked_internal(reinterpret_cast<VornString *>(*name), error);
    if (!text)
        return nullptr;
    // The parser gets its own copy, and text stays as it was given for the type-load error below.
    // The copy is freed only after the parse result that was made from it.
    char *copy = vorneg_strdup(text);
    VornTypeNameParse info;
    memset(&info, 0, sizeof info);
    const char *refusal = nullptr;
    VornType *type = nullptr;
    if (!vorn_reflection_parse_type_checked(copy, &info, error)) {
        // The parser's own error is discarded and the record made usable again, because whether a
        // bad name is an error at all depends on throw_on_error.
        vorn_error_cleanup(error);
        error_init(error);
        refusal = kParseFailure;
    } else if (info.assembly.name) {
        refusal = "Type names passed to Assembly.GetType() must not specify an assembly.";
    } else {
        VornImage *module_image = module && *module ? vorn_reflection_module_get_image(module) : nullptr;
        type = find_named_type(assembly_of(assembly), module_image, &info, ignore_case, error);
    }
    vorn_reflection_free_type_info(&info);
    vorneg_g_free(copy);
    VornObject **result = nullptr;
    if (refusal) {
        // The comparison is between pointers: a name that does not parse is blamed on a parameter,
        // a name with an assembly part is not.
        if (throw_on_error)
            vorn_error_set_argument(error, refusal == kParseFailure ? "typeName@0" : nullptr, refusal);
    } else if (type && throw_on_error && type->type == VORN_TYPE_CLASS &&
               vorn_class_has_failure(vorn_class_from_vorn_type(type))) {
        // Reached only for a plain class type with throw_on_error set. In the other cases a type
        // whose class failed to load is still returned as an object.
        vorn_error_set_for_class_failure(error, vorn_class_from_vorn_type(type));
    } else if (type) {
        result = vorn_type_get_object_handle(type, error);
    } else if (is_ok(error) && throw_on_error) {
        // The lookup found nothing and gave no reason. The error receives freshly made copies of
        // the type and assembly names, since text is freed below.
        vorn_error_set_type_load_name(error, vorneg_strdup(text),
                                      vorn_stringify_assembly_name(&assembly_of(assembly)->aname), "%s", "");
    }
    vorneg_g_free(text);
    return result;
}

// Collects the types of the main image and of the File modules, then returns them only if all of
// them loaded. Otherwise the call fails with one exception that carries the partial list and the
// reasons, and *res is not written.
void ves_icall_System_Reflection_RuntimeAssembly_GetExportedTypes(VornObject **assembly, VornObject **res,
                                                                 VornError *error)
{
    VornAssembly *a = assembly_of(assembly);
    VornObject **exceptions = vorn_handle_new(nullptr, nullptr);
    VornObject **types = vorn_module_get_types(a->image, exceptions, true, error);
    if (!types || !append_module_exports(a, types, exceptions, error))
        return;
    // Clearing comes first: it turns classes with a load failure into null slots and keeps their
    // exceptions, which are then placed ahead of the recorded ones.
    std::vector<VornObject **> cleared = clear_failed_types(types);
    if (cleared.empty() && !has_null_slot(types)) {
        *res = *types;
        return;
    }
    VornObject **all = exported_type_exceptions(cleared, exceptions, error);
    if (all)
        set_type_load_failure(types, all, error);
}

// Works in two passes over the ExportedType rows: the first counts the forwarders to size the two
// parallel arrays, the second resolves each one. *res is set only when every forwarder resolved.
void ves_icall_System_Reflection_RuntimeAssembly_GetTopLevelForwardedTypes(VornObject **assembly, VornObject **res,
                                                                          VornError *error)
{
    VornAssembly *a = assembly_of(assembly);
    g_assertf(!a->dynamic, "%s", "!assembly_is_dynamic (assembly)");
    VornImage *image = a->image;
    const VornTableInfo *table = &image->tables[VORN_TABLE_EXPORTEDTYPE];
    uint32_t rows = table_info_get_rows(table);
    uintptr_t count = 0;
    for (uint32_t i = 0; i < rows; i++)
        count += (vorn_metadata_decode_row_col(table, static_cast<int>(i), VORN_EXPORTEDTYPE_FLAGS) & kForwarderFlag) != 0;
    VornObject **types = new_array(vorn_defaults.runtimetype_class, count, error);
    VornObject **exceptions = types ? new_array(vorn_defaults.exception_class, count, error) : nullptr;
    if (!exceptions)
        return;
    uintptr_t at = 0;
    for (uint32_t i = 0; i < rows && is_ok(error); i++) {
        uint32_t cols[VORN_EXPORTEDTYPE_SIZE];
        vorn_metadata_decode_row(table, static_cast<int>(i), cols, VORN_EXPORTEDTYPE_SIZE);
        // The position advances for forwarders only. If rows 0 and 2 of three are forwarders, they
        // fill positions 0 and 1.
        if (cols[VORN_EXPORTEDTYPE_FLAGS] & kForwarderFlag)
            resolve_forwarder(image, cols, at++, types, exceptions, error);
    }
    if (!is_ok(error))
        return;
    for (uintptr_t i = 0; i < count; i++) {
        // One failure is enough to fail the call. Both arrays are passed whole, so each position
        // holds either its type or its exception.
        if (element(exceptions, i)) {
            set_type_load_failure(types, exceptions, error);
            return;
        }
    }
    *res = *types;
}

VornObject **ves_icall_System_Reflection_RuntimeAssembly_GetEntryPoint(VornObject **assembly, VornError *error)
{
    VornImage *image = assembly_of(assembly)->image;
    // An image without image_info is treated like one without an entry point: the result is null,
    // with no error.
    uint32_t token = image->image_info ? vorn_image_get_entry_point(image) : 0;
    if (!token)
        return nullptr;
    VornMethod *method = vorn_get_method_checked(image, token, nullptr, nullptr, error);
    return method ? vorn_method_get_object_handle(method, method->klass, error) : nullptr;
}

// The slot starts null, so no method is passed over by identity and the first frame that fits
// wins. Null means that no frame did.
VornAssembly *vorn_reflection_calling_assembly(void)
{
    VornMethod *found = nullptr;
    vorn_stack_walk_no_il(get_caller_no_system_or_reflection, &found);
    return found ? m_class_get_image(found->klass)->assembly : nullptr;
}

// The argument is ignored; the answer comes from walking the stack.
VornObject **ves_icall_System_Reflection_Assembly_GetExecutingAssembly(void *, VornError *error)
{
    VornAssembly *assembly = vorn_reflection_calling_assembly();
    // Only frames of the core library's own namespaces: no method whose assembly could answer.
    if (!assembly) {
        vorn_error_set_not_supported(error, "%s", kStackWalksUnsupported);
        return nullptr;
    }
    return vorn_assembly_get_object_handle(assembly, error);
}

// Two walks are needed: the first finds the executing method, the second starts again from the top
// and looks for the next suitable frame beyond it. For the frames System.Reflection, A, B, the
// first yields A and the second B.
VornObject **ves_icall_System_Reflection_Assembly_GetCallingAssembly(VornError *error)
{
    VornMethod *executing = nullptr;
    vorn_stack_walk_no_il(get_executing, &executing);
    CallerSearch search = {executing, nullptr};
    vorn_stack_walk_no_il(get_caller_no_reflection, &search);
    // With nothing suitable beyond the executing method, as when it is the outermost managed
    // frame, that method answers for itself.
    VornMethod *m = search.caller ? search.caller : executing;
    if (!m) {
        vorn_error_set_not_supported(error, "%s", kStackWalksUnsupported);
        return nullptr;
    }
    return assembly_object_of(m, error);
}

// ---- wrappers ----

VornObject *ves_icall_System_Reflection_Assembly_InternalGetType_raw(VornObject **assembly, VornObject **module,
                                                                     VornObject **name, bool throw_on_error,
                                                                     bool ignore_case)
{
    return VornIcallRaw<ves_icall_System_Reflection_Assembly_InternalGetType>::call(assembly, module, name,
                                                                                   throw_on_error, ignore_case);
}

void ves_icall_System_Reflection_RuntimeAssembly_GetExportedTypes_raw(VornObject **assembly, VornObject **res)
{
    VornIcallRaw<ves_icall_System_Reflection_RuntimeAssembly_GetExportedTypes>::call(assembly, res);
}

void ves_icall_System_Reflection_RuntimeAssembly_GetTopLevelForwardedTypes_raw(VornObject **assembly,
                                                                              VornObject **res)
{
    VornIcallRaw<ves_icall_System_Reflection_RuntimeAssembly_GetTopLevelForwardedTypes>::call(assembly, res);
}

VornObject *ves_icall_System_Reflection_RuntimeAssembly_GetEntryPoint_raw(VornObject **assembly)
{
    // The body returns null both for an assembly without an entry point and on failure; only the
    // error record tells them apart.
    return VornIcallRaw<ves_icall_System_Reflection_RuntimeAssembly_GetEntryPoint>::call(assembly);
}

VornObject *ves_icall_System_Reflection_Assembly_GetExecutingAssembly_raw(void *stack_mark)
{
    // The mark is handed on only to match the body's signature, which leaves that parameter
    // unnamed.
    return VornIcallRaw<ves_icall_System_Reflection_Assembly_GetExecutingAssembly>::call(stack_mark);
}

VornObject *ves_icall_System_Reflection_Assembly_GetCallingAssembly_raw(void)
{
    return VornIcallRaw<ves_icall_System_Reflection_Assembly_GetCallingAssembly>::call();
}
