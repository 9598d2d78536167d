// Metadata tables and heaps: column widths by row counts and heap flags, the #Pdb counts, the
// minimal-delta rule, row decoding with its checked and pointer-table forms, the heap
// accessors with their bounds, compressed integers and TypeDefOrRef tokens.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "image-test-support.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-tables.h"

using namespace pe_builder;
using namespace image_test;

namespace {

// A zeroed image with no file behind it. Tests set row counts and flags on it directly and then
// ask how wide the columns come out.
struct WidthImage {
    VornImage image{};
    // The column layout is dropped here because the callers want just the total bytes of one row.
    uint32_t row_size(uint32_t table)
    {
        uint32_t bitfield;
        return vorn_metadata_compute_size(&image, table, &bitfield);
    }
    // The layout is computed again on each call, so a row count or flag changed since the last
    // call takes effect. The packed bitfield is then asked for the one column.
    uint32_t width(uint32_t table, uint32_t col)
    {
        uint32_t bitfield;
        vorn_metadata_compute_size(&image, table, &bitfield);
        return vorn_metadata_table_size(bitfield, col);
    }
    void rows(uint32_t table, uint32_t count) { image.tables[table].rows_ = count; }
};

TEST(TableSchema, NamesAsStored)
{
    EXPECT_STREQ(vorn_meta_table_name(0x00), "Module");
    EXPECT_STREQ(vorn_meta_table_name(0x06), "Method");
    EXPECT_STREQ(vorn_meta_table_name(0x10), "FieldLayoutt");
    EXPECT_STREQ(vorn_meta_table_name(0x2D), "Unused8");
    EXPECT_STREQ(vorn_meta_table_name(0x37), "CustomDebugInformation");
    // 56 is 0x38, the first number after the last named table, so the name lookup has to answer
    // with an empty string instead of reading past its names.
    EXPECT_STREQ(vorn_meta_table_name(56), "");
    EXPECT_STREQ(vorn_meta_table_name(0xFFFFFFFF), "");
    // A table without columns still has a schema: it starts directly with the terminator.
    EXPECT_EQ(vorn_metadata_table_schema(0x2E)[0], VORN_COL_END);
}

TEST(TableSchema, ColumnEnumsCountTheReadersColumns)
{
// Expands the table list into one pair of table number and column count per entry, so a table
// added to the list is checked here without touching the test.
#define TABLE_SIZE(T, ID, NAME, ECMA, COLS) {VORN_TABLE_##T, VORN_##T##_SIZE},
    const struct {
        uint32_t table, size;
    } sizes[] = {VORN_METADATA_TABLES(TABLE_SIZE)};
#undef TABLE_SIZE
    // Catches a list that has fallen out of step with VORN_TABLE_NUM; the loop alone would not
    // notice a missing table.
    ASSERT_EQ(sizeof sizes / sizeof sizes[0], size_t(VORN_TABLE_NUM));
    for (auto &c : sizes) {
        SCOPED_TRACE(vorn_meta_table_name(c.table));
        uint32_t n = 0;
        // Counts the schema entries before the terminator, which must agree with the column enum's
        // size constant.
        while (vorn_metadata_table_schema(c.table)[n] != VORN_COL_END)
            n++;
        EXPECT_EQ(n, c.size);
        for (uint32_t col = 0; col < c.size; col++)
            EXPECT_STRNE(vorn_metadata_column_name(c.table, col), "");
        // The size constant is also the first column number out of range, and that one has no
        // name.
        EXPECT_STREQ(vorn_metadata_column_name(c.table, c.size), "");
    }
}

TEST(TableSchema, NamesTargetsAndCodedIndexesOfColumns)
{
    // Expected as the target of columns that do not point into one fixed table, coded indexes
    // included.
    constexpr uint8_t NONE = VORN_CODED_UNUSED_TAG;
    // A coded_bits of 0 marks a column that must have no coded index definition. The last row uses
    // VORN_TABLE_NUM to check that an out-of-range table gets an empty name, a bare terminator and
    // no target.
    const struct {
        uint32_t table, col;
        const char *name;
        uint8_t kind, target, coded_bits, coded_count;
    } cases[] = {
        {VORN_TABLE_TYPEDEF, VORN_TYPEDEF_FLAGS, "Flags", VORN_COL_UINT32, NONE, 0, 0},
        {VORN_TABLE_TYPEDEF, VORN_TYPEDEF_EXTENDS, "Extends", VORN_COL_TDOR_IDX, NONE, 2, 3},
        {VORN_TABLE_TYPEDEF, VORN_TYPEDEF_METHOD_LIST, "MethodList", VORN_COL_TABLE_IDX, VORN_TABLE_METHOD, 0, 0},
        {VORN_TABLE_PARAM, VORN_PARAM_SEQUENCE, "Sequence", VORN_COL_UINT16, NONE, 0, 0},
        {VORN_TABLE_CUSTOMATTRIBUTE, VORN_CUSTOMATTRIBUTE_PARENT, "Parent", VORN_COL_HASCAT_IDX, NONE, 5, 22},
        {VORN_TABLE_CUSTOMATTRIBUTE, VORN_CUSTOMATTRIBUTE_TYPE, "Type", VORN_COL_CAT_IDX, NONE, 3, 5},
        {VORN_TABLE_EXPORTEDTYPE, VORN_EXPORTEDTYPE_TYPEDEF, "TypeDefId", VORN_COL_TABLE_IDX, VORN_TABLE_TYPEDEF, 0, 0},
        {VORN_TABLE_GENERICPARAM, VORN_GENERICPARAM_OWNER, "Owner", VORN_COL_TABLE_IDX, NONE, 1, 2},
        {VORN_TABLE_LOCALSCOPE, VORN_LOCALSCOPE_CONSTANT_LIST, "ConstantList", VORN_COL_TABLE_IDX,
         VORN_TABLE_LOCALCONSTANT, 0, 0},
        {VORN_TABLE_METHODBODY, VORN_METHODBODY_SEQUENCE_POINTS, "SequencePoints", VORN_COL_BLOB_IDX, NONE, 0, 0},
        {VORN_TABLE_CUSTOMDEBUGINFORMATION, VORN_CUSTOMDEBUGINFORMATION_PARENT, "Parent",
         VORN_COL_HASCUSTDEBUG_IDX, NONE, 5, 27},
        {VORN_TABLE_NUM, 0, "", VORN_COL_END, NONE, 0, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(vorn_metadata_column_name(c.table, c.col), c.name);
        EXPECT_EQ(vorn_metadata_table_schema(c.table)[c.col], c.kind);
        EXPECT_EQ(vorn_metadata_column_target(c.table, c.col), c.target);
        // The column kind alone does not tell whether an index is coded: GenericParam's Owner has
        // the plain table index kind, yet it has a definition with 1 tag bit and 2 tables.
        const VornCodedIndexDef *coded = vorn_metadata_column_coded_index(c.table, c.col);
        if (!c.coded_bits) {
            EXPECT_EQ(coded, nullptr);
            continue;
        }
        // Stops the test before the pointer is dereferenced below.
        ASSERT_NE(coded, nullptr);
        EXPECT_EQ(coded->bits, c.coded_bits);
        EXPECT_EQ(coded->count, c.coded_count);
    }
    // The order of the tables matters because the tag value is the position in this array: tag 0
    // selects TypeDef and tag 1 selects Method.
    const VornCodedIndexDef *owner = vorn_metadata_column_coded_index(VORN_TABLE_GENERICPARAM, VORN_GENERICPARAM_OWNER);
    EXPECT_EQ(owner->tables[0], VORN_TABLE_TYPEDEF);
    EXPECT_EQ(owner->tables[1], VORN_TABLE_METHOD);
}

// These names differ from the stored ones for some tables: table 0x06 is "Method" in the stored
// names and "MethodDef" here. A number out of range gives an empty string in both lookups.
TEST(TableSchema, EcmaNamesOfTables)
{
    const struct {
        uint32_t table;
        const char *name;
    } cases[] = {{VORN_TABLE_METHOD, "MethodDef"}, {VORN_TABLE_FIELDLAYOUT, "FieldLayout"},
                 {VORN_TABLE_STANDALONESIG, "StandAloneSig"}, {VORN_TABLE_MODULEREF, "ModuleRef"},
                 {VORN_TABLE_UNUSED9, "Unused2E"}, {VORN_TABLE_METHODBODY, "MethodDebugInformation"},
                 {VORN_TABLE_NUM, ""}};
    for (auto &c : cases)
        EXPECT_STREQ(vorn_metadata_table_ecma_name(c.table), c.name);
}

TEST(ColumnWidths, TableIndexWidensAt65536)
{
    WidthImage w;
    // Row numbers are 1-based, so 65535 rows need a highest index of 0xFFFF, which still fits in
    // two bytes.
    w.rows(VORN_TABLE_FIELD, 65535);
    EXPECT_EQ(w.width(VORN_TABLE_TYPEDEF, VORN_TYPEDEF_FIELD_LIST), 2u);
    // Four bytes of flags, then name, namespace, extends, field list and method list at two bytes
    // each: 14 in total.
    EXPECT_EQ(w.row_size(VORN_TABLE_TYPEDEF), 4u + 2 + 2 + 2 + 2 + 2);
    w.rows(VORN_TABLE_FIELD, 65536);
    EXPECT_EQ(w.width(VORN_TABLE_TYPEDEF, VORN_TYPEDEF_FIELD_LIST), 4u);
    // Widening follows the table a column points to, so the method list stays narrow while Method
    // has no rows.
    EXPECT_EQ(w.width(VORN_TABLE_TYPEDEF, VORN_TYPEDEF_METHOD_LIST), 2u);
}

// The parent index spends 5 bits on the tag, leaving 11 of 16 for the row. Row 2047 with tag 31
// gives (2047 << 5) | 31 = 65535, which just fits; 2048 rows force four bytes.
TEST(ColumnWidths, CustomAttributeParentWidensAt2048InAnyOfItsTables)
{
    // The 22 tables a parent may come from, matching the count of the coded index in the schema
    // test.
    const uint32_t parents[] = {0x06, 0x04, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x00, 0x0E, 0x17, 0x14,
                                0x11, 0x1A, 0x1B, 0x20, 0x23, 0x26, 0x27, 0x28, 0x2A, 0x2C, 0x2B};
    for (uint32_t table : parents) {
        // A fresh image for each table, so that the rows of the previous one cannot be what widens
        // the column.
        WidthImage w;
        w.rows(table, 2047);
        EXPECT_EQ(w.width(VORN_TABLE_CUSTOMATTRIBUTE, 0), 2u) << table;
        w.rows(table, 2048);
        EXPECT_EQ(w.width(VORN_TABLE_CUSTOMATTRIBUTE, 0), 4u) << table;
        // Column 1 has a 3-bit tag and so a limit of 8192 rows; 2048 rows leave it narrow even for
        // Method and MemberRef, which it can point to.
        EXPECT_EQ(w.width(VORN_TABLE_CUSTOMATTRIBUTE, 1), 2u) << table;
    }
    // A table outside the kind does not widen it.
    WidthImage other;
    other.rows(VORN_TABLE_CONSTANT, 60000);
    EXPECT_EQ(other.width(VORN_TABLE_CUSTOMATTRIBUTE, 0), 2u);
}

// The threshold is 2 to the power of 16 minus the tag bits: 3 bits give 8192, 2 give 16384, 1
// gives 32768 and 5 give 2048. One row fewer must still fit in two bytes.
TEST(ColumnWidths, CodedIndexThresholdsByTagBits)
{
    struct Case {
        uint32_t table, col, target, threshold;
    } cases[] = {
        {VORN_TABLE_CUSTOMATTRIBUTE, 1, VORN_TABLE_METHOD, 8192},   // CustomAttributeType, 3 bits
        {VORN_TABLE_CUSTOMATTRIBUTE, 1, VORN_TABLE_MEMBERREF, 8192},
        {VORN_TABLE_TYPEDEF, 3, VORN_TABLE_TYPESPEC, 16384},        // TypeDefOrRef, 2 bits
        {VORN_TABLE_METHODSEMANTICS, 2, VORN_TABLE_PROPERTY, 32768}, // HasSemantics, 1 bit
        {VORN_TABLE_GENERICPARAM, 2, VORN_TABLE_METHOD, 32768},     // Owner, sized as TypeOrMethodDef
        {VORN_TABLE_CUSTOMDEBUGINFORMATION, 0, VORN_TABLE_IMPORTSCOPE, 2048},
    };
    for (const Case &c : cases) {
        WidthImage w;
        w.rows(c.target, c.threshold - 1);
        EXPECT_EQ(w.width(c.table, c.col), 2u) << c.table << "/" << c.col;
        w.rows(c.target, c.threshold);
        EXPECT_EQ(w.width(c.table, c.col), 4u) << c.table << "/" << c.col;
    }
}

TEST(ColumnWidths, HeapFlagsAndFixedColumns)
{
    WidthImage w;
    // The second four bytes are TypeDefId. It is a table index by kind, but it keeps a fixed
    // width: TypeDef is empty here and the column is still four bytes wide.
    EXPECT_EQ(w.row_size(VORN_TABLE_EXPORTEDTYPE), 4u + 4 + 2 + 2 + 2);
    w.image.idx_string_wide = 1;
    w.image.idx_blob_wide = 1;
    // The flags column stays at two bytes; the name follows the string heap flag and the signature
    // the blob heap flag.
    EXPECT_EQ(w.row_size(VORN_TABLE_FIELD), 2u + 4 + 4);
    w.image.idx_guid_wide = 1;
    // The generation stays at two bytes, while the name and the three GUID indexes are wide.
    EXPECT_EQ(w.row_size(VORN_TABLE_MODULE), 2u + 4 + 4 + 4 + 4);
    uint32_t bitfield;
    vorn_metadata_compute_size(&w.image, VORN_TABLE_ASSEMBLY, &bitfield);
    // The bitfield carries the number of columns next to their widths.
    EXPECT_EQ(vorn_metadata_table_count(bitfield), 9u);
}

// A minimal delta uses four-byte table and coded indexes whatever the row counts are; the tables
// here are empty. String indexes keep following the heap flag, so the name stays at two bytes.
TEST(ColumnWidths, MinimalDeltaWidensIndexesButNotHeaps)
{
    WidthImage w;
    w.image.minimal_delta = 1;
    EXPECT_EQ(w.width(VORN_TABLE_TYPEDEF, VORN_TYPEDEF_EXTENDS), 4u);
    EXPECT_EQ(w.width(VORN_TABLE_TYPEDEF, VORN_TYPEDEF_FIELD_LIST), 4u);
    EXPECT_EQ(w.width(VORN_TABLE_TYPEDEF, VORN_TYPEDEF_NAME), 2u);
    EXPECT_EQ(w.width(VORN_TABLE_GENERICPARAM, 2), 4u);
}

TEST(ColumnWidths, PdbCountsOnlyForTheirBits)
{
    WidthImage w;
    // One slot for each bit of the 64-bit table mask, indexed by table number.
    uint32_t referenced[64] = {};
    referenced[VORN_TABLE_METHOD] = 70000;
    // A decoy: TypeDef's bit is left clear below, so this small count must be ignored. Had it been
    // used, the NestedClass column would come out two bytes wide.
    referenced[VORN_TABLE_TYPEDEF] = 10;
    w.image.referenced_table_rows = referenced;
    w.image.heap_pdb.size = 40;
    w.image.referenced_tables = uint64_t(1) << VORN_TABLE_METHOD;
    w.rows(VORN_TABLE_TYPEDEF, 70000); // own count: its bit is clear
    // The image has no Method rows of its own, so the four bytes of this column and the next can
    // come only from the referenced count of 70000.
    EXPECT_EQ(w.width(VORN_TABLE_LOCALSCOPE, 0), 4u);
    EXPECT_EQ(w.width(VORN_TABLE_STATEMACHINEMETHOD, 1), 4u);
    EXPECT_EQ(w.width(VORN_TABLE_NESTEDCLASS, 0), 4u);
}

// The top bits of the first byte give the length and the rest is the value, high byte first. BF FF
// loses its marker bit and becomes 0x3FFF in two bytes; C0 00 01 00 becomes 256 in four.
TEST(CompressedIntegers, DecodeEncodeAndSigned)
{
    struct Case {
        Bytes bytes;
        uint32_t value;
        int length;
    } unsigned_cases[] = {{{0x03}, 3, 1},          {{0x7F}, 0x7F, 1},       {{0x80, 0x80}, 0x80, 2},
                          {{0xBF, 0xFF}, 0x3FFF, 2}, {{0xC0, 0, 0x01, 0}, 256, 4}, {{0xC0, 0, 0x40, 0}, 0x4000, 4},
                          {{0xDF, 0xFF, 0xFF, 0xFF}, 0x1FFFFFFF, 4}};
    for (const Case &c : unsigned_cases) {
        const char *p = reinterpret_cast<const char *>(c.bytes.data()), *end = nullptr;
        EXPECT_EQ(vorn_metadata_decode_value(p, &end), c.value);
        EXPECT_EQ(end - p, c.length);
        // A blob's size prefix uses the same encoding, and this decoder accepts a null end
        // pointer.
        EXPECT_EQ(vorn_metadata_decode_blob_size(p, nullptr), c.value);
        if (c.length == 4 && c.value <= 0x3FFF)
            continue; // a non-canonical long form; encoding picks the short one
        // Four bytes are enough for the longest form.
        char buf[4];
        char *after;
        vorn_metadata_encode_value(c.value, buf, &after);
        // Has to hold before the bytes are compared, since the comparison takes its length from
        // the expected case.
        ASSERT_EQ(after - buf, c.length);
        EXPECT_EQ(memcmp(buf, c.bytes.data(), size_t(c.length)), 0) << c.value;
    }
    // The sign sits in the lowest bit, and the amount subtracted for negatives depends on the
    // encoded length. 0x7B is 123: the low bit is set, 123 >> 1 is 61, and 61 - 64 = -3. In two
    // bytes, 80 01 gives 0 - 8192.
    struct SignedCase {
        Bytes bytes;
        int32_t value;
    } signed_cases[] = {{{0x06}, 3},   {{0x7B}, -3},           {{0x7F}, -1},
                        {{0x01}, -64}, {{0x80, 0x80}, 64},      {{0x80, 0x01}, -8192},
                        {{0xDF, 0xFF, 0xFF, 0xFE}, 0x0FFFFFFF}, {{0xC0, 0x00, 0x00, 0x01}, -0x10000000}};
    for (const SignedCase &c : signed_cases) {
        const char *p = reinterpret_cast<const char *>(c.bytes.data()), *end = nullptr;
        EXPECT_EQ(vorn_metadata_decode_signed_value(p, &end), c.value);
        EXPECT_EQ(size_t(end - p), c.bytes.size());
    }
}

TEST(CompressedIntegers, BoundedDecodeRefusesTruncatedValues)
{
    const char bytes[] = {char(0xC0), 0, 1, 0};
    uint32_t value;
    const char *end;
    // The first byte announces four bytes but the range ends after three, so the decoder must
    // refuse before reading the last one.
    EXPECT_FALSE(vorn_metadata_decode_value_bounded(bytes, bytes + 3, &value, &end));
    // An empty range does not even have a first byte to take the length from.
    EXPECT_FALSE(vorn_metadata_decode_value_bounded(bytes, bytes, &value, &end));
    ASSERT_TRUE(vorn_metadata_decode_value_bounded(bytes, bytes + 4, &value, &end));
    EXPECT_EQ(value, 256u);
}

// The low two bits choose the table and the rest is the row. (5 << 2) | 1 is 21: tag 1 gives
// TypeRef, table 0x01, and 21 >> 2 gives row 5, so the token is 0x01000005. Tag 3 names no table
// and yields 0.
TEST(Tokens, FromTypeDefOrRef)
{
    EXPECT_EQ(vorn_metadata_token_from_dor((5 << 2) | 0), 0x02000005u);
    EXPECT_EQ(vorn_metadata_token_from_dor((5 << 2) | 1), 0x01000005u);
    EXPECT_EQ(vorn_metadata_token_from_dor((5 << 2) | 2), 0x1B000005u);
    EXPECT_EQ(vorn_metadata_token_from_dor((5 << 2) | 3), 0u);
}

// An image with seven MethodDef rows named m1..m7, a MethodPtr table in reverse order, and
// heaps the heap tests probe.
class LoadedTables : public ::testing::Test {
protected:
    void SetUp() override { prepare(); }

    // Adds its strings to the heaps it is given, so each image needs its own Heaps, and blobs a
    // test wants must be added before the call. The callback runs after the default rows are
    // filled in and can change them. The callers take ownership through ImagePtr.
    VornImage *open(bool uncompressed, Heaps &heaps, const std::function<void(TablesSpec &)> &extra = {})
    {
        TablesSpec tables;
        tables.rows[0x00] = 1;
        Bytes module;
        // The Module row is the generation, the name, GUID index 1 and two null GUID indexes. Two
        // bytes each is right only while the heaps are small.
        put16(module, 0);
        put16(module, uint16_t(heaps.add_string("t.dll")));
        put16(module, 1);
        put16(module, 0);
        put16(module, 0);
        tables.row_data[0x00] = module;
        tables.rows[0x05] = 7;
        tables.rows[0x06] = 7;
        Bytes ptrs, methods;
        for (int i = 1; i <= 7; i++) {
            // MethodPtr row i names MethodDef row 8 - i, so row 1 gives 7 and row 5 gives 3. Row 4
            // maps to itself and would not tell the two readings apart.
            put16(ptrs, uint16_t(8 - i));
            // A Method row is the RVA in four bytes, then implementation flags, flags, name,
            // signature and parameter list in two each. These sizes must agree with the computed
            // widths or the later rows shift.
            put32(methods, 0);
            put16(methods, 0);
            put16(methods, 0);
            put16(methods, uint16_t(heaps.add_string("m" + std::to_string(i))));
            put16(methods, 0);
            put16(methods, 1);
        }
        tables.row_data[0x05] = ptrs;
        tables.row_data[0x06] = methods;
        if (extra)
            extra(tables);
        MetadataSpec md = standard_metadata(tables, heaps);
        // The stream name is what marks the metadata as uncompressed, so the same table bytes
        // serve both forms.
        if (uncompressed)
            md.streams[0].name = "#-";
        ImageSpec blueprint;
        blueprint.metadata = build_metadata(md);
        return open_bytes(build_image(blueprint));
    }

    // The row is 0-based here, unlike the rows in tokens: 4 asks for MethodDef row 5.
    std::string method_name(VornImage *image, int row)
    {
        uint32_t name = vorn_metadata_decode_table_row_col(image, VORN_TABLE_METHOD, row, VORN_METHOD_NAME);
        return vorn_metadata_string_heap(image, name);
    }
};

TEST_F(LoadedTables, PointerTablesApplyOnlyToUncompressedMetadata)
{
    Heaps heaps;
    ImagePtr plain(open(false, heaps));
    ASSERT_NE(plain, nullptr);
    // The MethodPtr rows are present in this image too, but they are ignored.
    EXPECT_EQ(method_name(plain.get(), 4), "m5");
    Heaps heaps2;
    ImagePtr uncompressed(open(true, heaps2));
    ASSERT_NE(uncompressed, nullptr);
    // MethodDef row 5 is read from the row MethodPtr row 5 names (row 3).
    EXPECT_EQ(method_name(uncompressed.get(), 4), "m3");
    // Takes and returns 1-based rows, so 5 becomes 8 - 5 = 3. TypeDef, with no rows in a pointer
    // table here, gets its index back unchanged.
    EXPECT_EQ(vorn_metadata_translate_token_index(uncompressed.get(), VORN_TABLE_METHOD, 5), 3u);
    EXPECT_EQ(vorn_metadata_translate_token_index(uncompressed.get(), VORN_TABLE_TYPEDEF, 5), 5u);
}

// Whole rows through the pointer table, and the bounds test of 1-based rows.
TEST_F(LoadedTables, TableRowsThroughPointersAndRowBounds)
{
    for (bool uncompressed : {false, true}) {
        Heaps heaps;
        ImagePtr image(open(uncompressed, heaps));
        ASSERT_NE(image, nullptr);
        uint32_t cols[VORN_METHOD_SIZE];
        vorn_metadata_decode_table_row(image.get(), VORN_TABLE_METHOD, 1, cols, VORN_METHOD_SIZE);
        // Row 2, or MethodPtr row 2's target, row 6.
        EXPECT_STREQ(vorn_metadata_string_heap(image.get(), cols[VORN_METHOD_NAME]), uncompressed ? "m6" : "m2");
        EXPECT_EQ(cols[VORN_METHOD_PARAMLIST], 1u);
        // Row 0 is not reported as beyond, so a caller has to treat a null row itself. Row 7 is
        // the last valid one, an empty table has no row 1, and table numbers outside the range
        // count as beyond.
        const struct {
            int table, row;
            bool beyond;
        } bounds[] = {{VORN_TABLE_METHOD, 0, false}, {VORN_TABLE_METHOD, 7, false}, {VORN_TABLE_METHOD, 8, true},
                      {VORN_TABLE_TYPEDEF, 1, true}, {VORN_TABLE_NUM, 1, true},      {-1, 1, true}};
        for (const auto &b : bounds)
            EXPECT_EQ(vorn_metadata_table_bounds_check_slow(image.get(), b.table, b.row), b.beyond)
                << b.table << " " << b.row;
    }
}

TEST_F(LoadedTables, CheckedDecodeReportsBadRowsAndCounts)
{
    Heaps heaps;
    ImagePtr image(open(false, heaps));
    ASSERT_NE(image, nullptr);
    const VornTableInfo *t = &image->tables[VORN_TABLE_METHOD];
    uint32_t cols[VORN_METHOD_SIZE];
    VornError error;
    error_init(&error);
    // Rows are 0-based here, so 6 is the last of the seven and 7 is the first refused.
    EXPECT_TRUE(vorn_metadata_decode_row_checked(image.get(), t, 6, cols, VORN_METHOD_SIZE, &error));
    EXPECT_EQ(cols[VORN_METHOD_PARAMLIST], 1u);
    EXPECT_FALSE(vorn_metadata_decode_row_checked(image.get(), t, 7, cols, VORN_METHOD_SIZE, &error));
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_BAD_IMAGE);
    std::string expected = std::string("row index 7 out of bounds: 7 rows: ") + image->name;
    EXPECT_STREQ(vorn_error_get_message(&error), expected.c_str());
    vorn_error_cleanup(&error);
    error_init(&error);
    // The row is valid, so the failure comes from the column count alone: a Method row has six
    // columns and the caller offers three.
    EXPECT_FALSE(vorn_metadata_decode_row_checked(image.get(), t, 0, cols, 3, &error));
    expected = std::string("res_size 3 != count 6: ") + image->name;
    EXPECT_STREQ(vorn_error_get_message(&error), expected.c_str());
    vorn_error_cleanup(&error);
    // The unchecked forms answer zeros for rows beyond the table.
    uint32_t junk[VORN_METHOD_SIZE] = {9, 9, 9, 9, 9, 9};
    vorn_metadata_decode_row(t, 100, junk, VORN_METHOD_SIZE);
    for (uint32_t v : junk)
        EXPECT_EQ(v, 0u);
    EXPECT_EQ(vorn_metadata_decode_row_col(t, -1, 0), 0u);
    // The columns run from 0 to 5, so 6 is the first one out of range.
    EXPECT_EQ(vorn_metadata_decode_row_col(t, 0, 6), 0u);
}

TEST_F(LoadedTables, DynamicTableDecode)
{
    // The first row of slots is reserved, so data starts at values[columns]. The 0-based row 1
    // begins at (1 + 1) * 2 = 4 and reads 21 and 22.
    uint32_t values[] = {0, 0, 11, 12, 21, 22};
    VornDynamicTable table{};
    table.rows = 2;
    table.columns = 2;
    table.values = values;
    uint32_t row[2];
    VornError error;
    error_init(&error);
    // A null image is accepted; it is used for the error text, which then says "unknown image".
    ASSERT_TRUE(vorn_metadata_decode_row_dynamic_checked(nullptr, &table, 1, row, 2, &error));
    EXPECT_EQ(row[0], 21u);
    EXPECT_EQ(row[1], 22u);
    EXPECT_FALSE(vorn_metadata_decode_row_dynamic_checked(nullptr, &table, 2, row, 2, &error));
    EXPECT_STREQ(vorn_error_get_message(&error), "row index 2 out of bounds: 2 rows: unknown image");
    vorn_error_cleanup(&error);
}

TEST_F(LoadedTables, StringHeapBounds)
{
    Heaps heaps;
    ImagePtr image(open(false, heaps));
    ASSERT_NE(image, nullptr);
    // The size is itself the first index out of range.
    uint32_t size = image->heap_strings.size;
    VornError error;
    error_init(&error);
    EXPECT_STREQ(vorn_metadata_string_heap_checked(image.get(), 1, &error), "t.dll");
    EXPECT_EQ(vorn_metadata_string_heap_checked(image.get(), size, &error), nullptr);
    std::string expected = "string heap index " + std::to_string(size) + "d out bounds " + std::to_string(size) +
                           ": " + image->name;
    EXPECT_STREQ(vorn_error_get_message(&error), expected.c_str());
    vorn_error_cleanup(&error);
    EXPECT_STREQ(vorn_metadata_string_heap(image.get(), size + 100), "");
}

TEST_F(LoadedTables, UnterminatedLastStringIsRefused)
{
    TablesSpec tables;
    Heaps heaps;
    // "ok" starts at offset 1 and "abc" at offset 4, running to the end of the heap at offset 7.
    heaps.strings = {0, 'o', 'k', 0, 'a', 'b', 'c'}; // the last entry has no terminator
    ImagePtr image(open_bytes(image_from(tables, heaps)));
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->strings_terminated);
    // A missing terminator at the end does not spoil the strings before it, which still find their
    // own zero.
    EXPECT_STREQ(vorn_metadata_string_heap(image.get(), 1), "ok");
    // The index lies inside the heap, but no zero follows it, so the unchecked lookup answers with
    // an empty string.
    EXPECT_STREQ(vorn_metadata_string_heap(image.get(), 4), "");
    VornError error;
    error_init(&error);
    // An index into the middle of the last string has no terminator after it either; here the
    // checked form reports a bad image.
    EXPECT_EQ(vorn_metadata_string_heap_checked(image.get(), 5, &error), nullptr);
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_BAD_IMAGE);
    vorn_error_cleanup(&error);
}

