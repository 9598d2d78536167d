// The string helper calls of marshalling bodies on real strings: by-value buffers, BSTR blocks,
// UTF-16 and UTF-8 copies, bad native sizes and text that does not convert, and their entries
// in the helper-call registry.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "icall/registry/jit-icall-reg.h"
#include "marshal-runtime-fixture.h"
#include "marshal/helpers/marshal-builders.h"
#include "marshal/helpers/marshal-helpers.h"
#include "marshal/core/marshal-init.h"
#include "marshal/helpers/marshal-icalls.h"
#include "marshal/helpers/marshal-strings.h"
#include "metadata/class/class-services.h"
#include "vm/objects/object.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/string.h"

namespace marshal_runtime {
namespace {

using MarshalStrings = RuntimeTest;

// Passes the length explicitly and does not look for a terminator, so even a lone surrogate can be
// made into a string.
VornString *utf16_string(const std::u16string &text)
{
    VornError error;
    error_init(&error);
    VornString *s = vorn_string_new_utf16_checked(reinterpret_cast<const uint16_t *>(text.data()),
                                                  static_cast<int32_t>(text.size()), &error);
    EXPECT_TRUE(is_ok(&error));
    vorn_error_cleanup(&error);
    return s;
}

// Copies by the string's length and not up to the first zero, so surplus units would show in a
// comparison. A null string reads as "<null>", which keeps it apart from an empty one.
std::u16string units(VornString *s)
{
    return s ? std::u16string(reinterpret_cast<const char16_t *>(s->chars), static_cast<size_t>(s->length))
             : u"<null>";
}

struct ByvalCase {
    const char *text;
    // Counted separately from the text because "ab\0cd" has a zero inside, where strlen would stop
    // at 2 and not at 5.
    int text_bytes;
    int size;
    std::u16string expected;
};

TEST_F(MarshalStrings, ByValueNativeBuffersBecomeStringsCutToTheirSize)
{
    // One byte of the size is kept for the terminator: size 4 gives "abc" and size 5 gives "abcd".
    // An earlier zero ends the text sooner, and sizes of 1, 0 or below give an empty string, not
    // null.
    const ByvalCase cases[] = {
        {"abcd", 4, 4, u"abc"},   {"abcd", 4, 5, u"abcd"}, {"ab\0cd", 5, 5, u"ab"},
        {"abcd", 4, 1, u""},      {"abcd", 4, 0, u""},     {"abcd", 4, -7, u""},
        {"h\xc3\xa9!", 4, 5, u"h\u00e9!"},
    };
    for (const ByvalCase &c : cases) {
        // Holds exactly the text's bytes with no terminator added. "abcd" with size 5 therefore
        // checks that at most size - 1 = 4 bytes are read.
        std::vector<char> buffer(c.text, c.text + c.text_bytes);
        EXPECT_EQ(units(vorn_string_from_byvalstr(buffer.data(), c.size)), c.expected) << c.text << "/" << c.size;
        // The native buffer holds size units: the text, then zeros.
        std::vector<uint16_t> wide(buffer.begin(), buffer.end());
        // Pads with zeros up to size units, since the wide call may read all of them: "abcd" with
        // size 5 becomes 5 units.
        wide.resize(std::max<size_t>(wide.size(), c.size > 0 ? static_cast<size_t>(c.size) : 0), 0);
        // The wide call keeps no unit back for a terminator. With size 4, "abcd" comes back whole,
        // while the byte version above gives "abc".
        std::u16string wexpected(reinterpret_cast<const char16_t *>(wide.data()),
                                 c.size > 0 ? std::min<size_t>(c.size, strnlen(c.text, c.text_bytes)) : 0);
        // Each byte was widened to a unit of its own, which matches the text only for ASCII. The
        // case with a two-byte character is left out for that reason.
        if (c.text[0] == 'a') {
            EXPECT_EQ(units(vorn_string_from_byvalwstr(wide.data(), c.size)), wexpected) << c.text << "/" << c.size;
        }
    }
    // A null buffer gives a null string, unlike a size of 0, which gives an empty one.
    EXPECT_EQ(vorn_string_from_byvalstr(nullptr, 4), nullptr);
    EXPECT_EQ(vorn_string_from_byvalwstr(nullptr, 4), nullptr);
}

TEST_F(MarshalStrings, StringsFillByValueBuffersLeavingRoomForTheTerminator)
{
    struct Case {
        std::u16string text;
        int size;
        const char *expected;
    };
    const Case cases[] = {
        {u"abcdefghij", 8, "abcdefg"}, {u"abc", 8, "abc"}, {u"abc", 1, ""}, {u"h\u00e9", 3, "h\xc3"},
    };
    for (const Case &c : cases) {
        // Four guard bytes follow the buffer, so a write past the given size changes an 'x'.
        std::vector<char> buffer(static_cast<size_t>(c.size) + 4, 'x');
        vorn_string_to_byvalstr(buffer.data(), utf16_string(c.text), c.size);
        EXPECT_STREQ(buffer.data(), c.expected);
        // The whole rest of the buffer is cleared, not just one terminator: "abc" with size 8
        // leaves bytes 3 to 7 zero.
        for (int i = static_cast<int>(strlen(c.expected)); i < c.size; i++)
            EXPECT_EQ(buffer[i], 0) << "byte " << i << " zeroed";
        EXPECT_EQ(buffer[c.size], 'x') << "nothing written past the buffer";
    }
    char untouched[4] = {'x', 'x', 'x', 'x'};
    // A size of zero or below and a null buffer make the call do nothing. These calls have to run
    // before the null string below, which does clear the buffer.
    vorn_string_to_byvalstr(untouched, utf16_string(u"abc"), 0);
    vorn_string_to_byvalstr(untouched, utf16_string(u"abc"), -3);
    vorn_string_to_byvalstr(nullptr, utf16_string(u"abc"), 4);
    EXPECT_EQ(std::string(untouched, 4), "xxxx");
    // A null string is not a no-op: it clears all 4 bytes, so native code finds an empty text
    // there.
    vorn_string_to_byvalstr(untouched, nullptr, 4);
    EXPECT_EQ(std::string(untouched, 4), std::string(4, '\0'));
}

TEST_F(MarshalStrings, StringsFillWideByValueBuffersWithATerminatorAfterOrOverTheLastUnit)
{
    struct Case {
        std::u16string text;
        // Counts UTF-16 units, not bytes; the null string further down clears two units for a size
        // of 2.
        int size;
        std::u16string expected;  // the buffer's units, '#' for untouched
    };
    const Case cases[] = {
        {u"abcdef", 4, u"abc\0#"}, {u"ab", 4, u"ab\0##"}, {u"abcd", 4, u"abc\0#"}, {u"", 2, u"\0###"},
    };
    for (const Case &c : cases) {
        std::u16string buffer(c.expected.size(), u'#');
        vorn_string_to_byvalwstr(reinterpret_cast<uint16_t *>(buffer.data()), utf16_string(c.text), c.size);
        EXPECT_EQ(buffer, c.expected) << c.size;
    }
    std::u16string zeroed(3, u'#');
    vorn_string_to_byvalwstr(reinterpret_cast<uint16_t *>(zeroed.data()), nullptr, 2);
    // The expected text is given with its length, because building it from the bare literal would
    // stop at the first zero. The third unit lies beyond the size and keeps its '#'.
    EXPECT_EQ(zeroed, std::u16string(u"\0\0#", 3));
    // A negative size writes nothing, so the buffer keeps the state the previous call left.
    vorn_string_to_byvalwstr(reinterpret_cast<uint16_t *>(zeroed.data()), utf16_string(u"ab"), -1);
    EXPECT_EQ(zeroed, std::u16string(u"\0\0#", 3));
}

TEST_F(MarshalStrings, BstrBlocksHoldTheirLengthInBytesAndRoundTrip)
{
    VornString *s = utf16_string(u"h\u00e9llo");
    // Pairs a conversion with its way back and the expected length prefix. The lambdas only adapt
    // the differing pointer types to one signature.
    struct Case {
        void *(*to)(VornString *);
        VornString *(*from)(const void *);
        uint32_t bytes;
    };
    const Case cases[] = {
        {vorn_string_to_bstr, [](const void *b) { return vorn_string_from_bstr_icall(static_cast<const uint16_t *>(b)); }, 10},
        {vorn_string_to_ansibstr, [](const void *b) { return vorn_string_from_ansibstr(static_cast<const char *>(b)); }, 6},
        {vorn_string_to_tbstr, [](const void *b) { return vorn_string_from_tbstr(static_cast<const char *>(b)); }, 6},
    };
    for (const Case &c : cases) {
        void *bstr = c.to(s);
        ASSERT_NE(bstr, nullptr);
        uint32_t prefix;
        // The length sits in the 4 bytes before the address the caller gets, and it does not count
        // the terminator checked next. memcpy reads it without relying on alignment.
        memcpy(&prefix, static_cast<char *>(bstr) - 4, 4);
        EXPECT_EQ(prefix, c.bytes);
        EXPECT_EQ(static_cast<char *>(bstr)[c.bytes], 0);
        EXPECT_EQ(units(c.from(bstr)), u"h\u00e9llo");
        // The pointer is not the start of the allocation, so the block has to go back through
        // vorn_free_bstr.
        vorn_free_bstr(bstr);
        EXPECT_EQ(c.to(nullptr), nullptr);
        EXPECT_EQ(c.from(nullptr), nullptr);
    }
}

TEST_F(MarshalStrings, Utf16AndUtf8CopiesAreTerminatedAndNullStaysNull)
{
    VornString *s = utf16_string(u"h\u00e9");
    // This one gives the string's own characters and makes no copy, so the result must not be
    // freed. The two calls in the loop below return a buffer the caller owns.
    EXPECT_EQ(vorn_marshal_string_to_utf16(s), s->chars);
    for (uint16_t *(*copy)(VornString *) : {vorn_marshal_string_to_utf16_copy, vorn_string_to_utf16_internal}) {
        uint16_t *text = copy(s);
        ASSERT_NE(text, nullptr);
        EXPECT_NE(text, s->chars);
        EXPECT_EQ(std::u16string(reinterpret_cast<char16_t *>(text)), u"h\u00e9");
        // Goes back through the copy, which works only if the copy is terminated, since no length
        // is passed.
        EXPECT_EQ(units(ves_icall_vorn_string_from_utf16(text)), u"h\u00e9");
        vorn_marshal_free(text);
        EXPECT_EQ(copy(nullptr), nullptr);
    }
    for (char *(*to)(VornString *) : {ves_icall_vorn_string_to_utf8, vorn_string_to_utf8str}) {
        char *text = to(s);
        EXPECT_STREQ(text, "h\xc3\xa9");
        vorn_marshal_free(text);
        EXPECT_EQ(to(nullptr), nullptr);
    }
    EXPECT_EQ(units(vorn_string_new_wrapper_internal("h\xc3\xa9")), u"h\u00e9");
    EXPECT_EQ(units(ves_icall_string_new_wrapper("abc")), u"abc");
    EXPECT_EQ(units(vorn_string_new_len_wrapper("abcdef", 3)), u"abc");
    // A negative length counts as zero and gives an empty string, whereas the null texts below
    // give null.
    EXPECT_EQ(units(vorn_string_new_len_wrapper("abcdef", -3)), u"");
    EXPECT_EQ(vorn_string_new_wrapper_internal(nullptr), nullptr);
    EXPECT_EQ(ves_icall_vorn_string_from_utf16(nullptr), nullptr);
    EXPECT_EQ(vorn_marshal_string_to_utf16(nullptr), nullptr);
}

TEST_F(MarshalStrings, TextThatDoesNotConvertLeavesAPendingExceptionNotACrash)
{
    // The bytes 0xff and 0xfe are not valid UTF-8. This wrapper reports that as an exception,
    // while the next one gets the same text and returns null silently, so its callers have only
    // the null to go by.
    EXPECT_EQ(vorn_string_new_len_wrapper("a\xff\xfe", 3), nullptr);
    // Has to clear the exception before the next call, whose check is that nothing is pending.
    EXPECT_EQ(take_pending_name(), "System.ArgumentException");
    EXPECT_EQ(vorn_string_new_wrapper_internal("a\xff\xfe"), nullptr);
    EXPECT_EQ(take_pending_name(), "") << "the string wrapper gives null without an exception";
    // The cast only supplies a non-null argument, which is refused with an exception. Null is let
    // through and gives null, with nothing pending when TearDown looks.
    EXPECT_EQ(vorn_array_to_savearray(reinterpret_cast<VornArray *>(utf16_string(u"not an array"))), nullptr);
    EXPECT_EQ(take_pending_name(), "System.NotSupportedException");
    EXPECT_EQ(vorn_array_to_savearray(nullptr), nullptr);
    // A lone surrogate: either converted or refused with a pending exception, never a crash.
    char *text = vorn_string_to_utf8str(utf16_string(std::u16string(1, u'\xD800')));
    // Both outcomes pass, but a refusal must come with an exception. Taking it here also clears
    // it, as TearDown fails on one left behind.
    if (!text) {
        EXPECT_NE(take_pending_name(), "");
    }
    // Runs on both paths, so it also relies on the free call accepting null.
    vorn_marshal_free(text);
}

// Copies the smaller of the two lengths, so a fill longer than the array is cut. With a shorter
// one the rest keeps the zeros a new managed array starts with: length 4 with "xyz" ends in a zero
// unit.
VornArray *char_array(size_t length, const std::u16string &fill)
{
    VornError error;
    error_init(&error);
    VornArray *arr = vorn_array_new_checked(vorn_defaults.char_class, length, &error);
    EXPECT_TRUE(is_ok(&error));
    vorn_error_cleanup(&error);
    memcpy(arr->vector, fill.data(), std::min(length, fill.size()) * sizeof(char16_t));
    return arr;
}

// Takes the whole array by its length, so zero units count as contents and do not end the text.
std::u16string chars_of(VornArray *arr)
{
    return std::u16string(reinterpret_cast<const char16_t *>(arr->vector), arr->max_length);
}

TEST_F(MarshalStrings, NativeBytesFillAByValueCharArrayUpToItsLength)
{
    // count is in bytes and length in array elements. The 4 bytes of "h\xc3\xa9!" make 3
    // characters, so the fourth element reads 0.
    const struct {
        const char *bytes;
        int count;
        size_t length;
        std::u16string expected;
    } cases[] = {
        {"abcd", 4, 4, u"abcd"},
        {"h\xc3\xa9!", 4, 4, std::u16string(u"h\u00e9!\0", 4)},  // two bytes, one character
        {"abcdef", 6, 3, u"abc"},                                // never past the array
        {"abc", 0, 3, u"xyz"},                                   // nothing to convert
        {"a\xff\xfe", 3, 3, u"xyz"},                             // does not convert: unchanged
    };
    for (const auto &c : cases) {
        // The "xyz" put in beforehand makes it visible when a call leaves the array alone, as with
        // a count of 0 or text that does not convert.
        VornArray *arr = char_array(c.length, u"xyz");
        vorn_byvalarray_to_byte_array(arr, c.bytes, c.count);
        EXPECT_EQ(chars_of(arr).substr(0, c.expected.size()), c.expected) << c.bytes;
        // Bad text is dropped without an exception here, unlike in vorn_string_new_len_wrapper.
        EXPECT_EQ(take_pending_name(), "") << c.bytes;
    }
    // A null array or null bytes make the call do nothing and raise nothing.
    vorn_byvalarray_to_byte_array(nullptr, "abc", 3);
    vorn_byvalarray_to_byte_array(char_array(2, u"xy"), nullptr, 3);
    EXPECT_EQ(take_pending_name(), "");
}

TEST_F(MarshalStrings, ACharArrayFillsCountNativeBytesWithoutTerminator)
{
    const struct {
        std::u16string chars;
        int count;
        std::string expected;  // the native buffer of 8 bytes afterwards
    } cases[] = {
        {u"abc", 8, std::string("abc\0\0\0\0\0", 8)},
        {u"abcdefghij", 4, std::string("abcd####", 8)},
        {u"h\u00e9", 8, std::string("h\xc3\xa9\0\0\0\0\0", 8)},
        {u"h\u00e9", 2, std::string("h\xc3######", 8)},  // cut inside a character, as asked
        {u"abc", 0, std::string("########", 8)},
    };
    for (const auto &c : cases) {
        char native[8];
        memset(native, '#', sizeof native);
        // With a count of 8 the buffer starts zeroed, so the expected text holds whether the call
        // clears the bytes after the text or leaves them. The smaller counts keep '#' to show that
        // nothing is written past the count.
        if (c.count == 8)
            memset(native, 0, sizeof native);
        vorn_array_to_byte_byvalarray(native, char_array(c.chars.size(), c.chars), c.count);
        EXPECT_EQ(std::string(native, sizeof native), c.expected);
        EXPECT_EQ(take_pending_name(), "");
    }
    char native[4] = {'#', '#', '#', '#'};
    // A null array leaves the buffer as it was, unlike a null string in vorn_string_to_byvalstr,
    // which clears it.
    vorn_array_to_byte_byvalarray(native, nullptr, 4);
    vorn_array_to_byte_byvalarray(nullptr, char_array(1, u"a"), 4);
    EXPECT_EQ(std::string(native, 4), "####");
}

TEST_F(MarshalStrings, HelpersAreRegisteredUnderTheirIdsWithDirectCallsForTheLastErrorOnes)
{
    struct Case {
        VornJitICallId id;
        void *func;
        // True when compiled code calls the helper itself, which the registry shows by having the
        // function as its own wrapper.
        bool direct;
    };
    const Case cases[] = {
        {VORN_JIT_ICALL_vorn_string_from_byvalstr, reinterpret_cast<void *>(vorn_string_from_byvalstr), false},
        {VORN_JIT_ICALL_vorn_string_to_byvalwstr, reinterpret_cast<void *>(vorn_string_to_byvalwstr), false},
        {VORN_JIT_ICALL_vorn_string_to_bstr, reinterpret_cast<void *>(vorn_string_to_bstr), false},
        {VORN_JIT_ICALL_ves_icall_string_new_wrapper, reinterpret_cast<void *>(ves_icall_string_new_wrapper), false},
        {VORN_JIT_ICALL_vorn_struct_delete_old, reinterpret_cast<void *>(vorn_struct_delete_old), false},
        {VORN_JIT_ICALL_vorn_marshal_set_last_error, reinterpret_cast<void *>(vorn_marshal_set_last_error), true},
        {VORN_JIT_ICALL_vorn_marshal_clear_last_error, reinterpret_cast<void *>(vorn_marshal_clear_last_error), true},
        {VORN_JIT_ICALL_vorn_byvalarray_to_byte_array, reinterpret_cast<void *>(vorn_byvalarray_to_byte_array), false},
        {VORN_JIT_ICALL_vorn_array_to_byte_byvalarray, reinterpret_cast<void *>(vorn_array_to_byte_byvalarray), false},
        {VORN_JIT_ICALL_ves_icall_marshal_alloc, reinterpret_cast<void *>(ves_icall_marshal_alloc), false},
        {VORN_JIT_ICALL_vorn_object_isinst_icall, reinterpret_cast<void *>(vorn_object_isinst_icall), true},
        {VORN_JIT_ICALL_vorn_marshal_isinst_with_cache, reinterpret_cast<void *>(vorn_marshal_isinst_with_cache), false},
        {VORN_JIT_ICALL_vorn_delegate_begin_invoke, reinterpret_cast<void *>(vorn_delegate_begin_invoke), false},
        {VORN_JIT_ICALL_vorn_delegate_end_invoke, reinterpret_cast<void *>(vorn_delegate_end_invoke), false},
        {VORN_JIT_ICALL_vorn_string_utf16_to_builder2, reinterpret_cast<void *>(vorn_string_utf16_to_builder2), false},
        {VORN_JIT_ICALL_vorn_string_utf8_to_builder2, reinterpret_cast<void *>(vorn_string_utf8_to_builder2), false},
    };
    vorn_marshal_init();  // a second start registers nothing twice
    for (const Case &c : cases) {
        // Looks the entry up by its id, then compares it with what that id stands for. This
        // catches a function registered under the wrong id, which a check for non-null alone would
        // let through.
        VornJitICallInfo *info = vorn_find_jit_icall_info(c.id);
        EXPECT_EQ(info->func, c.func) << vorn_jit_icall_id_name(c.id);
        EXPECT_STREQ(info->name, vorn_jit_icall_id_name(c.id));
        EXPECT_STREQ(info->c_symbol, vorn_jit_icall_id_name(c.id));
        EXPECT_NE(info->sig, nullptr);
        // Checks both directions: a direct helper must have itself as wrapper, and the others must
        // not.
        EXPECT_EQ(info->wrapper == c.func, c.direct) << vorn_jit_icall_id_name(c.id);
    }
}

// Every helper of the marshalling layer's registration table (55, and the three BSTR conversions
// registered with them) has its function, name and signature after start-up; the ones compiled
// code calls directly have no wrapper of their own.
TEST_F(MarshalStrings, EveryMarshallingHelperIsRegisteredWithItsFunctionAndSignature)
{
    struct Case {
        VornJitICallId id;
        bool direct;
    };
    // Lists ids without their functions, so this test shows that each entry is filled in. Whether
    // the function is the right one is checked above for a selection.
    const Case cases[] = {
        {VORN_JIT_ICALL_vorn_marshal_string_to_utf16, false},
        {VORN_JIT_ICALL_vorn_marshal_string_to_utf16_copy, false},
        {VORN_JIT_ICALL_vorn_string_to_utf16_internal, false},
        {VORN_JIT_ICALL_ves_icall_vorn_string_from_utf16, false},
        {VORN_JIT_ICALL_vorn_string_from_byvalstr, false},
        {VORN_JIT_ICALL_vorn_string_from_byvalwstr, false},
        {VORN_JIT_ICALL_vorn_string_from_ansibstr, false},
        {VORN_JIT_ICALL_vorn_string_from_tbstr, false},
        {VORN_JIT_ICALL_vorn_string_new_wrapper_internal, false},
        {VORN_JIT_ICALL_ves_icall_string_new_wrapper, false},
        {VORN_JIT_ICALL_vorn_string_new_len_wrapper, false},
        {VORN_JIT_ICALL_ves_icall_vorn_string_to_utf8, false},
        {VORN_JIT_ICALL_vorn_string_to_utf8str, false},
        {VORN_JIT_ICALL_vorn_string_to_ansibstr, false},
        {VORN_JIT_ICALL_vorn_string_to_tbstr, false},
        {VORN_JIT_ICALL_vorn_string_to_byvalstr, false},
        {VORN_JIT_ICALL_vorn_string_to_byvalwstr, false},
        {VORN_JIT_ICALL_vorn_string_builder_to_utf16, false},
        {VORN_JIT_ICALL_vorn_string_builder_to_utf8, false},
        {VORN_JIT_ICALL_vorn_string_utf16_to_builder, false},
        {VORN_JIT_ICALL_vorn_string_utf8_to_builder, false},
        {VORN_JIT_ICALL_vorn_string_utf16_to_builder2, false},
        {VORN_JIT_ICALL_vorn_string_utf8_to_builder2, false},
        {VORN_JIT_ICALL_vorn_byvalarray_to_byte_array, false},
        {VORN_JIT_ICALL_vorn_array_to_byte_byvalarray, false},
        {VORN_JIT_ICALL_vorn_array_to_savearray, false},
        {VORN_JIT_ICALL_vorn_array_to_lparray, false},
        {VORN_JIT_ICALL_vorn_free_lparray, false},
        {VORN_JIT_ICALL_vorn_marshal_free_array, false},
        {VORN_JIT_ICALL_ves_icall_marshal_alloc, false},
        {VORN_JIT_ICALL_vorn_marshal_free, false},
        {VORN_JIT_ICALL_vorneg_g_free, false},
        {VORN_JIT_ICALL_vorn_marshal_set_last_error, true},
        {VORN_JIT_ICALL_vorn_marshal_set_last_error_windows, true},
        {VORN_JIT_ICALL_vorn_marshal_clear_last_error, true},
        {VORN_JIT_ICALL_vorn_struct_delete_old, false},
        {VORN_JIT_ICALL_vorn_object_isinst_icall, true},
        {VORN_JIT_ICALL_vorn_marshal_isinst_with_cache, false},
        {VORN_JIT_ICALL_vorn_delegate_begin_invoke, false},
        {VORN_JIT_ICALL_vorn_delegate_end_invoke, false},
        {VORN_JIT_ICALL_vorn_delegate_to_ftnptr, false},
        {VORN_JIT_ICALL_vorn_ftnptr_to_delegate, false},
        {VORN_JIT_ICALL_vorn_marshal_asany, false},
        {VORN_JIT_ICALL_vorn_marshal_free_asany, false},
        {VORN_JIT_ICALL_vorn_get_addr_compiled_method, false},
        {VORN_JIT_ICALL_vorn_marshal_lookup_pinvoke, false},
        {VORN_JIT_ICALL_vorn_marshal_get_type_object, true},
        {VORN_JIT_ICALL_vorn_gc_wbarrier_generic_nostore_internal, true},
        {VORN_JIT_ICALL_vorn_gchandle_get_target_internal, true},
        {VORN_JIT_ICALL_vorn_threads_enter_gc_safe_region_unbalanced, true},
        {VORN_JIT_ICALL_vorn_threads_exit_gc_safe_region_unbalanced, true},
        {VORN_JIT_ICALL_vorn_threads_enter_gc_unsafe_region_unbalanced, true},
        {VORN_JIT_ICALL_vorn_threads_exit_gc_unsafe_region_unbalanced, true},
        {VORN_JIT_ICALL_vorn_threads_attach_coop, true},
        {VORN_JIT_ICALL_vorn_threads_detach_coop, true},
        {VORN_JIT_ICALL_vorn_string_to_bstr, false},
        {VORN_JIT_ICALL_vorn_string_from_bstr_icall, false},
        {VORN_JIT_ICALL_vorn_free_bstr, false},
    };
    // Guards the list against a dropped or added row: 55 helpers and 3 BSTR conversions make 58.
    // The number has to change together with the list.
    EXPECT_EQ(sizeof(cases) / sizeof(cases[0]), 58u);
    vorn_marshal_init();
    for (const Case &c : cases) {
        VornJitICallInfo *info = vorn_find_jit_icall_info(c.id);
        EXPECT_NE(info->func, nullptr) << vorn_jit_icall_id_name(c.id);
        EXPECT_STREQ(info->name, vorn_jit_icall_id_name(c.id));
        EXPECT_NE(info->sig, nullptr) << vorn_jit_icall_id_name(c.id);
        // Only the direct rows say something about the wrapper. For the others nothing is checked
        // here, while the test above requires theirs to differ from the function.
        if (c.direct) {
            EXPECT_EQ(info->wrapper, info->func) << vorn_jit_icall_id_name(c.id);
        }
    }
}

}  // namespace
}  // namespace marshal_runtime
