// Portable debug data: the PE debug directory, loading given, embedded and neighbouring debug
// data with the identity check, and the queries (sequence points, documents, source locations,
// async stepping data), including malformed and oversized input.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/debug/debug-info.h"
#include "metadata/image-test-support.h"
#include "metadata/debug/pdb-reader.h"
#include "metadata/pdb-test-support.h"

namespace {

using image_test::TempDir;
using pdb_test::Bytes;
using pdb_test::kGuid;
// The stamp that build_pdb writes unless told otherwise. Together with kGuid it forms the identity
// that an image and its debug data must share.
constexpr uint32_t kStamp = 0x12345678;

// Owns whatever the tests create and releases it in a fixed order: debug state first, then the
// images, and last the hand-made classes and methods.
class PdbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        image_test::prepare();
        // Debug state is global to the process, so leftovers of an earlier test are dropped before
        // it is set up again.
        vorn_debug_reset_for_tests();
        vorn_debug_init(VORN_DEBUG_FORMAT_VORN);
    }
    void TearDown() override
    {
        // Debug handles belong to images, so they are torn down while those images are still open.
        vorn_debug_reset_for_tests();
        for (VornImage *image : images_)
            vorn_image_close(image);
    }

    // The image goes into images_ and is closed by TearDown, so a test must not close it itself. A
    // failed open is recorded as a failure but still returns null, which is why some tests assert
    // on the result.
    VornImage *open(const Bytes &bytes)
    {
        VornImageOpenStatus status;
        VornImage *image = image_test::open_bytes(bytes, &status);
        EXPECT_NE(image, nullptr) << status;
        if (image)
            images_.push_back(image);
        return image;
    }

    // A method of the assembly image with the given MethodDef row.
    VornMethod *method_of(VornImage *image, uint32_t row)
    {
        // A bare class and method, zeroed except for the image, names and token that the debug
        // lookup may need. Every call makes a new method object, even for the same row.
        auto *klass = static_cast<VornClassDef *>(vorneg_malloc0(sizeof(VornClassDef)));
        klass->klass.image = image;
        klass->klass.name = "C";
        klass->klass.name_space = "N";
        auto *method = static_cast<VornMethod *>(vorneg_malloc0(sizeof(VornMethod)));
        method->klass = &klass->klass;
        // Row 5 gives token 0x06000005. Row 0 gives a token of plain 0, standing for a method that
        // has no metadata row at all.
        method->token = row ? 0x06000000 | row : 0;
        method->name = "M";
        owned_.push_back(klass);
        owned_.push_back(method);
        return method;
    }

    // The destructor runs after TearDown, so the methods outlive the debug state that was built
    // from them.
    ~PdbTest() override
    {
        for (void *p : owned_)
            vorneg_g_free(p);
    }

    std::vector<VornImage *> images_;
    std::vector<void *> owned_;
};

// Methods are numbered from 1 in list order, and many tests rely on those rows. Offsets in the
// blobs are deltas: row 1 has visible points at 0, 4 and 10 with a hidden one at 7, and row 2 has
// points at 0, 2 and 3, the middle one in the second document. Row 3 has hidden points alone, row
// 4 one point at 6, and row 5 an empty blob.
pdb_test::PdbSpec two_document_spec()
{
    pdb_test::PdbSpec blueprint;
    // A document name is its parts joined by the separator, giving "/src/a.cs" for the first. A
    // separator of 0 means none, giving "b.cs" for the second.
    blueprint.documents = {{{"", "src", "a.cs"}, '/'}, {{"b", ".cs"}, 0}};
    pdb_test::SeqPointsBlob first;
    first.visible(0, 10, 5, 0, 7).visible(4, 12, 9, 1, -2).hidden(3).visible(3, 15, 1);
    pdb_test::SeqPointsBlob switching;
    switching.visible(0, 3, 1).document(2).visible(2, 30, 4).document(1).visible(1, 7, 2);
    pdb_test::SeqPointsBlob only_hidden;
    only_hidden.hidden(0).hidden(5);
    // Row 4 below has document 0 in its table row, so the blob itself has to name its initial
    // document, here 2.
    pdb_test::SeqPointsBlob initial_in_blob(2);
    initial_in_blob.visible(6, 40, 3);
    blueprint.methods = {{1, first.bytes}, {1, switching.bytes}, {1, only_hidden.bytes}, {0, initial_in_blob.bytes},
                    {1, {}}};
    return blueprint;
}

