// Metadata tables and heaps. The schema is constant data: per table a list of column kinds
// (with the target table of plain table-index columns); widths follow from the image's heap
// flags and row counts. Table extents are checked when the bases are computed, so a decode of
// a row below the row count stays inside the tables stream; decoders given a row beyond it
// (a broken precondition) answer zeros instead of reading.
#include "metadata/image/metadata-tables.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-services.h"
#include "metadata/image/metadata-update.h"
#include "metadata/errors/exception-errors.h"

namespace {

// The target pseudo-table of GenericParam.Owner, a TypeOrMethodDef coded index.
constexpr uint8_t TARGET_TYPE_OR_METHOD_DEF = 0xFE;

// A kind alone does not size a column: a plain table index takes two or four bytes by the rows of
// its target, unless always_wide fixes it at four. column_width turns this into bytes once the
// image's row counts are known.
struct ColumnDef {
    uint8_t kind;
    // Stays 0 for the other kinds, and 0 is also the id of Module, so kind has to be checked
    // before this is read.
    uint8_t target;   // table of a VORN_COL_TABLE_IDX column
    bool always_wide; // a table index of four bytes whatever the target's row count
};

// Set by Assembly and AssemblyRef. The packed layout keeps two bits per column below the count at
// bit 24, so raising this past 12 would need another encoding as well.
constexpr int MAX_COLUMNS = 9;

struct TableDef {
    const char *name;
    const char *ecma_name;
    // The extra entry is left zero-initialized, as are the unused ones before it. Loops over the
    // columns stop at VORN_COL_END, so that constant has to be 0 and no real kind may share it.
    ColumnDef columns[MAX_COLUMNS + 1];
    const char *column_names[MAX_COLUMNS];
};

// The meaning of the kinds of the schema's list.
constexpr ColumnDef U32 = {VORN_COL_UINT32, 0, false}, U16 = {VORN_COL_UINT16, 0, false},
                    U8 = {VORN_COL_UINT8, 0, false}, BLOB = {VORN_COL_BLOB_IDX, 0, false},
                    STR = {VORN_COL_STRING_IDX, 0, false}, GUID = {VORN_COL_GUID_IDX, 0, false},
                    CONST = {VORN_COL_CONST_IDX, 0, false}, HASCAT = {VORN_COL_HASCAT_IDX, 0, false},
                    CAT = {VORN_COL_CAT_IDX, 0, false}, HASDEC = {VORN_COL_HASDEC_IDX, 0, false},
                    IMPL = {VORN_COL_IMPL_IDX, 0, false}, HFM = {VORN_COL_HFM_IDX, 0, false},
                    MF = {VORN_COL_MF_IDX, 0, false}, TDOR = {VORN_COL_TDOR_IDX, 0, false},
                    MRP = {VORN_COL_MRP_IDX, 0, false}, MDOR = {VORN_COL_MDOR_IDX, 0, false},
                    HS = {VORN_COL_HS_IDX, 0, false}, RS = {VORN_COL_RS_IDX, 0, false},
                    HCDI = {VORN_COL_HASCUSTDEBUG_IDX, 0, false},
                    TOMD = {VORN_COL_TABLE_IDX, TARGET_TYPE_OR_METHOD_DEF, false};

// Named like the schema's kinds, so that IDX(VORN_TABLE_FIELD) in a column list becomes a
// compile-time call yielding the ColumnDef.
constexpr ColumnDef IDX(uint8_t table) { return {VORN_COL_TABLE_IDX, table, false}; }
constexpr ColumnDef WIDE(uint8_t table) { return {VORN_COL_TABLE_IDX, table, true}; }

#define COLUMN_DEF(T, N, K, E) K,
#define COLUMN_NAME(T, N, K, E) E,
#define TABLE_DEF(T, ID, NAME, ECMA, COLS) {NAME, ECMA, {COLS(COLUMN_DEF, T)}, {COLS(COLUMN_NAME, T)}},
#define TABLE_ID(T, ID, NAME, ECMA, COLS) ID,
#define TABLE_FITS(T, ID, NAME, ECMA, COLS) static_assert(VORN_##T##_SIZE <= MAX_COLUMNS);

// Too few entries would compile, with the missing tail zero-filled; ids_in_order is what catches
// that.
constexpr TableDef tables[VORN_TABLE_NUM] = {VORN_METADATA_TABLES(TABLE_DEF)};

// The list is in id order, so tables[] is indexed by table id.
constexpr uint32_t listed_ids[] = {VORN_METADATA_TABLES(TABLE_ID)};
// Position must equal id, which rules out gaps, duplicates and swaps. If 0x2D were dropped from
// the list, 0x2E would sit at position 0x2D and fail there; the final count catches entries
// missing at the end.
constexpr bool ids_in_order()
{
    for (uint32_t i = 0; i < sizeof listed_ids / sizeof listed_ids[0]; i++)
        if (listed_ids[i] != i)
            return false;
    return sizeof listed_ids / sizeof listed_ids[0] == VORN_TABLE_NUM;
}
static_assert(ids_in_order());
// One static_assert for each table. The macro supplies the semicolons, so none follows here.
VORN_METADATA_TABLES(TABLE_FITS)

#undef COLUMN_DEF
#undef COLUMN_NAME
#undef TABLE_DEF
#undef TABLE_ID
#undef TABLE_FITS

// Column kinds as the schema's byte strings, built once from the definitions above.
struct SchemaStrings {
    // A ColumnDef has other fields between the kinds, so they are copied out to give callers a
    // plain run of bytes. The extra column keeps a terminator even for a table of nine columns.
    uint8_t kinds[VORN_TABLE_NUM][MAX_COLUMNS + 1];
    constexpr SchemaStrings() : kinds()
    {
        for (int t = 0; t < int(VORN_TABLE_NUM); t++)
            for (int c = 0; c < MAX_COLUMNS + 1; c++)
                kinds[t][c] = tables[t].columns[c].kind;
    }
};
constexpr SchemaStrings schema_strings;

// The position in this list is the tag value: Method is 0, Field 1, TypeRef 2. HASCAT and HCDI
// both start with it, so reordering or inserting an entry would decode the parents of both to the
// wrong tables.
#define HAS_CUSTOM_ATTRIBUTE_TABLES                                                                             \
    VORN_TABLE_METHOD, VORN_TABLE_FIELD, VORN_TABLE_TYPEREF, VORN_TABLE_TYPEDEF, VORN_TABLE_PARAM,              \
        VORN_TABLE_INTERFACEIMPL, VORN_TABLE_MEMBERREF, VORN_TABLE_MODULE, VORN_TABLE_DECLSECURITY,             \
        VORN_TABLE_PROPERTY, VORN_TABLE_EVENT, VORN_TABLE_STANDALONESIG, VORN_TABLE_MODULEREF,                  \
        VORN_TABLE_TYPESPEC, VORN_TABLE_ASSEMBLY, VORN_TABLE_ASSEMBLYREF, VORN_TABLE_FILE,                      \
        VORN_TABLE_EXPORTEDTYPE, VORN_TABLE_MANIFESTRESOURCE, VORN_TABLE_GENERICPARAM,                          \
        VORN_TABLE_GENERICPARAMCONSTRAINT, VORN_TABLE_METHODSPEC

// Holds the place of a tag that names no table. CAT needs it because its first used tag is 2:
// leaving out the two fillers would turn Method into tag 0.
constexpr uint8_t UNUSED_TAG = VORN_CODED_UNUSED_TAG;

// Coded-index kinds by column code, from VORN_COL_CONST_IDX on.
const VornCodedIndexDef coded_indexes[] = {
    /* CONST */ {2, 3, {VORN_TABLE_FIELD, VORN_TABLE_PARAM, VORN_TABLE_PROPERTY}},
    /* HASCAT */ {5, 22, {HAS_CUSTOM_ATTRIBUTE_TABLES}},
    /* CAT */ {3, 5, {UNUSED_TAG, UNUSED_TAG, VORN_TABLE_METHOD, VORN_TABLE_MEMBERREF, UNUSED_TAG}},
    /* HASDEC */ {2, 3, {VORN_TABLE_TYPEDEF, VORN_TABLE_METHOD, VORN_TABLE_ASSEMBLY}},
    /* IMPL */ {2, 3, {VORN_TABLE_FILE, VORN_TABLE_ASSEMBLYREF, VORN_TABLE_EXPORTEDTYPE}},
    /* HFM */ {1, 2, {VORN_TABLE_FIELD, VORN_TABLE_PARAM}},
    /* MF */ {1, 2, {VORN_TABLE_FIELD, VORN_TABLE_METHOD}},
    /* TDOR */ {2, 3, {VORN_TABLE_TYPEDEF, VORN_TABLE_TYPEREF, VORN_TABLE_TYPESPEC}},
    /* MRP */ {3, 5, {VORN_TABLE_TYPEDEF, VORN_TABLE_TYPEREF, VORN_TABLE_MODULEREF, VORN_TABLE_METHOD, VORN_TABLE_TYPESPEC}},
    /* MDOR */ {1, 2, {VORN_TABLE_METHOD, VORN_TABLE_MEMBERREF}},
    /* HS */ {1, 2, {VORN_TABLE_EVENT, VORN_TABLE_PROPERTY}},
    /* RS */ {2, 4, {VORN_TABLE_MODULE, VORN_TABLE_MODULEREF, VORN_TABLE_ASSEMBLYREF, VORN_TABLE_TYPEREF}},
    /* HCDI */ {5, 27, {HAS_CUSTOM_ATTRIBUTE_TABLES, VORN_TABLE_DOCUMENT, VORN_TABLE_LOCALSCOPE,
                        VORN_TABLE_LOCALVARIABLE, VORN_TABLE_LOCALCONSTANT, VORN_TABLE_IMPORTSCOPE}},
};
// Checks the number of entries only. Their order has to follow the VORN_COL_ constants by hand, as
// the array is indexed by kind minus VORN_COL_CONST_IDX.
static_assert(sizeof coded_indexes / sizeof coded_indexes[0] == VORN_COL_HASCUSTDEBUG_IDX - VORN_COL_CONST_IDX + 1);

// Kept outside coded_indexes because its columns have the kind VORN_COL_TABLE_IDX and are told
// apart by their target, so they have no index in that array.
const VornCodedIndexDef type_or_method_def = {1, 2, {VORN_TABLE_TYPEDEF, VORN_TABLE_METHOD}};

// Serves as the fallback for strings and for length-prefixed entries alike: the first zero byte is
// both a terminator and an encoded length of 0.
const char empty_entry[4] = {0, 0, 0, 0};
const uint8_t zero_guid[16] = {};

uint32_t target_rows(const VornImage *meta, uint32_t table)
{
    if (table >= VORN_TABLE_NUM)
        return 0;
    // A portable PDB has columns that index tables kept in the assembly, such as
    // LocalScope.Method. Their own row count here would be 0 and the column would come out too
    // narrow, so the count recorded in the PDB wins for each table whose bit is set.
    if (meta->heap_pdb.size && meta->referenced_table_rows && (meta->referenced_tables & (uint64_t(1) << table)))
        return meta->referenced_table_rows[table];
    return table_info_get_rows(&meta->tables[table]);
}

// The width follows the largest target table, since the tag and the row number share one value.
// TDOR has two tag bits, so 16383 rows still fit in two bytes and 16384 need four.
uint32_t coded_index_width(const VornImage *meta, const VornCodedIndexDef *def)
{
    // Such an image's own row counts do not tell how large its indexes can get, so they are
    // ignored and all coded and plain table indexes are four bytes.
    if (meta->minimal_delta)
        return 4;
    uint32_t max_rows = 0;
    for (int i = 0; i < def->count; i++)
        if (def->tables[i] != UNUSED_TAG && target_rows(meta, def->tables[i]) > max_rows)
            max_rows = target_rows(meta, def->tables[i]);
    return max_rows >= (1u << (16 - def->bits)) ? 4 : 2;
}

uint32_t column_width(const VornImage *meta, ColumnDef col)
{
    switch (col.kind) {
    case VORN_COL_UINT32:
        return 4;
    case VORN_COL_UINT16:
        return 2;
    case VORN_COL_UINT8:
        return 1;
    case VORN_COL_BLOB_IDX:
        return meta->idx_blob_wide ? 4 : 2;
    case VORN_COL_STRING_IDX:
        return meta->idx_string_wide ? 4 : 2;
    case VORN_COL_GUID_IDX:
        return meta->idx_guid_wide ? 4 : 2;
    case VORN_COL_TABLE_IDX:
        if (col.always_wide)
            return 4;
        if (col.target == TARGET_TYPE_OR_METHOD_DEF)
            return coded_index_width(meta, &type_or_method_def);
        if (meta->minimal_delta)
            return 4;
        return target_rows(meta, col.target) >= 65536 ? 4 : 2;
    // Reached for the coded kinds only. Callers must not pass VORN_COL_END, which would index
    // outside coded_indexes; vorn_metadata_compute_size stops before it.
    default:
        return coded_index_width(meta, &coded_indexes[col.kind - VORN_COL_CONST_IDX]);
    }
}

uint32_t read_le(const char *p, uint32_t width)
{
    // Joining single bytes gives the file's little-endian value on any host and allows unaligned
    // columns. Widths other than 1 and 2 read four bytes, so the caller must have that many in the
    // row.
    const auto *b = reinterpret_cast<const uint8_t *>(p);
    switch (width) {
    case 1:
        return b[0];
    case 2:
        return b[0] | (uint32_t(b[1]) << 8);
    default:
        return b[0] | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    }
}

bool row_in_range(const VornTableInfo *t, int idx) { return idx >= 0 && uint32_t(idx) < table_info_get_rows(t); }

void decode_row_raw(const VornTableInfo *t, int idx, uint32_t *res, int res_size)
{
    uint32_t bitfield = t->size_bitfield;
    int count = static_cast<int>(vorn_metadata_table_count(bitfield));
    // res_size has to match the column count exactly. A mismatch or a bad row still fills the
    // whole of res with zeros, so callers never see uninitialized values but cannot tell this from
    // a row of zeros.
    if (!row_in_range(t, idx) || res_size != count) {
        for (int i = 0; i < res_size; i++)
            res[i] = 0;
        return;
    }
    const char *data = t->base + size_t(idx) * t->row_size;
    for (int i = 0; i < count; i++) {
        uint32_t width = vorn_metadata_table_size(bitfield, uint32_t(i));
        res[i] = read_le(data, width);
        data += width;
    }
}

const char *image_name_or_unknown(const VornImage *image)
{
    return image && image->name ? image->name : "unknown image";
}

} // namespace