TEST_F(LoadedTables, BlobAndGuidHeapBounds)
{
    Heaps heaps;
    uint32_t good = heaps.add_blob({1, 2, 3});
    // The offset the next byte will get, taken before it is appended.
    uint32_t bad = uint32_t(heaps.blob.size());
    heaps.blob.push_back(0x40); // claims 64 bytes, none follow
    ImagePtr image(open(false, heaps));
    ASSERT_NE(image, nullptr);
    VornError error;
    error_init(&error);
    const char *blob = vorn_metadata_blob_heap_checked(image.get(), good, &error);
    ASSERT_NE(blob, nullptr);
    // The returned pointer addresses the length prefix and not the data, so the first byte is the
    // blob's size of 3.
    EXPECT_EQ(blob[0], 3);
    EXPECT_EQ(vorn_metadata_blob_heap_checked(image.get(), bad, &error), nullptr);
    std::string expected = "blob heap index " + std::to_string(bad) + " out of bounds " +
                           std::to_string(image->heap_blob.size) + ": " + image->name;
    EXPECT_STREQ(vorn_error_get_message(&error), expected.c_str());
    vorn_error_cleanup(&error);
    // The unchecked lookups answer with a zero byte, which reads as an empty blob. This covers an
    // overlong length as well as an index far outside the heap.
    EXPECT_EQ(vorn_metadata_blob_heap(image.get(), bad)[0], 0);
    EXPECT_EQ(vorn_metadata_blob_heap(image.get(), 1u << 30)[0], 0);
    EXPECT_EQ(vorn_metadata_user_string(image.get(), 1u << 30)[0], 0);

    LogCapture log;
    // GUID indexes are 1-based and count whole 16-byte entries. The heap holds one, so 2 lies
    // beyond it.
    const char *zero = vorn_metadata_guid_heap(image.get(), 2);
    EXPECT_EQ(memcmp(zero, Bytes(16, 0).data(), 16), 0);
    // Index 0 is refused in the same way and gets the same block of zeros, which accounts for the
    // second logged assertion.
    EXPECT_EQ(vorn_metadata_guid_heap(image.get(), 0), zero);
    EXPECT_EQ(log.count_containing("assertion 'index < meta->heap_guid.size' failed"), 2);
    EXPECT_EQ(vorn_metadata_guid_heap(image.get(), 1)[0], 0x11);
}