// Passes the caller's bytes to the loader. Tests that want the loader to find the data by itself
// pass null and 0 instead.
VornPPDBFile *load_given(VornImage *image, const Bytes &pdb)
{
    return vorn_ppdb_load_file(image, pdb.data(), static_cast<int32_t>(pdb.size()));
}

Bytes image_with_codeview(uint32_t stamp = kStamp)
{
    return pdb_test::image_with_debug_directory({pdb_test::codeview_entry(kGuid, stamp, "/build/App.pdb")});
}

// One entry of each supported kind, checking that each fills its own outputs and leaves those of
// the others alone.
TEST_F(PdbTest, DebugDirectoryEntries)
{
    Bytes pdb = pdb_test::build_pdb(two_document_spec());
    VornImage *image = open(pdb_test::image_with_debug_directory(
        {pdb_test::checksum_entry("SHA256", {1, 2, 3}), pdb_test::codeview_entry(kGuid, kStamp, "/x/App.pdb", 7),
         pdb_test::embedded_entry(pdb)}));
    ASSERT_NE(image, nullptr);
    // The outputs start as zero or null, so the values checked below must have come from the call.
    uint8_t guid[16] = {};
    int32_t age = 0, timestamp = 0, uncompressed = 0, compressed = 0;
    uint8_t *embedded = nullptr;
    char *path = nullptr;
    GPtrArray *algorithms = vorneg_g_ptr_array_new();
    GPtrArray *sums = vorneg_g_ptr_array_new();
    ASSERT_TRUE(vorn_get_pe_debug_info_full(image, guid, &age, &timestamp, &embedded, &uncompressed, &compressed,
                                            &path, algorithms, sums));
    EXPECT_EQ(memcmp(guid, kGuid, 16), 0);
    EXPECT_EQ(age, 7);
    EXPECT_EQ(static_cast<uint32_t>(timestamp), kStamp);
    EXPECT_STREQ(path, "/x/App.pdb");
    // Names and sums are parallel arrays: the checksum at an index belongs to the algorithm at the
    // same index.
    ASSERT_EQ(algorithms->len, 1u);
    EXPECT_STREQ(static_cast<const char *>(algorithms->pdata[0]), "SHA256");
    EXPECT_EQ(static_cast<const uint8_t *>(sums->pdata[0])[2], 3);
    ASSERT_NE(embedded, nullptr);
    EXPECT_EQ(uncompressed, static_cast<int32_t>(pdb.size()));
    // The compressed size counts the deflate stream alone, without the header in front of it.
    EXPECT_EQ(compressed, static_cast<int32_t>(pdb_test::deflate_raw(pdb).size()));
    vorneg_g_free(path);
    vorneg_g_ptr_array_free(algorithms, true);
    vorneg_g_ptr_array_free(sums, true);
}

