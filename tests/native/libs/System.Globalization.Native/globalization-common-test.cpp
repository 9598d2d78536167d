// The shared conventions: result codes from ICU statuses, the boolean of a status, managed
// locale names to ICU identifiers, ASCII copies into UTF-16 buffers and the name fix-up.
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "native/libs/System.Globalization.Native/globalization-common.h"
#include "test-strings.h"

namespace {

// Checks the small helpers that carry ICU conventions over to the managed side: status mapping,
// locale name conversion, ASCII widening and separator fix-up. The helpers that take a status
// pointer follow the ICU habit of doing nothing when it already holds a failure, so the tests
// reset the status before each independent call. Buffer sizes are picked right at the limits, with
// and without room for the terminating NUL.
TEST(GlobalizationCommon, ResultCodesFromIcuStatuses)
{
    // Warnings normally count as success in ICU, but the not-terminated warning maps to
    // InsufficientBuffer: the text filled the buffer and left no room for its NUL.
    const std::pair<UErrorCode, GlobalizationResultCode> cases[] = {
        {U_ZERO_ERROR, GlobalizationResultCode_Success},
        {U_USING_DEFAULT_WARNING, GlobalizationResultCode_Success},
        {U_USING_FALLBACK_WARNING, GlobalizationResultCode_Success},
        {U_MEMORY_ALLOCATION_ERROR, GlobalizationResultCode_OutOfMemory},
        {U_BUFFER_OVERFLOW_ERROR, GlobalizationResultCode_InsufficientBuffer},
        {U_STRING_NOT_TERMINATED_WARNING, GlobalizationResultCode_InsufficientBuffer},
        {U_ILLEGAL_ARGUMENT_ERROR, GlobalizationResultCode_UnknownError},
        {U_UNSUPPORTED_ERROR, GlobalizationResultCode_UnknownError},
    };
    for (const auto& [status, code] : cases)
        EXPECT_EQ(GetResultCode(status), code) << u_errorName(status);
}

TEST(GlobalizationCommon, StatusToBoolean)
{
    EXPECT_TRUE(UErrorCodeToBool(U_ZERO_ERROR));
    EXPECT_TRUE(UErrorCodeToBool(U_USING_DEFAULT_WARNING));
    EXPECT_TRUE(UErrorCodeToBool(U_USING_FALLBACK_WARNING));
    // U_SUCCESS would accept this warning; the helper must not, because a caller would go on to
    // read an unterminated string.
    EXPECT_FALSE(UErrorCodeToBool(U_STRING_NOT_TERMINATED_WARNING));
    EXPECT_FALSE(UErrorCodeToBool(U_BUFFER_OVERFLOW_ERROR));
    EXPECT_FALSE(UErrorCodeToBool(U_ILLEGAL_ARGUMENT_ERROR));
}

// One conversion: the managed name and the ICU identifier it must become.
struct LocaleCase {
    std::u16string name;
    const char* expected; // null: rejected with U_ILLEGAL_ARGUMENT_ERROR
};

TEST(GlobalizationCommon, ConvertsManagedLocaleNames)
{
    // Hyphens become underscores and the keyword part after @ is kept. Non-ASCII letters, slashes
    // and dots are rejected, and so is a 12-letter language, while one of 8 letters passes.
    const LocaleCase cases[] = {
        {u"en-US", "en_US"},
        {u"fr", "fr"},
        {u"", ""},
        {u"zh-Hant-TW", "zh_Hant_TW"},
        {u"de-DE@collation=phonebook", "de_DE@collation=phonebook"},
        {u"abcdefgh-US", "abcdefgh_US"},
        {u"en-\u00E9", nullptr},
        {u"en/US", nullptr},
        {u"../../etc", nullptr},
        {u"abcdefghijkl-US", nullptr},
    };
    for (const LocaleCase& c : cases) {
        char result[ULOC_FULLNAME_CAPACITY];
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = GetLocale(c.name.c_str(), result, ULOC_FULLNAME_CAPACITY, false, &status);
        if (c.expected == nullptr) {
            EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR) << U8(c.name.c_str());
        } else {
            ASSERT_TRUE(U_SUCCESS(status)) << U8(c.name.c_str()) << " " << u_errorName(status);
            EXPECT_STREQ(result, c.expected);
            // The returned length leaves out the NUL: 5 for en_US.
            EXPECT_EQ(length, static_cast<int32_t>(strlen(c.expected)));
        }
    }
    // A status that has already failed makes the call return 0 and leave the buffer alone.
    UErrorCode failed = U_BUFFER_OVERFLOW_ERROR;
    char result[ULOC_FULLNAME_CAPACITY] = "unchanged";
    EXPECT_EQ(GetLocale(u"en-US", result, ULOC_FULLNAME_CAPACITY, false, &failed), 0);
    EXPECT_STREQ(result, "unchanged");
    UErrorCode status = U_ZERO_ERROR;
    // A null name returns the full capacity, not 0, so the status tells the failure and the length
    // does not.
    EXPECT_EQ(GetLocale(nullptr, result, ULOC_FULLNAME_CAPACITY, false, &status), ULOC_FULLNAME_CAPACITY);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
}

