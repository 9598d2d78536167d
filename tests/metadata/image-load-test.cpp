// Image loading: PE32 and PE32+ headers, the folded header, RVA mapping, the metadata root and
// its streams, the tables-stream header, metadata-only images, and every rejection, each of
// which must answer status 3 without reading outside the bytes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "image-rejections.h"
#include "image-test-support.h"
#include "eglib/gmem.h"
#include "metadata/image/image.h"
#include "utils/diagnostics/vorn-logger.h"

using namespace pe_builder;
using namespace image_test;

namespace {

class ImageLoad : public ::testing::Test {
protected:
    // Runs before each test, so the engine is set up before the first image is opened.
    void SetUp() override { prepare(); }
};

TEST_F(ImageLoad, MinimalPe32AndPe32PlusLoad)
{
    for (bool plus : {false, true}) {
        // Starts as an error, so the later check passes only if the loader itself reports success.
        VornImageOpenStatus status = VORN_IMAGE_ERROR_ERRNO;
        ImagePtr image(open_bytes(minimal_image(plus), &status));
        ASSERT_NE(image, nullptr) << "pe32+ " << plus;
        EXPECT_EQ(status, VORN_IMAGE_OK);
        EXPECT_STREQ(image->module_name, "minimal.dll");
        EXPECT_EQ(image->assembly_name, nullptr);
        EXPECT_STREQ(image->version, "v4.0.30319");
        EXPECT_STREQ(image->guid, "11111111-1111-1111-1111-111111111111");
        // The magic number distinguishes the two header formats: 0x10B is PE32 and 0x20B is PE32+.
        // The rest of the checks are the same for both, as the loaded image has one shape.
        EXPECT_EQ(image->image_info->cli_header.pe.pe_magic, plus ? 0x20B : 0x10B);
        EXPECT_EQ(image->image_info->cli_section_count, 1);
        EXPECT_EQ(table_info_get_rows(&image->tables[VORN_TABLE_TYPEDEF]), 1u);
        EXPECT_EQ(image->image_info->cli_header.pe.pe_directories[VORN_PE_DIR_CLI_HEADER].rva, kSectionRva);
    }
}

TEST_F(ImageLoad, Pe32PlusHeaderFoldsToLow32Bits)
{
    // Both values need more than 32 bits, and their low halves differ from their high ones, so a
    // field that kept the wrong half would be noticed.
    const uint64_t stack_reserve = 0x123456789ull, image_base = 0x1122334455667788ull;
    Layout layout;
    Bytes bytes = minimal_image(true, &layout);
    // Patch stack reserve (PE32+ optional header offset 72) and image base (24) in place.
    size_t opt = layout.pe_offset + 24;
    // Writes the 64-bit values byte by byte, lowest byte first, as PE files store them.
    for (int i = 0; i < 8; i++) {
        bytes[opt + 72 + i] = uint8_t(stack_reserve >> (8 * i));
        bytes[opt + 24 + i] = uint8_t(image_base >> (8 * i));
    }
    ImagePtr image(open_bytes(bytes));
    ASSERT_NE(image, nullptr);
    const VornPEOptionalHeader &pe = image->image_info->cli_header.pe;
    // The loaded header has 32-bit fields, so 0x123456789 keeps its low half, 0x23456789.
    EXPECT_EQ(pe.pe_stack_reserve, 0x23456789u);
    EXPECT_EQ(pe.pe_image_base, 0x55667788u);
    // PE32+ has no data base field: its 64-bit image base begins at offset 24, where PE32 stores
    // the data base. Both fields therefore show the image base's low half.
    EXPECT_EQ(pe.pe_rva_data_base, 0x55667788u);
    // The fields behind the widened ones must still be read from their PE32+ positions; a reader
    // using PE32 offsets would get other values here.
    EXPECT_EQ(pe.pe_stack_commit, 0x1000u);
    EXPECT_EQ(pe.pe_data_dir_count, 16u);
    EXPECT_EQ(pe.pe_directories[VORN_PE_DIR_CLI_HEADER].size, 72u);
}

TEST(GuidText, DashedAndMinimalForms)
{
    uint8_t bytes[16];
    for (int i = 0; i < 16; i++)
        bytes[i] = uint8_t(i);
    char *dashed = vorn_guid_to_string(bytes);
    // A GUID stores its first three fields lowest byte first, so bytes 00 01 02 03 print as
    // 03020100 and 04 05 as 0504. The last eight bytes print in storage order.
    EXPECT_STREQ(dashed, "03020100-0504-0706-0809-0A0B0C0D0E0F");
    char *minimal = vorn_guid_to_string_minimal(bytes);
    EXPECT_STREQ(minimal, "030201000504070608090a0b0c0d0e0f");
    // Both texts are allocated for the caller, who frees them with the matching eglib function.
    vorneg_g_free(dashed);
    vorneg_g_free(minimal);
}

TEST_F(ImageLoad, RejectionsAnswerInvalidImage)
{
    // Each case spoils a fresh valid image in one way, so the rejection can be put down to that
    // change. The status starts as OK, which means that the loader has to write the error itself.
    for (const Rejection &r : rejections) {
        Layout layout;
        Bytes bytes = minimal_image(false, &layout);
        r.spoil(bytes, layout);
        VornImageOpenStatus status = VORN_IMAGE_OK;
        ImagePtr image(open_bytes(bytes, &status));
        EXPECT_EQ(image, nullptr) << r.what;
        EXPECT_EQ(status, VORN_IMAGE_IMAGE_INVALID) << r.what;
    }
}

TEST_F(ImageLoad, Pe32PlusRejections)
{
    // Offset 20 from the signature is the optional header's size field: 4 signature bytes and 16
    // bytes into the file header. A PE32+ header needs 240 bytes, not 224. In the second case the
    // headers need 4 + 20 + 240 = 264 bytes; 250 would be enough for PE32 (248), so the check has
    // to use the size of the right format.
    const Rejection plus_rejections[] = {
        {"PE32+ with 224-byte optional header", [](Bytes &b, const Layout &l) { set16(b, l.pe_offset + 20, 224); }},
        {"PE32+ shorter than its header", [](Bytes &b, const Layout &l) { b.resize(l.pe_offset + 250); }},
    };
    for (const Rejection &r : plus_rejections) {
        Layout layout;
        Bytes bytes = minimal_image(true, &layout);
        r.spoil(bytes, layout);
        VornImageOpenStatus status = VORN_IMAGE_OK;
        ImagePtr image(open_bytes(bytes, &status));
        EXPECT_EQ(image, nullptr) << r.what;
        EXPECT_EQ(status, VORN_IMAGE_IMAGE_INVALID) << r.what;
    }
}

TEST_F(ImageLoad, EmptyOrNullBufferIsInvalid)
{
    VornImageOpenStatus status = VORN_IMAGE_OK;
    // A null pointer is refused even with a length of 10, and the next call refuses a valid
    // pointer with length 0. The status is reset in between, or the first answer would satisfy the
    // second check.
    EXPECT_EQ(vorn_image_open_from_data_internal(nullptr, nullptr, 10, true, &status, false, nullptr, nullptr), nullptr);
    EXPECT_EQ(status, VORN_IMAGE_IMAGE_INVALID);
    char byte = 'M';
    status = VORN_IMAGE_OK;
    EXPECT_EQ(vorn_image_open_from_data_internal(nullptr, &byte, 0, true, &status, false, nullptr, nullptr), nullptr);
    EXPECT_EQ(status, VORN_IMAGE_IMAGE_INVALID);
}

// Builds a Module table with one row of five 2-byte columns, 10 bytes in all: generation, name,
// module GUID, and two further GUID indexes. Heap indexes of GUIDs count from 1, and 0 means none.
// The name is an offset into the given heaps, so the image must be built from those same heaps.
TablesSpec module_tables(Heaps &heaps)
{
    TablesSpec tables;
    tables.rows[0x00] = 1;
    Bytes row;
    put16(row, 0);
    put16(row, uint16_t(heaps.add_string("m.dll")));
    put16(row, 1);
    put16(row, 0);
    put16(row, 0);
    tables.row_data[0x00] = row;
    return tables;
}

TEST_F(ImageLoad, TableRowsBeyondTablesStreamAreRejected)
{
    Heaps heaps;
    TablesSpec tables = module_tables(heaps);
    tables.rows[0x02] = 1000; // TypeDef rows declared, no bytes for them
    VornImageOpenStatus status = VORN_IMAGE_OK;
    // The declared row count is valid by itself; the image is refused because the rows it implies
    // would run past the end of the tables stream.
    ImagePtr image(open_bytes(image_from(tables, heaps), &status));
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(status, VORN_IMAGE_IMAGE_INVALID);
}

TEST_F(ImageLoad, UnknownStreamIsLoggedOnceAndTolerated)
{
    Heaps heaps;
    MetadataSpec md = standard_metadata(module_tables(heaps), heaps);
    md.streams.push_back({"#Weird", Bytes(8, 1)});
    ImageSpec blueprint;
    blueprint.metadata = build_metadata(md);
    // Created before the image is opened, so that it sees the messages of the load.
    LogCapture log;
    ImagePtr image(open_bytes(build_image(blueprint)));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(log.count_containing("Unknown heap type: #Weird\n"), 1);
}

// A stream name is image bytes: control characters, bytes past ASCII and the backslash are
// logged escaped, so the log line cannot carry terminal control sequences.
TEST_F(ImageLoad, UnknownStreamNameIsLoggedEscaped)
{
    // An unprintable byte becomes four characters, so 0x1b is logged as \x1b. The backslash is
    // escaped as \x5c too; otherwise a name holding the literal text \x1b would look the same as
    // an escaped control byte. The two bytes of a UTF-8 letter are escaped one by one.
    const struct {
        std::string name;
        const char *logged;
    } cases[] = {
        {"#\x1b[2J", "Unknown heap type: #\\x1b[2J\n"},
        {"#a\\b\x7f\xc3\xa9", "Unknown heap type: #a\\x5cb\\x7f\\xc3\\xa9\n"},
        {"#\ttab", "Unknown heap type: #\\x09tab\n"},
    };
    for (const auto &c : cases) {
        Heaps heaps;
        MetadataSpec md = standard_metadata(module_tables(heaps), heaps);
        md.streams.push_back({c.name, Bytes(8, 1)});
        ImageSpec blueprint;
        blueprint.metadata = build_metadata(md);
        LogCapture log;
        ImagePtr image(open_bytes(build_image(blueprint)));
        ASSERT_NE(image, nullptr) << c.logged;
        EXPECT_EQ(log.count_containing(c.logged), 1) << c.logged;
        // Checks for the raw escape byte itself, in addition to the escaped text being there.
        EXPECT_EQ(log.count_containing("\x1b"), 0);
    }
}

TEST_F(ImageLoad, ValidBitAbove37IsWarnedAndItsCountConsumed)
{
    Heaps heaps;
    TablesSpec tables = module_tables(heaps);
    // Table 0x3A lies above 0x37, the highest number allowed. Its valid bit still announces a
    // 4-byte row count in the header, though no row data is supplied for it.
    tables.rows[0x3A] = 77;
    LogCapture log;
    ImagePtr image(open_bytes(image_from(tables, heaps)));
    ASSERT_NE(image, nullptr);
    // The header is 24 bytes, followed by two counts of 4 bytes, so the rows start at 32. If the
    // count 77 were skipped over as unknown without being consumed, it would be read as the start
    // of the Module row and the name would come out wrong.
    EXPECT_EQ(log.count_containing("bits in valid must be zero above 0x37 (II - 23.1.6)"), 1);
    // The Module row starts after both row counts.
    EXPECT_EQ(image->tables_base, image->heap_tables.data + 24 + 8);
    EXPECT_STREQ(image->module_name, "m.dll");
}

TEST_F(ImageLoad, StringHeapTrailingNulsAreTrimmed)
{
    struct Case {
        Bytes tail;
        int cut;
    } cases[] = {{{'x', 0, 0, 0, 0}, 3}, {{'a', 0}, 0}, {{'a', 'b'}, 0}};
    // One NUL stays as the terminator of the last string: 'x' followed by four NULs loses 3, a
    // single NUL loses none, and a heap that ends without a NUL is left as it is.
    for (const Case &c : cases) {
        Heaps heaps;
        // Adds the module name before the tail is appended, so the tail is at the very end of the
        // heap.
        TablesSpec tables = module_tables(heaps);
        heaps.strings.insert(heaps.strings.end(), c.tail.begin(), c.tail.end());
        size_t size = heaps.strings.size();
        ImagePtr image(open_bytes(image_from(tables, heaps)));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->heap_strings.size, size - c.cut);
    }
}

