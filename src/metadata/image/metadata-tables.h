// The metadata tables and heaps: the schema of the 56 tables (type-system tables 0x00-0x2C,
// three unused ids, portable PDB tables 0x30-0x37), column widths, row decoding, the four
// heaps, compressed integers and tokens. An image's table extents are checked against its
// tables stream when it is loaded, so the row decoders read inside the image once the row
// index is below the row count; heap accessors check every index and entry extent.
#pragma once

#include <cstdint>

#include "metadata/image/metadata-schema.h"
#include "utils/diagnostics/vorn-error.h"

struct VornImage;

// Table ids, from the schema's list.
#define VORN_SCHEMA_TABLE_ID(T, ID, NAME, ECMA, COLS) VORN_TABLE_##T = ID,
enum VornMetaTableEnum : uint32_t { VORN_METADATA_TABLES(VORN_SCHEMA_TABLE_ID) VORN_TABLE_NUM = 0x38 };
#undef VORN_SCHEMA_TABLE_ID

// Column codes of the schema.
enum VornColumnKind : uint8_t {
    VORN_COL_END = 0,
    VORN_COL_UINT32 = 1,
    VORN_COL_UINT16 = 2,
    VORN_COL_UINT8 = 3,
    VORN_COL_BLOB_IDX = 4,
    VORN_COL_STRING_IDX = 5,
    VORN_COL_GUID_IDX = 6,
    VORN_COL_TABLE_IDX = 7,
    VORN_COL_CONST_IDX = 8,      // HasConstant
    VORN_COL_HASCAT_IDX = 9,     // HasCustomAttribute
    VORN_COL_CAT_IDX = 10,       // CustomAttributeType
    VORN_COL_HASDEC_IDX = 11,    // HasDeclSecurity
    VORN_COL_IMPL_IDX = 12,      // Implementation
    VORN_COL_HFM_IDX = 13,       // HasFieldMarshal
    VORN_COL_MF_IDX = 14,        // MemberForwarded
    VORN_COL_TDOR_IDX = 15,      // TypeDefOrRef
    VORN_COL_MRP_IDX = 16,       // MemberRefParent
    VORN_COL_MDOR_IDX = 17,      // MethodDefOrRef
    VORN_COL_HS_IDX = 18,        // HasSemantics
    VORN_COL_RS_IDX = 19,        // ResolutionScope
    VORN_COL_HASCUSTDEBUG_IDX = 20, // HasCustomDebugInformation
};

// Column indexes of every table (VORN_TYPEDEF_NAME, VORN_PARAM_SEQUENCE, ...; VORN_<TABLE>_SIZE
// is the column count), from the schema's list.
VORN_METADATA_TABLES(VORN_SCHEMA_COLUMN_ENUM)

// Every pointer table (FieldPtr, MethodPtr, ParamPtr, EventPtr, PropertyPtr) holds the row it
// points to in this column.
constexpr uint32_t VORN_POINTER_TABLE_TARGET = VORN_FIELD_POINTER_FIELD;
static_assert(VORN_METHOD_POINTER_METHOD == VORN_POINTER_TABLE_TARGET &&
              VORN_PARAM_POINTER_PARAM == VORN_POINTER_TABLE_TARGET &&
              VORN_EVENT_POINTER_EVENT == VORN_POINTER_TABLE_TARGET &&
              VORN_PROPERTY_POINTER_PROPERTY == VORN_POINTER_TABLE_TARGET);

// One per table id inside VornImage. rows and row_size share one 32-bit word.
struct VornTableInfo {
    const char *base;       // first byte of row 1; NULL for a table without rows
    uint32_t rows_ : 24;
    uint32_t row_size : 8;
    uint32_t size_bitfield; // 2 bits per column (width - 1), column count in the top byte
};
static_assert(sizeof(VornTableInfo) == 16);

inline uint32_t table_info_get_rows(const VornTableInfo *table) { return table->rows_; }
inline uint32_t vorn_metadata_table_count(uint32_t bitfield) { return bitfield >> 24; }
inline uint32_t vorn_metadata_table_size(uint32_t bitfield, uint32_t col) { return ((bitfield >> (col * 2)) & 0x3) + 1; }

// Heap records inside VornImage.
struct VornStreamHeader {
    const char *data;
    uint32_t size;
};

// A coded index: its tag bits and the table of each tag (VORN_CODED_UNUSED_TAG for an unused tag).
constexpr uint8_t VORN_CODED_UNUSED_TAG = 0xFF;
struct VornCodedIndexDef {
    uint8_t bits;
    uint8_t count;
    uint8_t tables[27];
};

