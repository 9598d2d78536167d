// Assembly descriptions, resources, references and modules (see icall-assembly-info.h).
#include "icall/reflection/icall-assembly-info.h"

#include <atomic>
#include <cstring>

#include "eglib/glib.h"
#include "eglib/gptrarray.h"
#include "eglib/gstr.h"
#include "icall/registry/icall-wrappers.h"
#include "reflection/reflection-objects.h"
#include "icall/reflection/reflection-support.h"
#include "metadata/assembly/assembly-name.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-internals.h"
#include "metadata/debug/debug-info.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-services.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/image/metadata-update.h"
#include "vm/exceptions/error-exception.h"
#include "metadata/errors/exception-errors.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object.h"
#include "vm/domain/runtime-shutdown.h"
#include "vm/objects/string.h"
#include "vm/threads/threads.h"

namespace {

// Stored in the hash_alg of every name record that InternalGetReferencedAssemblies lists, whatever
// the decoded row held there.
constexpr uint32_t kSha1HashAlgorithm = 0x8004;
// Tested on File rows. In the module list it selects a module object made from the row instead of
// a loaded image, and in resource information it leaves the embedded bit off.
constexpr uint32_t kFileContainsNoMetadata = 1;
// A resource found through AssemblyRef rows never leads further than this many assemblies: a
// reference cycle among bad images ends as "not found".
constexpr int kMaxResourceReferenceDepth = 32;

VornAssembly *assembly_of(VornObject **assembly) { return vorn_reflection_assembly_get_assembly(assembly); }

// Writes *res only once the string exists, so a failed allocation leaves the caller's slot as it
// was.
bool set_out_string(VornObject **res, const char *text, VornError *error)
{
    VornObject **str = vorn_string_new_handle(text, error);
    if (!str)
        return false;
    *res = *str;
    return true;
}

char *code_base(VornAssembly *assembly)
{
    const char *filename = assembly->image->filename;
    if (!filename)
        return nullptr;
    if (filename[0] == '/')
        return vorneg_g_strconcat("file://", filename, nullptr);
    // A null base directory has to become an empty string: the argument list ends at the first
    // null, so passing it through would cut off the slash and the file name.
    return vorneg_g_strconcat("file://", assembly->basedir ? assembly->basedir : "", "/", filename, nullptr);
}

// The row of the image's first ManifestResource named name (0-based), or -1.
int find_resource_row(VornImage *image, const char *name)
{
    const VornTableInfo *table = &image->tables[VORN_TABLE_MANIFESTRESOURCE];
    for (uint32_t i = 0; i < table_info_get_rows(table); i++) {
        uint32_t index = vorn_metadata_decode_row_col(table, static_cast<int>(i), VORN_MANIFESTRESOURCE_NAME);
        if (!strcmp(vorn_metadata_string_heap(image, index), name))
            return static_cast<int>(i);
    }
    return -1;
}

// The name a managed string holds as UTF-8 (caller frees); null with the error set.
char *utf8_of(VornObject **str, VornError *error)
{
    return vorn_string_to_utf8_checked_internal(reinterpret_cast<VornString *>(*str), error);
}

// Goes through the handle at each use, so callers keep no raw pointer to the object across calls
// that may allocate.
VornManifestResourceInfo *info_object(VornObject **info) { return reinterpret_cast<VornManifestResourceInfo *>(*info); }

// Declared ahead because it and resource_info_in_reference call each other, one level of depth per
// assembly followed.
bool resource_info_in(VornAssembly *assembly, const char *name, VornObject **info, int depth, VornError *error);

// The resource lives in the assembly named by AssemblyRef row `index` (1-based): the referenced
// assembly is recorded and searched in its turn.
bool resource_info_in_reference(VornImage *image, uint32_t index, const char *name, VornObject **info, int depth,
                                VornError *error)
{
    // Index 0 must be refused before the subtraction below, where it would wrap to the largest
    // uint32_t. With three AssemblyRef rows, only 1 to 3 pass.
    if (index == 0 || index > table_info_get_rows(&image->tables[VORN_TABLE_ASSEMBLYREF])) {
        vorn_error_set_bad_image(error, image, "manifest resource '%s' names assembly reference %u of %u", name,
                                 index, table_info_get_rows(&image->tables[VORN_TABLE_ASSEMBLYREF]));
        return false;
    }
    vorn_assembly_load_reference(image, static_cast<int>(index - 1));
    // After the load attempt the slot may be null or hold the REFERENCE_MISSING marker. The marker
    // is not null and is no assembly, so both have to be tested before the pointer is used.
    VornAssembly *referenced = image->references ? image->references[index - 1] : nullptr;
    if (!referenced || referenced == REFERENCE_MISSING) {
        vorn_error_set_file_not_found(error, nullptr, "Assembly %d referenced from assembly %s not found ",
                                      static_cast<int>(index - 1), image->name);
        return false;
    }
    VornObject **object = vorn_assembly_get_object_handle(referenced, error);
    if (!object)
        return false;
    // Recorded before the search goes deeper. If A refers to B and B refers to C, the call for B
    // overwrites the field, and it ends up naming C, the assembly that holds the resource.
    vorn_reflection_set_ref(info, offsetof(VornManifestResourceInfo, assembly), *object);
    // False without an error means that the referenced assembly has no such resource. The info
    // object may already carry an assembly by then, so its fields count only when the whole search
    // returns true.
    if (!resource_info_in(referenced, name, info, depth + 1, error))
        return false;
    // Must come after the recursive call, because the branches that end the search assign location
    // outright and would wipe the bit. A resource in the manifest file of the referenced assembly
    // has 1 | 4 = 5 there and 7 here.
    info_object(info)->location |= VORN_RESOURCE_CONTAINED_IN_ANOTHER_ASSEMBLY;
    return true;
}

// The resource lives in File row `index` (1-based) of the image.
bool resource_info_in_file(VornImage *image, uint32_t index, const char *name, VornObject **info, VornError *error)
{
    const VornTableInfo *files = &image->tables[VORN_TABLE_FILE];
    // The implementation value comes from the image, so its row number is checked before index - 1
    // is decoded.
    if (index == 0 || index > table_info_get_rows(files)) {
        vorn_error_set_bad_image(error, image, "manifest resource '%s' names file %u of %u", name, index,
                                 table_info_get_rows(files));
        return false;
    }
    uint32_t cols[VORN_FILE_SIZE];
    vorn_metadata_decode_row(files, static_cast<int>(index - 1), cols, VORN_FILE_SIZE);
    if (!vorn_reflection_set_string(info, offsetof(VornManifestResourceInfo, filename),
                                    vorn_metadata_string_heap(image, cols[VORN_FILE_NAME]), error))
        return false;
    // Plain assignment: this ends the search in this assembly, and only the callers that crossed
    // an assembly reference add their bit afterwards.
    info_object(info)->location = (cols[VORN_FILE_FLAGS] & kFileContainsNoMetadata) ? 0 : VORN_RESOURCE_EMBEDDED;
    return true;
}

// Finds the row by name and follows its implementation column to the manifest's own file, a File
// row or another assembly. False with a clean error record means "not found"; false with the error
// set means a bad image, a missing assembly or a failed allocation. Callers must keep the two
// apart.
bool resource_info_in(VornAssembly *assembly, const char *name, VornObject **info, int depth, VornError *error)
{
    VornImage *image = assembly->image;
    // Depths 0 to 31 are searched. At 32 the row is taken as absent, which unwinds a cycle of
    // references as an ordinary "not found".
    int row = depth < kMaxResourceReferenceDepth ? find_resource_row(image, name) : -1;
    if (row < 0)
        return false;
    uint32_t impl = vorn_metadata_decode_row_col(&image->tables[VORN_TABLE_MANIFESTRESOURCE], row,
                                                 VORN_MANIFESTRESOURCE_IMPLEMENTATION);
    // Zero is no row reference at all: the bytes lie in the file that holds the manifest, giving
    // location 1 | 4 = 5.
    if (impl == 0) {
        info_object(info)->location = VORN_RESOURCE_EMBEDDED | VORN_RESOURCE_CONTAINED_IN_MANIFEST_FILE;
        return true;
    }
    // The low bits say which table is meant and the rest is a 1-based row number. With two tag
    // bits, the value 9 (binary 1001) splits into row 2 and tag 1.
    uint32_t index = impl >> VORN_IMPLEMENTATION_BITS;
    switch (impl & ((1u << VORN_IMPLEMENTATION_BITS) - 1)) {
    case VORN_IMPLEMENTATION_FILE:
        return resource_info_in_file(image, index, name, info, error);
    case VORN_IMPLEMENTATION_ASSEMBLYREF:
        return resource_info_in_reference(image, index, name, info, depth, error);
    default:
        vorn_error_set_bad_image(error, image, "manifest resource '%s' has an implementation of kind %u", name,
                                 impl & ((1u << VORN_IMPLEMENTATION_BITS) - 1));
        return false;
    }
}

// The image holding the resource data of row `row`: the assembly's own, or a File row's with
// metadata; null when the row points elsewhere or the file does not load.
VornImage *resource_image(VornImage *image, int row)
{
    uint32_t impl = vorn_metadata_decode_row_col(&image->tables[VORN_TABLE_MANIFESTRESOURCE], row,
                                                 VORN_MANIFESTRESOURCE_IMPLEMENTATION);
    // The same zero convention as in resource_info_in: the data is in the image that holds the
    // row.
    if (impl == 0)
        return image;
    // References to other assemblies are not followed here, so GetManifestResourceInternal answers
    // null for such a resource, although the information query does follow them.
    if ((impl & ((1u << VORN_IMPLEMENTATION_BITS) - 1)) != VORN_IMPLEMENTATION_FILE)
        return nullptr;
    // The load uses an error record of its own, which is then dropped: a file that fails to load
    // shows up as a null image and not as a failure of the whole call.
    VornError load_error;
    error_init(&load_error);
    VornImage *file = vorn_image_load_file_for_image_checked(image, impl >> VORN_IMPLEMENTATION_BITS, &load_error);
    vorn_error_cleanup(&load_error);
    return file;
}

} // namespace

