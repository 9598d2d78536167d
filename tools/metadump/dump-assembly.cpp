// vorn-metadump --assembly [-L DIR]... FILE: opens FILE as an assembly in the default load
// context and prints its display name, its public key token and every AssemblyRef's display
// name. With search directories, each reference is then loaded through the engine's loading
// path (vorn_assembly_load_reference, which asks the hook lists in their fixed order); the
// tool's preload hook probes the directories in the order given for "<name>.dll" then
// "<name>.exe" (under the culture's subdirectory for a satellite), and the tool reports which
// file was found for each reference or that none was. Images are not closed before exit.
#include "dump-assembly.h"

#include <cstdio>
#include <cstring>

#include "eglib/glib.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly.h"
#include "type-loading.h"

namespace {

const char *status_text(VornImageOpenStatus status)
{
    switch (status) {
    case VORN_IMAGE_ERROR_ERRNO:
        return "cannot open file";
    case VORN_IMAGE_IMAGE_INVALID:
        return "not a usable assembly";
    default:
        return "not supported";
    }
}

void print_name(const char *label, VornAssemblyName *aname)
{
    char *text = vorn_stringify_assembly_name(aname);
    printf("%s%s\n", label, text);
    vorneg_g_free(text);
}

void print_references(VornImage *image, bool load)
{
    int count = static_cast<int>(table_info_get_rows(&image->tables[VORN_TABLE_ASSEMBLYREF]));
    for (int i = 0; i < count; i++) {
        VornAssemblyName aname;
        memset(&aname, 0, sizeof(aname));
        VornError error;
        error_init(&error);
        if (!vorn_assembly_get_assemblyref_checked(image, i, &aname, &error)) {
            printf("reference %d: unreadable: %s\n", i, vorn_error_get_message(&error));
            vorn_error_cleanup(&error);
            continue;
        }
        char *text = vorn_stringify_assembly_name(&aname);
        printf("reference %d: %s\n", i, text);
        vorneg_g_free(text);
        if (!load)
            continue;
        vorn_assembly_load_reference(image, i);
        VornAssembly *found = image->references ? image->references[i] : nullptr;
        if (!found || found == REFERENCE_MISSING) {
            printf("  not found\n");
            continue;
        }
        char *found_text = vorn_stringify_assembly_name(&found->aname);
        printf("  found %s at %s\n", found_text, found->image->filename ? found->image->filename : found->image->name);
        vorneg_g_free(found_text);
    }
}

} // namespace

int vorn_metadump_assembly(int argc, char **argv)
{
    const char *file = nullptr;
    for (int i = 2; i < argc; i++) {
        if (strcmp(argv[i], "-L") == 0 && i + 1 < argc)
            vorn_metadump_add_search_dir(argv[++i]);
        else if (!file && argv[i][0] != '-')
            file = argv[i];
        else
            file = nullptr, i = argc;
    }
    if (!file) {
        fprintf(stderr, "usage: vorn-metadump --assembly [-L DIR]... FILE\n");
        return 2;
    }
    vorn_metadump_start_loading();
    VornImageOpenStatus status = VORN_IMAGE_OK;
    VornAssembly *assembly = vorn_assembly_open(file, &status);
    if (!assembly) {
        fprintf(stderr, "vorn-metadump: %s: %s\n", file, status_text(status));
        return 1;
    }
    print_name("assembly: ", &assembly->aname);
    printf("public key token: %s\n", assembly->aname.public_key_token[0] ? assembly->aname.public_key_token : "null");
    print_references(assembly->image, vorn_metadump_has_search_dirs());
    return 0;
}