TEST_F(PdbTest, DebugDirectoryRefusals)
{
    pdb_test::DebugEntry wrong_version = pdb_test::codeview_entry(kGuid, kStamp, "a.pdb");
    // The minor version is what marks a CodeView entry as describing portable debug data, so the
    // right signature and path don't make up for it.
    wrong_version.minor = 0;
    pdb_test::DebugEntry not_rsds = pdb_test::codeview_entry(kGuid, kStamp, "a.pdb");
    not_rsds.data[0] = 'X';
    pdb_test::DebugEntry unterminated = pdb_test::codeview_entry(kGuid, kStamp, "a.pdb");
    // Drops the zero that ends the path, so that the string would run on past the entry's data.
    unterminated.data.pop_back();
    // In each case no usable CodeView entry remains, and the whole query fails. The optional
    // second argument overrides the directory size: 27 is one byte less than a single entry, and
    // 0x7FFFFFF0 reaches far past the end of the image.
    struct {
        const char *what;
        Bytes image;
    } cases[] = {
        {"no directory", pdb_test::image_with_debug_directory({})},
        {"codeview of another version", pdb_test::image_with_debug_directory({wrong_version})},
        {"codeview without RSDS", pdb_test::image_with_debug_directory({not_rsds})},
        {"path without terminator", pdb_test::image_with_debug_directory({unterminated})},
        {"directory below one entry",
         pdb_test::image_with_debug_directory({pdb_test::codeview_entry(kGuid, kStamp, "a.pdb")}, 27)},
        {"directory beyond the image",
         pdb_test::image_with_debug_directory({pdb_test::codeview_entry(kGuid, kStamp, "a.pdb")}, 0x7FFFFFF0)},
    };
    for (const auto &c : cases) {
        VornImage *image = open(c.image);
        // A bad debug directory must not keep the image itself from opening.
        ASSERT_NE(image, nullptr) << c.what;
        uint8_t guid[16];
        int32_t age, timestamp, uncompressed, compressed;
        uint8_t *embedded;
        // The path and the two checksum arrays are optional outputs. The other outputs stay
        // uninitialised because nothing may be read from them after a false result.
        EXPECT_FALSE(vorn_get_pe_debug_info_full(image, guid, &age, &timestamp, &embedded, &uncompressed, &compressed,
                                                 nullptr, nullptr, nullptr))
            << c.what;
    }
}

// A bad entry is skipped without failing the query, unlike a bad directory size. The second entry
// has its own path and stamp, so anything taken from it would show in the checks on "a.pdb" and
// kStamp.
TEST_F(PdbTest, EntryDataOutsideTheImageIsIgnored)
{
    Bytes bytes = pdb_test::image_with_debug_directory(
        {pdb_test::codeview_entry(kGuid, kStamp, "a.pdb"), pdb_test::codeview_entry(kGuid, 99, "b.pdb")});
    // The second entry's PointerToRawData (at 24 within the 28-byte entry) moves past the end.
    pe_builder::set32(bytes, 0x200 + 72 + 28 + 24, 0x7FFFFF00);
    VornImage *image = open(bytes);
    uint8_t guid[16];
    int32_t age, timestamp, uncompressed, compressed;
    uint8_t *embedded;
    char *path = nullptr;
    ASSERT_TRUE(vorn_get_pe_debug_info_full(image, guid, &age, &timestamp, &embedded, &uncompressed, &compressed,
                                            &path, nullptr, nullptr));
    EXPECT_STREQ(path, "a.pdb");
    EXPECT_EQ(static_cast<uint32_t>(timestamp), kStamp);
    vorneg_g_free(path);
}

TEST_F(PdbTest, GivenBytesMatchingTheImageAreOpened)
{
    VornImage *image = open(image_with_codeview());
    VornPPDBFile *ppdb = load_given(image, pdb_test::build_pdb(two_document_spec()));
    ASSERT_NE(ppdb, nullptr);
    EXPECT_FALSE(ppdb->is_embedded);
    // The debug data becomes an image of its own, apart from the assembly it describes.
    EXPECT_NE(ppdb->image, image);
    vorn_ppdb_close(ppdb);
}

// The GUIDs agree here, so the stamp alone must be enough for a refusal.
TEST_F(PdbTest, StampMismatchIsRefusedWithWarning)
{
    VornImage *image = open(image_with_codeview(kStamp + 1));
    // Set up after the image is open, so that the one counted warning comes from the load.
    image_test::LogCapture log;
    EXPECT_EQ(load_given(image, pdb_test::build_pdb(two_document_spec())), nullptr);
    EXPECT_EQ(log.count_containing("doesn't match image"), 1);
}