const char *vorn_meta_table_name(uint32_t table) { return table < VORN_TABLE_NUM ? tables[table].name : ""; }

const char *vorn_metadata_table_ecma_name(uint32_t table)
{
    return table < VORN_TABLE_NUM ? tables[table].ecma_name : "";
}

const char *vorn_metadata_column_name(uint32_t table, uint32_t col)
{
    // The bound on col comes before the array access, and the VORN_COL_END test then separates the
    // unused slots, whose name pointers are null, from real columns.
    if (table >= VORN_TABLE_NUM || col >= MAX_COLUMNS || tables[table].columns[col].kind == VORN_COL_END)
        return "";
    return tables[table].column_names[col];
}

uint8_t vorn_metadata_column_target(uint32_t table, uint32_t col)
{
    if (table >= VORN_TABLE_NUM || col >= MAX_COLUMNS || tables[table].columns[col].kind != VORN_COL_TABLE_IDX ||
        tables[table].columns[col].target == TARGET_TYPE_OR_METHOD_DEF)
        return VORN_CODED_UNUSED_TAG;
    return tables[table].columns[col].target;
}

const VornCodedIndexDef *vorn_metadata_column_coded_index(uint32_t table, uint32_t col)
{
    if (table >= VORN_TABLE_NUM || col >= MAX_COLUMNS)
        return nullptr;
    ColumnDef def = tables[table].columns[col];
    if (def.kind == VORN_COL_TABLE_IDX && def.target == TARGET_TYPE_OR_METHOD_DEF)
        return &type_or_method_def;
    // Relies on the coded kinds being a contiguous range from VORN_COL_CONST_IDX to
    // VORN_COL_HASCUSTDEBUG_IDX. The TypeOrMethodDef case has to come first, because its kind is
    // not in that range.
    if (def.kind < VORN_COL_CONST_IDX || def.kind > VORN_COL_HASCUSTDEBUG_IDX)
        return nullptr;
    return &coded_indexes[def.kind - VORN_COL_CONST_IDX];
}

