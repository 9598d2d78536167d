// vorn-metadump --types [-L DIR]... FILE: opens FILE as an assembly in the default load context,
// finds the core library (FILE itself, or System.Private.CoreLib.dll in the search directories
// or beside FILE), fills the table of core classes from it and loads every TypeDef of FILE
// through the type system, laying each class out. One line per class:
//   class <full name> kind=<kind> instance_size=<n> align=<n> static_size=<n>
// then "  field <name> offset=<n>" per field, or "class <full name> failed: <message>". A class
// that fails never stops the dump. References are found by probing the search directories in
// the order given, then FILE's directory, for "<name>.dll" then "<name>.exe".
#include "dump-types.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "dump-vtables.h"
#include "eglib/glib.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-create.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/type-names.h"
#include "error-text.h"
#include "type-loading.h"

namespace {

const char *kind_name(uint8_t kind)
{
    switch (kind) {
    case VORN_CLASS_DEF: return "def";
    case VORN_CLASS_GTD: return "gtd";
    case VORN_CLASS_GINST: return "ginst";
    case VORN_CLASS_GPARAM: return "gparam";
    case VORN_CLASS_ARRAY: return "array";
    case VORN_CLASS_POINTER: return "pointer";
    default: return "unknown";
    }
}

std::string failure_text(VornClass *klass)
{
    VornError error;
    error_init(&error);
    vorn_error_set_for_class_failure(&error, klass);
    std::string text = vorn_metadump_error_text(&error);
    vorn_error_cleanup(&error);
    return text;
}

void dump_class(VornImage *image, uint32_t token)
{
    VornError error;
    error_init(&error);
    VornClass *klass = vorn_class_get_checked(image, token, &error);
    if (!klass) {
        char *name = vorn_class_name_from_token(image, token);
        printf("class %s failed: %s\n", name, vorn_metadump_error_text(&error).c_str());
        vorneg_g_free(name);
        vorn_error_cleanup(&error);
        return;
    }
    vorn_error_cleanup(&error);
    vorn_class_setup_fields(klass);
    char *name = vorn_type_get_full_name(klass);
    if (vorn_class_has_failure(klass)) {
        printf("class %s failed: %s\n", name, failure_text(klass).c_str());
        vorneg_g_free(name);
        return;
    }
    printf("class %s kind=%s instance_size=%d align=%d static_size=%d\n", name, kind_name(klass->class_kind),
           klass->instance_size, klass->min_align, klass->rank ? 0 : klass->sizes.class_size);
    vorneg_g_free(name);
    void *iter = nullptr;
    while (VornClassField *field = vorn_class_get_fields_internal(klass, &iter))
        printf("  field %s offset=%d\n", field->name, field->offset);
    vorn_metadump_print_class_dispatch(stdout, klass);
}

} // namespace

int vorn_metadump_types(int argc, char **argv)
{
    const char *file;
    if (!vorn_metadump_parse_search_args(argc, argv, 2, &file)) {
        fprintf(stderr, "usage: vorn-metadump --types [-L DIR]... FILE\n");
        return 2;
    }
    bool engine = vorn_metadump_start_type_system(file);
    VornAssembly *assembly = vorn_metadump_open_assembly(file);
    if (!assembly) {
        fprintf(stderr, "vorn-metadump: %s: not a usable assembly\n", file);
        return 1;
    }
    VornImage *image = vorn_assembly_get_image_internal(assembly);
    if (!engine) {
        fprintf(stderr, "vorn-metadump: System.Private.CoreLib.dll not found\n");
        return 1;
    }
    uint32_t rows = table_info_get_rows(&image->tables[VORN_TABLE_TYPEDEF]);
    for (uint32_t row = 1; row <= rows; row++)
        dump_class(image, (VORN_TABLE_TYPEDEF << 24) | row);
    return 0;
}