// Text is built on the heap only for the code base and the full name, and is freed after the
// managed string is made. The other two kinds pass the image's own string, with "" in place of
// null.
void ves_icall_System_Reflection_RuntimeAssembly_GetInfo(VornObject **assembly, VornObject **res, int32_t kind,
                                                        VornError *error)
{
    VornAssembly *a = assembly_of(assembly);
    switch (kind) {
    case VORN_ASSEMBLY_INFO_LOCATION:
        set_out_string(res, a->image->filename ? a->image->filename : "", error);
        return;
    case VORN_ASSEMBLY_INFO_CODEBASE: {
        char *text = code_base(a);
        // Without a file name there is no code base: *res stays untouched and no error is set,
        // whereas the location query answers "" in that case.
        if (text)
            set_out_string(res, text, error);
        vorneg_g_free(text);
        return;
    }
    case VORN_ASSEMBLY_INFO_FULLNAME: {
        char *text = vorn_stringify_assembly_name(&a->aname);
        set_out_string(res, text, error);
        vorneg_g_free(text);
        return;
    }
    case VORN_ASSEMBLY_INFO_IMAGE_RUNTIME_VERSION:
        set_out_string(res, a->image->version ? a->image->version : "", error);
        return;
    default:
        // Only kinds 1 to 4 exist; another value is a fault in the caller and stops at this
        // assertion.
        g_assert_not_reached();
    }
}