TEST_F(PdbTest, GuidMismatchIsRefused)
{
    pdb_test::PdbSpec blueprint = two_document_spec();
    // Flipping every bit of a byte is certain to change it, whatever kGuid holds. The stamp still
    // matches.
    blueprint.guid[0] ^= 0xFF;
    VornImage *image = open(image_with_codeview());
    EXPECT_EQ(load_given(image, pdb_test::build_pdb(blueprint)), nullptr);
}

// Covers a bare signature with nothing behind it, a wrong signature, and real data cut after 40
// bytes, whose signature is still right.
TEST_F(PdbTest, BytesThatAreNotDebugDataAreRefused)
{
    VornImage *image = open(image_with_codeview());
    EXPECT_EQ(load_given(image, Bytes{'B', 'S', 'J', 'B'}), nullptr);
    EXPECT_EQ(load_given(image, Bytes{'X', 'S', 'J', 'B', 0, 0, 0, 0}), nullptr);
    Bytes cut = pdb_test::build_pdb(two_document_spec());
    cut.resize(40);
    EXPECT_EQ(load_given(image, cut), nullptr);
}

// Without a CodeView entry there is no identity to compare any debug data with, so the loader's
// own search ends with nothing.
TEST_F(PdbTest, ImageWithoutCodeViewHasNoDebugData)
{
    VornImage *image = open(pdb_test::image_with_debug_directory({}));
    EXPECT_EQ(vorn_ppdb_load_file(image, nullptr, 0), nullptr);
}

TEST_F(PdbTest, EmbeddedCopyIsInflated)
{
    Bytes pdb = pdb_test::build_pdb(two_document_spec());
    VornImage *image = open(pdb_test::image_with_debug_directory(
        {pdb_test::codeview_entry(kGuid, kStamp, "App.pdb"), pdb_test::embedded_entry(pdb)}));
    VornPPDBFile *ppdb = vorn_ppdb_load_file(image, nullptr, 0);
    ASSERT_NE(ppdb, nullptr);
    EXPECT_TRUE(ppdb->is_embedded);
    // Two document rows show that the inflated bytes were also parsed as metadata, not just
    // unpacked.
    EXPECT_EQ(table_info_get_rows(&ppdb->image->tables[VORN_TABLE_DOCUMENT]), 2u);
    vorn_ppdb_close(ppdb);
}

TEST_F(PdbTest, EmbeddedCopiesWithWrongSizesAreRefused)
{
    Bytes pdb = pdb_test::build_pdb(two_document_spec());
    Bytes packed = pdb_test::deflate_raw(pdb);
    // Declares the right size, but the last 5 bytes of the stream are gone.
    pdb_test::DebugEntry cut_stream = pdb_test::embedded_entry(pdb);
    cut_stream.data.resize(cut_stream.data.size() - 5);
    pdb_test::DebugEntry not_deflate = pdb_test::embedded_entry(pdb);
    // Starts at 8 to keep the magic and the declared size intact, so that the refusal has to come
    // from inflating. A first byte of 0xFF selects the reserved deflate block type, which is an
    // error at once.
    for (size_t i = 8; i < not_deflate.data.size(); ++i)
        not_deflate.data[i] = 0xFF;
    uint32_t sizes[] = {
        static_cast<uint32_t>(pdb.size()) - 1,   // the stream holds more than declared
        static_cast<uint32_t>(pdb.size()) + 1,   // the stream ends early
        0x7FFFFFFF,                              // implausible for the compressed size
        0xFFFFFFF0,                              // negative as a signed size
        4,                                       // not longer than 4 bytes
    };
    std::vector<pdb_test::DebugEntry> entries;
    // The stream stays whole and just the declared size changes.
    for (uint32_t size : sizes)
        entries.push_back(pdb_test::embedded_entry(pdb, size));
    entries.push_back(cut_stream);
    entries.push_back(not_deflate);
    for (const pdb_test::DebugEntry &entry : entries) {
        // A matching CodeView entry goes with every bad copy, so a missing identity can't be the
        // cause of the null result.
        VornImage *image =
            open(pdb_test::image_with_debug_directory({pdb_test::codeview_entry(kGuid, kStamp, "App.pdb"), entry}));
        EXPECT_EQ(vorn_ppdb_load_file(image, nullptr, 0), nullptr);
    }
}

