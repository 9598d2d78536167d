// Load-context internal calls (see icall-load-context.h).
#include "icall/reflection/icall-load-context.h"

#include <atomic>

#include "eglib/glib.h"
#include "eglib/gptrarray.h"
#include "eglib/gstr.h"
#include "icall/reflection/icall-assembly-types.h"
#include "icall/registry/icall-wrappers.h"
#include "reflection/reflection-objects.h"
#include "icall/reflection/reflection-support.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly-name.h"
#include "metadata/assembly/assembly.h"
#include "metadata/debug/debug-info.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "sgen/api/sgen-vorn-gchandles.h"
#include "metadata/errors/exception-errors.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object.h"
#include "vm/objects/string.h"

namespace {

// Parameter name carried by both argument errors of InternalLoadFile: the one for a null path and
// the one for a path that is not absolute.
constexpr const char kAssemblyFile[] = "assemblyFile";

// A null assembly becomes a null handle and error is left as it was, so callers can pass a failed
// load straight through and keep whatever the failure recorded.
VornObject **assembly_object(VornAssembly *assembly, VornError *error)
{
    return assembly ? vorn_assembly_get_object_handle(assembly, error) : nullptr;
}

// The caller owns the returned buffer and releases it with vorneg_g_free. Both callers rule out a
// null string object before coming here.
char *utf8_of(VornObject **str, VornError *error)
{
    return vorn_string_to_utf8_checked_internal(reinterpret_cast<VornString *>(*str), error);
}

// Opens the bytes as an image, attaches symbols if there are any, then asks the loader for an
// assembly built on that image. Symbols go in before the assembly request so that they are already
// in place while the assembly is loaded. Null comes back with a bad-image error.
VornAssembly *load_from_data(VornAssemblyLoadContext *alc, const void *data, int32_t length, const void *symbols,
                             int32_t symbols_length, VornError *error)
{
    VornImageOpenStatus status = VORN_IMAGE_OK;
    VornImage *image = nullptr;
    // Null data and a length of zero or less leave image null and end in the same error as bytes
    // that cannot be opened. The test also protects the cast below: a length of -1 would otherwise
    // become 4294967295.
    if (data && length > 0)
        image = vorn_image_open_from_data_internal(alc, static_cast<char *>(const_cast<void *>(data)),
                                                   static_cast<uint32_t>(length), true, &status, false, nullptr,
                                                   nullptr);
    if (!image) {
        // There is no file name to report, so the message identifies the image by the address of
        // its bytes.
        vorn_error_set_bad_image_by_name(error, "In memory assembly", "0x%p", data);
        return nullptr;
    }
    // Symbols are optional: a null pointer or a length of zero or less just skips them and the
    // load goes on.
    if (symbols && symbols_length > 0)
        vorn_debug_open_image_from_memory(image, static_cast<const uint8_t *>(symbols), symbols_length);
    VornAssemblyLoadRequest req;
    vorn_assembly_request_prepare_load(&req, alc);
    req.skip_loaded_search = 1;
    VornAssembly *assembly = vorn_assembly_request_load_from(image, "", &req, &status);
    // Runs before the null test so that the reference taken at opening is given up on success and
    // failure alike. Do not use image below this line.
    vorn_image_close(image);
    if (!assembly)
        vorn_error_set_bad_image_by_name(error, "In Memory assembly", "0x%p", data);
    return assembly;
}

} // namespace

// Binds a managed context to its native one and consumes the caller's GC handle in both branches:
// it is either freed here or kept by the new context, so the caller must not free it afterwards.
// The collectible flag is ignored.
VornAssemblyLoadContext *ves_icall_System_Runtime_Loader_AssemblyLoadContext_InternalInitializeNativeALC(
    intptr_t this_gchandle, const char *name, bool is_default, bool, VornError *)
{
    auto handle = static_cast<VornGCHandle>(this_gchandle);
    VornAssemblyLoadContext *alc;
    if (is_default) {
        alc = vorn_alc_get_default();
        // The default context already has a handle of its own, so that handle is pointed at the
        // managed object instead of being replaced. The target must be read before the passed
        // handle is freed on the next line.
        vorn_gchandle_set_target(alc->gchandle, vorn_gchandle_get_target_internal(handle));
        vorn_gchandle_free_internal(handle);
    } else {
        alc = vorn_alc_create();
        // A new context takes over the passed handle itself, which is why this branch does not
        // free it.
        alc->gchandle = handle;
    }
    vorn_alc_set_name(alc, name);
    return alc;
}