TEST_F(ImageLoad, RvaMappingUsesRawDataSizeOnly)
{
    Layout layout;
    Bytes bytes = minimal_image(false, &layout);
    // Give the section a virtual size far beyond its raw data.
    set32(bytes, layout.section_table_offset + 8, 0x100000);
    ImagePtr image(open_bytes(bytes));
    ASSERT_NE(image, nullptr);
    // The limit of the mapping is the raw size, since a virtual size beyond it has no bytes in the
    // file. The first RVA past the raw data is refused although the enlarged section covers it.
    uint32_t raw_size = image->image_info->cli_section_tables[0].st_raw_data_size;
    EXPECT_NE(vorn_image_rva_map(image.get(), kSectionRva), nullptr);
    EXPECT_EQ(vorn_cli_rva_image_map(image.get(), kSectionRva + 4), layout.section_file_offset + 4);
    EXPECT_EQ(vorn_image_rva_map(image.get(), kSectionRva + raw_size), nullptr);
    // The offset form has no null to return, so it answers 0xFFFFFFFF for an RVA without file
    // data.
    EXPECT_EQ(vorn_cli_rva_image_map(image.get(), kSectionRva + raw_size), 0xFFFFFFFFu);
    EXPECT_EQ(vorn_image_rva_map(image.get(), 0x10), nullptr);
    // The range starts 4 bytes before the end and asks for 8, so its first half is mapped and its
    // second is not. The whole range must be refused.
    EXPECT_EQ(vorn_image_rva_map_size(image.get(), kSectionRva + raw_size - 4, 8), nullptr);
}