// Wrong magic makes the embedded entry count as absent, while the query still succeeds through the
// CodeView entry. The pointer is uninitialised before the call, so the call itself must set it to
// null.
TEST_F(PdbTest, EmbeddedDataMustBeginWithMagic)
{
    Bytes pdb = pdb_test::build_pdb(two_document_spec());
    pdb_test::DebugEntry entry = pdb_test::embedded_entry(pdb);
    entry.data[0] = 'X';
    VornImage *image =
        open(pdb_test::image_with_debug_directory({pdb_test::codeview_entry(kGuid, kStamp, "App.pdb"), entry}));
    uint8_t guid[16];
    int32_t age, timestamp, uncompressed = 0, compressed = 0;
    uint8_t *embedded;
    ASSERT_TRUE(vorn_get_pe_debug_info_full(image, guid, &age, &timestamp, &embedded, &uncompressed, &compressed,
                                            nullptr, nullptr, nullptr));
    EXPECT_EQ(embedded, nullptr);
}

TEST_F(PdbTest, DebugDataBesideTheImage)
{
    // The name comes from the image's file name, not from the CodeView path, which is
    // "/build/App.pdb" in all four cases. The .dll and .exe endings are replaced, while any other
    // name, with or without a dot, gets .pdb appended: A.b becomes A.b.pdb.
    const char *names[][2] = {{"App.dll", "App.pdb"}, {"App.exe", "App.pdb"}, {"App", "App.pdb"}, {"A.b", "A.b.pdb"}};
    for (const auto &n : names) {
        TempDir dir;
        std::string image_path = dir.write(n[0], image_with_codeview());
        dir.write(n[1], pdb_test::build_pdb(two_document_spec()));
        VornImageOpenStatus status;
        VornImage *image = vorn_image_open_a_lot(nullptr, image_path.c_str(), &status, nullptr);
        ASSERT_NE(image, nullptr) << n[0];
        // Opened by path instead of through open(), so it has to be registered for closing by
        // hand.
        images_.push_back(image);
        VornPPDBFile *ppdb = vorn_ppdb_load_file(image, nullptr, 0);
        ASSERT_NE(ppdb, nullptr) << n[0];
        EXPECT_FALSE(ppdb->is_embedded);
        vorn_ppdb_close(ppdb);
    }
}

TEST_F(PdbTest, ImageCarryingItsOwnDocumentsIsItsOwnDebugData)
{
    pdb_test::PdbSpec blueprint = two_document_spec();
    VornImageOpenStatus status;
    Bytes pdb = pdb_test::build_pdb(blueprint);
    // The debug data is opened as an image in its own right, without an assembly around it.
    VornImage *image = image_test::open_bytes(pdb, &status, true);
    ASSERT_NE(image, nullptr);
    VornPPDBFile *ppdb = vorn_ppdb_load_file(image, nullptr, 0);
    ASSERT_NE(ppdb, nullptr);
    EXPECT_EQ(ppdb->image, image);
    EXPECT_TRUE(ppdb->is_embedded);
    vorn_ppdb_close(ppdb);
    // The image was not put into images_, so the test gives up its own reference here, after the
    // debug file that shares the image is closed.
    vorn_image_close(image);
}