const uint8_t *vorn_metadata_table_schema(uint32_t table)
{
    static const uint8_t empty[1] = {0};
    // The bytes end with a zero kind and live in static storage, so the caller must not free them.
    // An unknown table gives an empty list.
    return table < VORN_TABLE_NUM ? schema_strings.kinds[table] : empty;
}

// Packs the row layout into one word: two bits per column with the width minus one, and the column
// count from bit 24 up. A Constant row with narrow indexes has widths 1, 1, 2, 2, which gives the
// bits 0x50, the word 0x04000050 and a row size of 6.
uint32_t vorn_metadata_compute_size(VornImage *meta, uint32_t tableindex, uint32_t *result_bitfield)
{
    if (tableindex >= VORN_TABLE_NUM) {
        *result_bitfield = 0;
        return 0;
    }
    uint32_t bitfield = 0, size = 0, i = 0;
    for (; tables[tableindex].columns[i].kind != VORN_COL_END; i++) {
        uint32_t width = column_width(meta, tables[tableindex].columns[i]);
        bitfield |= (width - 1) << (i * 2);
        size += width;
    }
    *result_bitfield = bitfield | (i << 24);
    return size;
}

// The heap width flags and the row counts of all tables must be set before this runs, because the
// width of a column in one table can depend on the size of a later one. On false, the tables
// handled so far already have their new bases, so the image must not be used for decoding.
bool vorn_metadata_compute_table_bases(VornImage *meta)
{
    const char *base = meta->tables_base;
    const char *end = meta->heap_tables.data + meta->heap_tables.size;
    // A base equal to end passes, which is right for a stream whose tables are all empty.
    if (!base || base > end)
        return false;
    for (uint32_t i = 0; i < VORN_TABLE_NUM; i++) {
        VornTableInfo *table = &meta->tables[i];
        uint32_t rows = table_info_get_rows(table);
        if (!rows) {
            table->base = nullptr;
            table->row_size = 0;
            table->size_bitfield = 0;
            continue;
        }
        table->row_size = vorn_metadata_compute_size(meta, i, &table->size_bitfield);
        table->base = base;
        // The product needs 64 bits: 300 million rows of 16 bytes are 4.8 billion bytes, which
        // would wrap in 32 and pass the check below. Comparing against the bytes left also avoids
        // forming a pointer beyond the stream.
        uint64_t bytes = uint64_t(rows) * table->row_size;
        if (bytes > uint64_t(end - base))
            return false;
        base += bytes;
    }
    return true;
}

