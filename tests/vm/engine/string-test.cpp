// Strings: hashing, creation limits, conversions, interning under contention, literals shared
// across images, and bad #US indexes.
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "eglib/glib.h"
#include "metadata/class/class-lookup.h"
#include "metadata/image/image.h"
#include "vm-types-fixture.h"
#include "vm/tables/gc-handles-public.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/string.h"
#include "vm/domain/root-domain.h"

namespace vm_test {
namespace {

// Checks managed strings from creation to interning, with the conversions in between done through
// raw pointers, handles and image memory. Most tests build their input with make and then compare
// text, object identity or error codes. Converted text on the heap belongs to the caller and is
// released with vorneg_g_free. Identity is what the interning and literal tests are about: equal
// text must lead to the same object, whichever thread or image asked for it.
class Strings : public TypesTest {};

// A failed creation is recorded as a non-fatal failure, so the result is still returned and the
// calling test carries on.
VornString *make(const char *text)
{
    Error error;
    VornString *s = vorn_string_new_checked(text, error.get());
    EXPECT_TRUE(error.ok()) << error.message();
    return s;
}

TEST_F(Strings, HashIsThirtyOneTimesOverCodeUnits)
{
    // 'a', 'b', 'c' are 97, 98, 99: 97 * 31 + 98 = 3105, then 3105 * 31 + 99 = 96354. The empty
    // string adds no units and stays at 0.
    EXPECT_EQ(vorn_string_hash_internal(make("abc")), 96354u);
    EXPECT_EQ(vorn_string_hash_internal(make("")), 0u);
    EXPECT_TRUE(vorn_string_equal_internal(make("same"), make("same")));
    EXPECT_FALSE(vorn_string_equal_internal(make("same"), make("sama")));
    EXPECT_FALSE(vorn_string_equal_internal(make("same"), make("same!")));
}

TEST_F(Strings, SizedStringsAreZeroTerminatedAndNegativeLengthsRefused)
{
    Error error;
    VornString *empty = vorn_string_new_size_checked(0, error.get());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->length, 0);
    EXPECT_EQ(empty->chars[0], 0);
    EXPECT_EQ(vorn_string_new_size_checked(-1, error.get()), nullptr);
    EXPECT_EQ(error.code(), VORN_ERROR_OUT_OF_MEMORY);
    EXPECT_EQ(error.message(), "Could not allocate -1 bytes");
}

TEST_F(Strings, ConversionsBothWays)
{
    VornString *s = make("h\xc3\xa9llo");
    // The bytes C3 A9 are one two-byte UTF-8 sequence and decode to the single unit 0xE9, so six
    // bytes give a length of 5.
    ASSERT_EQ(s->length, 5);
    EXPECT_EQ(s->chars[1], 0xE9);
    Error error;
    char *utf8 = vorn_string_to_utf8_checked_internal(s, error.get());
    EXPECT_STREQ(utf8, "h\xc3\xa9llo");
    vorneg_g_free(utf8);
    // An embedded zero: at least length bytes, the text up to the zero intact, zero-terminated.
    const uint16_t units[] = {'a', 'b', 0, 'c', 'd'};
    // The length is passed explicitly because a scan for a terminator would stop at the zero in
    // the middle.
    VornString *zero = vorn_string_new_utf16_checked(units, 5, error.get());
    char *prefix = vorn_string_to_utf8_checked_internal(zero, error.get());
    ASSERT_NE(prefix, nullptr);
    EXPECT_EQ(memcmp(prefix, "ab\0", 3), 0);
    EXPECT_EQ(prefix[5], 0);
    vorneg_g_free(prefix);
    // The byte 0xFF cannot occur in valid UTF-8. The two creating functions report it with
    // different codes: generic for the zero-terminated form, argument for the form with a length.
    EXPECT_EQ(vorn_string_new_checked("bad \xff", error.get()), nullptr);
    EXPECT_EQ(error.code(), VORN_ERROR_GENERIC);
    // rfind with position 0 can match just at the start, so this tests the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(error.message().rfind("String conversion error: ", 0), 0u);
    EXPECT_EQ(vorn_string_new_len_checked("bad \xff", 5, error.get()), nullptr);
    EXPECT_EQ(error.code(), VORN_ERROR_ARGUMENT);
    uint16_t *utf16 = vorn_string_to_utf16_internal_impl(s);
    EXPECT_EQ(utf16[5], 0);
    EXPECT_EQ(utf16[1], 0xE9);
    vorneg_g_free(utf16);
    // Null input is not an error: the result is null and the error reads clear, although the same
    // Error object held a failure a few lines earlier.
    EXPECT_EQ(vorn_string_from_utf16_checked(nullptr, error.get()), nullptr);
    EXPECT_TRUE(error.ok());
}

TEST_F(Strings, HandleFormsConvertIntoTheHeapOrAnImagesMemory)
{
    VornHandleFrame frame;
    VornString *empty = vorn_string_empty_internal(vorn_get_root_domain());
    struct Case {
        VornString *s;
        const char *expected; // null: no text
    } cases[] = {{make("h\xc3\xa9"), "h\xc3\xa9"}, {empty, ""}, {nullptr, nullptr}};
    for (const Case &c : cases) {
        // The null string gets a handle too, so the conversions receive a valid handle whose
        // content is null.
        VornString **h = reinterpret_cast<VornString **>(vorn_handle_new(reinterpret_cast<VornObject *>(c.s), nullptr));
        // The null image selects the heap conversion, the fixture image the one into image memory;
        // each string goes through both.
        for (VornImage *image : {(VornImage *)nullptr, fixture()}) {
            Error error;
            char *text = image ? vorn_string_to_utf8_image(image, h, error.get()) : vorn_string_handle_to_utf8(h, error.get());
            EXPECT_TRUE(error.ok());
            if (!c.expected) {
                EXPECT_EQ(text, nullptr);
                continue;
            }
            ASSERT_NE(text, nullptr);
            EXPECT_STREQ(text, c.expected);
            if (!image)
                vorneg_g_free(text); // the image keeps its copy
        }
    }
}

TEST_F(Strings, TheWrapperFormGivesNullForTextThatIsNoUtf8)
{
    VornHandleFrame frame;
    struct Case {
        const char *text;
        const char *expected; // null: a null string
    } cases[] = {{"h\xc3\xa9", "h\xc3\xa9"}, {"", ""}, {"bad \xff", nullptr}, {nullptr, nullptr}};
    for (const Case &c : cases) {
        Error error;
        // The handle itself is non-null in all four cases. Null text and invalid text both give a
        // null string inside it, so a caller has to look at the content.
        VornString **h = vorn_string_new_wrapper_internal_impl(c.text, error.get());
        ASSERT_NE(h, nullptr);
        EXPECT_TRUE(error.ok()) << "the error stays clear";
        if (!c.expected) {
            EXPECT_EQ(*h, nullptr);
            continue;
        }
        ASSERT_NE(*h, nullptr);
        char *text = vorn_string_to_utf8(*h);
        EXPECT_STREQ(text, c.expected);
        vorneg_g_free(text);
    }
}

TEST_F(Strings, EightThreadsInterningOneTextGetOneObject)
{
    // Pinned handles hold what each thread got: the collector moves young objects.
    constexpr int kThreads = 8, kRounds = 50;
    // Sized up front so that threads write without a lock: thread t owns the 50 entries from t *
    // kRounds. Thread 2 in round 3, for example, writes entry 103.
    std::vector<VornGCHandle> results(kThreads * kRounds);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            attach_thread();
            ready++;
            // Holds the threads back until all eight are attached, so that they intern the same
            // texts at about the same time.
            EXPECT_TRUE(wait_until([&] { return ready.load() == kThreads; }));
            for (int r = 0; r < kRounds; r++) {
                VornHandleFrame frame;
                std::string text = "interned text " + std::to_string(r);
                Error error;
                // Each thread makes its own string object with the round's text, so equal results
                // can come only from the intern table.
                VornString *s = vorn_string_new_checked(text.c_str(), error.get());
                VornObject *interned = (VornObject *)*vorn_string_is_interned_lookup(&s, true, error.get());
                results[(size_t)(t * kRounds + r)] = vorn_gchandle_new(interned, true);
            }
            detach_thread();
        });
    }
    // The results are read after the join, when no thread writes to them any more.
    join_all(threads);
    auto result = [&](int t, int r) { return vorn_gchandle_get_target(results[(size_t)(t * kRounds + r)]); };
    for (int r = 0; r < kRounds; r++) {
        ASSERT_NE(result(0, r), nullptr) << r;
        for (int t = 1; t < kThreads; t++)
            ASSERT_EQ(result(t, r), result(0, r)) << r;
    }
    Error error;
    VornString *fresh = make("interned text 3");
    // The false argument asks for a lookup without inserting: a new object with known text must
    // lead to the one the threads interned.
    EXPECT_EQ((VornObject *)*vorn_string_is_interned_lookup(&fresh, false, error.get()), result(0, 3));
    VornString *never = make("never interned anywhere");
    EXPECT_EQ(*ves_icall_System_String_InternalIsInterned(&never, error.get()), nullptr);
    for (VornGCHandle handle : results)
        vorn_gchandle_free(handle);
}