TEST_F(PdbTest, SequencePointsWithDocuments)
{
    VornImage *image = open(image_with_codeview());
    Bytes pdb = pdb_test::build_pdb(two_document_spec());
    VornDebugHandle *handle = vorn_debug_open_image(image, pdb.data(), static_cast<int>(pdb.size()));
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(handle->ppdb, nullptr);
    EXPECT_TRUE(vorn_debug_image_has_debug_info(image));

    VornDebugMethodInfo *minfo = vorn_debug_lookup_method(method_of(image, 1));
    ASSERT_NE(minfo, nullptr);
    char *source = nullptr;
    GPtrArray *docs = nullptr;
    int *indexes = nullptr;
    VornSymSeqPoint *points = nullptr;
    int count = 0;
    vorn_debug_get_seq_points(minfo, &source, &docs, &indexes, &points, &count);
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(source, "/src/a.cs");
    EXPECT_EQ(points[0].il_offset, 0);
    EXPECT_EQ(points[0].line, 10);
    EXPECT_EQ(points[0].column, 5);
    EXPECT_EQ(points[0].end_line, 10);
    EXPECT_EQ(points[0].end_column, 12);
    EXPECT_EQ(points[1].il_offset, 4);
    EXPECT_EQ(points[1].line, 12);
    EXPECT_EQ(points[1].column, 9);
    EXPECT_EQ(points[1].end_line, 13);
    EXPECT_EQ(points[1].end_column, 7);
    EXPECT_EQ(points[2].il_offset, 10); // the hidden point moved the offset
    EXPECT_EQ(points[2].line, 15);
    // Just the documents that the method uses are listed, one here although the debug data has
    // two.
    ASSERT_EQ(docs->len, 1u);
    // The source name, the index and point arrays and the document list all belong to the caller.
    vorneg_g_free(source);
    vorneg_g_free(indexes);
    vorneg_g_free(points);
    vorneg_g_ptr_array_free(docs, true);
}

TEST_F(PdbTest, DocumentRecordsSwitchThePerPointDocument)
{
    VornImage *image = open(image_with_codeview());
    Bytes pdb = pdb_test::build_pdb(two_document_spec());
    vorn_debug_open_image(image, pdb.data(), static_cast<int>(pdb.size()));
    VornDebugMethodInfo *minfo = vorn_debug_lookup_method(method_of(image, 2));
    ASSERT_NE(minfo, nullptr);
    GPtrArray *docs = nullptr;
    int *indexes = nullptr;
    VornSymSeqPoint *points = nullptr;
    int count = 0;
    vorn_debug_get_seq_points(minfo, nullptr, &docs, &indexes, &points, &count);
    ASSERT_EQ(count, 3);
    // The indexes are positions in docs, not document rows: document 2 is at position 1, and
    // returning to document 1 reuses position 0 instead of adding a third entry.
    EXPECT_EQ(indexes[0], 0);
    EXPECT_EQ(indexes[1], 1);
    EXPECT_EQ(indexes[2], 0);
    ASSERT_EQ(docs->len, 2u);
    EXPECT_STREQ(static_cast<VornDebugSourceInfo *>(docs->pdata[1])->source_file, "b.cs");
    EXPECT_EQ(points[1].line, 30);
    EXPECT_EQ(points[2].line, 7);
    vorneg_g_free(indexes);
    vorneg_g_free(points);
    vorneg_g_ptr_array_free(docs, true);
}

TEST_F(PdbTest, SequencePointCounts)
{
    VornImage *image = open(image_with_codeview());
    Bytes pdb = pdb_test::build_pdb(two_document_spec());
    vorn_debug_open_image(image, pdb.data(), static_cast<int>(pdb.size()));
    struct {
        uint32_t row;
        // Hidden points are not counted, so row 3 gives 0. Row 9 is past the end of the table and
        // gives 0 as well, while a method without a token gives -1, which separates "no points"
        // from "cannot have any".
        int count;
    } cases[] = {{3, 0}, {4, 1}, {5, 0}, {0, -1}, {9, 0}};
    for (const auto &c : cases) {
        VornDebugMethodInfo *minfo = vorn_debug_lookup_method(method_of(image, c.row));
        ASSERT_NE(minfo, nullptr);
        // Stays null if the call returns no array, so the free below has a defined pointer in
        // every case.
        VornSymSeqPoint *points = nullptr;
        int count = 77;
        int result = vorn_ppdb_get_seq_points(minfo, nullptr, nullptr, nullptr, &points, &count);
        EXPECT_EQ(result, c.count) << c.row;
        vorneg_g_free(points);
    }
}