const VornTableInfo *vorn_metadata_get_table(VornImage *meta, uint32_t table)
{
    return table < VORN_TABLE_NUM ? &meta->tables[table] : nullptr;
}

static void decode_row_slow(const VornTableInfo *t, int idx, uint32_t *res, int res_size)
{
    // Takes the address of t because it may switch it to another table, so the decode has to come
    // after it.
    vorn_image_effective_table_slow(&t, idx);
    decode_row_raw(t, idx, res, res_size);
}

void vorn_metadata_decode_row(const VornTableInfo *t, int idx, uint32_t *res, int res_size)
{
    if (G_UNLIKELY(vorn_metadata_has_updates())) {
        decode_row_slow(t, idx, res, res_size);
        return;
    }
    decode_row_raw(t, idx, res, res_size);
}

// Reads one cell without decoding the row. A bad row or column gives 0, the same as a stored 0;
// use the checked decoder where the difference matters.
uint32_t vorn_metadata_decode_row_col(const VornTableInfo *t, int idx, uint32_t col)
{
    if (G_UNLIKELY(vorn_metadata_has_updates()))
        vorn_image_effective_table_slow(&t, idx);
    uint32_t bitfield = t->size_bitfield;
    if (!row_in_range(t, idx) || col >= vorn_metadata_table_count(bitfield))
        return 0;
    const char *data = t->base + size_t(idx) * t->row_size;
    // Widths minus one sit two bits per column: the offset is the sum of the earlier widths.
    uint32_t offset = 0;
    for (uint32_t i = 0; i < col; i++)
        offset += ((bitfield >> (i * 2)) & 3) + 1;
    return read_le(data + offset, vorn_metadata_table_size(bitfield, col));
}

