// Dynamic images on the whole engine: stream growth and interning, the blob cache and its hash,
// table rows, the PE pieces of a new image, token registration with its three collision modes,
// and the registered objects kept alive by the token table across collections.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine-test.h"
#include "icall/emit/emit-dynamic-image.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/image/image-storage.h"
#include "sgen/binding/sgen-vorn-gc-icalls.h"
#include "vm/objects/string.h"
#include "vm/tables/handle-stack.h"

namespace emit_dynamic_image_test {

using namespace icall_engine_test;

// Checks the storage under a dynamic image from the bottom up: byte streams, table rows and blob
// keys on their own, then a whole image with its streams, tables and token registry. The lower
// tests work on zeroed structures they set up by hand, while the image tests start from the create
// call. Guard objects own the native memory and release it even when an assertion leaves a test
// early. Tests that handle managed strings also open a handle frame, since registration takes
// handles.
struct StreamGuard {
    VornDynamicStream stream{};
    ~StreamGuard()
    {
        // Only a stream that went through vorn_dynstream_init is expected to have an intern table;
        // tests that just append bytes leave it null.
        if (stream.interned)
            vorneg_g_hash_table_destroy(stream.interned);
        vorneg_g_free(stream.data);
    }
};

TEST(DynamicStream, InternsStringsOnce)
{
    StreamGuard g;
    vorn_dynstream_init(&g.stream);
    // Offset 0 is already taken by a zero byte, so the first real string lands at 1.
    EXPECT_EQ(g.stream.length, 1u);
    EXPECT_EQ(g.stream.capacity, 4096u);
    EXPECT_EQ(vorn_dynstream_insert_string(&g.stream, "abc"), 1u);
    // The reserved byte, three characters and a terminator make 1 + 3 + 1 = 5.
    EXPECT_EQ(g.stream.length, 5u);
    EXPECT_EQ(vorn_dynstream_insert_string(&g.stream, "abc"), 1u);
    EXPECT_EQ(g.stream.length, 5u);
    // The empty string shares the reserved zero byte at offset 0 and adds nothing.
    EXPECT_EQ(vorn_dynstream_insert_string(&g.stream, ""), 0u);
    EXPECT_EQ(memcmp(g.stream.data, "\0abc\0", 5), 0);
}

TEST(DynamicStream, GrowsOnlyPastItsCapacity)
{
    StreamGuard g;
    // No init call here: a zeroed stream allocates on its first append, and 4095 bytes stay one
    // below the first capacity.
    vorn_dynstream_add_zero(&g.stream, 4095);
    EXPECT_EQ(g.stream.capacity, 4096u);
    const uint8_t byte = 7;
    // The return value is the offset where the data was put. This byte fills the last free place,
    // at 4095, so capacity must not change yet.
    EXPECT_EQ(vorn_dynstream_add_data(&g.stream, &byte, 1), 4095u);
    EXPECT_EQ(g.stream.capacity, 4096u);
    // The first byte that does not fit doubles the capacity from 4096 to 8192.
    EXPECT_EQ(vorn_dynstream_add_data(&g.stream, &byte, 1), 4096u);
    EXPECT_EQ(g.stream.capacity, 8192u);
    // The byte written before the growth must survive it, next to the one written after.
    EXPECT_EQ(g.stream.data[4095], 7);
    EXPECT_EQ(g.stream.data[4096], 7);
}

TEST(DynamicStream, AlignsToFourBytes)
{
    // A length of 98 gains two padding bytes, and 1 gains three; multiples of four, including 0,
    // stay as they are.
    const struct {
        uint32_t length, aligned;
    } cases[] = {{98, 100}, {100, 100}, {0, 0}, {1, 4}, {3, 4}};
    for (const auto &c : cases) {
        StreamGuard g;
        vorn_dynstream_add_zero(&g.stream, c.length);
        vorn_dynstream_data_align(&g.stream);
        EXPECT_EQ(g.stream.length, c.aligned) << c.length;
    }
}

TEST(DynamicTable, FirstRowIsOneWithRoomForSixteen)
{
    VornDynamicTable table{};
    table.columns = 3;
    // Row numbers start at 1, so a zeroed table needs this set by hand; a new image does the same
    // for its own tables.
    table.next_index = 1;
    uint32_t index = vorn_dynimage_take_row(&table);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(table.rows, 1u);
    EXPECT_EQ(table.capacity_rows, 16u);
    for (uint32_t i = 2; i <= 16; i++)
        EXPECT_EQ(vorn_dynimage_take_row(&table), i);
    // Rows are stored at their own index and slot 0 stays unused, so row 16 needs a seventeenth
    // slot and the 16 double to 32.
    EXPECT_EQ(table.capacity_rows, 32u);
    // Row 16, column 2 of a three-column table is value 16 * 3 + 2 = 50, with no one subtracted
    // from the row number.
    vorn_dynimage_row(&table, 16)[2] = 0xABCD;
    EXPECT_EQ(table.values[16 * 3 + 2], 0xABCDu);
    vorneg_g_free(table.values);
}

TEST(DynamicTable, ColumnCounts)
{
    const uint8_t expected[] = {5, 3, 6, 0, 3, 0, 6, 0, 3, 2, 3, 4, 3, 2, 3, 3, 2, 1, 2, 0, 3, 2, 0,
                                3, 3, 3, 1, 1, 4, 2, 0, 0, 9, 1, 3, 9, 2, 4, 3, 5, 4, 2, 4, 2, 2};
    // The array's elements are single bytes, so sizeof is also its element count; table numbers
    // past its end must have 0 columns.
    for (uint32_t i = 0; i < VORN_DYN_TABLE_COUNT; i++)
        EXPECT_EQ(vorn_dynamic_table_sizes[i], i < sizeof expected ? expected[i] : 0) << i;
}

TEST(BlobCache, HashAndEquality)
{
    // A key is a length prefix followed by its content, and only the content is hashed: 0x61, 0x62
    // gives 97 * 31 + 98 = 3105. The size field is used only to label a failure.
    const struct {
        const char *key;
        uint32_t size;
        uint32_t hash;
    } cases[] = {
        {"\x00", 1, 0},
        {"\x01\x61", 2, 0x61},
        {"\x02\x61\x62", 3, 0x61 * 31 + 0x62},
        // Content bytes count as signed.
        {"\x01\xFF", 2, 0xFFFFFFFFu},
        {"\x02\x80\x01", 3, static_cast<uint32_t>(-128) * 31 + 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vorn_blob_entry_hash(c.key), c.hash) << c.size;
    // The length decides before the bytes; bytes past the length do not count.
    EXPECT_TRUE(vorn_blob_entry_equal("\x02\x61\x62", "\x02\x61\x62\x63"));
    EXPECT_FALSE(vorn_blob_entry_equal("\x02\x61\x62", "\x03\x61\x62\x00"));
    EXPECT_FALSE(vorn_blob_entry_equal("\x02\x61\x62", "\x02\x61\x63"));
}

// Owns one image for a test. Both names are passed as heap copies because both are freed later,
// one by the close and one by the destructor.
struct ImageGuard {
    VornDynamicImage *image;
    ImageGuard() : image(vorn_dynamic_image_create(nullptr, vorneg_strdup("dyn"), vorneg_strdup("dyn.dll"))) {}
    // The close frees the name (which is also the assembly name); the module name is ours.
    ~ImageGuard()
    {
        // The pointer has to be read before the close, after which the image can no longer be
        // used.
        char *module = const_cast<char *>(image->image.module_name);
        vorn_image_close(&image->image);
        vorneg_g_free(module);
    }
};

TEST(DynamicImage, StartsWithItsPieces)
{
    ImageGuard g;
    VornDynamicImage *image = g.image;
    EXPECT_TRUE(image->image.dynamic);
    EXPECT_STREQ(image->image.version, "v4.0.30319");
    EXPECT_EQ(image->image.md_version_major, 1);
    EXPECT_EQ(image->image.md_version_minor, 1);
    EXPECT_EQ(image->pe_kind, 1u);
    EXPECT_EQ(image->machine, 0x14Cu);
    // Offsets into the code stream. The name entry at 64 has two bytes before its text at 66;
    // "_CorExeMain" with its terminator takes 12 bytes, up to 78, and "mscoree.dll" another 12, up
    // to 90, where the lookup table begins.
    const struct {
        uint32_t actual, expected;
    } positions[] = {{image->import_address_table_pos, 16},
                     {image->import_directory_pos, 24},
                     {image->import_name_pos, 64},
                     {image->import_lookup_table_pos, 90},
                     {image->cli_header_pos, 100}};
    for (const auto &p : positions)
        EXPECT_EQ(p.actual, p.expected);
    VornDynamicStream *code = &image->streams[VORN_DYN_STREAM_CODE];
    EXPECT_EQ(code->length, 236u);
    // 0xFF 0x25 opens an x86 indirect jump, in keeping with the 0x14C machine type above.
    EXPECT_EQ(code->data[0], 0xFF);
    EXPECT_EQ(code->data[1], 0x25);
    EXPECT_STREQ(reinterpret_cast<char *>(code->data + 66), "_CorExeMain");
    EXPECT_STREQ(reinterpret_cast<char *>(code->data + 78), "mscoree.dll");
    // Each of these three heaps starts with one reserved byte, so offset 0 can stand for an empty
    // entry.
    EXPECT_EQ(image->streams[VORN_DYN_STREAM_STRINGS].length, 1u);
    EXPECT_EQ(image->streams[VORN_DYN_STREAM_US].length, 1u);
    EXPECT_EQ(image->streams[VORN_DYN_STREAM_BLOB].length, 1u);
    for (uint32_t i = 0; i < VORN_DYN_TABLE_COUNT; i++) {
        EXPECT_EQ(image->tables[i].next_index, 1u);
        EXPECT_EQ(image->tables[i].columns, vorn_dynamic_table_sizes[i]);
    }
}

TEST(DynamicImage, StoresEachBlobOnce)
{
    ImageGuard g;
    const uint8_t len = 2;
    const uint8_t content[] = {0x61, 0x62};
    const uint8_t empty = 0;
    // The blob comes in two pieces, length prefix and content. An empty one resolves to the
    // reserved byte at 0 without growing the heap, so the next blob still gets offset 1.
    EXPECT_EQ(vorn_dynamic_image_add_to_blob_cached(g.image, &empty, 1, nullptr, 0), 0u);
    uint32_t first = vorn_dynamic_image_add_to_blob_cached(g.image, &len, 1, content, 2);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(vorn_dynamic_image_add_to_blob_cached(g.image, &len, 1, content, 2), first);
    // One reserved byte, one prefix and two content bytes: the repeated add stored nothing.
    EXPECT_EQ(g.image->streams[VORN_DYN_STREAM_BLOB].length, 4u);
    EXPECT_EQ(memcmp(g.image->streams[VORN_DYN_STREAM_BLOB].data, "\x00\x02\x61\x62", 4), 0);
}

VornObject *new_string(const char *text)
{
    VornError error;
    VornString *s = vorn_string_new_checked(text, &error);
    EXPECT_TRUE(is_ok(&error));
    return reinterpret_cast<VornObject *>(s);
}

TEST(DynamicImage, TokensFollowTheirCollisionMode)
{
    ImageGuard g;
    VornHandleFrame frame;
    VornObject **a = vorn_handle_new(new_string("first"), nullptr);
    VornObject **b = vorn_handle_new(new_string("second"), nullptr);
    EXPECT_EQ(vorn_dynamic_image_get_registered_token(g.image, 0x06000001), nullptr);
    // Each step meets the object the step before it left, so the order matters. In every mode the
    // object registered last is the one found afterwards; a collision in the first two modes only
    // adds a warning.
    const struct {
        VornDynamicImageTokenMode mode;
        VornObject **obj;
    } steps[] = {{VORN_DYN_IMAGE_TOK_NEW, a},
                 {VORN_DYN_IMAGE_TOK_NEW, b}, // warns, keeps the second
                 {VORN_DYN_IMAGE_TOK_SAME_OK, b},
                 {VORN_DYN_IMAGE_TOK_SAME_OK, a}, // warns, replaces
                 {VORN_DYN_IMAGE_TOK_REPLACE, b}};
    for (const auto &s : steps) {
        vorn_dynamic_image_register_token(g.image, 0x06000001, s.obj, s.mode);
        EXPECT_EQ(vorn_dynamic_image_get_registered_token(g.image, 0x06000001), *s.obj);
    }
    // The token table keeps its objects alive and follows them when they move.
    vorn_dynamic_image_register_token(g.image, 0x70000001, vorn_handle_new(new_string("held"), nullptr),
                                      VORN_DYN_IMAGE_TOK_NEW);
    // A collection of the young generation and then a full one, so the string has the chance to
    // move out of the nursery.
    ves_icall_System_GC_InternalCollect(0);
    ves_icall_System_GC_InternalCollect(1);
    // Looked up again after the collections, because an address taken earlier could be stale.
    auto *held = reinterpret_cast<VornString *>(vorn_dynamic_image_get_registered_token(g.image, 0x70000001));
    ASSERT_NE(held, nullptr);
    char *text = vorn_string_to_utf8(held);
    EXPECT_STREQ(text, "held");
    vorneg_g_free(text);
}

// A token nobody registered: an execution-engine error when the token may be missing, an
// invalid program when the caller's IL needs it; a registered string resolves to its interned
// copy with the string class as handle class.
TEST(DynamicImage, LooksUpRegisteredTokens)
{
    ImageGuard g;
    VornHandleFrame frame;
    VornImage *image = &g.image->image;
    const struct {
        bool valid_token;
        uint16_t code;
    } missing[] = {{false, VORN_ERROR_GENERIC}, {true, VORN_ERROR_INVALID_PROGRAM}};
    // The token is never registered in this image, so valid_token alone decides which error comes
    // back.
    for (const auto &m : missing) {
        VornError error;
        VornClass *handle_class = nullptr;
        EXPECT_EQ(vorn_reflection_lookup_dynamic_token(image, 0x7000002A, m.valid_token, &handle_class, nullptr, &error),
                  nullptr);
        EXPECT_EQ(vorn_error_get_error_code(&error), m.code);
        // The message leads the text, which the error record follows with its member fields.
        std::string message = vorn_error_get_message(&error);
        // The token is printed as lower-case hex, 0x7000002a, although the code passes 0x7000002A.
        std::string expected = m.valid_token ? "Could not find required dynamic token 0x7000002a "
                                             : "Could not find dynamic token 0x7000002a ";
        EXPECT_EQ(message.substr(0, expected.size()), expected);
        vorn_error_cleanup(&error);
    }
    vorn_dynamic_image_register_token(g.image, 0x70000001, vorn_handle_new(new_string("text"), nullptr),
                                      VORN_DYN_IMAGE_TOK_NEW);
    VornError error;
    VornClass *handle_class = nullptr;
    // The lookup returns an untyped pointer, and handle_class tells what it points to. The pointer
    // is kept for the last check, where a second lookup must give the same interned string.
    auto *found = static_cast<VornString *>(
        vorn_reflection_lookup_dynamic_token(image, 0x70000001, true, &handle_class, nullptr, &error));
    ASSERT_TRUE(is_ok(&error));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(handle_class, vorn_defaults.string_class);
    char *text = vorn_string_to_utf8(found);
    EXPECT_STREQ(text, "text");
    vorneg_g_free(text);
    // Without an out-parameter for the handle class the lookup still answers.
    EXPECT_EQ(vorn_reflection_lookup_dynamic_token(image, 0x70000001, true, nullptr, nullptr, &error), found);
}

} // namespace emit_dynamic_image_test