TEST_F(PdbTest, LocationOfAnIlOffset)
{
    VornImage *image = open(image_with_codeview());
    Bytes pdb = pdb_test::build_pdb(two_document_spec());
    vorn_debug_open_image(image, pdb.data(), static_cast<int>(pdb.size()));
    VornDebugMethodInfo *minfo = vorn_debug_lookup_method(method_of(image, 1));
    struct {
        uint32_t offset;
        uint32_t row, column, il_offset;
    } cases[] = {{0, 10, 5, 0}, {3, 10, 5, 0}, {4, 12, 9, 4}, {8, 12, 9, 7}, {10, 15, 1, 10}, {500, 15, 1, 10}};
    for (const auto &c : cases) {
        VornDebugSourceLocation *location = vorn_ppdb_lookup_location(minfo, c.offset);
        ASSERT_NE(location, nullptr) << c.offset;
        EXPECT_STREQ(location->source_file, "/src/a.cs");
        EXPECT_EQ(location->row, c.row) << c.offset;
        EXPECT_EQ(location->column, c.column) << c.offset;
        EXPECT_EQ(location->il_offset, c.il_offset) << c.offset;
        vorn_debug_free_source_location(location);
    }
    VornDebugMethodInfo *switching = vorn_debug_lookup_method(method_of(image, 2));
    // Offset 2 is the first point after the switch to the second document, so the name must follow
    // the switch.
    VornDebugSourceLocation *location = vorn_ppdb_lookup_location(switching, 2);
    ASSERT_NE(location, nullptr);
    EXPECT_STREQ(location->source_file, "b.cs");
    EXPECT_EQ(location->row, 30u);
    vorn_debug_free_source_location(location);
    EXPECT_EQ(vorn_ppdb_lookup_location(vorn_debug_lookup_method(method_of(image, 5)), 0), nullptr);
}

// Both images have the same identity, yet debug data was opened for just one of them, so the
// lookup must go by image and not by GUID.
TEST_F(PdbTest, MethodsOfOtherImagesHaveNoDebugView)
{
    VornImage *image = open(image_with_codeview());
    VornImage *other = open(image_with_codeview());
    Bytes pdb = pdb_test::build_pdb(two_document_spec());
    vorn_debug_open_image(image, pdb.data(), static_cast<int>(pdb.size()));
    EXPECT_EQ(vorn_debug_lookup_method(method_of(other, 1)), nullptr);
    // One method object is held for both lookups, because method_of would return a different one
    // each time.
    VornMethod *method = method_of(image, 1);
    EXPECT_EQ(vorn_debug_lookup_method(method), vorn_debug_lookup_method(method)); // cached
}

TEST_F(PdbTest, AsyncSteppingData)
{
    pdb_test::PdbSpec blueprint = two_document_spec();
    // The value is the catch handler offset followed by one record per await: yield offset, resume
    // offset and a compressed method row. Row 3 takes one byte, while 0x200 needs the two-byte
    // form.
    Bytes value;
    pe_builder::put32(value, 17);
    pe_builder::put32(value, 2);
    pe_builder::put32(value, 8);
    pdb_test::put_compressed(value, 3);
    pe_builder::put32(value, 20);
    pe_builder::put32(value, 30);
    pdb_test::put_compressed(value, 0x200);
    Bytes overrun = value;
    // Removes the two bytes of the last row and one byte of the resume offset before it, so the
    // value ends inside its second record.
    overrun.resize(overrun.size() - 3);
    pdb_test::CustomDebug good{1, {}, value};
    memcpy(good.kind, pdb_test::kAsyncKind, 16);
    // Belongs to the same method as the good record and is added before it, so the lookup has to
    // compare kinds instead of taking the first record of the method.
    pdb_test::CustomDebug other_kind{1, {9}, {0, 0, 0, 0}};
    pdb_test::CustomDebug bad{2, {}, overrun};
    memcpy(bad.kind, pdb_test::kAsyncKind, 16);
    blueprint.custom = {other_kind, good, bad};
    VornImage *image = open(image_with_codeview());
    Bytes pdb = pdb_test::build_pdb(blueprint);
    vorn_debug_open_image(image, pdb.data(), static_cast<int>(pdb.size()));

    VornDebugMethodAsyncInfo *info = vorn_debug_lookup_method_async_debug_info(vorn_debug_lookup_method(method_of(image, 1)));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->catch_handler_offset, 17);
    ASSERT_EQ(info->num_awaits, 2);
    EXPECT_EQ(info->yield_offsets[1], 20);
    EXPECT_EQ(info->resume_offsets[0], 8);
    // The rows come back as stored, without the table tag of a full method token.
    EXPECT_EQ(info->move_next_method_token[0], 3);
    EXPECT_EQ(info->move_next_method_token[1], 0x200);
    vorn_debug_free_method_async_debug_info(info);
    // Method 2 has just the cut record and method 3 has none. Both give null, so a cut record
    // yields no partial result.
    EXPECT_EQ(vorn_debug_lookup_method_async_debug_info(vorn_debug_lookup_method(method_of(image, 2))), nullptr);
    EXPECT_EQ(vorn_debug_lookup_method_async_debug_info(vorn_debug_lookup_method(method_of(image, 3))), nullptr);
}