bool vorn_metadata_decode_row_checked(const VornImage *image, const VornTableInfo *t, int idx, uint32_t *res,
                                      int res_size, VornError *error)
{
    const char *name = image_name_or_unknown(image);
    if (G_UNLIKELY(vorn_metadata_has_updates()))
        vorn_image_effective_table_slow(&t, idx);
    // Read only after the table may have been switched above, since the other table can have
    // different column widths.
    uint32_t bitfield = t->size_bitfield;
    int count = static_cast<int>(vorn_metadata_table_count(bitfield));
    if (!row_in_range(t, idx)) {
        vorn_error_set_bad_image_by_name(error, name, "row index %d out of bounds: %d rows: %s", idx,
                                         int(table_info_get_rows(t)), name);
        return false;
    }
    if (res_size != count) {
        vorn_error_set_bad_image_by_name(error, name, "res_size %d != count %d: %s", res_size, count, name);
        return false;
    }
    for (int i = 0; i < count; i++) {
        uint32_t width = vorn_metadata_table_size(bitfield, uint32_t(i));
        // Two bits can hold a width of 3, though column_width produces just 1, 2 and 4. It is
        // refused before decoding because read_le would take four bytes for it and run into the
        // next column.
        if (width == 3) {
            vorn_error_set_bad_image_by_name(error, name, "unexpected table [%d] size %d: %s", i, int(width), name);
            return false;
        }
    }
    decode_row_raw(t, idx, res, res_size);
    return true;
}

bool vorn_metadata_decode_row_dynamic_checked(const VornImage *image, const VornDynamicTable *t, int idx,
                                              uint32_t *res, int res_size, VornError *error)
{
    const char *name = image_name_or_unknown(image);
    if (idx < 0 || uint32_t(idx) >= t->rows) {
        vorn_error_set_bad_image_by_name(error, name, "row index %d out of bounds: %d rows: %s", idx, int(t->rows),
                                         name);
        return false;
    }
    if (res_size != int(t->columns)) {
        vorn_error_set_bad_image_by_name(error, name, "res_size %d != count %d: %s", res_size, int(t->columns), name);
        return false;
    }
    // Row 0 of values is skipped, so storage is 1-based while idx is 0-based: with three columns,
    // idx 0 copies values[3] to values[5]. The array therefore needs rows + 1 rows.
    memcpy(res, t->values + (size_t(idx) + 1) * t->columns, sizeof(uint32_t) * t->columns);
    return true;
}

