// Sequence-point blobs: exact bytes of headers and deltas, entry and exit points with and
// without debug data, successor lists, both searches, the serialized form and damaged input.
#include <gtest/gtest.h>

#include <vector>

#include "eglib/glib.h"
#include "metadata/debug/seq-points.h"
#include "support/pe-image-builder.h"

namespace {

using pe_builder::Bytes;

// Checks the sequence-point encoder and decoder against each other and against exact bytes.
// build() runs points through the add function and keeps the entry bytes for comparison, and
// read_all() walks a finished blob back into points. Other tests write the bytes by hand, to fix
// header forms and to feed input that must be refused or cut short. An info made here is released
// with vorn_seq_point_info_free, and one that was not made inline needs its entry bytes to outlive
// it.
Bytes blob_bytes(VornSeqPointInfo *info, int size)
{
    return Bytes(info->data, info->data + size);
}

// info belongs to the caller, who must free it; entries is a separate copy without the header, so
// next_offset can index it directly.
struct Built {
    VornSeqPointInfo *info;
    Bytes entries;
};

// Encodes the points in order, as the engine's sequence-point layer does.
Built build(std::vector<SeqPoint> points, bool debug, std::vector<std::vector<int>> successors = {})
{
    GByteArray *array = vorneg_g_byte_array_new();
    SeqPoint last{};
    for (size_t i = 0; i < points.size(); ++i) {
        GSList *next = nullptr;
        if (i < successors.size()) {
            // Successor indexes travel inside the list's pointers; a point with no list passes
            // null.
            for (int s : successors[i])
                next = vorneg_g_slist_append(next, reinterpret_cast<void *>(static_cast<uintptr_t>(s)));
        }
        // The base of the deltas moves on just for a point that was written; a refused one must
        // leave it alone.
        if (vorn_seq_point_info_add_seq_point(array, &points[i], &last, next, debug))
            last = points[i];
        vorneg_g_slist_free(next);
    }
    Bytes entries(array->data, array->data + array->len);
    // Made inline because the array is freed right after, so the blob must hold its own bytes.
    VornSeqPointInfo *info =
        vorn_seq_point_info_new(static_cast<int>(array->len), true, reinterpret_cast<uint8_t *>(array->data), debug,
                                nullptr);
    vorneg_g_byte_array_free(array, true);
    return {info, entries};
}

std::vector<SeqPoint> read_all(VornSeqPointInfo *info)
{
    std::vector<SeqPoint> out;
    SeqPointIterator it;
    vorn_seq_point_iterator_init(&it, info);
    // The iterator also stops at a damaged entry, so a short result can mean bad bytes as well as
    // the end.
    while (vorn_seq_point_iterator_next(&it))
        out.push_back(it.seq_point);
    return out;
}

TEST(SeqPoints, EmptyInlineBlobWithoutDebugDataIsOneByte)
{
    int size = 0;
    VornSeqPointInfo *info = vorn_seq_point_info_new(0, true, nullptr, false, &size);
    // The header is the length times four, plus 2 for inline and 1 for debug data, so an empty
    // inline blob is 0x02.
    EXPECT_EQ(blob_bytes(info, size), Bytes({0x02}));
    EXPECT_TRUE(read_all(info).empty());
    SeqPoint sp;
    EXPECT_FALSE(vorn_seq_point_find_prev_by_native_offset(info, 100, &sp));
    EXPECT_FALSE(vorn_seq_point_find_by_il_offset(info, 0, &sp));
    vorn_seq_point_info_free(info);
}

TEST(SeqPoints, HeaderOfFortyEntryBytesWithDebugData)
{
    Bytes entries(40, 0);
    int size = 0;
    VornSeqPointInfo *info = vorn_seq_point_info_new(40, true, entries.data(), true, &size);
    EXPECT_EQ(size, 42);
    // 40 * 4 + 3 is 163, past seven bits: the low seven, 0x23, carry the continuation bit and 0x01
    // follows.
    EXPECT_EQ(info->data[0], 0xA3);
    EXPECT_EQ(info->data[1], 0x01);
    vorn_seq_point_info_free(info);
}

TEST(SeqPoints, NonInlineBlobPointsToEntriesKeptElsewhere)
{
    Built built = build({{0, 0, 0, 0, 0}, {4, 10, 0, 0, 0}}, false);
    int size = 0;
    VornSeqPointInfo *info = vorn_seq_point_info_new(static_cast<int>(built.entries.size()), false,
                                                     built.entries.data(), false, &size);
    // A one-byte header and a 64-bit pointer to the entries; built must therefore outlive info.
    EXPECT_EQ(size, 1 + 8);
    std::vector<SeqPoint> points = read_all(info);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].il_offset, 4);
    EXPECT_EQ(points[1].native_offset, 10);
    vorn_seq_point_info_free(info);
    vorn_seq_point_info_free(built.info);
}

