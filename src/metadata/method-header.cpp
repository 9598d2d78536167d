// Method header parsing. The end of the readable bytes is the image's end when the header lies
// in the image; every section header, clause array and the locals blob is checked against it
// and a data section shorter than its own header is refused, so the section walk always moves
// forward and stops at the end.
#include "metadata/method-header.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/image.h"
#include "metadata/metadata-services.h"
#include "metadata/metadata-tables.h"
#include "metadata/metadata-update.h"
#include "metadata/class-lookup.h"
#include "metadata/metadata-types.h"
#include "metadata/type-signature.h"
#include "vm/exception-errors.h"

namespace {

// Turns the raw bytes of a method body into one heap-allocated VornMethodHeader and frees it
// again. The parser first works out how far it may read, then picks the one-byte or the
// twelve-byte form by the low two bits of the first byte. For the long form it finds the locals
// blob, gathers the exception clauses in a temporary array and only then builds the header,
// because the allocation is sized by both locals and clauses. The code itself is not copied: the
// header points into the bytes passed in, so they must outlive it.
enum : uint8_t {
    METHOD_HEADER_TINY_FORMAT = 2,
    METHOD_HEADER_FAT_FORMAT = 3,
    METHOD_HEADER_MORE_SECTS = 0x08,
    METHOD_HEADER_INIT_LOCALS = 0x10,
    METHOD_HEADER_SECTION_EHTABLE = 0x01,
    METHOD_HEADER_SECTION_FAT_FORMAT = 0x40,
    METHOD_HEADER_SECTION_MORE_SECTS = 0x80,
    LOCAL_SIG = 0x07,
};

// A fat section can claim more than this: its 24-bit size allows up to 699050 clauses of 24 bytes.
// The single size byte of a small section allows 21 at most.
constexpr uint32_t MAX_CLAUSES = 0x7FFF;

// Both readers assemble little-endian values byte by byte, so they work at unaligned addresses and
// on hosts of either byte order.
uint16_t read16(const unsigned char *p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t read32(const unsigned char *p) { return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

// The readable range around one method body. The checks and error offsets of the parse depend on
// it, so it is passed along with each pointer.
struct Body {
    VornImage *image;
    const unsigned char *start;
    const unsigned char *end; // NULL when the header is not inside the image: unbounded
};

// The order of the tests matters: p must be known to be at or before the end before `end - p` is
// taken, or the difference would wrap to a huge size. Comparing sizes in 64 bits avoids forming a
// pointer past the end.
bool has(const Body &body, const unsigned char *p, uint64_t size)
{
    return !body.end || (p >= body.start && p <= body.end && size <= uint64_t(body.end - p));
}

bool past_end(VornError *error, const Body &body, const unsigned char *p)
{
    // The offset needs an image with raw data. That holds here because `has` can fail only when an
    // end is set, and body_of sets one only for such an image.
    vorn_error_set_bad_image(error, body.image, "Method body data at offset %u runs past the end of the image",
                             unsigned(p - reinterpret_cast<const unsigned char *>(body.image->raw_data)));
    return false;
}

void read_clause(const unsigned char *p, bool fat, VornExceptionClause *clause)
{
    if (fat) {
        clause->flags = read32(p);
        clause->try_offset = read32(p + 4);
        clause->try_len = read32(p + 8);
        clause->handler_offset = read32(p + 12);
        clause->handler_len = read32(p + 16);
    } else {
        // The small form packs its fields without padding: 2 bytes of flags, 2 of try offset, 1 of
        // try length, 2 of handler offset at the odd position 5, and 1 of handler length. The last
        // 4 bytes of either form are left to resolve_clause_data.
        clause->flags = read16(p);
        clause->try_offset = read16(p + 2);
        clause->try_len = p[4];
        clause->handler_offset = read16(p + 5);
        clause->handler_len = p[7];
    }
}

bool resolve_clause_data(VornImage *image, const unsigned char *token_at, VornExceptionClause *clause,
                         VornError *error)
{
    uint32_t value = read32(token_at);
    // The same four bytes are a code offset for a filter and a class token for a catch. For other
    // kinds, or a zero catch token, the data stays zero from the calloc.
    if (clause->flags == VORN_EXCEPTION_CLAUSE_FILTER) {
        clause->data.filter_offset = value;
    } else if (clause->flags == VORN_EXCEPTION_CLAUSE_NONE && value) {
        clause->data.catch_class = vorn_class_get_checked(image, value, error);
        if (!clause->data.catch_class)
            return false;
    }
    return true;
}

// Reads the data sections after the code; the clauses of the last exception table win.
bool parse_sections(const Body &body, const unsigned char *p, VornExceptionClause **clauses, uint32_t *num_clauses,
                    VornError *error)
{
    for (;;) {
        // Sections start at 4-byte aligned addresses. Rounding up can move p as much as 3 bytes
        // past the end, which the following check also catches.
        uintptr_t aligned = (reinterpret_cast<uintptr_t>(p) + 3) & ~uintptr_t(3);
        p = reinterpret_cast<const unsigned char *>(aligned);
        if (!has(body, p, 4))
            return past_end(error, body, p);
        uint8_t kind = p[0];
        bool fat = (kind & METHOD_HEADER_SECTION_FAT_FORMAT) != 0;
        uint32_t data_size = fat ? (p[1] | (uint32_t(p[2]) << 8) | (uint32_t(p[3]) << 16)) : p[1];
        if (data_size < 4) {
            vorn_error_set_bad_image(error, body.image, "Invalid method data section size %u", data_size);
            return false;
        }
        if (kind & METHOD_HEADER_SECTION_EHTABLE) {
            uint32_t clause_size = fat ? 24 : 12;
            // The size includes the 4-byte section header, which the integer division drops: a fat
            // section of 52 bytes gives 52 / 24 = 2 clauses, a small one of 28 gives 28 / 12 = 2.
            uint32_t count = data_size / clause_size;
            // The header keeps 15 bits of count: a larger table is refused, never cut short.
            if (count > MAX_CLAUSES) {
                vorn_error_set_bad_image(error, body.image, "Method body has %u exception clauses, more than %u",
                                         count, MAX_CLAUSES);
                return false;
            }
            if (!has(body, p + 4, uint64_t(count) * clause_size))
                return past_end(error, body, p);
            // Replacing the array here means a failure further down still leaves an allocation in
            // *clauses, which the caller has to free.
            vorneg_g_free(*clauses);
            *clauses = static_cast<VornExceptionClause *>(vorneg_g_calloc(count ? count : 1, sizeof(VornExceptionClause)));
            *num_clauses = count;
            for (uint32_t i = 0; i < count; i++) {
                const unsigned char *at = p + 4 + i * clause_size;
                read_clause(at, fat, &(*clauses)[i]);
                if (!resolve_clause_data(body.image, at + clause_size - 4, &(*clauses)[i], error))
                    return false;
            }
        }
        if (!(kind & METHOD_HEADER_SECTION_MORE_SECTS))
            return true;
        p += data_size;
    }
}

// The locals blob of a signature token: its bytes after the compressed length.
bool locals_blob(VornImage *m, uint32_t local_var_sig_tok, const char **data, uint32_t *length, VornError *error)
{
    uint32_t idx = vorn_metadata_token_index(local_var_sig_tok);
    const VornTableInfo *sigs = &m->tables[VORN_TABLE_STANDALONESIG];
    // Token rows count from 1, so 0 is no row, and the decode below subtracts 1. An index past the
    // base table may still be a row added by a metadata update, hence the second check.
    bool out_of_bounds = idx == 0 || idx > table_info_get_rows(sigs);
    if (out_of_bounds && idx && m->has_updates)
        out_of_bounds = vorn_metadata_update_table_bounds_check(m, VORN_TABLE_STANDALONESIG, int(idx));
    if (out_of_bounds) {
        vorn_error_set_bad_image(error, m, "Invalid method header local vars signature token 0x%08x", local_var_sig_tok);
        return false;
    }
    uint32_t blob = vorn_metadata_decode_row_col(sigs, int(idx - 1), VORN_STANDALONESIG_SIGNATURE);
    if (!vorn_metadata_blob_get(m, blob, data, length)) {
        vorn_error_set_bad_image(error, m, "Invalid method header local vars signature token 0x%08x", local_var_sig_tok);
        return false;
    }
    return true;
}

VornMethodHeader *new_header(uint32_t num_locals, uint32_t num_clauses)
{
    // Header, local type pointers and clauses share one zeroed block, so a single free releases
    // them. With 3 locals the clauses begin at &locals[3].
    size_t size = sizeof(VornMethodHeader) + sizeof(VornType *) * num_locals + sizeof(VornExceptionClause) * num_clauses;
    return static_cast<VornMethodHeader *>(vorneg_malloc0(size));
}

// Parses the locals into a new header with room for the clauses; NULL with the error set.
VornMethodHeader *parse_locals(VornImage *m, VornGenericContainer *container, const char *blob, uint32_t length,
                               uint32_t num_clauses, VornError *error)
{
    const char *p = blob, *end = blob + length;
    // A wrong marker byte is only logged; the byte is skipped and parsing continues with the
    // count.
    if (p >= end || *p != LOCAL_SIG)
        g_warning("wrong signature for locals blob");
    if (p < end)
        p++;
    uint32_t count;
    if (!vorn_metadata_decode_value_bounded(p, end, &count, &p)) {
        vorn_error_set_bad_image(error, m, "Invalid locals signature blob of %u bytes", length);
        return nullptr;
    }
    uint16_t num_locals = uint16_t(count);
    VornMethodHeader *mh = new_header(num_locals, num_clauses);
    mh->num_locals = num_locals;
    for (uint32_t i = 0; i < num_locals; i++) {
        VornType *type = p < end ? vorn_metadata_parse_type_internal(m, container, 0, true, p, &p, error) : nullptr;
        // A type that was parsed but ended beyond the blob is freed and treated as a failure.
        if (type && p > end) {
            vorn_metadata_free_type(type);
            type = nullptr;
        }
        if (!type) {
            if (is_ok(error))
                vorn_error_set_bad_image(error, m, "Invalid locals signature blob of %u bytes", length);
            // The cleanup is done by hand because is_transient is not set yet, so
            // vorn_metadata_free_mh would ignore this header. Only the first i locals have been
            // filled.
            for (uint32_t j = 0; j < i; j++)
                vorn_metadata_free_type(mh->locals[j]);
            vorneg_g_free(mh);
            return nullptr;
        }
        mh->locals[i] = type;
    }
    return mh;
}

Body body_of(VornImage *m, const char *ptr)
{
    Body body{m, reinterpret_cast<const unsigned char *>(ptr), nullptr};
    if (m && m->raw_data && ptr >= m->raw_data && ptr < m->raw_data + m->raw_data_len)
        body.end = reinterpret_cast<const unsigned char *>(m->raw_data + m->raw_data_len);
    return body;
}

VornMethodHeader *parse_tiny(const Body &body, VornError *error)
{
    // The upper six bits hold the code size: a first byte of 0x2A has format 2 and 0x2A >> 2 = 10
    // bytes of code. The form can describe at most 63 bytes.
    uint32_t code_size = body.start[0] >> 2;
    if (!has(body, body.start + 1, code_size)) {
        past_end(error, body, body.start);
        return nullptr;
    }
    VornMethodHeader *mh = new_header(0, 0);
    mh->code = body.start + 1;
    mh->code_size = code_size;
    mh->max_stack = 8;
    mh->is_transient = 1;
    return mh;
}

} // namespace

VornMethodHeader *vorn_metadata_parse_mh_full(VornImage *m, VornGenericContainer *container, const char *ptr,
                                              VornError *error)
{
    error_init(error);
    Body body = body_of(m, ptr);
    if (!has(body, body.start, 1)) {
        past_end(error, body, body.start);
        return nullptr;
    }
    uint8_t format = body.start[0] & 3;
    if (format == METHOD_HEADER_TINY_FORMAT)
        return parse_tiny(body, error);
    if (format != METHOD_HEADER_FAT_FORMAT) {
        vorn_error_set_bad_image(error, m, "Invalid method header format %d", format);
        return nullptr;
    }
    if (!has(body, body.start, 12)) {
        past_end(error, body, body.start);
        return nullptr;
    }
    uint16_t flags = read16(body.start);
    uint16_t max_stack = read16(body.start + 2);
    uint32_t code_size = read32(body.start + 4);
    uint32_t local_var_sig_tok = read32(body.start + 8);
    const unsigned char *code = body.start + 12;
    if (!has(body, code, code_size)) {
        past_end(error, body, body.start);
        return nullptr;
    }
    const char *blob = nullptr;
    uint32_t blob_length = 0;
    if (local_var_sig_tok && !locals_blob(m, local_var_sig_tok, &blob, &blob_length, error))
        return nullptr;
    VornExceptionClause *clauses = nullptr;
    uint32_t num_clauses = 0;
    // The sections are read before the locals are parsed, since new_header needs the final clause
    // count to reserve room.
    if ((flags & METHOD_HEADER_MORE_SECTS) && !parse_sections(body, code + code_size, &clauses, &num_clauses, error)) {
        vorneg_g_free(clauses);
        return nullptr;
    }
    VornMethodHeader *mh = local_var_sig_tok ? parse_locals(m, container, blob, blob_length, num_clauses, error)
                                             : new_header(0, num_clauses);
    if (!mh) {
        vorneg_g_free(clauses);
        return nullptr;
    }
    mh->code = code;
    mh->code_size = code_size;
    mh->max_stack = max_stack & 0x7FFF;
    mh->init_locals = (flags & METHOD_HEADER_INIT_LOCALS) != 0;
    mh->is_transient = 1;
    if (num_clauses) {
        // The clauses go directly behind the last local pointer, in the space new_header reserved,
        // so num_locals must already be set.
        auto *copy = reinterpret_cast<VornExceptionClause *>(&mh->locals[mh->num_locals]);
        memcpy(copy, clauses, sizeof(VornExceptionClause) * num_clauses);
        mh->clauses = copy;
        mh->num_clauses = num_clauses;
    }
    vorneg_g_free(clauses);
    return mh;
}

void vorn_metadata_free_mh(VornMethodHeader *mh)
{
    // Headers not marked transient are left untouched, and null is accepted. The clauses need no
    // free of their own because they lie inside the header's block.
    if (!mh || !mh->is_transient)
        return;
    for (uint32_t i = 0; i < mh->num_locals; i++)
        if (mh->locals[i])
            vorn_metadata_free_type(mh->locals[i]);
    vorneg_g_free(mh);
}

const unsigned char *vorn_method_header_get_code(VornMethodHeader *header, uint32_t *code_size, uint32_t *max_stack)
{
    // Either output may be null when the caller does not need it.
    if (code_size)
        *code_size = header->code_size;
    if (max_stack)
        *max_stack = header->max_stack;
    return header->code;
}
