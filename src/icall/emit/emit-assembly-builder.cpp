// Dynamic assemblies and modules (see emit-assembly-builder.h). Names, versions and key tokens
// come from user code: every piece is converted with its error checked, and a version with
// fewer pieces than four reads the missing ones as 0.
#include "icall/emit/emit-assembly-builder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eglib/glib.h"
#include "icall/emit/emit-dynamic-image.h"
#include "icall/emit/emit-layouts.h"
#include "icall/registry/icall-wrappers.h"
#include "metadata/assembly/assembly-hooks.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly-name.h"
#include "metadata/assembly/assembly-services.h"
#include "metadata/assembly/assembly.h"
#include "metadata/attrs/custom-attrs.h"
#include "metadata/class/loader.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "reflection/custom-attrs-objects.h"
#include "reflection/reflection-cache.h"
#include "vm/tables/gc-handles-public.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object.h"
#include "vm/objects/string.h"

namespace {

// Eight bytes print as sixteen hexadecimal digits, so a full token text takes 17 characters with
// its terminator.
constexpr uint32_t PUBLIC_KEY_TOKEN_BYTES = 8;
// Module name of the image that create_assembly makes; images made for module builders take their
// name from the builder's fqname instead.
constexpr const char PLACEHOLDER_MODULE_NAME[] = "RefEmit_YouForgotToDefineAModule";

// Reads through the handle on each call, so the result is the object the handle refers to at that
// moment.
VornReflectionAssemblyBuilder *assembly_builder(VornObject **handle)
{
    return reinterpret_cast<VornReflectionAssemblyBuilder *>(*handle);
}

VornReflectionModuleBuilder *module_builder(VornObject **handle)
{
    return reinterpret_cast<VornReflectionModuleBuilder *>(*handle);
}

// The UTF-8 text of a managed string, an empty copy for null; null with the error set.
char *utf8_or_empty(VornString *s, VornError *error)
{
    // Null gives a heap copy of the empty text instead of a literal, so callers can free every
    // result alike and a null result means that the conversion failed.
    return s ? vorn_string_to_utf8_checked_internal(s, error) : vorneg_strdup("");
}

// The cache construct that hands back the builder itself.
VornObject **builder_itself(VornClass *, void *, void *user_data, VornError *)
{
    // The user data is the builder handle that register_in_cache passed in, so no new reflection
    // object is made for the item.
    return static_cast<VornObject **>(user_data);
}

// Ties a native assembly or image to its existing builder, so that a later cache lookup for the
// item can find that builder. The error is local and cleaned up here, which leaves the callers'
// error untouched.
void register_in_cache(void *item, VornObject **builder)
{
    VornError error;
    error_init(&error);
    check_or_construct_handle(vorn_alc_get_default()->memory_manager, true, nullptr, item, builder, &error,
                              builder_itself);
    vorn_error_cleanup(&error);
}

// Fills the assembly name in place and answers false as soon as a string fails to convert. It
// relies on the record being zeroed: a builder without a version keeps 0 for all four numbers, and
// one without a key token keeps an empty token text.
bool fill_name(VornReflectionAssemblyBuilder *ab, VornEmittedAssembly *assembly, VornError *error)
{
    VornAssemblyName *aname = &assembly->assembly.aname;
    aname->culture = utf8_or_empty(ab->culture, error);
    if (!aname->culture)
        return false;
    if (ab->version) {
        char *version = vorn_string_to_utf8_checked_internal(ab->version, error);
        if (!version)
            return false;
        vorn_emit_parse_version(version, aname);
        vorneg_g_free(version);
    }
    if (ab->public_key_token && ab->public_key_token->max_length)
        vorn_emit_public_key_token_text(ab->public_key_token->vector,
                                        static_cast<uint32_t>(ab->public_key_token->max_length),
                                        aname->public_key_token);
    aname->name = ab->name ? vorn_string_to_utf8_checked_internal(ab->name, error) : vorneg_strdup("");
    return aname->name != nullptr;
}

// Builds the native assembly in a fixed order: record, name, placeholder image, then publication.
// The caller must keep the builder pinned, since ab is a raw pointer used across calls that may
// allocate.
void create_assembly(VornObject **builder, VornError *error)
{
    VornReflectionAssemblyBuilder *ab = assembly_builder(builder);
    VornAssemblyLoadContext *alc = vorn_alc_get_default();
    auto *assembly = static_cast<VornEmittedAssembly *>(vorneg_g_calloc(1, sizeof(VornEmittedAssembly)));
    VornAssembly *base = &assembly->assembly;
    ab->dynamic_assembly = base;
    // Raised while the record has neither name nor image; the matching loaded event comes after
    // both are set and the assembly is registered.
    vorn_profiler_raise_assembly_loading(base);
    base->ref_count = 1;
    base->dynamic = 1;
    ab->assembly.assembly = base;
    base->basedir = nullptr;
    if (!fill_name(assembly_builder(builder), assembly, error))
        return;
    // The image keeps its own copy of the builder's name, which the assembly name then shares.
    char *builder_name = const_cast<char *>(base->aname.name);
    VornDynamicImage *image = vorn_dynamic_image_create(base, vorneg_strdup(builder_name),
                                                        vorneg_strdup(PLACEHOLDER_MODULE_NAME));
    // Marks the placeholder; vorn_image_module_basic_init leaves this flag alone on the images it
    // makes.
    image->initial_image = 1;
    image->image.alc = alc;
    // The name is switched to the image's copy before the converted text is freed, so the assembly
    // name does not point at released memory.
    base->aname.name = image->image.name;
    vorneg_g_free(builder_name);
    base->image = &image->image;
    // Publication starts here, after the name and image are complete, so code that finds the
    // assembly through the load context can use both. The load hook runs last, when the builder is
    // already in the cache.
    vorn_alc_add_assembly(alc, base);
    register_in_cache(base, builder);
    vorn_profiler_raise_assembly_loaded(base);
    vorn_assembly_invoke_load_hook_internal(alc, base);
}

// Under the loader lock, under which type lookups copy the list.
void append_module(VornImage *placeholder, VornImage *image)
{
    vorn_loader_lock();
    uint32_t count = placeholder->module_count;
    // The list grows by replacement. With two modules, a three-slot array is allocated, the two
    // pointers are copied, the new image goes to index 2 and the count becomes 3. For the first
    // module there is nothing to copy.
    auto **modules = static_cast<VornImage **>(vorneg_g_calloc(count + 1, sizeof(VornImage *)));
    if (count)
        memcpy(modules, placeholder->modules, count * sizeof(VornImage *));
    modules[count] = image;
    // The list holds its own reference to the image.
    vorn_image_addref(image);
    VornImage **old = placeholder->modules;
    placeholder->modules = modules;
    placeholder->module_count = count + 1;
    // The old array is freed after the new one is in place and with the lock still held, so a
    // reader copying the list under that lock cannot be using it.
    vorneg_g_free(old);
    vorn_loader_unlock();
}

} // namespace

