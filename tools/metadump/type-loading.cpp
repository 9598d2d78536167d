// Loading for vorn-metadump's type-system modes, on the shared test host: one ordered list of
// search directories feeds the host's preload probe, so every reference an image names is found
// the way the command line says and never elsewhere (a reference name that would leave the
// directories is not probed).
#include "type-loading.h"

#include <cstring>

#include "metadata/assembly-load-context.h"
#include "metadata/assembly.h"
#include "support/test-host.h"

bool vorn_metadump_parse_search_args(int argc, char **argv, int first, const char **file)
{
    *file = nullptr;
    for (int i = first; i < argc; i++) {
        if (strcmp(argv[i], "-L") == 0) {
            if (++i >= argc)
                return false;
            test_host::add_search_dir(argv[i]);
        } else if (*file) {
            return false;
        } else {
            *file = argv[i];
        }
    }
    return *file != nullptr;
}

void vorn_metadump_start_type_system(const char *file)
{
    test_host::add_search_dir(test_host::directory_of(file));
    test_host::start();
}

VornAssembly *vorn_metadump_open_assembly(const char *path)
{
    return test_host::open_assembly(vorn_alc_get_default(), path);
}

VornImage *vorn_metadump_find_corlib(VornImage *image)
{
    if (image->assembly_name && strcmp(image->assembly_name, "System.Private.CoreLib") == 0)
        return image;
    VornAssembly *corlib = test_host::probe(vorn_alc_get_default(), "System.Private.CoreLib", nullptr);
    return corlib ? vorn_assembly_get_image_internal(corlib) : nullptr;
}

std::string vorn_metadump_error_text(VornError *error)
{
    std::string text = vorn_error_get_message(error) ? vorn_error_get_message(error) : "";
    size_t names = text.find(" assembly:");
    return names == std::string::npos ? text : text.substr(0, names);
}
