// vorn-metadump --disasm: for each MethodDef row with an RVA, a line "method 0x06xxxxxx NAME
// (rva 0x...)" and then the body through the IL disassembler with its default layout. Headers
// are parsed from the image alone (no class is loaded), so the dump works for any image the
// reader accepts.
#include "dump-disasm.h"

#include <cstdio>

#include "eglib/glib.h"
#include "metadata/image.h"
#include "metadata/metadata-tables.h"
#include "metadata/il-disasm.h"
#include "metadata/method-header.h"

namespace {

void dump_body(VornImage *image, uint32_t row)
{
    uint32_t cols[VORN_METHOD_SIZE];
    vorn_metadata_decode_table_row(image, VORN_TABLE_METHOD, static_cast<int>(row - 1), cols, VORN_METHOD_SIZE);
    if (!cols[VORN_METHOD_RVA])
        return;
    printf("method 0x%08x %s (rva 0x%x)\n", (VORN_TABLE_METHOD << 24) | row,
           vorn_metadata_string_heap(image, cols[VORN_METHOD_NAME]), cols[VORN_METHOD_RVA]);
    const char *body = vorn_image_rva_map(image, cols[VORN_METHOD_RVA]);
    VornError error;
    error_init(&error);
    VornMethodHeader *header = body ? vorn_metadata_parse_mh_full(image, nullptr, body, &error) : nullptr;
    if (!header) {
        const char *message = is_ok(&error) ? "the RVA is outside the image" : vorn_error_get_message(&error);
        printf("could not disassemble, bad header due to %s\n", message ? message : "");
        if (!is_ok(&error))
            vorn_error_cleanup(&error);
        return;
    }
    char *listing = vorn_disasm_code_with_header(nullptr, image, nullptr, header);
    fputs(listing, stdout);
    vorneg_g_free(listing);
    vorn_metadata_free_mh(header);
}

} // namespace

int vorn_metadump_disasm(VornImage *image)
{
    uint32_t rows = table_info_get_rows(&image->tables[VORN_TABLE_METHOD]);
    for (uint32_t row = 1; row <= rows; ++row)
        dump_body(image, row);
    return 0;
}