// The pointer table of a table reached through one in uncompressed metadata, or -1.
static int pointer_table_of(int table)
{
    switch (table) {
    case VORN_TABLE_FIELD:
        return VORN_TABLE_FIELD_POINTER;
    case VORN_TABLE_METHOD:
        return VORN_TABLE_METHOD_POINTER;
    case VORN_TABLE_PARAM:
        return VORN_TABLE_PARAM_POINTER;
    case VORN_TABLE_EVENT:
        return VORN_TABLE_EVENT_POINTER;
    case VORN_TABLE_PROPERTY:
        return VORN_TABLE_PROPERTY_POINTER;
    default:
        return -1;
    }
}

// Takes and returns 1-based rows. The index comes back unchanged if the image is not uncompressed,
// the table has no pointer table or that table is empty; otherwise the result is the row stored
// there.
uint32_t vorn_metadata_translate_token_index(VornImage *image, int table, uint32_t idx)
{
    if (!image->uncompressed_metadata)
        return idx;
    int ptr_table = pointer_table_of(table);
    if (ptr_table < 0 || !table_info_get_rows(&image->tables[ptr_table]))
        return idx;
    // A row of 0 or one past the pointer table is out of range for the decoder, which answers 0,
    // and 0 means no row to the callers.
    return vorn_metadata_decode_row_col(&image->tables[ptr_table], static_cast<int>(idx) - 1, VORN_POINTER_TABLE_TARGET);
}

void vorn_metadata_decode_table_row(VornImage *image, int table, int idx, uint32_t *res, int res_size)
{
    if (table < 0 || table >= int(VORN_TABLE_NUM)) {
        for (int i = 0; i < res_size; i++)
            res[i] = 0;
        return;
    }
    // Goes from the 0-based idx to the 1-based form that the translation uses and back. If the
    // translation gives 0, row becomes -1 and the decoder fills res with zeros.
    int row = static_cast<int>(vorn_metadata_translate_token_index(image, table, uint32_t(idx) + 1)) - 1;
    vorn_metadata_decode_row(&image->tables[table], row, res, res_size);
}

uint32_t vorn_metadata_decode_table_row_col(VornImage *image, int table, int idx, uint32_t col)
{
    if (table < 0 || table >= int(VORN_TABLE_NUM))
        return 0;
    int row = static_cast<int>(vorn_metadata_translate_token_index(image, table, uint32_t(idx) + 1)) - 1;
    return vorn_metadata_decode_row_col(&image->tables[table], row, col);
}

// Returns true when the token is out of bounds, not when it is valid. token_index is 1-based, so
// the last row equals the row count and the comparison below is inclusive.
bool vorn_metadata_table_bounds_check_slow(VornImage *image, int table_index, int token_index)
{
    if (table_index < 0 || table_index >= int(VORN_TABLE_NUM))
        return true;
    if (token_index <= int(table_info_get_rows(&image->tables[table_index])))
        return false;
    if (image->has_updates)
        return vorn_metadata_update_table_bounds_check(image, table_index, token_index);
    return true;
}

// ---- heaps ----

// A #Strings entry, or NULL when the index is outside the heap or the entry has no terminator
// inside it.
static const char *string_entry(VornImage *meta, uint32_t index)
{
    if (index >= meta->heap_strings.size)
        return nullptr;
    const char *entry = meta->heap_strings.data + index;
    // The scan for a terminator is skipped when strings_terminated is set; otherwise it is limited
    // to the rest of the heap, so that later string functions cannot run past its end.
    if (!meta->strings_terminated && !memchr(entry, 0, meta->heap_strings.size - index))
        return nullptr;
    return entry;
}

static const char *delta_string(VornImage *meta, uint32_t index)
{
    VornImage *dmeta;
    uint32_t dindex;
    if (!meta->has_updates || !vorn_metadata_update_delta_heap_lookup(meta, get_string_heap, index, &dmeta, &dindex))
        return nullptr;
    // The lookup replaces both the image and the index, so the entry has to be checked against the
    // delta's own heap with dindex, not index.
    return string_entry(dmeta, dindex);
}

const char *vorn_metadata_string_heap(VornImage *meta, uint32_t index)
{
    const char *entry = string_entry(meta, index);
    if (!entry)
        entry = delta_string(meta, index);
    // The result is never null. An invalid index looks like an empty string, so callers that must
    // notice the difference use the checked variant.
    return entry ? entry : empty_entry;
}

const char *vorn_metadata_string_heap_checked(VornImage *meta, uint32_t index, VornError *error)
{
    if (const char *entry = string_entry(meta, index))
        return entry;
    if (meta->has_updates) {
        if (const char *entry = delta_string(meta, index))
            return entry;
        vorn_error_set_bad_image(error, meta, "string heap index %ud out bounds %u: %s, also checked delta images",
                                 index, meta->heap_strings.size, meta->name);
        return nullptr;
    }
    vorn_error_set_bad_image(error, meta, "string heap index %ud out bounds %u: %s", index, meta->heap_strings.size,
                             meta->name);
    return nullptr;
}