TEST_F(Strings, OneLiteralInTwoImagesIsOneObject)
{
    ASSERT_NE(second_fixture(), nullptr);
    VornMethod *first = method_named(fixture_class("Literals"), "Shared");
    VornMethod *second = method_named(vorn_class_try_load_from_name(second_fixture(), "Vm", "Literals"), "Shared");
    uint32_t a = first_literal_index(first), b = first_literal_index(second);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    // The indexes differ between the images, so the shared object below must have been found by
    // its text and not by its index.
    EXPECT_NE(a, b);
    Error error;
    VornString *one = vorn_ldstr_checked(fixture(), a, error.get());
    ASSERT_NE(one, nullptr) << error.message();
    VornString *other = vorn_ldstr_checked(second_fixture(), b, error.get());
    EXPECT_EQ(one, other);
    char *text = vorn_string_to_utf8(one);
    EXPECT_STREQ(text, "shared literal");
    vorneg_g_free(text);
    VornHandleFrame frame;
    VornString **handle = vorn_ldstr_handle(second_fixture(), b, error.get());
    EXPECT_EQ(*handle, one) << "the handle form gives the same interned literal";
    char *utf8 = vorn_ldstr_utf8(second_fixture(), b, error.get());
    EXPECT_STREQ(utf8, "shared literal");
    vorneg_g_free(utf8);
}

TEST_F(Strings, AnIndexOutsideTheUserStringHeapIsABadImage)
{
    // The three indexes are the start of the heap, the first one past its end, and the largest
    // that fits in the 24 bits of a token.
    for (uint32_t index : {0u, fixture()->heap_us.size, 0xFFFFFFu}) {
        Error error;
        EXPECT_EQ(vorn_ldstr_checked(fixture(), index, error.get()), nullptr);
        EXPECT_EQ(error.code(), VORN_ERROR_BAD_IMAGE) << index;
    }
}

} // namespace
} // namespace vm_test