void ves_icall_System_Runtime_Loader_AssemblyLoadContext_PrepareForAssemblyLoadContextRelease(
    VornAssemblyLoadContext *, intptr_t, VornError *)
{
    // No context is collectible, so none is ever released.
}

// Returns the context's GC handle as an integer, not the native context's address.
intptr_t ves_icall_System_Runtime_Loader_AssemblyLoadContext_GetLoadContextForAssembly(VornObject **assembly,
                                                                                       VornError *)
{
    VornImage *image = vorn_reflection_assembly_get_assembly(assembly)->image;
    // An image without a context of its own counts as belonging to the default context.
    VornAssemblyLoadContext *alc = image->alc ? image->alc : vorn_alc_get_default();
    return static_cast<intptr_t>(alc->gchandle);
}

VornObject **ves_icall_System_Runtime_Loader_AssemblyLoadContext_InternalGetLoadedAssemblies(VornError *error)
{
    // Static so that the class lookup can keep its result between calls, and atomic because
    // several threads may arrive here together.
    static std::atomic<VornClass *> assembly_class;
    GPtrArray *assemblies = vorn_alc_get_all_loaded_assemblies();
    VornObject **result = nullptr;
    VornArray *arr = vorn_array_new_checked(
        vorn_reflection_corlib_class(assembly_class, "System.Reflection", "Assembly"), assemblies->len, error);
    if (arr) {
        // The array gets a handle before the loop because making assembly objects can allocate,
        // and a collection must still find the array.
        result = vorn_handle_new(&arr->object, nullptr);
        for (uint32_t i = 0; i < assemblies->len; i++) {
            VornObject **obj = vorn_assembly_get_object_handle(static_cast<VornAssembly *>(assemblies->pdata[i]), error);
            if (!obj) {
                // A partly filled array is not returned. Leaving by break rather than return lets
                // the list still be freed below.
                result = nullptr;
                break;
            }
            vorn_reflection_array_set(result, i, *obj);
        }
    }
    vorneg_g_ptr_array_free(assemblies, true);
    return result;
}

// The stack mark is ignored; the requesting assembly comes from vorn_reflection_calling_assembly
// instead.
VornObject **ves_icall_System_Runtime_Loader_AssemblyLoadContext_InternalLoadFile(VornAssemblyLoadContext *alc,
                                                                                 VornObject **path, void *,
                                                                                 VornError *error)
{
    VornAssembly *caller = vorn_reflection_calling_assembly();
    if (!*path) {
        vorn_error_set_argument_null(error, kAssemblyFile, "%s", "");
        return nullptr;
    }
    char *filename = utf8_of(path, error);
    if (!filename)
        return nullptr;
    VornAssembly *assembly = nullptr;
    // Only a leading slash counts as absolute: "/opt/a.dll" goes on to the loader, "lib/a.dll" is
    // refused. Both branches fall through to the shared free of filename.
    if (filename[0] != '/') {
        vorn_error_set_argument(error, kAssemblyFile, "Absolute path information is required.");
    } else {
        VornAssemblyOpenRequest req;
        vorn_assembly_request_prepare_open(&req, alc);
        // Only the default context lets the request search the loaded assemblies; for other
        // contexts that search is skipped.
        req.request.skip_loaded_search = !vorn_alc_is_default(alc);
        req.requesting_assembly = caller;
        VornImageOpenStatus status = VORN_IMAGE_OK;
        assembly = vorn_assembly_request_open(filename, &req, &status);
        // An invalid-image status means something was found but could not be used. Every other
        // failure, whatever its status, is reported as file not found.
        if (!assembly && status == VORN_IMAGE_IMAGE_INVALID)
            vorn_error_set_bad_image_by_name(error, filename, "Invalid Image: %s", filename);
        else if (!assembly)
            vorn_error_set_simple_file_not_found(error, filename);
    }
    // Freed only here because the open request and both error messages above still read it.
    vorneg_g_free(filename);
    return assembly_object(assembly, error);
}

VornObject **ves_icall_System_Runtime_Loader_AssemblyLoadContext_InternalLoadFromStream(
    VornAssemblyLoadContext *alc, const void *data, int32_t length, const void *symbols, int32_t symbols_length,
    VornError *error)
{
    return assembly_object(load_from_data(alc, data, length, symbols, symbols_length, error), error);
}

// Takes no error record, so it has no `_raw` wrapper among those below.
bool ves_icall_System_Reflection_LoaderAllocatorScout_Destroy(void *) { return false; }