// Lists the names in row order. *res is set only after every slot is filled, so a string that
// cannot be made leaves it as it was. An image without resources yields an empty array, not null.
void ves_icall_System_Reflection_RuntimeAssembly_GetManifestResourceNames(VornObject **assembly, VornObject **res,
                                                                         VornError *error)
{
    VornImage *image = assembly_of(assembly)->image;
    const VornTableInfo *table = &image->tables[VORN_TABLE_MANIFESTRESOURCE];
    uint32_t rows = table_info_get_rows(table);
    VornArray *arr = vorn_array_new_checked(vorn_defaults.string_class, rows, error);
    if (!arr)
        return;
    // The array goes behind a handle before the loop, since each round allocates a string; from
    // here on it is reached only through that handle.
    VornObject **names = vorn_handle_new(&arr->object, nullptr);
    for (uint32_t i = 0; i < rows; i++) {
        uint32_t index = vorn_metadata_decode_row_col(table, static_cast<int>(i), VORN_MANIFESTRESOURCE_NAME);
        VornObject **name = vorn_string_new_handle(vorn_metadata_string_heap(image, index), error);
        if (!name)
            return;
        vorn_reflection_array_set(names, i, *name);
    }
    *res = *names;
}

// Goes from name to manifest row, from row to the image holding the data, and from there to the
// bytes. An unknown name, a resource in another assembly and a file that does not load all give
// null without an error. *size and *module are written only on success.
void *ves_icall_System_Reflection_RuntimeAssembly_GetManifestResourceInternal(VornObject **assembly, VornObject **name,
                                                                              int32_t *size, VornObject **module,
                                                                              VornError *error)
{
    VornImage *image = assembly_of(assembly)->image;
    char *text = utf8_of(name, error);
    if (!text)
        return nullptr;
    int row = find_resource_row(image, text);
    vorneg_g_free(text);
    VornImage *holder = row >= 0 ? resource_image(image, row) : nullptr;
    if (!holder)
        return nullptr;
    VornObject **module_object = vorn_module_get_object_handle(holder, error);
    if (!module_object)
        return nullptr;
    // The offset is read from the manifest row of the queried image, while the bytes are taken
    // from holder, which may be a different file.
    uint32_t offset = vorn_metadata_decode_row_col(&image->tables[VORN_TABLE_MANIFESTRESOURCE], row,
                                                   VORN_MANIFESTRESOURCE_OFFSET);
    uint32_t length = 0;
    const char *data = vorn_image_get_resource(holder, offset, &length);
    // The length is reported as a signed 32-bit count, so a longer resource is refused here,
    // before either output is written.
    if (!data || length > INT32_MAX)
        return nullptr;
    *module = *module_object;
    *size = static_cast<int32_t>(length);
    // No copy is made here: the caller gets the very pointer the image lookup returned and must
    // not free it.
    return const_cast<char *>(data);
}