TEST(GlobalizationCommon, LongNamesAreCutAndSmallBuffersFail)
{
    // A name without a NUL in its first 156 units is cut there: nothing past them is read (the
    // sanitizer build checks the heap block's bounds).
    std::unique_ptr<UChar[]> longName(new UChar[ULOC_FULLNAME_CAPACITY - 1]);
    std::fill_n(longName.get(), ULOC_FULLNAME_CAPACITY - 1, u'x');
    longName[0] = u'e';
    longName[1] = u'n';
    longName[2] = u'-';
    char result[ULOC_FULLNAME_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    GetLocale(longName.get(), result, ULOC_FULLNAME_CAPACITY, false, &status);
    // Whether ICU accepts such a long language tag is left open; if it does, the result must still
    // be terminated inside the buffer.
    if (U_SUCCESS(status)) {
        EXPECT_LT(strlen(result), static_cast<size_t>(ULOC_FULLNAME_CAPACITY));
    }
    // The text en_US takes 5 characters plus a NUL. Five bytes must give an overflow error rather
    // than an unterminated result, and six are just enough.
    char small[5];
    status = U_ZERO_ERROR;
    GetLocale(u"en-US", small, sizeof small, false, &status);
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
    char exact[6];
    status = U_ZERO_ERROR;
    GetLocale(u"en-US", exact, sizeof exact, false, &status);
    EXPECT_TRUE(U_SUCCESS(status));
    EXPECT_STREQ(exact, "en_US");
}

TEST(GlobalizationCommon, CopiesAsciiIntoUtf16)
{
    // Four units hold abc and its NUL exactly; abcd would need five and overflows.
    UChar value[4] = {9, 9, 9, 9};
    UErrorCode status = U_ZERO_ERROR;
    u_charsToUChars_safe("abc", value, 4, &status);
    EXPECT_EQ(status, U_ZERO_ERROR);
    EXPECT_EQ(std::u16string(value), u"abc");
    status = U_ZERO_ERROR;
    u_charsToUChars_safe("abcd", value, 4, &status);
    EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
    status = U_ILLEGAL_ARGUMENT_ERROR;
    // The marker 9 shows that nothing is written when the status comes in as a failure, and that
    // the failure is kept.
    value[0] = 9;
    u_charsToUChars_safe("x", value, 4, &status);
    EXPECT_EQ(value[0], 9);
    EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);
}

TEST(GlobalizationCommon, FixesUpLocaleNames)
{
    std::u16string name = u"zh_Hant_TW";
    // The limit of 11 includes the NUL, and the scan stops there and returns 10.
    EXPECT_EQ(FixupLocaleName(name.data(), static_cast<int32_t>(name.size()) + 1), 10);
    EXPECT_EQ(name, u"zh-Hant-TW");
    // With no NUL present, the limit alone must stop the scan: two units are handled and the third
    // is out of bounds for it.
    UChar unterminated[3] = {u'a', u'_', u'b'};
    EXPECT_EQ(FixupLocaleName(unterminated, 2), 2);
    EXPECT_EQ(unterminated[1], u'-');
    EXPECT_EQ(unterminated[2], u'b');
}

} // namespace