// A length-prefixed entry of a heap (#Blob or #US): true when its length and bytes lie inside.
static bool heap_entry(const VornStreamHeader *heap, uint32_t index, const char **data, uint32_t *length)
{
    if (index >= heap->size)
        return false;
    const char *end = heap->data + heap->size;
    const char *ptr = heap->data + index;
    uint32_t len;
    // Moves ptr past the length prefix and fails if the prefix itself is cut off by the end of the
    // heap. The outputs are written only after both the prefix and the payload are known to fit.
    if (!vorn_metadata_decode_value_bounded(ptr, end, &len, &ptr))
        return false;
    if (len > uint64_t(end - ptr))
        return false;
    *data = ptr;
    *length = len;
    return true;
}

static const char *heap_entry_start(VornImage *meta, VornStreamHeader *heap, VornMetadataHeapGetter getter,
                                    uint32_t index)
{
    const char *data;
    uint32_t length;
    // Returns the start of the entry including its length prefix; data and length serve only for
    // validation. Callers decode the prefix themselves, for example with
    // vorn_metadata_decode_blob_size.
    if (heap_entry(heap, index, &data, &length))
        return heap->data + index;
    VornImage *dmeta;
    uint32_t dindex;
    if (meta->has_updates && vorn_metadata_update_delta_heap_lookup(meta, getter, index, &dmeta, &dindex)) {
        VornStreamHeader *dheap = getter(dmeta);
        if (heap_entry(dheap, dindex, &data, &length))
            return dheap->data + dindex;
    }
    return nullptr;
}

const char *vorn_metadata_user_string(VornImage *meta, uint32_t index)
{
    const char *entry = heap_entry_start(meta, &meta->heap_us, get_user_string_heap, index);
    return entry ? entry : empty_entry;
}

const char *vorn_metadata_blob_heap(VornImage *meta, uint32_t index)
{
    const char *entry = heap_entry_start(meta, &meta->heap_blob, get_blob_heap, index);
    return entry ? entry : empty_entry;
}

const char *vorn_metadata_blob_heap_null_ok(VornImage *meta, uint32_t index)
{
    // Null is limited to index 0 of an image without a blob heap. Other bad indexes still give the
    // empty entry.
    if (index == 0 && meta->heap_blob.size == 0)
        return nullptr;
    return vorn_metadata_blob_heap(meta, index);
}

const char *vorn_metadata_blob_heap_checked(VornImage *meta, uint32_t index, VornError *error)
{
    // Returns null without setting an error, so a caller has to look at the error and not just at
    // the pointer to detect failure.
    if (index == 0 && meta->heap_blob.size == 0)
        return nullptr;
    if (const char *entry = heap_entry_start(meta, &meta->heap_blob, get_blob_heap, index))
        return entry;
    if (meta->has_updates) {
        vorn_error_set_bad_image(error, meta,
                                 "Could not find token=0x%08x in blob heap of assembly=%s and its delta images",
                                 index, meta->name);
        return nullptr;
    }
    vorn_error_set_bad_image(error, meta, "blob heap index %u out of bounds %u: %s", index, meta->heap_blob.size,
                             meta->name);
    return nullptr;
}

bool vorn_metadata_blob_get(VornImage *meta, uint32_t index, const char **data, uint32_t *length)
{
    // Looks in this image's own heap only. Unlike the other blob accessors it does not fall back
    // to delta images, and it hands out the payload after the length prefix.
    return heap_entry(&meta->heap_blob, index, data, length);
}

const char *vorn_metadata_guid_heap(VornImage *meta, uint32_t index)
{
    uint64_t offset = (uint64_t(index) - 1) * 16;
    // The test for 0 cannot be dropped: offset would be 2^64 - 16, and adding 16 wraps to 0, which
    // passes the size test. Valid indexes count from 1, so index 2 gives offset 16 and needs a
    // heap of at least 32 bytes.
    if (index < 1 || offset + 16 > meta->heap_guid.size) {
        vorneg_g_log(nullptr, G_LOG_LEVEL_CRITICAL, "%s:%d: assertion '%s' failed\n", __FILE__, __LINE__,
                     "index < meta->heap_guid.size");
        return reinterpret_cast<const char *>(zero_guid);
    }
    return meta->heap_guid.data + offset;
}

