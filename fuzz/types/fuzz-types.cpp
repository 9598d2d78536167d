// Fuzz target of the type system: the input is a whole image. It is opened from memory as an
// assembly of the default load context (references probe the core library's directory), then
// every TypeDef is loaded and laid out, every field's type resolved and every method's
// signature read. Every step must end in a class, a recorded class failure or an error record;
// nothing may crash, assert or read outside the image. Images stay open (classes made from them
// may be cached in shared memory managers), so each input gets a name of its own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "eglib/glib.h"
#include "metadata/assembly-hooks.h"
#include "metadata/assembly-load-context.h"
#include "metadata/assembly.h"
#include "metadata/class-layout.h"
#include "metadata/class-lookup.h"
#include "metadata/class-members-query.h"
#include "metadata/class-members.h"
#include "metadata/image-storage.h"
#include "metadata/loader.h"
#include "metadata/metadata-tables.h"
#include "metadata/metadata-types.h"
#include "metadata/method-sig-body.h"
#include "support/runtime-core-double.h"
#include "utils/vorn-logger.h"
#include "utils/vorn-threads-coop.h"

namespace {

std::string corlib_dir;

void add_to_context(VornAssemblyLoadContext *alc, VornAssembly *assembly, void *, VornError *)
{
    vorn_alc_add_assembly(alc, assembly);
}

VornAssembly *find_in_context(VornAssemblyLoadContext *alc, VornAssembly *, VornAssemblyName *aname, bool postload,
                              void *, VornError *)
{
    return postload ? nullptr : vorn_alc_find_assembly(alc, aname);
}

VornAssembly *open_path(VornAssemblyLoadContext *alc, const std::string &path)
{
    VornAssemblyOpenRequest req;
    vorn_assembly_request_prepare_open(&req, alc);
    return vorn_assembly_request_open(path.c_str(), &req, nullptr);
}

VornAssembly *probe_corlib_dir(VornAssemblyLoadContext *alc, VornAssemblyName *aname, char **, void *, VornError *)
{
    std::string path = corlib_dir + "/" + aname->name + ".dll";
    return access(path.c_str(), R_OK) == 0 ? open_path(alc, path) : nullptr;
}

bool setup(void)
{
    vorn_trace_init();
    vorn_metadata_init();
    vorn_threads_suspend_policy_init();
    vorn_images_init();
    vorn_alcs_init();
    vorn_assemblies_init();
    vorn_loader_init();
    vorn_install_assembly_load_hook_v2(add_to_context, nullptr, false);
    vorn_install_assembly_search_hook_v2(find_in_context, nullptr, false, false);
    vorn_install_assembly_preload_hook_v2(probe_corlib_dir, nullptr, true);
#ifdef VORN_CORELIB_DLL
    std::string corlib_path = VORN_CORELIB_DLL;
    corlib_dir = corlib_path.substr(0, corlib_path.rfind('/'));
    if (VornAssembly *corlib = open_path(vorn_alc_get_default(), corlib_path))
        runtime_double::fill_defaults(vorn_assembly_get_image_internal(corlib));
#endif
    return true;
}

void exercise_class(VornClass *klass)
{
    vorn_class_setup_fields(klass);
    void *iter = nullptr;
    while (VornClassField *field = vorn_class_get_fields_lazy(klass, &iter)) {
        VornError error;
        error_init(&error);
        vorn_field_get_type_checked(field, &error);
        vorn_error_cleanup(&error);
    }
    iter = nullptr;
    while (VornMethod *method = vorn_class_get_methods(klass, &iter)) {
        VornError error;
        error_init(&error);
        vorn_method_signature_checked_slow(method, &error);
        vorn_error_cleanup(&error);
    }
    vorn_class_setup_nested_types(klass);
    vorn_class_setup_properties(klass);
    vorn_class_setup_events(klass);
}

} // namespace

// Set-up records, images and the classes made from them live as long as the process.
extern "C" const char *__lsan_default_suppressions() { return "leak:*\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = setup();
    static int counter;
    if (!ready || size > (1u << 22))
        return 0;
    char name[64];
    snprintf(name, sizeof name, "fuzz-types-%d", counter++);
    VornImageOpenStatus status = VORN_IMAGE_OK;
    VornImage *image = vorn_image_open_from_data_internal(vorn_alc_get_default(),
                                                          reinterpret_cast<char *>(const_cast<uint8_t *>(data)),
                                                          static_cast<uint32_t>(size), true, &status, false, name, name);
    if (!image)
        return 0;
    VornAssemblyLoadRequest req;
    vorn_assembly_request_prepare_load(&req, vorn_alc_get_default());
    if (!vorn_assembly_request_load_from(image, name, &req, &status))
        return 0;
    uint32_t rows = table_info_get_rows(&image->tables[VORN_TABLE_TYPEDEF]);
    for (uint32_t row = 1; row <= rows; row++) {
        VornError error;
        error_init(&error);
        VornClass *klass = vorn_class_get_checked(image, (VORN_TABLE_TYPEDEF << 24) | row, &error);
        vorn_error_cleanup(&error);
        if (klass)
            exercise_class(klass);
    }
    return 0;
}