// Table names and schema.
const char *vorn_meta_table_name(uint32_t table);
// The ECMA-335 (or portable PDB) names of a table and of its columns ("" beyond them).
const char *vorn_metadata_table_ecma_name(uint32_t table);
const char *vorn_metadata_column_name(uint32_t table, uint32_t col);
// The column codes of a table, ending in VORN_COL_END (empty for unknown ids).
const uint8_t *vorn_metadata_table_schema(uint32_t table);
// The table a plain table-index column points into; VORN_CODED_UNUSED_TAG for other columns.
uint8_t vorn_metadata_column_target(uint32_t table, uint32_t col);
// The coded index a column holds (GenericParam.Owner: TypeOrMethodDef); NULL for other columns.
const VornCodedIndexDef *vorn_metadata_column_coded_index(uint32_t table, uint32_t col);

uint32_t vorn_metadata_compute_size(VornImage *meta, uint32_t tableindex, uint32_t *result_bitfield);
// Lays every table out from tables_base; false when a table would end beyond the tables stream.
bool vorn_metadata_compute_table_bases(VornImage *meta);

// The table record of an id (NULL for ids of 56 and above).
const VornTableInfo *vorn_metadata_get_table(VornImage *meta, uint32_t table);
void vorn_metadata_decode_row(const VornTableInfo *t, int idx, uint32_t *res, int res_size);
uint32_t vorn_metadata_decode_row_col(const VornTableInfo *t, int idx, uint32_t col);
bool vorn_metadata_decode_row_checked(const VornImage *image, const VornTableInfo *t, int idx, uint32_t *res,
                                      int res_size, VornError *error);
void vorn_metadata_decode_table_row(VornImage *image, int table, int idx, uint32_t *res, int res_size);
uint32_t vorn_metadata_decode_table_row_col(VornImage *image, int table, int idx, uint32_t col);
uint32_t vorn_metadata_translate_token_index(VornImage *image, int table, uint32_t idx);
bool vorn_metadata_table_bounds_check_slow(VornImage *image, int table_index, int token_index);

// Heaps. The unchecked forms answer a constant empty entry for a bad index or an entry that
// runs past its heap; the checked forms report it.
const char *vorn_metadata_string_heap(VornImage *meta, uint32_t index);
const char *vorn_metadata_string_heap_checked(VornImage *meta, uint32_t index, VornError *error);
const char *vorn_metadata_user_string(VornImage *meta, uint32_t index);
const char *vorn_metadata_blob_heap(VornImage *meta, uint32_t index);
const char *vorn_metadata_blob_heap_null_ok(VornImage *meta, uint32_t index);
const char *vorn_metadata_blob_heap_checked(VornImage *meta, uint32_t index, VornError *error);
const char *vorn_metadata_guid_heap(VornImage *meta, uint32_t index);
VornStreamHeader *get_string_heap(VornImage *image);
VornStreamHeader *get_user_string_heap(VornImage *image);
VornStreamHeader *get_blob_heap(VornImage *image);

// Compressed integers. The plain decoders trust their input; the bounded decoder refuses a
// value that would be read past end.
uint32_t vorn_metadata_decode_value(const char *ptr, const char **rptr);
uint32_t vorn_metadata_decode_blob_size(const char *ptr, const char **rptr);
int32_t vorn_metadata_decode_signed_value(const char *ptr, const char **rptr);
bool vorn_metadata_decode_value_bounded(const char *ptr, const char *end, uint32_t *value, const char **rptr);
void vorn_metadata_encode_value(uint32_t value, char *buf, char **endbuf);
// A blob's bytes and length when the entry lies inside the #Blob heap; false otherwise.
bool vorn_metadata_blob_get(VornImage *meta, uint32_t index, const char **data, uint32_t *length);

uint32_t vorn_metadata_token_from_dor(uint32_t dor_index);

inline uint32_t vorn_metadata_token_table(uint32_t token) { return token >> 24; }
inline uint32_t vorn_metadata_token_index(uint32_t token) { return token & 0xFFFFFF; }

// A table of an image built by reflection emit: row r occupies columns slots from slot
// (r + 1) * columns of values; next_index is the next row index (token index) handed out.
struct VornDynamicTable {
    uint32_t capacity_rows;
    uint32_t rows;
    uint8_t columns;
    uint32_t next_index;
    uint32_t *values;
};
bool vorn_metadata_decode_row_dynamic_checked(const VornImage *image, const VornDynamicTable *t, int idx,
                                              uint32_t *res, int res_size, VornError *error);