TEST_F(ImageLoad, UncompressedAndMinimalDeltaStreams)
{
    Heaps heaps;
    TablesSpec tables = module_tables(heaps);
    MetadataSpec md = standard_metadata(tables, heaps);
    // Stream 0 is the tables stream; under the name "#-" it is read the same way but marks the
    // metadata as uncompressed.
    md.streams[0].name = "#-";
    ImageSpec blueprint;
    blueprint.metadata = build_metadata(md);
    ImagePtr image(open_bytes(build_image(blueprint)));
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->uncompressed_metadata);

    // An image without a #GUID stream is refused.
    MetadataSpec no_guid = md;
    // Index 3 is the #GUID stream in the order in which the standard metadata lists its streams.
    // Erasing from a copy keeps md complete for the next case.
    no_guid.streams.erase(no_guid.streams.begin() + 3);
    blueprint.metadata = build_metadata(no_guid);
    VornImageOpenStatus guid_status = VORN_IMAGE_OK;
    EXPECT_EQ(open_bytes(build_image(blueprint), &guid_status), nullptr);
    EXPECT_EQ(guid_status, VORN_IMAGE_IMAGE_INVALID);

    // A minimal delta needs all three wide heap flags.
    md.streams.push_back({"#JTD", {}});
    blueprint.metadata = build_metadata(md);
    // These tables use narrow heap indexes, so the delta marker contradicts them and the image is
    // refused.
    VornImageOpenStatus status = VORN_IMAGE_OK;
    EXPECT_EQ(open_bytes(build_image(blueprint), &status), nullptr);
    EXPECT_EQ(status, VORN_IMAGE_IMAGE_INVALID);
}