void vorn_emit_parse_version(const char *text, VornAssemblyName *aname)
{
    // At most four pieces are made, so the last keeps any remainder: "1.2.3.4.5" ends in "4.5",
    // which atoi reads as 4.
    char **parts = vorneg_g_strsplit(text, ".", 4);
    int32_t *numbers[] = {&aname->major, &aname->minor, &aname->build, &aname->revision};
    bool present = true;
    for (uint32_t i = 0; i < 4; i++) {
        // Once a piece is missing, present stays false and the array is not read again. For "1.2"
        // the terminator sits at index 2, so index 3, past the end, is not touched; build and
        // revision become 0.
        present = present && parts[i] != nullptr;
        *numbers[i] = present ? atoi(parts[i]) : 0;
    }
    vorneg_g_strfreev(parts);
}

// Bytes beyond the eighth are ignored. The output needs two characters per byte used plus one for
// the terminator, and a length of 0 leaves it unwritten.
void vorn_emit_public_key_token_text(const uint8_t *bytes, uint32_t length, char *out)
{
    uint32_t n = length < PUBLIC_KEY_TOKEN_BYTES ? length : PUBLIC_KEY_TOKEN_BYTES;
    // Each step writes two digits and a terminator, which the next step overwrites: bytes 0x0a and
    // 0xff give "0a", then "0aff".
    for (uint32_t i = 0; i < n; i++)
        snprintf(out + 2 * i, 3, "%02x", bytes[i]);
}

void ves_icall_AssemblyBuilder_basic_init(VornObject **assembly_builder_handle, VornError *error)
{
    if (!assembly_builder_handle || !*assembly_builder_handle) {
        vorn_error_set_argument_null(error, "assemblyBuilder", "%s", "The assembly builder is null");
        return;
    }
    // A builder that already has its native assembly is left as it is, which makes repeated calls
    // harmless.
    if (assembly_builder(assembly_builder_handle)->dynamic_assembly)
        return;
    // Pins the builder for the whole of create_assembly, and the pin is released whether or not
    // that succeeded, since failures come back through the error and not by a jump.
    VornGCHandle pin = vorn_gchandle_new(*assembly_builder_handle, true);
    create_assembly(assembly_builder_handle, error);
    vorn_gchandle_free(pin);
}

