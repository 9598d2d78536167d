// Fuzz target of the custom attribute blob decoders. Input: one byte choosing an attribute
// constructor of the CattrFix fixture (see the table below), then the blob. The blob is decoded
// without managed objects, into the managed argument arrays, into the typed and named argument
// structures, and into an attribute object, the last three through the object-services double.
// The constructors chosen take only kinds the blob format carries, so every blob must decode or
// be refused with an error: nothing may crash, assert or read outside the blob. The core
// library and the fixture are found in their build directories.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "metadata/assembly-hooks.h"
#include "metadata/assembly-load-context.h"
#include "metadata/assembly.h"
#include "metadata/class-lookup.h"
#include "metadata/class-methods-slots.h"
#include "metadata/custom-attrs-blob.h"
#include "metadata/custom-attrs-managed-decode.h"
#include "metadata/custom-attrs-objects.h"
#include "metadata/image-storage.h"
#include "metadata/loader.h"
#include "support/object-services-double.h"
#include "support/runtime-core-double.h"
#include "utils/vorn-threads-coop.h"

namespace {

struct Constructor {
    const char *klass;
    int param_count;
};

const Constructor kConstructors[] = {
    {"NamedAttribute", 0}, {"NamedAttribute", 1}, {"DerivedAttribute", 0}, {"ObjectArgAttribute", 1},
    {"TypeArgAttribute", 1}, {"EnumArgAttribute", 1}, {"IntArrayAttribute", 1}, {"MixedAttribute", 5},
    {"ManyAttribute", 32},
};
constexpr size_t kConstructorCount = sizeof(kConstructors) / sizeof(kConstructors[0]);

VornImage *fixture;
VornMethod *ctors[kConstructorCount];
VornObject *assembly_object;

std::string directory_of(const char *path)
{
    std::string text = path;
    return text.substr(0, text.rfind('/'));
}

VornAssembly *open_path(VornAssemblyLoadContext *alc, const std::string &path)
{
    VornAssemblyOpenRequest req;
    vorn_assembly_request_prepare_open(&req, alc);
    VornImageOpenStatus status = VORN_IMAGE_OK;
    return vorn_assembly_request_open(path.c_str(), &req, &status);
}

void add_to_context(VornAssemblyLoadContext *alc, VornAssembly *assembly, void *, VornError *)
{
    vorn_alc_add_assembly(alc, assembly);
}

VornAssembly *search_context(VornAssemblyLoadContext *alc, VornAssembly *, VornAssemblyName *aname, bool postload,
                             void *, VornError *)
{
    return postload ? nullptr : vorn_alc_find_assembly(alc, aname);
}

VornAssembly *probe(VornAssemblyLoadContext *alc, VornAssemblyName *aname, char **, void *, VornError *)
{
    for (const char *file : {VORN_CORELIB_DLL, CATTR_FIXTURE_DLL}) {
        std::string path = directory_of(file) + "/" + aname->name + ".dll";
        if (access(path.c_str(), R_OK) == 0)
            if (VornAssembly *found = open_path(alc, path))
                return found;
    }
    return nullptr;
}

bool start()
{
    vorn_threads_suspend_policy_init();
    vorn_images_init();
    vorn_alcs_init();
    vorn_assemblies_init();
    vorn_loader_init();
    vorn_install_assembly_load_hook_v2(add_to_context, nullptr, false);
    vorn_install_assembly_search_hook_v2(search_context, nullptr, false, false);
    vorn_install_assembly_preload_hook_v2(probe, nullptr, true);
    VornAssembly *corlib = open_path(vorn_alc_get_default(), VORN_CORELIB_DLL);
    if (!corlib)
        return false;
    runtime_double::fill_defaults(corlib->image);
    VornAssembly *assembly = open_path(vorn_alc_get_default(), CATTR_FIXTURE_DLL);
    if (!assembly)
        return false;
    fixture = assembly->image;
    for (size_t i = 0; i < kConstructorCount; ++i) {
        VornClass *klass = vorn_class_load_from_name(fixture, "Cattr", kConstructors[i].klass);
        ctors[i] = klass ? vorn_class_get_method_from_name(klass, ".ctor", kConstructors[i].param_count) : nullptr;
        if (!ctors[i])
            return false;
    }
    // Objects kept across inputs are made before the first mark.
    VornError error;
    error_init(&error);
    assembly_object = *vorn_assembly_get_object_handle(assembly, &error);
    vorn_string_empty_handle();
    return is_ok(&error);
}

void clean(VornError *error)
{
    vorn_error_cleanup(error);
    error_init(error);
}

void decode_all(VornMethod *ctor, const uint8_t *blob, uint32_t len)
{
    VornError error;
    error_init(&error);
    vorn_reflection_free_custom_attr_data_args_noalloc(
        vorn_reflection_create_custom_attr_data_args_noalloc(fixture, ctor, blob, len, &error));
    clean(&error);

    VornArray *typed = nullptr, *named = nullptr;
    VornDecodedNamedArgInfo *info = nullptr;
    vorn_reflection_create_custom_attr_data_args(fixture, ctor, blob, len, &typed, &named, &info, &error);
    vorneg_g_free(info);
    clean(&error);

    VornObject **ctor_object = vorn_method_get_object_handle(ctor, nullptr, &error);
    VornObject *assembly_slot = assembly_object;
    ves_icall_System_Reflection_RuntimeCustomAttributeData_ResolveArgumentsInternal(
        ctor_object, &assembly_slot, reinterpret_cast<const char *>(blob), len, &typed, &named, &error);
    clean(&error);

    create_custom_attr(fixture, ctor, blob, len, &error);
    clean(&error);
}

} // namespace

// Images, classes and the double's records made during set-up live as long as the process.
extern "C" const char *__lsan_default_suppressions() { return "leak:start\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = start();
    if (!ready || size < 1 || size > 64 * 1024)
        return 0;
    VornMethod *ctor = ctors[data[0] % kConstructorCount];
    // The blob is copied so that reads past its end are caught by the sanitizer.
    std::vector<uint8_t> blob(data + 1, data + size);
    size_t mark = object_double::object_mark();
    VornHandleStackMark frame;
    vorn_stack_mark_record(nullptr, &frame);
    decode_all(ctor, blob.data(), static_cast<uint32_t>(blob.size()));
    vorn_stack_mark_pop(nullptr, &frame);
    object_double::release_objects(mark);
    object_double::reset();
    return 0;
}