TEST(SeqPoints, DeltasAreZigZagVarints)
{
    // IL 10 then 7 (delta -3 = 05), then 71 (delta 64 = 80 01); native 0, 1, 2.
    Built built = build({{10, 0, 0, 0, 0}, {7, 1, 0, 0, 0}, {71, 2, 0, 0, 0}}, false);
    // Zigzag turns n into 2n and -n into 2n - 1, so 10 is written as 0x14. Without debug data a
    // point is just its two deltas.
    EXPECT_EQ(built.entries, Bytes({0x14, 0x00, 0x05, 0x02, 0x80, 0x01, 0x02}));
    vorn_seq_point_info_free(built.info);
}

TEST(SeqPoints, EntryAndExitPointsLeftOutWithoutDebugData)
{
    GByteArray *array = vorneg_g_byte_array_new();
    SeqPoint last{};
    SeqPoint entry{VORN_METHOD_ENTRY_IL_OFFSET, 0, 0, 0, 0};
    SeqPoint exit{VORN_METHOD_EXIT_IL_OFFSET, 30, 0, 0, 0};
    EXPECT_FALSE(vorn_seq_point_info_add_seq_point(array, &entry, &last, nullptr, false));
    EXPECT_FALSE(vorn_seq_point_info_add_seq_point(array, &exit, &last, nullptr, false));
    EXPECT_EQ(array->len, 0u);
    vorneg_g_byte_array_free(array, true);
}

TEST(SeqPoints, ExitPointWithDebugDataDecodesAsExitWhateverThePreviousOffset)
{
    Built built = build({{0, 0, 0, 0, 0}, {25, 8, 0, 0, 0}, {VORN_METHOD_EXIT_IL_OFFSET, 20, 0, 0, 0}}, true,
                        {{1}, {2}, {}});
    std::vector<SeqPoint> points = read_all(built.info);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[2].il_offset, VORN_METHOD_EXIT_IL_OFFSET);
    EXPECT_EQ(points[2].native_offset, 20);
    // The test passes no flags, so this one comes from the encoding itself.
    EXPECT_EQ(points[2].flags & VORN_SEQ_POINT_FLAG_EXIT_IL, VORN_SEQ_POINT_FLAG_EXIT_IL);
    EXPECT_EQ(points[0].next_len, 1);
    EXPECT_EQ(points[2].next_len, 0);
    // The successor list of the first point sits right after its count.
    EXPECT_EQ(built.entries[points[0].next_offset], 1);
    // Successors are plain varints; zigzag would give 4 here.
    EXPECT_EQ(built.entries[points[1].next_offset], 2);
    vorn_seq_point_info_free(built.info);
}

TEST(SeqPoints, SearchesByNativeAndIlOffset)
{
    Built built = build({{0, 0, 0, 0, 0}, {3, 5, 1, 0, 0}, {9, 12, 0, 0, 0}, {3, 20, 0, 0, 0}}, true);
    struct {
        int32_t native;
        bool found;
        int32_t il;
    } native_cases[] = {{-1, false, 0}, {0, true, 0}, {4, true, 0}, {5, true, 3}, {7, true, 3},
                        {12, true, 9}, {19, true, 9}, {1000, true, 3}};
    // The match is the last point at or before the offset: 4 still gives the point at 0, 19 the
    // one at 12, and 1000 the last.
    for (const auto &c : native_cases) {
        SeqPoint sp{};
        EXPECT_EQ(vorn_seq_point_find_prev_by_native_offset(built.info, c.native, &sp), c.found) << c.native;
        if (c.found) {
            EXPECT_EQ(sp.il_offset, c.il) << c.native;
        }
    }
    SeqPoint sp{};
    ASSERT_TRUE(vorn_seq_point_find_by_il_offset(built.info, 3, &sp));
    EXPECT_EQ(sp.native_offset, 5); // the first point of that offset
    EXPECT_EQ(sp.flags, 1);
    // The IL search wants an exact offset and does not fall back to the point before.
    EXPECT_FALSE(vorn_seq_point_find_by_il_offset(built.info, 4, &sp));
    vorn_seq_point_info_free(built.info);
}