TEST_F(ImageLoad, MetadataOnlyRootWithPdbStream)
{
    Heaps heaps;
    TablesSpec tables;
    tables.rows[0x32] = 1; // LocalScope
    // LocalScope: Method index sized by the #Pdb count of MethodDef (70,000: 4 bytes), then
    // ImportScope, VariableList, ConstantList (2 each), StartOffset, Length.
    Bytes row;
    put32(row, 7);
    put16(row, 0);
    put16(row, 0);
    put16(row, 0);
    put32(row, 0);
    put32(row, 10);
    tables.row_data[0x32] = row;
    // A #Pdb stream starts with a 20-byte id and a 4-byte entry point. Then come a 64-bit mask of
    // referenced tables and one 4-byte row count for each bit set, here MethodDef alone.
    Bytes pdb(24, 0);
    put64(pdb, uint64_t(1) << VORN_TABLE_METHOD);
    // 70000 is above 65535, so an index into MethodDef needs 4 bytes. The debug tables hold no
    // MethodDef rows themselves; if the width came from their own count it would be 2, and the
    // later columns would shift.
    put32(pdb, 70000);
    MetadataSpec md;
    md.streams = {{"#Pdb", pdb}, {"#~", build_tables_stream(tables)}, {"#Strings", heaps.strings}, {"#Blob", heaps.blob}};
    Bytes bytes = build_metadata(md);
    // Pads the file to at least 200 bytes, above the 136 that the loader reads as the CLI header.
    bytes.resize(std::max<size_t>(bytes.size(), 200), 0);
    VornImageOpenStatus status = VORN_IMAGE_ERROR_ERRNO;
    ImagePtr image(open_bytes(bytes, &status, true));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(status, VORN_IMAGE_OK);
    // The metadata has no #GUID stream. Unlike a full image, a metadata-only one is accepted
    // without it and gets a GUID text of zeros.
    EXPECT_STREQ(image->guid, "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(image->referenced_table_rows[VORN_TABLE_METHOD], 70000u);
    // Without a PE part every RVA is a file offset, and the CLI header is the file's first bytes.
    EXPECT_EQ(vorn_cli_rva_image_map(image.get(), 0x1234), 0x1234u);
    EXPECT_EQ(memcmp(&image->image_info->cli_cli_header, bytes.data(), sizeof(VornCLIHeader)), 0);
    const VornTableInfo *scope = &image->tables[VORN_TABLE_LOCALSCOPE];
    // The row is 18 bytes: 4 for the method index, 2 for each of the three narrow indexes, and 4
    // each for offset and length. The decoded columns below confirm it, as Length is the last one.
    EXPECT_EQ(scope->row_size, 4u + 2 + 2 + 2 + 4 + 4);
    uint32_t cols[VORN_LOCALSCOPE_SIZE];
    vorn_metadata_decode_row(scope, 0, cols, VORN_LOCALSCOPE_SIZE);
    EXPECT_EQ(cols[VORN_LOCALSCOPE_METHOD], 7u);
    EXPECT_EQ(cols[VORN_LOCALSCOPE_LENGTH], 10u);
}

TEST_F(ImageLoad, ShortPdbStreamIsRejected)
{
    MetadataSpec md;
    // 20 bytes hold the id but not the entry point behind it, so the fixed 24-byte part of the
    // stream is incomplete.
    md.streams = {{"#Pdb", Bytes(20, 0)}, {"#~", build_tables_stream({})}};
    Bytes bytes = build_metadata(md);
    bytes.resize(200, 0);
    VornImageOpenStatus status = VORN_IMAGE_OK;
    EXPECT_EQ(open_bytes(bytes, &status, true), nullptr);
    EXPECT_EQ(status, VORN_IMAGE_IMAGE_INVALID);
    // A metadata-only file must hold at least the 136 bytes read as its CLI header.
    Bytes tiny = build_metadata({});
    tiny.resize(100, 0);
    status = VORN_IMAGE_OK;
    EXPECT_EQ(open_bytes(tiny, &status, true), nullptr);
    EXPECT_EQ(status, VORN_IMAGE_IMAGE_INVALID);
}

TEST_F(ImageLoad, EntryPointAndAssemblyName)
{
    Heaps heaps;
    TablesSpec tables = module_tables(heaps);
    tables.rows[0x20] = 1;
    Bytes row;
    // Assembly row with narrow heap indexes: 4 bytes for the hash algorithm, four 2-byte version
    // parts, 4 bytes of flags, then key, name and culture at 2 bytes each, 22 in all.
    put32(row, 0x8004);
    for (int i = 0; i < 4; i++)
        put16(row, uint16_t(i + 1));
    put32(row, 0);
    put16(row, 0);
    // The name has to be added before the heaps are built into the metadata below.
    put16(row, uint16_t(heaps.add_string("Lib")));
    put16(row, 0);
    tables.row_data[0x20] = row;
    ImageSpec blueprint;
    blueprint.entry_point_token = 0x06000001;
    blueprint.metadata = build_metadata(standard_metadata(tables, heaps));
    ImagePtr image(open_bytes(build_image(blueprint)));
    ASSERT_NE(image, nullptr);
    EXPECT_STREQ(image->assembly_name, "Lib");
    EXPECT_STREQ(vorn_image_get_name(image.get()), "Lib");
    // The token is handed back as the CLI header stores it: the image has no MethodDef rows, and
    // the token is not looked up during loading.
    EXPECT_EQ(vorn_image_get_entry_point(image.get()), 0x06000001u);
}

// A module row whose heap indexes are all four bytes wide (HeapSizes 0x07).
TablesSpec wide_module_tables(Heaps &heaps)
{
    TablesSpec tables;
    // One bit for each of the string, GUID and blob heaps. With wide indexes the Module row grows
    // from 10 to 18 bytes: the 2-byte generation and four 4-byte indexes.
    tables.heap_sizes = 0x07;
    tables.rows[0x00] = 1;
    Bytes row;
    put16(row, 0);
    put32(row, heaps.add_string("delta.dll"));
    put32(row, 1);
    put32(row, 0);
    put32(row, 0);
    tables.row_data[0x00] = row;
    return tables;
}

Bytes minimal_delta_image(Heaps &heaps)
{
    MetadataSpec md = standard_metadata(wide_module_tables(heaps), heaps);
    // The marker is an empty stream: its presence alone makes the image a minimal delta, which the
    // wide heap indexes then have to match.
    md.streams.push_back({"#JTD", {}});
    ImageSpec blueprint;
    blueprint.metadata = build_metadata(md);
    return build_image(blueprint);
}

VornImage *open_named(const Bytes &bytes, const char *name, const char *filename)
{
    // No status is passed, so callers tell a failed load by the null result. The cast serves the
    // parameter type, which is not const.
    return vorn_image_open_from_data_internal(nullptr, reinterpret_cast<char *>(const_cast<uint8_t *>(bytes.data())),
                                              uint32_t(bytes.size()), true, nullptr, false, name, filename);
}

// A minimal delta with all three wide heap indexes loads; its Module row names no module.
TEST_F(ImageLoad, MinimalDeltaWithWideHeapsLoadsWithoutModuleName)
{
    Heaps heaps;
    VornImageOpenStatus status = VORN_IMAGE_ERROR_ERRNO;
    ImagePtr image(open_bytes(minimal_delta_image(heaps), &status));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(status, VORN_IMAGE_OK);
    EXPECT_TRUE(image->minimal_delta);
    // The row does name "delta.dll", yet the loader leaves the name null: in a delta, heap offsets
    // need not refer to the delta's own heaps.
    EXPECT_EQ(image->module_name, nullptr);
    EXPECT_EQ(table_info_get_rows(&image->tables[VORN_TABLE_MODULE]), 1u);
    EXPECT_EQ(image->tables[VORN_TABLE_MODULE].row_size, 2u + 4 * 4);
}

// Two streams of one name: the later one is the heap.
TEST_F(ImageLoad, LaterStreamOfTheSameNameWins)
{
    for (bool real_last : {true, false}) {
        Heaps heaps;
        MetadataSpec md = standard_metadata(module_tables(heaps), heaps);
        ASSERT_EQ(heaps.strings.size(), 7u); // "\0m.dll\0": the module name at index 1
        // The decoy has the same length as the real heap and also has a name at index 1, so the
        // Module row is readable with either and the name tells which heap was used.
        Stream decoy = {"#Strings", {0, 'q', '.', 'd', 'l', 'l', 0}};
        if (real_last)
            md.streams.insert(md.streams.begin() + 1, decoy);
        else
            md.streams.push_back(decoy);
        ImageSpec blueprint;
        blueprint.metadata = build_metadata(md);
        ImagePtr image(open_bytes(build_image(blueprint)));
        ASSERT_NE(image, nullptr);
        EXPECT_STREQ(image->module_name, real_last ? "m.dll" : "q.dll");
    }
}

// "#~" and "#-" both name the tables stream: the later one is read, and the uncompressed flag
// follows the stream actually read.
TEST_F(ImageLoad, LaterTablesStreamDecidesTheUncompressedFlag)
{
    for (bool dash_last : {true, false}) {
        Heaps heaps;
        MetadataSpec md = standard_metadata(module_tables(heaps), heaps);
        // A copy with the same bytes, so both orders load the same tables and the flag is what
        // differs. It must follow the last stream even if an earlier one was "#-".
        Stream second = md.streams[0];
        md.streams[0].name = dash_last ? "#~" : "#-";
        second.name = dash_last ? "#-" : "#~";
        md.streams.push_back(second);
        ImageSpec blueprint;
        blueprint.metadata = build_metadata(md);
        ImagePtr image(open_bytes(build_image(blueprint)));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(bool(image->uncompressed_metadata), dash_last);
        EXPECT_STREQ(image->module_name, "m.dll");
    }
}

// Points at the vector that collects the current messages; traces_missing sets it before it
// installs the handler that writes through it.
std::vector<std::string> *traced_lines;

void note_trace(const char *, const char *, const char *message, int32_t, void *)
{
    // A null message is kept as an empty line, since a std::string cannot be built from null.
    traced_lines->push_back(message ? message : "");
}

// Opens each image with the debug-level traces of the "asm" and "metadata-update" categories
// on and reports on stderr every expected line that was not traced. Runs in a child process:
// the trace level, mask and sink are process-wide.
int traces_missing(const std::vector<std::pair<Bytes, std::vector<std::string>>> &cases, const char *filename)
{
    std::vector<std::string> lines;
    traced_lines = &lines;
    vorn_trace_init();
    // Both the category mask and the level must let a message through, and both are set before the
    // handler sees the first load.
    vorn_trace_set_mask_string("asm,metadata-update");
    __atomic_store_n(&vorn_internal_current_level, static_cast<int32_t>(G_LOG_LEVEL_DEBUG), __ATOMIC_RELAXED);
    vorn_trace_set_log_handler(note_trace, nullptr);
    int missing = 0;
    for (const auto &[bytes, expected] : cases) {
        // Emptied for each image, so a line traced by an earlier one cannot satisfy a later
        // expectation.
        lines.clear();
        VornImage *image = open_named(bytes, "traced.dll", filename);
        if (!image) {
            fprintf(stderr, "image not loaded\n");
            // Any non-zero result fails the test, as it becomes the child's exit code.
            return 1;
        }
        vorn_image_close(image);
        for (const std::string &text : expected) {
            int seen = 0;
            for (const std::string &line : lines)
                seen += line == text;
            // Exactly one match is required: a line traced twice counts as wrong just like a
            // missing one. The comparison is on the full text, not a part of it.
            if (seen != 1) {
                fprintf(stderr, "traced %d times: [%s]\n", seen, text.c_str());
                missing++;
            }
        }
    }
    return missing;
}

std::vector<std::pair<Bytes, std::vector<std::string>>> traced_load_cases()
{
    std::vector<std::pair<Bytes, std::vector<std::string>>> cases;
    Heaps plain;
    MetadataSpec md = standard_metadata(module_tables(plain), plain);
    md.streams[0].name = "#-";
    ImageSpec blueprint;
    blueprint.metadata = build_metadata(md);
    cases.push_back({build_image(blueprint),
                     {"Assembly 'traced.dll' has the non-standard metadata heap #-.\nRecompile it correctly (without "
                      "the /incremental switch or in Release mode)."}});
    Heaps delta;
    cases.push_back({minimal_delta_image(delta), {"Image 'traced.dll' has a minimal delta marker"}});
    Heaps enc;
    TablesSpec tables = module_tables(enc);
    // Table 0x1F is the ENCMap, with one 4-byte token per row. The top byte of a token is its
    // table: 0x06 is Method and 0x02 TypeDef. 0x70 is no metadata table, so the expected line for
    // the third row ends after "table: " with an empty name. Rows are traced counting from 1.
    tables.rows[0x1F] = 3;
    Bytes tokens;
    for (uint32_t token : {0x06000002u, 0x02000001u, 0x70000001u})
        put32(tokens, token);
    tables.row_data[0x1F] = tokens;
    cases.push_back({image_from(tables, enc),
                     {"ENCMAP for enc.dll", "\t0x00000001: 0x06000002 table: Method",
                      "\t0x00000002: 0x02000001 table: TypeDef", "\t0x00000003: 0x70000001 table: "}});
    return cases;
}

TEST_F(ImageLoad, StreamMarkersAndEncMapAreTraced)
{
    auto cases = traced_load_cases();
    // The images are built beforehand and the child does just the tracing. _exit ends it at once,
    // without running exit handlers or static destructors of the test process.
    EXPECT_EXIT(_exit(traces_missing(cases, "enc.dll")), ::testing::ExitedWithCode(0), "");
}

// In-memory data may come without a file name: the ENCMap trace then names the image.
TEST_F(ImageLoad, EncMapTraceOfUnnamedFileNamesTheImage)
{
    Heaps enc;
    TablesSpec tables = module_tables(enc);
    tables.rows[0x1F] = 1;
    Bytes token;
    put32(token, 0x06000001u);
    tables.row_data[0x1F] = token;
    std::vector<std::pair<Bytes, std::vector<std::string>>> cases = {
        {image_from(tables, enc), {"ENCMAP for traced.dll", "\t0x00000001: 0x06000001 table: Method"}}};
    // With a null file name the expected heading uses "traced.dll", the name that traces_missing
    // gives each image, where the test above expects "enc.dll".
    EXPECT_EXIT(_exit(traces_missing(cases, nullptr)), ::testing::ExitedWithCode(0), "");
}

// The PE header reader answers where the section table starts: after the 224-byte optional
// header of PE32, after the 240-byte one of PE32+, and -1 for a header it refuses.
TEST(PeHeader, SectionTableOffsetOrMinusOne)
{
    for (bool plus : {false, true}) {
        Layout layout;
        Bytes bytes = minimal_image(plus, &layout);
        const char *data = reinterpret_cast<const char *>(bytes.data());
        VornPEHeader header;
        // The offset is 4 signature bytes, 20 of file header and the optional header: 4 + 20 + 224
        // = 248 for PE32 and 4 + 20 + 240 = 264 for PE32+. The builder's own section table offset
        // is compared too, so reader and builder cannot drift apart.
        EXPECT_EQ(do_load_header_internal(data, uint32_t(bytes.size()), &header, layout.pe_offset),
                  int(layout.pe_offset + (plus ? 264 : 248)))
            << plus;
        EXPECT_EQ(int(layout.section_table_offset), int(layout.pe_offset + (plus ? 264 : 248)));
        EXPECT_EQ(header.pe.pe_magic, plus ? 0x20B : 0x10B);
        // A signature one byte later, and a header that would end past the data, are refused.
        EXPECT_EQ(do_load_header_internal(data, uint32_t(bytes.size()), &header, layout.pe_offset + 1), -1);
        // The length given is one byte less than the headers need, 247 or 263 after the
        // signature's start, which tests the exact limit.
        EXPECT_EQ(do_load_header_internal(data, layout.pe_offset + (plus ? 263 : 247), &header, layout.pe_offset), -1);
    }
}

} // namespace
