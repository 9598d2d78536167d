// Native heap and BSTR blocks, the per-thread last error, native arrays and the release of what
// native structure fields own.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "marshal-fixture.h"
#include "marshal/helpers/marshal-helpers.h"
#include "marshal/core/marshal-layouts.h"
#include "metadata/class/class-internals.h"
#include "utils/diagnostics/vorn-error.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Exercises the native memory helpers directly: the tests build or allocate blocks, look at their
// raw bytes or addresses, and hand them to the matching release call. A failed allocation is seen
// as growth of the fixture's pending-exception count, read before and after the call. The
// last-error test compares two threads instead. The constant set here tells whether the address
// sanitizer is in use, in which case the impossible allocation is skipped.
constexpr bool kSanitizedAllocator = true;  // reports an impossible size instead of answering null
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test sits in its own nested #if because a preprocessor without __has_feature could
// not parse the call in the same condition as the defined() check.
constexpr bool kSanitizedAllocator = true;
#else
constexpr bool kSanitizedAllocator = false;
#endif
#else
constexpr bool kSanitizedAllocator = false;
#endif

TEST(MarshalHelpers, AllocZeroGivesAFourByteBlock)
{
    // This reading also takes an exception left pending by earlier work, so only what the call
    // below raises can change the count.
    int pending = marshal_fixture::pending_exceptions();
    void *block = ves_icall_marshal_alloc(0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(marshal_fixture::pending_exceptions(), pending);
    // All four bytes are written so that a smaller block would show up under an allocator that
    // checks bounds.
    memset(block, 0xAB, 4);
    vorn_marshal_free(block);
}

TEST(MarshalHelpers, ImpossibleSizeFailsWithOutOfMemory)
{
    if (kSanitizedAllocator)
        GTEST_SKIP() << "the sanitizer's allocator aborts on an impossible size";
    int pending = marshal_fixture::pending_exceptions();
    void *none = ves_icall_marshal_alloc(SIZE_MAX / 2);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(marshal_fixture::pending_exceptions(), pending + 1);
}

TEST(MarshalHelpers, BstrBlockHasLengthPrefixAndTerminator)
{
    // The odd sizes show that the prefix holds the byte count as given, not rounded to whole
    // UTF-16 units: 7 stays 7.
    for (size_t bytes : {0u, 1u, 6u, 7u, 24u}) {
        auto *text = static_cast<uint8_t *>(vorn_marshal_alloc_bstr(bytes));
        ASSERT_NE(text, nullptr);
        uint32_t length = 0;
        memcpy(&length, text - 4, sizeof length);
        EXPECT_EQ(length, bytes);
        // The two bytes past the text are the terminator: for 7 bytes, indexes 0 to 8 must be
        // zero.
        for (size_t i = 0; i < bytes + 2; i++)
            EXPECT_EQ(text[i], 0) << bytes << " at " << i;
        vorn_free_bstr(text);
    }
    vorn_free_bstr(nullptr);
}

TEST(MarshalHelpers, LastErrorIsPerThread)
{
    errno = 42;
    // Stores the current errno for this thread, so nothing that may change errno can go between
    // these two lines.
    vorn_marshal_set_last_error();
    EXPECT_EQ(ves_icall_System_Runtime_InteropServices_Marshal_GetLastPInvokeError(), 42);
    int other = -1;
    std::thread t([&] {
        ves_icall_System_Runtime_InteropServices_Marshal_SetLastPInvokeError(7);
        other = ves_icall_System_Runtime_InteropServices_Marshal_GetLastPInvokeError();
    });
    t.join();
    EXPECT_EQ(other, 7);
    EXPECT_EQ(ves_icall_System_Runtime_InteropServices_Marshal_GetLastPInvokeError(), 42);
    // The 99 is not stored: the thread's value stays 42.
    vorn_marshal_set_last_error_windows(99);
    EXPECT_EQ(ves_icall_System_Runtime_InteropServices_Marshal_GetLastPInvokeError(), 42);
    vorn_marshal_clear_last_error();
    EXPECT_EQ(errno, 0);
}

TEST(MarshalHelpers, LpArrayIsTheFirstElement)
{
    EXPECT_EQ(vorn_array_to_lparray(nullptr), nullptr);
    alignas(8) char fake_array[64] = {};
    auto *array = reinterpret_cast<VornArray *>(fake_array);
    EXPECT_EQ(vorn_array_to_lparray(array), fake_array + VORN_LAYOUT_ARRAY_DATA);
    // Both pointers lie in a stack buffer, so this call must not hand either of them to the heap.
    vorn_free_lparray(array, fake_array + VORN_LAYOUT_ARRAY_DATA);
}

TEST(MarshalHelpers, FreeArrayFreesEachPointer)
{
    // The table itself is on the stack: only its entries may be freed, and the null entry must be
    // harmless.
    void *ptrs[3] = {malloc(8), nullptr, malloc(16)};
    vorn_marshal_free_array(ptrs, 3);
    vorn_marshal_free_array(nullptr, 3);
}

TEST(MarshalHelpers, StructDeleteOldReleasesOwnedStringsOnly)
{
    marshal_fixture::start();
    VornClass *with_string = marshal_fixture::fixture_class("Layout", "WithString");
    VornClass *byte_int = marshal_fixture::fixture_class("Layout", "ByteInt");
    ASSERT_NE(with_string, nullptr);
    ASSERT_NE(byte_int, nullptr);
    // {int32 n; char *s}: s is a heap UTF-8 copy the native structure owns.
    alignas(8) char native[16] = {};
    // The structure takes over this copy: the delete call frees it, so the test must not.
    char *text = strdup("owned");
    // On a 64-bit target the pointer sits at offset 8, after four bytes of integer and four of
    // padding.
    memcpy(native + 8, &text, sizeof text);
    vorn_struct_delete_old(with_string, native);
    // A blittable structure owns nothing: its bytes are never read as pointers.
    alignas(8) char garbage[8];
    memset(garbage, 0x5A, sizeof garbage);
    vorn_struct_delete_old(byte_int, garbage);
    vorn_struct_delete_old(with_string, nullptr);
}

}  // namespace