bool get_manifest_resource_info_internal(VornObject **assembly, VornObject **name, VornObject **info,
                                         VornError *error)
{
    char *text = utf8_of(name, error);
    if (!text)
        return false;
    // The search starts at depth 0 with the caller's info object, which is filled in place.
    bool found = resource_info_in(assembly_of(assembly), text, info, 0, error);
    vorneg_g_free(text);
    return found && is_ok(error);
}

// Builds one zeroed heap record per AssemblyRef row. The list is returned even when a row fails to
// decode: it then holds the rows before that one, and the error is set.
void *ves_icall_System_Reflection_Assembly_InternalGetReferencedAssemblies(VornObject **assembly, VornError *error)
{
    VornImage *image = assembly_of(assembly)->image;
    uint32_t rows = table_info_get_rows(&image->tables[VORN_TABLE_ASSEMBLYREF]);
    GPtrArray *result = vorneg_g_ptr_array_new();
    for (uint32_t i = 0; i < rows; i++) {
        auto *aname = static_cast<VornAssemblyName *>(vorneg_malloc0(sizeof(VornAssemblyName)));
        if (!vorn_assembly_get_assemblyref_checked(image, static_cast<int>(i), aname, error)) {
            // Only the record that failed is freed; it was not yet in the list, and the earlier
            // ones stay there for the caller to release.
            vorneg_g_free(aname);
            break;
        }
        aname->hash_alg = kSha1HashAlgorithm;
        // The decoded name and culture are replaced by heap copies, so that the record owns its
        // strings and FreeAssemblyName can release them.
        aname->name = vorneg_strdup(aname->name);
        aname->culture = vorneg_strdup(aname->culture);
        // The hash is dropped rather than copied, so the record keeps no pointer to bytes it does
        // not own.
        aname->hash_value = nullptr;
        aname->hash_len = 0;
        // Decoding a reference is expected to leave the full public key unset; a record that has
        // one stops the process here.
        g_assertf(aname->public_key == nullptr, "%s", "aname->public_key == NULL");
        vorneg_g_ptr_array_add(result, aname);
    }
    return result;
}

