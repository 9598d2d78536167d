// vorn-metadump --disasm: for each MethodDef row with an RVA, a line "method 0x06xxxxxx NAME
// (rva 0x...)" and then the body through the IL disassembler with its default layout. Headers
// are parsed with the type system started, so locals and clause classes resolve through the
// search directories; a body whose locals or clause classes do not resolve is still listed from
// its code bytes, after a line "  locals not resolved: <message>" naming the class. Only a
// header the reader refuses as malformed prints "could not disassemble, bad header due to ...".
#include "dump-disasm.h"

#include <cstdio>

#include "eglib/glib.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/il/il-disasm.h"
#include "metadata/il/method-header.h"
#include "error-text.h"

namespace {

uint32_t read32(const unsigned char *p) { return p[0] | (p[1] << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

// The code of a body from its tiny or fat header alone (nothing resolved); false when the
// header or the code does not lie within the image.
bool code_only(VornImage *image, const char *body, VornMethodHeader *header)
{
    const char *end = image->raw_data + image->raw_data_len;
    if (body < image->raw_data || body >= end)
        return false;
    auto *p = reinterpret_cast<const unsigned char *>(body);
    size_t left = static_cast<size_t>(end - body);
    uint32_t header_size = (p[0] & 3) == 2 ? 1 : 12;
    if ((p[0] & 3) != 2 && ((p[0] & 3) != 3 || left < 12))
        return false;
    uint32_t code_size = header_size == 1 ? p[0] >> 2 : read32(p + 4);
    if (code_size > left - header_size)
        return false;
    header->code = p + header_size;
    header->code_size = code_size;
    return true;
}

void print_listing(VornImage *image, VornMethodHeader *header)
{
    char *listing = vorn_disasm_code_with_header(nullptr, image, nullptr, header);
    fputs(listing, stdout);
    vorneg_g_free(listing);
}

// A header refused for a reason other than a malformed image: a class its locals or clauses
// name did not resolve. The code is listed anyway.
bool list_unresolved(VornImage *image, const char *body, VornError *error)
{
    VornMethodHeader header{};
    if (vorn_error_get_error_code(error) == VORN_ERROR_BAD_IMAGE || !code_only(image, body, &header))
        return false;
    printf("  locals not resolved: %s\n", vorn_metadump_error_text(error).c_str());
    print_listing(image, &header);
    return true;
}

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
        if (!is_ok(&error) && list_unresolved(image, body, &error)) {
            vorn_error_cleanup(&error);
            return;
        }
        const char *message = is_ok(&error) ? "the RVA is outside the image" : vorn_error_get_message(&error);
        printf("could not disassemble, bad header due to %s\n", message ? message : "");
        if (!is_ok(&error))
            vorn_error_cleanup(&error);
        return;
    }
    print_listing(image, header);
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