TEST(SeqPoints, NativeSearchFailsBelowFirstPoint)
{
    Built built = build({{2, 10, 0, 0, 0}, {6, 14, 0, 0, 0}}, false);
    SeqPoint sp{};
    EXPECT_FALSE(vorn_seq_point_find_prev_by_native_offset(built.info, 9, &sp));
    ASSERT_TRUE(vorn_seq_point_find_prev_by_native_offset(built.info, 99, &sp));
    EXPECT_EQ(sp.il_offset, 6);
    vorn_seq_point_info_free(built.info);
}

TEST(SeqPoints, ReadSerializedFormCopyingOrPointing)
{
    Built built = build({{1, 2, 0, 0, 0}, {5, 9, 0, 0, 0}}, false);
    // Two leading varints, the second being the entry length; with four entry bytes it fits in one
    // byte.
    Bytes serialized = {0x00, static_cast<uint8_t>(built.entries.size())};
    serialized.insert(serialized.end(), built.entries.begin(), built.entries.end());
    serialized.push_back(0xEE); // trailing byte of whatever follows
    // With copy false the info may point into serialized, which outlives each round of the loop.
    for (bool copy : {true, false}) {
        VornSeqPointInfo *info = nullptr;
        int read = vorn_seq_point_info_read(&info, serialized.data(), static_cast<uint32_t>(serialized.size()), copy);
        // Six of the seven bytes are used, so the count must stop short of the trailing 0xEE.
        EXPECT_EQ(read, static_cast<int>(serialized.size()) - 1);
        ASSERT_NE(info, nullptr);
        std::vector<SeqPoint> points = read_all(info);
        ASSERT_EQ(points.size(), 2u);
        EXPECT_EQ(points[1].il_offset, 5);
        EXPECT_EQ(points[1].native_offset, 9);
        vorn_seq_point_info_free(info);
    }
    vorn_seq_point_info_free(built.info);
}

TEST(SeqPoints, DamagedSerializedFormsAreRefused)
{
    const Bytes cases[] = {
        {},                               // nothing
        {0x00},                           // no length
        {0x00, 0x05, 0x00},               // length beyond the bytes
        {0x80, 0x80, 0x80, 0x80, 0x01, 0}, // five-byte varint
        {0x00, 0xFF, 0xFF, 0xFF, 0x7F},   // length of 2^28 - 1 with nothing behind it
    };
    for (const Bytes &bytes : cases) {
        // A non-null start shows that a refusal also resets the pointer.
        VornSeqPointInfo *info = reinterpret_cast<VornSeqPointInfo *>(1);
        EXPECT_EQ(vorn_seq_point_info_read(&info, bytes.data(), static_cast<uint32_t>(bytes.size()), true), -1);
        EXPECT_EQ(info, nullptr);
    }
}

// Entries whose last varint runs off the end, or needs a fifth byte, end the walk early.
TEST(SeqPoints, DamagedEntriesEndTheWalk)
{
    // 02 02 is one whole point, IL 1 and native 1; what follows is an IL delta with no native
    // delta, or one that needs five bytes.
    const Bytes cases[] = {{0x02, 0x02, 0x02}, {0x02, 0x02, 0x80, 0x80, 0x80, 0x80, 0x01}};
    for (const Bytes &entries : cases) {
        VornSeqPointInfo *info = vorn_seq_point_info_new(static_cast<int>(entries.size()), true, entries.data(),
                                                         false, nullptr);
        std::vector<SeqPoint> points = read_all(info);
        ASSERT_EQ(points.size(), 1u);
        EXPECT_EQ(points[0].il_offset, 1);
        vorn_seq_point_info_free(info);
    }
}

// A function of its own, since commas inside braces would split the arguments of the EXPECT_DEATH
// macro.
void add_native_delta_of_2_to_the_28()
{
    GByteArray *array = vorneg_g_byte_array_new();
    SeqPoint last{};
    // Zigzag doubles the delta to 2^29, beyond the 28 bits that four seven-bit groups can hold.
    SeqPoint sp{0, 1 << 28, 0, 0, 0};
    vorn_seq_point_info_add_seq_point(array, &sp, &last, nullptr, false);
}

TEST(SeqPointsDeathTest, ValueOfTwentyEightBitsIsAProgrammingError)
{
    EXPECT_DEATH(add_native_delta_of_2_to_the_28(), "size < 4 && \"value has more than 28 bits\"");
}

} // namespace