// The order is the manifest module, then the image's loaded modules, then one entry per File row.
// *res is written last, so an error part way leaves it unset by this call.
void ves_icall_System_Reflection_RuntimeAssembly_GetModulesInternal(VornObject **assembly, VornObject **res,
                                                                   VornError *error)
{
    static std::atomic<VornClass *> module_class;
    VornAssembly *a = assembly_of(assembly);
    VornImage *image = a->image;
    g_assertf(image != nullptr, "%s", "image != NULL");
    g_assertf(!a->dynamic, "%s", "!assembly_is_dynamic (assembly)");
    uint32_t loaded = 0;
    // Counts just the slots the second loop will fill, with the same null test; the two must stay
    // in step or the array size is wrong. With two of three slots loaded and one File row, the
    // array has 1 + 2 + 1 = 4 elements.
    for (uint32_t i = 0; image->modules && i < image->module_count; i++)
        loaded += image->modules[i] != nullptr;
    uint32_t files = table_info_get_rows(&image->tables[VORN_TABLE_FILE]);
    VornArray *arr = vorn_array_new_checked(
        vorn_reflection_corlib_class(module_class, "System.Reflection", "Module"), 1 + loaded + files, error);
    if (!arr)
        return;
    VornObject **modules = vorn_handle_new(&arr->object, nullptr);
    uint32_t at = 0;
    VornObject **main = vorn_module_get_object_handle(image, error);
    if (!main)
        return;
    vorn_reflection_array_set(modules, at++, *main);
    for (uint32_t i = 0; image->modules && i < image->module_count; i++) {
        if (!image->modules[i])
            continue;
        VornObject **module = vorn_module_get_object_handle(image->modules[i], error);
        if (!module)
            return;
        vorn_reflection_array_set(modules, at++, *module);
    }
    for (uint32_t i = 0; i < files; i++) {
        uint32_t cols[VORN_FILE_SIZE];
        vorn_metadata_decode_row(&image->tables[VORN_TABLE_FILE], static_cast<int>(i), cols, VORN_FILE_SIZE);
        VornObject **module = nullptr;
        // A row without metadata has no image to load, so its module object is made from the row
        // itself. That call takes the row number from 0, while the image loader below takes it
        // from 1.
        if (cols[VORN_FILE_FLAGS] & kFileContainsNoMetadata) {
            module = vorn_module_file_get_object_handle(image, static_cast<int>(i), error);
        } else {
            VornImage *file = vorn_image_load_file_for_image_checked(image, i + 1, error);
            // The loader may return null without setting an error. One is set here so that the
            // early return below reaches the caller as a missing file.
            if (!file && is_ok(error))
                vorn_error_set_simple_file_not_found(error, vorn_metadata_string_heap(image, cols[VORN_FILE_NAME]));
            module = file ? vorn_module_get_object_handle(file, error) : nullptr;
        }
        if (!module)
            return;
        vorn_reflection_array_set(modules, at++, *module);
    }
    *res = *modules;
}

VornObject **ves_icall_System_Reflection_RuntimeAssembly_GetManifestModuleInternal(VornObject **assembly,
                                                                                  VornError *error)
{
    return vorn_module_get_object_handle(assembly_of(assembly)->image, error);
}

// Having no entry assembly is a normal outcome: the result is null and no error is set.
VornObject **ves_icall_System_Reflection_Assembly_GetEntryAssemblyNative(VornError *error)
{
    VornAssembly *entry = vorn_runtime_get_entry_assembly();
    return entry ? vorn_assembly_get_object_handle(entry, error) : nullptr;
}

// Points into the assembly itself, so the record lives only as long as the assembly does and must
// not be passed to FreeAssemblyName with free_struct set.
VornAssemblyName *ves_icall_System_Reflection_AssemblyName_GetNativeName(VornAssembly *assembly)
{
    return &assembly->aname;
}

// With free_struct false only what the record holds is released, for a struct whose memory belongs
// to someone else. The records from InternalGetReferencedAssemblies are heap blocks and need it
// true.
void ves_icall_System_Reflection_AssemblyName_FreeAssemblyName(VornAssemblyName *aname, bool free_struct)
{
    vorn_assembly_name_free_internal(aname);
    if (free_struct)
        vorneg_g_free(aname);
}

