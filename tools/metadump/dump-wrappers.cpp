// vorn-metadump --wrappers (see dump-wrappers.h). Methods come from the MethodDef table in row
// order; a method of a generic type definition or a generic method definition has no runtime
// invoke of its own (only its instantiations do) and is listed as "open". Wrappers shared by
// normalised signature show the same wrapper name for many methods.
#include "dump-wrappers.h"

#include <cstdio>

#include "eglib/glib.h"
#include "marshal/wrappers/runtime-invoke.h"
#include "metadata/il/il-disasm.h"
#include "metadata/image/image.h"
#include "metadata/class/loader.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/method-full-name.h"
#include "metadata/il/method-header.h"
#include "metadata/class/method-sig-body.h"
#include "error-text.h"

namespace {

bool is_open(VornMethod *method)
{
    return method->is_generic || vorn_class_is_gtd(method->klass);
}

void print_il(VornMethod *wrapper)
{
    VornError error;
    error_init(&error);
    VornMethodHeader *header = vorn_method_get_header_checked(wrapper, &error);
    if (!header) {
        printf("  no IL: %s\n", vorn_metadump_error_text(&error).c_str());
        vorn_error_cleanup(&error);
        return;
    }
    char *listing = vorn_disasm_code_with_header(nullptr, wrapper->klass->image, wrapper, header);
    fputs(listing, stdout);
    vorneg_g_free(listing);
}

void dump_method(VornImage *image, uint32_t row, bool il)
{
    VornError error;
    error_init(&error);
    uint32_t token = (VORN_TABLE_METHOD << 24) | row;
    VornMethod *method = vorn_get_method_checked(image, token, nullptr, nullptr, &error);
    if (!method) {
        printf("wrapper 0x%08x (not loaded: %s)\n", token, vorn_metadump_error_text(&error).c_str());
        vorn_error_cleanup(&error);
        return;
    }
    char *name = vorn_method_full_name(method, true);
    VornMethod *wrapper = is_open(method) ? nullptr : vorn_marshal_get_runtime_invoke(method, false);
    printf("wrapper %s %s\n", name, wrapper ? wrapper->name : "open");
    vorneg_g_free(name);
    if (wrapper && il)
        print_il(wrapper);
}

} // namespace

int vorn_metadump_wrappers(VornImage *image, bool il)
{
    uint32_t rows = table_info_get_rows(&image->tables[VORN_TABLE_METHOD]);
    for (uint32_t row = 1; row <= rows; row++)
        dump_method(image, row, il);
    return 0;
}
