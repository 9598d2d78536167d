// The cheap summary of a method body: code, size, stack depth and whether clauses and locals
// exist, read from the header bytes without building a VornMethodHeader. Kept apart from the
// header parser so that users of the parser alone do not depend on the method records.
#include "metadata/il/method-header-summary.h"

#include <cstring>

#include "metadata/class/class-internals.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/il/method-header.h"
#include "metadata/image/metadata-tables.h"

namespace {

bool summary_from_stored_header(VornMethod *method, VornMethodHeaderSummary *summary)
{
    VornMethodHeader *header = reinterpret_cast<VornMethodWrapper *>(method)->header;
    if (!header)
        return false;
    summary->code = header->code;
    summary->code_size = header->code_size;
    summary->max_stack = header->max_stack;
    summary->has_clauses = header->num_clauses != 0;
    summary->has_locals = header->num_locals != 0;
    return true;
}

} // namespace

bool vorn_method_get_header_summary(VornMethod *method, VornMethodHeaderSummary *summary)
{
    while (method->is_inflated)
        method = reinterpret_cast<VornMethodInflated *>(method)->declaring;
    memset(summary, 0, sizeof(*summary));
    if ((method->flags & (METHOD_ATTRIBUTE_ABSTRACT | METHOD_ATTRIBUTE_PINVOKE_IMPL)) ||
        (method->iflags & (METHOD_IMPL_ATTRIBUTE_CODE_TYPE_MASK | METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL)))
        return false;
    if (method->wrapper_type || method->sre_method)
        return summary_from_stored_header(method, summary);
    VornImage *image = method->klass->image;
    uint32_t row = vorn_metadata_token_index(method->token);
    const VornTableInfo *methods = &image->tables[VORN_TABLE_METHOD];
    if (row == 0 || row > table_info_get_rows(methods))
        return false;
    uint32_t rva = vorn_metadata_decode_row_col(methods, int(row - 1), VORN_METHOD_RVA);
    const auto *ptr = reinterpret_cast<const unsigned char *>(vorn_image_rva_map(image, rva));
    if (!ptr)
        return false;
    // The header itself must lie in the image; the code extent is the parser's to check.
    const auto *end = reinterpret_cast<const unsigned char *>(image->raw_data + image->raw_data_len);
    switch (ptr[0] & 3) {
    case 2:
        summary->code = ptr + 1;
        summary->code_size = ptr[0] >> 2;
        summary->max_stack = 8;
        return true;
    case 3: {
        if (end - ptr < 12)
            return false;
        uint16_t flags = uint16_t(ptr[0] | (ptr[1] << 8));
        summary->max_stack = uint16_t(ptr[2] | (ptr[3] << 8));
        summary->code_size = ptr[4] | (uint32_t(ptr[5]) << 8) | (uint32_t(ptr[6]) << 16) | (uint32_t(ptr[7]) << 24);
        uint32_t locals = ptr[8] | (uint32_t(ptr[9]) << 8) | (uint32_t(ptr[10]) << 16) | (uint32_t(ptr[11]) << 24);
        summary->has_locals = locals != 0;
        summary->has_clauses = (flags & 0x08) != 0;
        summary->code = ptr + 12;
        return true;
    }
    default:
        return false;
    }
}