TEST_F(LoadedTables, EmptyBlobHeapIndexZero)
{
    TablesSpec tables;
    Heaps heaps;
    // Drops even the byte for the empty blob, leaving a heap of size 0.
    heaps.blob.clear();
    ImagePtr image(open_bytes(image_from(tables, heaps)));
    ASSERT_NE(image, nullptr);
    VornError error;
    error_init(&error);
    EXPECT_EQ(vorn_metadata_blob_heap_null_ok(image.get(), 0), nullptr);
    // Index 0 of an empty heap gives null without setting an error, so a null result alone does
    // not mean failure.
    EXPECT_EQ(vorn_metadata_blob_heap_checked(image.get(), 0, &error), nullptr);
    EXPECT_TRUE(is_ok(&error));
}

// A width code of 2 (a three-byte column) never comes out of the width rules; the checked
// decoder refuses a table record that holds one instead of reading it.
TEST(CheckedDecode, ThreeByteWidthCodeIsRefused)
{
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    VornTableInfo t{};
    t.base = reinterpret_cast<const char *>(bytes);
    t.rows_ = 1;
    t.row_size = 5;
    // Each column takes two bits holding its width minus one, with column 0 lowest, and the column
    // count sits from bit 24 up. Code 1 means two bytes, 2 means three and 3 means four.
    t.size_bitfield = (2u << 24) | (2u << 2) | 1u; // column 0 two bytes, column 1 code 2
    uint32_t cols[2] = {9, 9};
    VornError error;
    error_init(&error);
    EXPECT_FALSE(vorn_metadata_decode_row_checked(nullptr, &t, 0, cols, 2, &error));
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_BAD_IMAGE);
    EXPECT_STREQ(vorn_error_get_message(&error), "unexpected table [1] size 3: unknown image");
    vorn_error_cleanup(&error);
    // The same record with column 1 four bytes wide decodes.
    t.size_bitfield = (2u << 24) | (3u << 2) | 1u;
    // The row size has to follow the widths: 2 + 4 = 6.
    t.row_size = 6;
    error_init(&error);
    ASSERT_TRUE(vorn_metadata_decode_row_checked(nullptr, &t, 0, cols, 2, &error));
    // Columns are little-endian and packed without gaps: bytes 01 02 give 0x0201, and 03 to 06
    // give 0x06050403 starting at the odd-sized offset 2.
    EXPECT_EQ(cols[0], 0x0201u);
    EXPECT_EQ(cols[1], 0x06050403u);
}

TEST(CheckedDecode, DynamicTableCountMismatch)
{
    // One reserved row of two slots, then the single data row.
    uint32_t values[] = {0, 0, 11, 12};
    VornDynamicTable table{};
    table.rows = 1;
    table.columns = 2;
    table.values = values;
    uint32_t row[3];
    VornError error;
    error_init(&error);
    // Row 0 exists and the output array has room for three, so only the count of columns is at
    // fault.
    EXPECT_FALSE(vorn_metadata_decode_row_dynamic_checked(nullptr, &table, 0, row, 3, &error));
    EXPECT_STREQ(vorn_error_get_message(&error), "res_size 3 != count 2: unknown image");
    vorn_error_cleanup(&error);
    error_init(&error);
    // The count is right this time. A negative row must be refused, and it is printed with its
    // sign.
    EXPECT_FALSE(vorn_metadata_decode_row_dynamic_checked(nullptr, &table, -1, row, 2, &error));
    EXPECT_STREQ(vorn_error_get_message(&error), "row index -1 out of bounds: 1 rows: unknown image");
    vorn_error_cleanup(&error);
}

} // namespace
