// StringBuilder conversions over real builder objects: single and chained chunks, text cut to
// the capacity, UTF-8 buffers sized for native code to fill the capacity, and chains that
// managed code broke, which are refused with a pending exception.
#include <cstdlib>
#include <cstring>
#include <string>

#include "marshal-runtime-fixture.h"
#include "marshal/helpers/marshal-builders.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "vm/objects/object.h"

namespace marshal_runtime {
namespace {

using MarshalBuilders = RuntimeTest;

// A chunk with an array of room units holding text at offset, linked after previous.
VornStringBuilder *chunk(int32_t room, int32_t offset, const std::u16string &text, VornStringBuilder *previous)
{
    VornError error;
    error_init(&error);
    VornClass *klass = vorn_class_try_load_from_name(corlib(), "System.Text", "StringBuilder");
    auto *sb = reinterpret_cast<VornStringBuilder *>(vorn_object_new_checked(klass, &error));
    sb->chunk_chars = vorn_array_new_checked(vorn_defaults.char_class, static_cast<uintptr_t>(room), &error);
    EXPECT_TRUE(is_ok(&error));
    vorn_error_cleanup(&error);
    // Only the text's units are copied, without a terminator, so text must not be longer than
    // room. A full chunk such as room 4 with "abcd" has no zero after it, and chunk_length alone
    // tells where its text ends.
    memcpy(sb->chunk_chars->vector, text.data(), text.size() * sizeof(char16_t));
    sb->chunk_length = static_cast<int32_t>(text.size());
    // The offset is the number of units held by the chunks before this one: "defg" linked after
    // "abcd" gets offset 4.
    sb->chunk_offset = offset;
    sb->chunk_previous = previous;
    return sb;
}

// Takes ownership of a buffer the conversion allocated and frees it. A null buffer reads as
// "<null>", so a refused conversion shows up as a failed comparison and not as a crash.
std::u16string take_utf16(uint16_t *units)
{
    std::u16string text = units ? std::u16string(reinterpret_cast<char16_t *>(units)) : u"<null>";
    free(units);
    return text;
}

TEST_F(MarshalBuilders, BuildersBecomeTerminatedNativeTextChunkByChunk)
{
    VornStringBuilder *single = chunk(16, 0, u"h\u00e9llo", nullptr);
    // A builder is handed over as its last chunk, and the text is gathered through chunk_previous.
    // The "d" ends the first chunk and starts the second, so the joined text has it twice.
    VornStringBuilder *chained = chunk(8, 4, u"defg", chunk(4, 0, u"abcd", nullptr));
    EXPECT_EQ(take_utf16(vorn_string_builder_to_utf16(single)), u"h\u00e9llo");
    EXPECT_EQ(take_utf16(vorn_string_builder_to_utf16(chained)), u"abcddefg");
    char *utf8 = vorn_string_builder_to_utf8(single);
    ASSERT_NE(utf8, nullptr);
    EXPECT_STREQ(utf8, "h\xc3\xa9llo");
    // The text needs only 7 bytes with its terminator, but the array has 16 units. Index 16 is the
    // 17th byte, which a buffer sized by the text alone would not have.
    utf8[16] = 'x';  // the buffer holds the capacity and a terminator
    free(utf8);
    EXPECT_EQ(vorn_string_builder_to_utf16(nullptr), nullptr);
}

TEST_F(MarshalBuilders, NativeTextFillsTheChunksCutToTheCapacity)
{
    VornStringBuilder *sb = chunk(16, 0, u"", nullptr);
    const uint16_t *text = reinterpret_cast<const uint16_t *>(u"abcdefghijklmnopqrst");  // 20 units
    vorn_string_utf16_to_builder(sb, text);
    EXPECT_EQ(sb->chunk_length, 16);
    EXPECT_EQ(take_utf16(vorn_string_builder_to_utf16(sb)), u"abcdefghijklmnop");

    VornStringBuilder *first = chunk(4, 0, u"", nullptr);
    VornStringBuilder *last = chunk(8, 4, u"", first);
    // The call gets the last chunk, yet filling starts at the head of the chain: 4 characters go
    // to the first chunk and the remaining 2 to the last.
    vorn_string_utf8_to_builder(last, "abcdef");
    EXPECT_EQ(first->chunk_length, 4);
    EXPECT_EQ(last->chunk_length, 2);
    EXPECT_EQ(take_utf16(vorn_string_builder_to_utf16(last)), u"abcdef");
    // The byte 0xff cannot occur in UTF-8, so the conversion fails. It must not leave an exception
    // either, because TearDown expects none pending.
    vorn_string_utf8_to_builder(last, "\xff not UTF-8");
    EXPECT_EQ(take_utf16(vorn_string_builder_to_utf16(last)), u"abcdef") << "a conversion error changes nothing";
    vorn_string_utf16_to_builder(nullptr, text);
    vorn_string_utf16_to_builder(last, nullptr);
}

TEST_F(MarshalBuilders, BrokenChainsAreRefusedWithAPendingException)
{
    // Builds a fresh chain for each break, valid until breakit changes it: "abcd" at offset 0,
    // then "ef" at offset 4. It returns the last chunk, which stands for the whole builder.
    auto chain_with = [](void (*breakit)(VornStringBuilder *first, VornStringBuilder *last)) {
        VornStringBuilder *first = chunk(4, 0, u"abcd", nullptr);
        VornStringBuilder *last = chunk(4, 4, u"ef", first);
        breakit(first, last);
        return last;
    };
    // Each entry breaks one rule: a length of 9 in an array of 4, a negative length, a first chunk
    // at offset 6 although the next starts at 4, a chain without an end, a chunk without an array,
    // and a negative offset.
    void (*const breaks[])(VornStringBuilder *, VornStringBuilder *) = {
        [](VornStringBuilder *first, VornStringBuilder *) { first->chunk_length = 9; },
        [](VornStringBuilder *first, VornStringBuilder *) { first->chunk_length = -1; },
        [](VornStringBuilder *first, VornStringBuilder *) { first->chunk_offset = 6; },
        [](VornStringBuilder *first, VornStringBuilder *last) { first->chunk_previous = last; },  // a cycle
        [](VornStringBuilder *first, VornStringBuilder *) { first->chunk_chars = nullptr; },
        [](VornStringBuilder *, VornStringBuilder *last) { last->chunk_offset = -4; },
    };
    for (auto breakit : breaks) {
        VornStringBuilder *sb = chain_with(breakit);
        EXPECT_EQ(vorn_string_builder_to_utf16(sb), nullptr);
        // Taking the exception also clears it, so the check after the UTF-8 call sees that call's
        // own exception and not a leftover from this one.
        EXPECT_EQ(take_pending_name(), "System.ExecutionEngineException");
        EXPECT_EQ(vorn_string_builder_to_utf8(sb), nullptr);
        EXPECT_EQ(take_pending_name(), "System.ExecutionEngineException");
    }
}

}  // namespace
}  // namespace marshal_runtime
