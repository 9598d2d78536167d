// The metadata tables and heaps: the schema of the 56 tables (type-system tables 0x00-0x2C,
// three unused ids, portable PDB tables 0x30-0x37), column widths, row decoding, the four
// heaps, compressed integers and tokens. An image's table extents are checked against its
// tables stream when it is loaded, so the row decoders read inside the image once the row
// index is below the row count; heap accessors check every index and entry extent.
#pragma once

#include <cstdint>

#include "utils/vorn-error.h"

struct VornImage;

enum VornMetaTableEnum : uint32_t {
    VORN_TABLE_MODULE = 0x00,
    VORN_TABLE_TYPEREF = 0x01,
    VORN_TABLE_TYPEDEF = 0x02,
    VORN_TABLE_FIELD_POINTER = 0x03,
    VORN_TABLE_FIELD = 0x04,
    VORN_TABLE_METHOD_POINTER = 0x05,
    VORN_TABLE_METHOD = 0x06,
    VORN_TABLE_PARAM_POINTER = 0x07,
    VORN_TABLE_PARAM = 0x08,
    VORN_TABLE_INTERFACEIMPL = 0x09,
    VORN_TABLE_MEMBERREF = 0x0A,
    VORN_TABLE_CONSTANT = 0x0B,
    VORN_TABLE_CUSTOMATTRIBUTE = 0x0C,
    VORN_TABLE_FIELDMARSHAL = 0x0D,
    VORN_TABLE_DECLSECURITY = 0x0E,
    VORN_TABLE_CLASSLAYOUT = 0x0F,
    VORN_TABLE_FIELDLAYOUT = 0x10,
    VORN_TABLE_STANDALONESIG = 0x11,
    VORN_TABLE_EVENTMAP = 0x12,
    VORN_TABLE_EVENT_POINTER = 0x13,
    VORN_TABLE_EVENT = 0x14,
    VORN_TABLE_PROPERTYMAP = 0x15,
    VORN_TABLE_PROPERTY_POINTER = 0x16,
    VORN_TABLE_PROPERTY = 0x17,
    VORN_TABLE_METHODSEMANTICS = 0x18,
    VORN_TABLE_METHODIMPL = 0x19,
    VORN_TABLE_MODULEREF = 0x1A,
    VORN_TABLE_TYPESPEC = 0x1B,
    VORN_TABLE_IMPLMAP = 0x1C,
    VORN_TABLE_FIELDRVA = 0x1D,
    VORN_TABLE_ENCLOG = 0x1E,
    VORN_TABLE_ENCMAP = 0x1F,
    VORN_TABLE_ASSEMBLY = 0x20,
    VORN_TABLE_ASSEMBLYPROCESSOR = 0x21,
    VORN_TABLE_ASSEMBLYOS = 0x22,
    VORN_TABLE_ASSEMBLYREF = 0x23,
    VORN_TABLE_ASSEMBLYREFPROCESSOR = 0x24,
    VORN_TABLE_ASSEMBLYREFOS = 0x25,
    VORN_TABLE_FILE = 0x26,
    VORN_TABLE_EXPORTEDTYPE = 0x27,
    VORN_TABLE_MANIFESTRESOURCE = 0x28,
    VORN_TABLE_NESTEDCLASS = 0x29,
    VORN_TABLE_GENERICPARAM = 0x2A,
    VORN_TABLE_METHODSPEC = 0x2B,
    VORN_TABLE_GENERICPARAMCONSTRAINT = 0x2C,
    VORN_TABLE_UNUSED8 = 0x2D,
    VORN_TABLE_UNUSED9 = 0x2E,
    VORN_TABLE_UNUSED10 = 0x2F,
    VORN_TABLE_DOCUMENT = 0x30,
    VORN_TABLE_METHODBODY = 0x31,
    VORN_TABLE_LOCALSCOPE = 0x32,
    VORN_TABLE_LOCALVARIABLE = 0x33,
    VORN_TABLE_LOCALCONSTANT = 0x34,
    VORN_TABLE_IMPORTSCOPE = 0x35,
    VORN_TABLE_STATEMACHINEMETHOD = 0x36,
    VORN_TABLE_CUSTOMDEBUGINFORMATION = 0x37,
    VORN_TABLE_NUM = 0x38,
};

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

// Column indexes used by the reader itself.
enum : uint32_t {
    VORN_MODULE_GENERATION = 0, VORN_MODULE_NAME, VORN_MODULE_MVID, VORN_MODULE_ENC, VORN_MODULE_ENCBASE,
    VORN_MODULE_SIZE
};
enum : uint32_t {
    VORN_TYPEDEF_FLAGS = 0, VORN_TYPEDEF_NAME, VORN_TYPEDEF_NAMESPACE, VORN_TYPEDEF_EXTENDS,
    VORN_TYPEDEF_FIELD_LIST, VORN_TYPEDEF_METHOD_LIST, VORN_TYPEDEF_SIZE
};
enum : uint32_t { VORN_FIELD_FLAGS = 0, VORN_FIELD_NAME, VORN_FIELD_SIGNATURE, VORN_FIELD_SIZE };
enum : uint32_t {
    VORN_METHOD_RVA = 0, VORN_METHOD_IMPLFLAGS, VORN_METHOD_FLAGS, VORN_METHOD_NAME, VORN_METHOD_SIGNATURE,
    VORN_METHOD_PARAMLIST, VORN_METHOD_SIZE
};
enum : uint32_t { VORN_STAND_ALONE_SIGNATURE = 0, VORN_STAND_ALONE_SIGNATURE_SIZE };
enum : uint32_t {
    VORN_ASSEMBLY_HASH_ALG = 0, VORN_ASSEMBLY_MAJOR_VERSION, VORN_ASSEMBLY_MINOR_VERSION,
    VORN_ASSEMBLY_BUILD_NUMBER, VORN_ASSEMBLY_REV_NUMBER, VORN_ASSEMBLY_FLAGS, VORN_ASSEMBLY_PUBLIC_KEY,
    VORN_ASSEMBLY_NAME, VORN_ASSEMBLY_CULTURE, VORN_ASSEMBLY_SIZE
};
enum : uint32_t { VORN_FILE_FLAGS = 0, VORN_FILE_NAME, VORN_FILE_HASH_VALUE, VORN_FILE_SIZE };
enum : uint32_t { VORN_ENCMAP_TOKEN = 0, VORN_ENCMAP_SIZE };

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

// Table names and schema.
const char *vorn_meta_table_name(uint32_t table);
// The column codes of a table, ending in VORN_COL_END (empty for unknown ids).
const uint8_t *vorn_metadata_table_schema(uint32_t table);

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
// (r + 1) * columns of values.
struct VornDynamicTable {
    uint32_t rows;
    uint32_t columns;
    uint32_t *values;
};
bool vorn_metadata_decode_row_dynamic_checked(const VornImage *image, const VornDynamicTable *t, int idx,
                                              uint32_t *res, int res_size, VornError *error);