int32_t ves_icall_AssemblyExtensions_ApplyUpdateEnabled(bool just_component_check)
{
    if (!vorn_metadata_update_available())
        return 0;
    // A caller asking only about the component gets 1 as soon as it is available; otherwise
    // updates must also be enabled.
    return just_component_check || vorn_metadata_update_enabled(nullptr);
}

// A direct call without an error parameter: it keeps its own record and turns it into a pending
// exception at the end. A negative metadata length is an assertion failure, while negative IL and
// debug lengths are taken as 0.
void ves_icall_AssemblyExtensions_ApplyUpdate(VornAssembly *assm, const uint8_t *dmeta_bytes, int32_t dmeta_len,
                                              const uint8_t *dil_bytes, int32_t dil_len, const uint8_t *dpdb_bytes,
                                              int32_t dpdb_len)
{
    g_assertf(assm, "%s", "assm");
    g_assertf(dmeta_len >= 0, "%s", "dmeta_len >= 0");
    VornImage *image_base = assm->image;
    g_assertf(image_base, "%s", "image_base");
    VornError error;
    error_init(&error);
    // An attached debugger rules out the update before the image is touched.
    if (vorn_is_debugger_attached())
        vorn_error_set_not_supported(&error, "%s",
                                     "Cannot use System.Reflection.Metadata.MetadataUpdater.ApplyChanges while debugger is attached");
    else
        vorn_image_load_enc_delta(image_base, dmeta_bytes, static_cast<uint32_t>(dmeta_len), dil_bytes,
                                  static_cast<uint32_t>(dil_len < 0 ? 0 : dil_len), dpdb_bytes,
                                  static_cast<uint32_t>(dpdb_len < 0 ? 0 : dpdb_len), &error);
    vorn_error_set_pending_exception(&error);
}

// ---- wrappers ----

void ves_icall_System_Reflection_RuntimeAssembly_GetInfo_raw(VornObject **assembly, VornObject **res, int32_t kind)
{
    // The wrappers name the body as a template argument and pass every argument but the error
    // record, which the body takes last.
    VornIcallRaw<ves_icall_System_Reflection_RuntimeAssembly_GetInfo>::call(assembly, res, kind);
}

void ves_icall_System_Reflection_RuntimeAssembly_GetManifestResourceNames_raw(VornObject **assembly, VornObject **res)
{
    VornIcallRaw<ves_icall_System_Reflection_RuntimeAssembly_GetManifestResourceNames>::call(assembly, res);
}

void *ves_icall_System_Reflection_RuntimeAssembly_GetManifestResourceInternal_raw(VornObject **assembly,
                                                                                  VornObject **name, int32_t *size,
                                                                                  VornObject **module)
{
    return VornIcallRaw<ves_icall_System_Reflection_RuntimeAssembly_GetManifestResourceInternal>::call(
        assembly, name, size, module);
}

bool get_manifest_resource_info_internal_raw(VornObject **assembly, VornObject **name, VornObject **info)
{
    return VornIcallRaw<get_manifest_resource_info_internal>::call(assembly, name, info);
}

void *ves_icall_System_Reflection_Assembly_InternalGetReferencedAssemblies_raw(VornObject **assembly)
{
    return VornIcallRaw<ves_icall_System_Reflection_Assembly_InternalGetReferencedAssemblies>::call(assembly);
}

void ves_icall_System_Reflection_RuntimeAssembly_GetModulesInternal_raw(VornObject **assembly, VornObject **res)
{
    VornIcallRaw<ves_icall_System_Reflection_RuntimeAssembly_GetModulesInternal>::call(assembly, res);
}

VornObject *ves_icall_System_Reflection_RuntimeAssembly_GetManifestModuleInternal_raw(VornObject **assembly)
{
    // The body returns a handle, and the wrapper returns the object itself.
    return VornIcallRaw<ves_icall_System_Reflection_RuntimeAssembly_GetManifestModuleInternal>::call(assembly);
}

VornObject *ves_icall_System_Reflection_Assembly_GetEntryAssemblyNative_raw(void)
{
    return VornIcallRaw<ves_icall_System_Reflection_Assembly_GetEntryAssemblyNative>::call();
}