// Sets no error of its own: a null name, a name that does not parse and an assembly the loader
// does not find all give null.
VornObject **ves_icall_System_Reflection_Assembly_InternalLoad(VornObject **name, void *,
                                                               VornAssemblyLoadContext *alc, VornError *error)
{
    VornAssembly *caller = vorn_reflection_calling_assembly();
    // An explicit context wins, then the context of the calling assembly's image, then the default
    // one.
    if (!alc)
        alc = caller && caller->image->alc ? caller->image->alc : vorn_alc_get_default();
    VornAssemblyByNameRequest req;
    vorn_assembly_request_prepare_byname(&req, alc);
    req.requesting_assembly = caller;
    char *text = *name ? utf8_of(name, error) : nullptr;
    if (!text)
        return nullptr;
    VornAssemblyName aname{};
    VornAssembly *assembly = nullptr;
    if (vorn_assembly_name_parse(text, &aname)) {
        if (vorn_loader_get_strict_assembly_name_check()) {
            // The predicate data points at the local aname, so aname must stay alive and unfreed
            // until the request has returned.
            req.request.predicate = vorn_assembly_candidate_predicate_sn_same_name;
            req.request.predicate_data = &aname;
        }
        VornImageOpenStatus status = VORN_IMAGE_OK;
        assembly = vorn_assembly_request_byname(&aname, &req, &status);
        // Inside the branch because aname is released only after a successful parse, and after the
        // request that reads it.
        vorn_assembly_name_free_internal(&aname);
    }
    vorneg_g_free(text);
    return assembly_object(assembly, error);
}

// ---- wrappers ----

VornAssemblyLoadContext *ves_icall_System_Runtime_Loader_AssemblyLoadContext_InternalInitializeNativeALC_raw(
    intptr_t this_gchandle, const char *name, bool is_default, bool collectible)
{
    // VornIcallRaw supplies the error record that the body takes last, so a wrapper passes only
    // the managed arguments.
    return VornIcallRaw<ves_icall_System_Runtime_Loader_AssemblyLoadContext_InternalInitializeNativeALC>::call(
        this_gchandle, name, is_default, collectible);
}

void ves_icall_System_Runtime_Loader_AssemblyLoadContext_PrepareForAssemblyLoadContextRelease_raw(
    VornAssemblyLoadContext *alc, intptr_t strong_gchandle)
{
    VornIcallRaw<ves_icall_System_Runtime_Loader_AssemblyLoadContext_PrepareForAssemblyLoadContextRelease>::call(
        alc, strong_gchandle);
}

intptr_t ves_icall_System_Runtime_Loader_AssemblyLoadContext_GetLoadContextForAssembly_raw(VornObject **assembly)
{
    return VornIcallRaw<ves_icall_System_Runtime_Loader_AssemblyLoadContext_GetLoadContextForAssembly>::call(
        assembly);
}

VornObject *ves_icall_System_Runtime_Loader_AssemblyLoadContext_InternalGetLoadedAssemblies_raw(void)
{
    // The body returns a handle and the wrapper a plain object pointer; the conversion happens in
    // VornIcallRaw.
    return VornIcallRaw<ves_icall_System_Runtime_Loader_AssemblyLoadContext_InternalGetLoadedAssemblies>::call();
}

VornObject *ves_icall_System_Runtime_Loader_AssemblyLoadContext_InternalLoadFile_raw(VornAssemblyLoadContext *alc,
                                                                                    VornObject **path,
                                                                                    void *stack_mark)
{
    return VornIcallRaw<ves_icall_System_Runtime_Loader_AssemblyLoadContext_InternalLoadFile>::call(alc, path,
                                                                                                   stack_mark);
}

VornObject *ves_icall_System_Runtime_Loader_AssemblyLoadContext_InternalLoadFromStream_raw(
    VornAssemblyLoadContext *alc, const void *data, int32_t length, const void *symbols, int32_t symbols_length)
{
    return VornIcallRaw<ves_icall_System_Runtime_Loader_AssemblyLoadContext_InternalLoadFromStream>::call(
        alc, data, length, symbols, symbols_length);
}

VornObject *ves_icall_System_Reflection_Assembly_InternalLoad_raw(VornObject **name, void *stack_mark,
                                                                  VornAssemblyLoadContext *alc)
{
    return VornIcallRaw<ves_icall_System_Reflection_Assembly_InternalLoad>::call(name, stack_mark, alc);
}