void ves_icall_AssemblyBuilder_basic_init_raw(VornObject **assembly_builder_handle)
{
    // The raw entry has no error parameter; the wrapper takes the checked function as its template
    // argument and supplies the error.
    VornIcallRaw<ves_icall_AssemblyBuilder_basic_init>::call(assembly_builder_handle);
}

// The handle must refer to a module builder, because nothing here tests it for null;
// ves_icall_ModuleBuilder_basic_init does that for managed callers.
bool vorn_image_module_basic_init(VornObject **module_builder_handle, VornError *error)
{
    VornReflectionModuleBuilder *mb = module_builder(module_builder_handle);
    if (mb->dynamic_image)
        return true;
    auto *ab = reinterpret_cast<VornReflectionAssemblyBuilder *>(mb->assemblyb);
    // The assembly builder's basic_init has to run first: the new image needs the native assembly
    // as its owner, and its placeholder image to be listed in.
    if (!ab || !ab->dynamic_assembly) {
        vorn_error_set_argument(error, "module", "The module builder belongs to no dynamic assembly");
        return false;
    }
    char *assembly_name = utf8_or_empty(ab->name, error);
    if (!assembly_name)
        return false;
    char *module_name = utf8_or_empty(mb->module.fqname, error);
    if (!module_name) {
        // The first name still belongs to this function here, so it is freed on this path. Once
        // both are passed to vorn_dynamic_image_create they are no longer freed here.
        vorneg_g_free(assembly_name);
        return false;
    }
    VornDynamicImage *image = vorn_dynamic_image_create(ab->dynamic_assembly, assembly_name, module_name);
    image->image.alc = vorn_alc_get_default();
    mb = module_builder(module_builder_handle);
    mb->module.image = &image->image;
    // This field is what the test at the top looks at, so from here on a second call returns true
    // without making another image.
    mb->dynamic_image = image;
    register_in_cache(&image->image, module_builder_handle);
    // The assembly keeps its placeholder as its main image; module images are added to the
    // placeholder's module list, where type lookups find them.
    append_module(ab->dynamic_assembly->image, &image->image);
    return true;
}

namespace {
void ves_icall_ModuleBuilder_basic_init(VornObject **module_builder_handle, VornError *error)
{
    if (!module_builder_handle || !*module_builder_handle) {
        vorn_error_set_argument_null(error, "module", "%s", "The module builder is null");
        return;
    }
    // The boolean result is dropped because a failure is already recorded in the error.
    vorn_image_module_basic_init(module_builder_handle, error);
}
} // namespace

void ves_icall_ModuleBuilder_basic_init_raw(VornObject **module_builder_handle)
{
    VornIcallRaw<ves_icall_ModuleBuilder_basic_init>::call(module_builder_handle);
}

// The assembly's attributes as native code reads them: a list built from the builder's attribute
// builders, stored for the assembly in its image. The list lives in the image's memory: a reader
// copies the stored list without the loader lock, so a list once stored is never freed before
// the image.
void ves_icall_AssemblyBuilder_UpdateNativeCustomAttributes(VornObject **assembly_builder_handle, VornError *error)
{
    error_init(error);
    if (!assembly_builder_handle || !*assembly_builder_handle) {
        vorn_error_set_argument_null(error, "assemblyBuilder", "%s", "The assembly builder is null");
        return;
    }
    VornAssembly *assembly = assembly_builder(assembly_builder_handle)->dynamic_assembly;
    if (!assembly) {
        vorn_error_set_argument(error, "assemblyBuilder", "The assembly builder has no dynamic assembly");
        return;
    }
    VornArray *cattrs = assembly_builder(assembly_builder_handle)->cattrs;
    // A builder without attributes is no error; nothing is stored for the assembly.
    if (!cattrs || !vorn_array_length_internal(cattrs))
        return;
    VornCustomAttrInfo *info = vorn_custom_attrs_from_builders(assembly->image, assembly->image, cattrs, false);
    // The list is built before the lock is taken, so the loader lock covers just the insertion,
    // keyed by the assembly within its own image.
    vorn_loader_lock();
    vorn_image_property_insert(assembly->image, assembly, VORN_PROP_DYNAMIC_CATTR, info);
    vorn_loader_unlock();
}

void ves_icall_AssemblyBuilder_UpdateNativeCustomAttributes_raw(VornObject **assembly_builder_handle)
{
    VornIcallRaw<ves_icall_AssemblyBuilder_UpdateNativeCustomAttributes>::call(assembly_builder_handle);
}