// These getters also tell the delta lookup which heap is meant, so each heap accessor has to pass
// the one that matches its own heap.
VornStreamHeader *get_string_heap(VornImage *image) { return &image->heap_strings; }
VornStreamHeader *get_user_string_heap(VornImage *image) { return &image->heap_us; }
VornStreamHeader *get_blob_heap(VornImage *image) { return &image->heap_blob; }

// ---- compressed integers ----

// Decodes one value; *length gets its encoded length (1, 2 or 4).
static uint32_t decode_compressed(const uint8_t *p, int *length)
{
    // The top bits of the first byte select the form: below 0x80 one byte, below 0xC0 two,
    // otherwise four, with the high part first. The bytes 0x81 0x2C give (1 << 8) | 0x2C = 300. Up
    // to four bytes are read with no bound, so the caller has to know that they exist.
    uint8_t b = p[0];
    if (b < 0x80) {
        *length = 1;
        return b;
    }
    if (b < 0xC0) {
        *length = 2;
        return (uint32_t(b & 0x3F) << 8) | p[1];
    }
    *length = 4;
    return (uint32_t(b & 0x1F) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint32_t vorn_metadata_decode_value(const char *ptr, const char **rptr)
{
    int length;
    uint32_t value = decode_compressed(reinterpret_cast<const uint8_t *>(ptr), &length);
    if (rptr)
        *rptr = ptr + length;
    return value;
}

uint32_t vorn_metadata_decode_blob_size(const char *ptr, const char **rptr) { return vorn_metadata_decode_value(ptr, rptr); }

bool vorn_metadata_decode_value_bounded(const char *ptr, const char *end, uint32_t *value, const char **rptr)
{
    if (ptr >= end)
        return false;
    uint8_t b = static_cast<uint8_t>(*ptr);
    // Finds the full length from the first byte alone, so that the unbounded decoder runs only
    // when all its bytes lie before end. On failure value and rptr are left untouched.
    ptrdiff_t need = b < 0x80 ? 1 : b < 0xC0 ? 2 : 4;
    if (end - ptr < need)
        return false;
    *value = vorn_metadata_decode_value(ptr, rptr);
    return true;
}

// The sign follows bit 0 and the width of the sign extension follows the encoded length:
// 6, 13 or 28 magnitude bits.
int32_t vorn_metadata_decode_signed_value(const char *ptr, const char **rptr)
{
    int length;
    uint32_t u = decode_compressed(reinterpret_cast<const uint8_t *>(ptr), &length);
    if (rptr)
        *rptr = ptr + length;
    // The byte 0x06 has bit 0 clear and gives 3. The byte 0x7B is 123 with bit 0 set, so it gives
    // 61 - 64 = -3. The length matters because the same number needs a different offset in each
    // form: an odd 1 is -64 in one byte and -8192 in two.
    if (!(u & 1))
        return static_cast<int32_t>(u >> 1);
    switch (length) {
    case 1:
        return static_cast<int32_t>(u >> 1) - 0x40;
    case 2:
        return static_cast<int32_t>(u >> 1) - 0x2000;
    default:
        return static_cast<int32_t>(u >> 1) - 0x10000000;
    }
}

// buf needs room for up to four bytes, and nothing terminates them. The value must not exceed
// 0x1FFFFFFF: the four-byte form has 29 bits, and higher ones would be lost or would spoil the
// marker. 300 is written as 0x81 0x2C.
void vorn_metadata_encode_value(uint32_t value, char *buf, char **endbuf)
{
    auto *p = reinterpret_cast<uint8_t *>(buf);
    if (value <= 0x7F) {
        *p++ = static_cast<uint8_t>(value);
    } else if (value <= 0x3FFF) {
        *p++ = static_cast<uint8_t>((value >> 8) | 0x80);
        *p++ = static_cast<uint8_t>(value);
    } else {
        *p++ = static_cast<uint8_t>((value >> 24) | 0xC0);
        *p++ = static_cast<uint8_t>(value >> 16);
        *p++ = static_cast<uint8_t>(value >> 8);
        *p++ = static_cast<uint8_t>(value);
    }
    if (endbuf)
        *endbuf = reinterpret_cast<char *>(p);
}

uint32_t vorn_metadata_token_from_dor(uint32_t dor_index)
{
    // Tag 3 names no table; it maps to the TypeSpec-free token 0 so callers fail on it.
    static const uint32_t tables_by_tag[4] = {0x02000000, 0x01000000, 0x1B000000, 0};
    // The low two bits choose the table and the rest is the row: 0x09 has tag 1 and row 2, which
    // gives the TypeRef token 0x01000002. The row is not checked against the table, so a value of
    // 0 becomes 0x02000000, a TypeDef token with row 0.
    uint32_t tag = dor_index & 3;
    if (tag == 3)
        return 0;
    return (dor_index >> 2) | tables_by_tag[tag];
}