// Sequence-point blobs that stop in the middle of a record give the points read so far.
TEST_F(PdbTest, TruncatedSequencePointBlobs)
{
    pdb_test::PdbSpec blueprint = two_document_spec();
    pdb_test::SeqPointsBlob blob;
    blob.visible(0, 10, 5).visible(4, 12, 9);
    // Stops one byte short of the full blob, so the second record is incomplete at every cut and
    // at most one point can come back.
    for (size_t cut = 1; cut < blob.bytes.size(); ++cut) {
        blueprint.methods = {{1, Bytes(blob.bytes.begin(), blob.bytes.begin() + cut)}};
        VornImage *image = open(image_with_codeview());
        Bytes pdb = pdb_test::build_pdb(blueprint);
        vorn_debug_open_image(image, pdb.data(), static_cast<int>(pdb.size()));
        VornDebugMethodInfo *minfo = vorn_debug_lookup_method(method_of(image, 1));
        VornSymSeqPoint *points = nullptr;
        // A negative start value shows whether the call writes the count even when it finds
        // nothing.
        int count = -5;
        vorn_debug_get_seq_points(minfo, nullptr, nullptr, nullptr, &points, &count);
        EXPECT_GE(count, 0);
        EXPECT_LE(count, 1);
        vorneg_g_free(points);
        // The location lookup walks the same cut blob, and offset 6 lies past both points, so it
        // has to read as far as the data goes.
        vorn_debug_free_source_location(vorn_ppdb_lookup_location(minfo, 6));
    }
}

// The table has two documents. Row 1 switches to document 40 after its first point and keeps that
// point alone. Row 2 names 41 as the initial document inside the blob, and row 3 has 77 in its
// table row, so both give 0 although their blobs hold well-formed points.
TEST_F(PdbTest, DocumentIndexOutsideTheTableEndsTheWalk)
{
    pdb_test::PdbSpec blueprint = two_document_spec();
    pdb_test::SeqPointsBlob blob;
    blob.visible(0, 10, 5).document(40).visible(4, 12, 9);
    pdb_test::SeqPointsBlob bad_initial(41);
    bad_initial.visible(0, 1, 1);
    blueprint.methods = {{1, blob.bytes}, {0, bad_initial.bytes}, {77, blob.bytes}};
    VornImage *image = open(image_with_codeview());
    Bytes pdb = pdb_test::build_pdb(blueprint);
    vorn_debug_open_image(image, pdb.data(), static_cast<int>(pdb.size()));
    int expected[] = {1, 0, 0};
    for (uint32_t row = 1; row <= 3; ++row) {
        VornDebugMethodInfo *minfo = vorn_debug_lookup_method(method_of(image, row));
        VornSymSeqPoint *points = nullptr;
        int count = -5;
        vorn_debug_get_seq_points(minfo, nullptr, nullptr, nullptr, &points, &count);
        EXPECT_EQ(count, expected[row - 1]) << row;
        vorneg_g_free(points);
    }
}

} // namespace
