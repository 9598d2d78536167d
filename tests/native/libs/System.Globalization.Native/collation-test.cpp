// Sort handles: comparison under every option that matters, the per-option collator cache and
// its publication under races, sort keys and the sort version.
#include <barrier>
#include <gtest/gtest.h>
#include <thread>
#include <unicode/ucol.h>
#include <vector>

#include "icu-fault-injection.h"
#include "native/libs/System.Globalization.Native/collation.h"
#include "sort-handle-guard.h"
#include "test-strings.h"

namespace {

// Checks comparison, sort keys and the sort version obtained through a sort handle, and the
// collators the handle keeps for them. A handle is opened for one locale and holds an array of
// collators indexed by the five low option bits: slot 0 is the base collator, and
// GetCollatorFromSortHandle fills the others when they are first asked for. Some tests look only
// at results, others read the array directly to see what was cached. Those that inject ICU
// failures use switches that stay on until reset, so each resets its switch before going on.
constexpr int32_t IgnoreKanaType = CompareOptionsIgnoreKanaType;
constexpr int32_t IgnoreWidth = CompareOptionsIgnoreWidth;
// Lies above the five low bits that choose a slot, so it has no effect on the collator: 0x20000000
// & 0x1F is 0.
constexpr int32_t StringSort = 0x20000000;

// Passes explicit lengths, so the terminators play no part. The sign gives the order, but 0 can
// also mean that no collator could be made, so a 0 alone does not prove two strings equal.
int32_t Compare(SortHandle* handle, const std::u16string& a, const std::u16string& b, int32_t options)
{
    return GlobalizationNative_CompareString(handle, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                             static_cast<int32_t>(b.size()), options);
}

// The flag equal only separates zero from non-zero; which string sorts first is checked outside
// the table.
struct CompareCase {
    const char* what;
    std::u16string a;
    std::u16string b;
    int32_t options;
    bool equal;
};

// Characters that show each option: width (A, U+FF21), kana type (hiragana, katakana), accents
// (e, e + U+0301), case (a, A), symbols (punctuation, spaces, currency).
const CompareCase kCompareCases[] = {
    {"width differs by default", u"A", u"\uFF21", 0, false},
    {"ignore width", u"A", u"\uFF21", IgnoreWidth, true},
    {"ignore case keeps width", u"A", u"\uFF21", IgnoreCase, false},
    {"ignore case and width", u"a", u"\uFF21", IgnoreCase | IgnoreWidth, true},
    {"fullwidth lower and upper under ignore case and width", u"\uFF41", u"\uFF21", IgnoreCase | IgnoreWidth, true},
    {"fullwidth lower and upper under ignore case", u"\uFF41", u"\uFF21", IgnoreCase, true},
    {"ignore width keeps case", u"a", u"\uFF21", IgnoreWidth, false},
    {"kana type differs by default", u"\u3042", u"\u30A2", 0, false},
    {"ignore kana type", u"\u3042", u"\u30A2", IgnoreKanaType, true},
    {"ignore case keeps kana type", u"\u3042", u"\u30A2", IgnoreCase, false},
    {"ignore case and kana type", u"\u3042", u"\u30A2", IgnoreCase | IgnoreKanaType, true},
    {"ignore non-space keeps kana type", u"\u304B", u"\u30AB", IgnoreNonSpace, false},
    {"ignore kana and width: halfwidth katakana", u"\u3042", u"\uFF71", IgnoreKanaType | IgnoreWidth, true},
    {"accent differs by default", u"e", u"e\u0301", 0, false},
    {"ignore non-space", u"e", u"e\u0301", IgnoreNonSpace, true},
    {"ignore case keeps accents", u"e", u"E\u0301", IgnoreCase, false},
    {"ignore non-space and case", u"e", u"E\u0301", IgnoreNonSpace | IgnoreCase, true},
    {"case differs by default", u"a", u"A", 0, false},
    {"ignore case", u"a", u"A", IgnoreCase, true},
    {"ignore non-space keeps case", u"a", u"A", IgnoreNonSpace, false},
    {"ignore non-space and case make primary", u"a", u"A", IgnoreNonSpace | IgnoreCase, true},
    {"punctuation differs by default", u"a-b", u"ab", 0, false},
    {"ignore symbols: punctuation", u"a-b", u"ab", IgnoreSymbols, true},
    {"ignore symbols: space", u"a b", u"ab", IgnoreSymbols, true},
    {"ignore symbols: currency", u"$1", u"1", IgnoreSymbols, true},
    {"ignore symbols keeps letters", u"ab", u"ac", IgnoreSymbols, false},
    {"ignore symbols and width", u"a!", u"\uFF41", IgnoreSymbols | IgnoreWidth, true},
    {"ignore symbols keeps width", u"A", u"\uFF21", IgnoreSymbols, false},
    {"string sort is the default collator", u"a-b", u"ab", StringSort, false},
    {"string sort with ignore case", u"a", u"A", StringSort | IgnoreCase, true},
    {"every option", u"a-\u3042", u"\uFF21\u30A2\u0301", 0x1F, true},
};

TEST(GlobalizationCollation, ComparesUnderEachOptionCombination)
{
    // One handle serves the whole table, so a case whose options came up before runs on the cached
    // collator, and an earlier case must not change a later one's result.
    SortHandleGuard sort("en_US");
    for (const CompareCase& c : kCompareCases) {
        int32_t result = Compare(sort.handle, c.a, c.b, c.options);
        EXPECT_EQ(result == 0, c.equal) << c.what << " (result " << result << ")";
    }
    EXPECT_LT(Compare(sort.handle, u"a", u"b", 0), 0);
    EXPECT_GT(Compare(sort.handle, u"b", u"a", IgnoreCase), 0);
}

TEST(GlobalizationCollation, TailorsALocaleWithRulesOfItsOwn)
{
    // Ignoring kana type or width needs extra rules on top of the locale's own, and both locales
    // here bring rules that must survive the addition.
    SortHandleGuard sort("ja_JP");
    EXPECT_EQ(Compare(sort.handle, u"\u3042", u"\u30A2", IgnoreKanaType), 0);
    EXPECT_EQ(Compare(sort.handle, u"\u30A2", u"\uFF71", IgnoreWidth), 0);
    EXPECT_EQ(Compare(sort.handle, u"\u3042", u"\uFF71", IgnoreKanaType | IgnoreWidth), 0);
    // Guards against ignoring too much: two different letters must stay different when kana type
    // and width are both ignored.
    EXPECT_NE(Compare(sort.handle, u"\u3042", u"\u3044", IgnoreKanaType | IgnoreWidth), 0);
    EXPECT_NE(Compare(sort.handle, u"\u3042", u"\u30A2", IgnoreCase), 0);
    SortHandleGuard swedish("sv_SE");
    // Swedish sorts a-ring after z; the tailored copies keep the locale's own rules.
    EXPECT_GT(Compare(swedish.handle, u"\u00E5", u"z", IgnoreWidth | IgnoreCase), 0);
}

TEST(GlobalizationCollation, NullStringsCompareAsEmpty)
{
    SortHandleGuard sort("en_US");
    // A null pointer is accepted with length 0 and equals an empty string.
    EXPECT_EQ(GlobalizationNative_CompareString(sort.handle, nullptr, 0, u"", 0, 0), 0);
    EXPECT_LT(GlobalizationNative_CompareString(sort.handle, nullptr, 0, u"a", 1, 0), 0);
    // ICU takes a length of -1 to mean text up to its terminator, so this "a" equals the one given
    // with length 1.
    EXPECT_EQ(GlobalizationNative_CompareString(sort.handle, u"a", -1, u"a", 1, 0), 0);
}

TEST(GlobalizationCollation, CachesOneCollatorPerSlot)
{
    SortHandleGuard sort("en_US");
    UErrorCode err = U_ZERO_ERROR;
    const UCollator* base = GetCollatorFromSortHandle(sort.handle, 0, &err);
    EXPECT_EQ(base, sort.handle->collatorsPerOption[0]);
    // String sort adds no slot bit, so the call returns the very same collator, not an equal copy.
    EXPECT_EQ(GetCollatorFromSortHandle(sort.handle, StringSort, &err), base);
    const UCollator* ignoreCase = GetCollatorFromSortHandle(sort.handle, IgnoreCase, &err);
    EXPECT_NE(ignoreCase, base);
    EXPECT_EQ(GetCollatorFromSortHandle(sort.handle, IgnoreCase | StringSort, &err), ignoreCase);
    // 0x20 is the first bit above the five that count; it is dropped, and the lookup ends in the
    // slot for ignoring case.
    EXPECT_EQ(GetCollatorFromSortHandle(sort.handle, IgnoreCase | 0x20, &err), ignoreCase);
    EXPECT_EQ(sort.handle->collatorsPerOption[IgnoreCase], ignoreCase);
    // One status runs through the calls above, so this single check covers them together.
    ASSERT_TRUE(U_SUCCESS(err));
}

// Case is a tertiary difference and accents a secondary one. Ignoring case therefore lowers the
// strength to secondary, while ignoring accents lowers it to primary and turns the case level on
// to keep case significant. With both, the case level stays off. Ignoring kana type or width
// leaves these attributes at their defaults, because it works through tailoring rules.
TEST(GlobalizationCollation, SetsStrengthAndCaseLevelFromTheOptions)
{
    SortHandleGuard sort("en_US");
    struct Expectation {
        int32_t options;
        UCollationStrength strength;
        UColAttributeValue caseLevel;
        UColAttributeValue alternate;
    };
    const Expectation expectations[] = {
        {IgnoreCase, UCOL_SECONDARY, UCOL_OFF, UCOL_NON_IGNORABLE},
        {IgnoreNonSpace, UCOL_PRIMARY, UCOL_ON, UCOL_NON_IGNORABLE},
        {IgnoreNonSpace | IgnoreCase, UCOL_PRIMARY, UCOL_OFF, UCOL_NON_IGNORABLE},
        {IgnoreSymbols, UCOL_TERTIARY, UCOL_OFF, UCOL_SHIFTED},
        {IgnoreKanaType | IgnoreWidth, UCOL_TERTIARY, UCOL_OFF, UCOL_NON_IGNORABLE},
    };
    for (const Expectation& e : expectations) {
        UErrorCode err = U_ZERO_ERROR;
        const UCollator* collator = GetCollatorFromSortHandle(sort.handle, e.options, &err);
        ASSERT_TRUE(U_SUCCESS(err)) << e.options;
        EXPECT_EQ(ucol_getStrength(collator), e.strength) << e.options;
        EXPECT_EQ(ucol_getAttribute(collator, UCOL_CASE_LEVEL, &err), e.caseLevel) << e.options;
        EXPECT_EQ(ucol_getAttribute(collator, UCOL_ALTERNATE_HANDLING, &err), e.alternate) << e.options;
    }
    UErrorCode err = U_ZERO_ERROR;
    // ICU's usual limit for ignorable symbols stops at punctuation. Raising it to currency is what
    // makes "$1" equal "1" when symbols are ignored.
    EXPECT_EQ(ucol_getMaxVariable(GetCollatorFromSortHandle(sort.handle, IgnoreSymbols, &err)),
              UCOL_REORDER_CODE_CURRENCY);
}

TEST(GlobalizationCollation, RacingThreadsPublishOneCollatorPerOptionSet)
{
    constexpr int kThreads = 8;
    for (int round = 0; round < 4; round++) {
        // A new handle each round starts with the option slots empty, so the threads race to fill
        // them again.
        SortHandleGuard sort("en_US");
        // Each thread writes only its own row, and the rows are read after the joins, so the
        // results need no lock.
        std::vector<std::vector<const UCollator*>> seen(kThreads, std::vector<const UCollator*>(32));
        // Holds the threads back until the last has started, so that they ask for the same slots
        // at about the same time.
        std::barrier start(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; t++) {
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                // Starts at 1 because slot 0 holds the base collator and is not what the threads
                // compete for.
                for (int32_t options = 1; options < 32; options++) {
                    UErrorCode err = U_ZERO_ERROR;
                    seen[t][options] = GetCollatorFromSortHandle(sort.handle, options, &err);
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        // Threads may build a collator for the same slot at once, but one is published: each
        // thread must have received the pointer now in the slot, not a copy of its own.
        for (int32_t options = 1; options < 32; options++) {
            ASSERT_NE(sort.handle->collatorsPerOption[options], nullptr);
            for (int t = 0; t < kThreads; t++)
                EXPECT_EQ(seen[t][options], sort.handle->collatorsPerOption[options]) << options;
        }
    }
}

TEST(GlobalizationCollation, ACollatorThatCannotBeMadeGivesZeroAndIsNotCached)
{
    SortHandleGuard sort("en_US");
    SetCollatorCloneFails(true);
    // The strings differ, so the 0 shows that no collator was available; a sort key likewise
    // reports length 0.
    EXPECT_EQ(Compare(sort.handle, u"a", u"b", IgnoreSymbols), 0);
    uint8_t key[16];
    EXPECT_EQ(GlobalizationNative_GetSortKey(sort.handle, u"a", 1, key, sizeof key, IgnoreSymbols), 0);
    // A failure leaves the slot empty, so a later call can try again, as the last comparison does
    // once cloning works.
    EXPECT_EQ(sort.handle->collatorsPerOption[IgnoreSymbols], nullptr);
    SetCollatorCloneFails(false);
    EXPECT_LT(Compare(sort.handle, u"a", u"b", IgnoreSymbols), 0);
}

TEST(GlobalizationCollation, SortKeysFollowTheOptions)
{
    SortHandleGuard sort("en_US");
    uint8_t lower[64], upper[64];
    int32_t lowerLength = GlobalizationNative_GetSortKey(sort.handle, u"abc", 3, lower, sizeof lower, IgnoreCase);
    int32_t upperLength = GlobalizationNative_GetSortKey(sort.handle, u"ABC", 3, upper, sizeof upper, IgnoreCase);
    ASSERT_GT(lowerLength, 0);
    // With case ignored the two keys must agree in length and in content; the length is compared
    // first, so memcmp reads only bytes that belong to both.
    EXPECT_EQ(lowerLength, upperLength);
    EXPECT_EQ(memcmp(lower, upper, static_cast<size_t>(lowerLength)), 0);
    int32_t caseLength = GlobalizationNative_GetSortKey(sort.handle, u"ABC", 3, upper, sizeof upper, 0);
    int32_t plainLength = GlobalizationNative_GetSortKey(sort.handle, u"abc", 3, lower, sizeof lower, 0);
    // Without options the keys must differ. Unequal lengths already prove it, and memcmp runs only
    // when the lengths match, so it stays within both keys.
    EXPECT_TRUE(caseLength != plainLength || memcmp(lower, upper, static_cast<size_t>(caseLength)) != 0);
    // A buffer too small still reports the full length.
    uint8_t tiny[2];
    EXPECT_EQ(GlobalizationNative_GetSortKey(sort.handle, u"abc", 3, tiny, sizeof tiny, 0), plainLength);
    // A null buffer of size 0 asks for the length alone, which lets a caller size its buffer
    // before the real call.
    EXPECT_EQ(GlobalizationNative_GetSortKey(sort.handle, u"abc", 3, nullptr, 0, 0), plainLength);
}

TEST(GlobalizationCollation, SortVersionPacksTheBaseCollatorVersionLowByteFirst)
{
    SortHandleGuard sort("fr_FR");
    UErrorCode err = U_ZERO_ERROR;
    // A collator opened directly from ICU for the same locale gives the version independently of
    // the handle.
    UCollator* reference = ucol_open("fr_FR", &err);
    ASSERT_TRUE(U_SUCCESS(err));
    UVersionInfo version;
    ucol_getVersion(reference, version);
    ucol_close(reference);
    // Version bytes 1, 2, 3, 4 would pack to 0x04030201. The last byte is widened to unsigned
    // first, since shifting a value of 0x80 or more by 24 would not fit a signed int.
    uint32_t expected = version[0] | version[1] << 8 | version[2] << 16 | static_cast<uint32_t>(version[3]) << 24;
    EXPECT_EQ(static_cast<uint32_t>(GlobalizationNative_GetSortVersion(sort.handle)), expected);
    EXPECT_NE(expected, 0u);
}

TEST(GlobalizationCollation, OpensAndClosesHandles)
{
    SortHandle* handle = nullptr;
    EXPECT_EQ(GlobalizationNative_GetSortHandle("de_DE", &handle), GlobalizationResultCode_Success);
    ASSERT_NE(handle, nullptr);
    // Goes through all 32 option sets so that the close below has a well-filled handle to release,
    // not only the base collator.
    for (int32_t options = 0; options < 32; options++)
        Compare(handle, u"stra\u00DFe", u"strasse", options);
    GlobalizationNative_CloseSortHandle(handle);
    // Closing a null handle must be harmless.
    GlobalizationNative_CloseSortHandle(nullptr);
}

TEST(GlobalizationCollation, AFailedOpenFreesTheHandleAndMapsTheStatus)
{
    const std::pair<UErrorCode, GlobalizationResultCode> failures[] = {
        {U_MEMORY_ALLOCATION_ERROR, GlobalizationResultCode_OutOfMemory},
        {U_FILE_ACCESS_ERROR, GlobalizationResultCode_UnknownError},
        {U_BUFFER_OVERFLOW_ERROR, GlobalizationResultCode_InsufficientBuffer},
    };
    for (const auto& [status, code] : failures) {
        // Starts as a non-null marker, which is never dereferenced, so that the null check below
        // proves the failed call cleared it.
        SortHandle* handle = reinterpret_cast<SortHandle*>(0x1);
        SetCollatorOpenFailure(status);
        GlobalizationResultCode result = GlobalizationNative_GetSortHandle("en_US", &handle);
        // Reset before the expectations, so that the injected failure affects this one call only.
        SetCollatorOpenFailure(U_ZERO_ERROR);
        EXPECT_EQ(result, code) << u_errorName(status);
        EXPECT_EQ(handle, nullptr);
    }
}

TEST(GlobalizationCollation, BuildsTheTailoringTablesAsDocumented)
{
    EXPECT_EQ(g_HiraganaWithoutVoicedSoundMarkChars[0], 0x3041);
    EXPECT_EQ(g_HiraganaWithoutVoicedSoundMarkChars[60], 0x309D);
    EXPECT_EQ(g_HalfFullLowerChars[0], 0x0021);
    // The two arrays run in parallel, index by index: U+0021 pairs with its fullwidth form U+FF01.
    EXPECT_EQ(g_HalfFullHigherChars[0], 0xFF01);
    for (size_t i = 0; i < 212; i++)
        EXPECT_NE(g_HalfFullLowerChars[i], 0x005C) << "the backslash has no pair";
    // Lower and higher refer to code points, not to width: in this last pair the higher one,
    // U+FFDC, is the halfwidth form and U+3163 the ordinary letter, the reverse of the first pair.
    EXPECT_EQ(g_HalfFullLowerChars[211], 0x3163);
    EXPECT_EQ(g_HalfFullHigherChars[211], 0xFFDC);
}

} // namespace
