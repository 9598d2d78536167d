// Comparison, search and casing over Foundation: option checks, composed and decomposed
// texts, weightless characters, prefixes and suffixes, marks and width ignored alone and with
// case, and case changes code point by code point.
#include <gtest/gtest.h>

#include <string>

#include "native-text.h"
#include "platform/objc/foundation/foundation-entries.h"

namespace {

// Runs fixed texts through the Foundation-backed comparison, search, affix and casing functions
// and checks their answers. Most tests build a table of cases and hand it to a loop, which calls a
// thin wrapper that turns each std::u16string into a pointer and a count of UTF-16 units.
// Comparison answers an order of -1, 0 or 1, search a location and length, and an affix check 1 or
// 0, while unsupported options give -2 in all of them. Casing answers a status and fills a buffer.
// The tests share only this constant locale name, so they can run in any order.
const std::u16string kEnglish = u"en-US";

// The answer is the order of a relative to b, so "abc" against "abd" gives -1. Only the tests of
// unusable locale names pass a locale of their own.
int32_t Compare(const std::u16string& a, const std::u16string& b, int32_t options, const std::u16string& locale = kEnglish)
{
    return GlobalizationNative_CompareStringNative(Units(locale), Length(locale), Units(a), Length(a), Units(b),
                                                   Length(b), options);
}

// The target goes before the source, here and in the function under test. Both have the same type,
// so swapping them would compile and simply search the wrong way round.
GlobalizationRange IndexOf(const std::u16string& target, const std::u16string& source, int32_t options, bool forwards)
{
    return GlobalizationNative_IndexOfNative(Units(kEnglish), Length(kEnglish), Units(target), Length(target),
                                             Units(source), Length(source), options, forwards ? 1 : 0);
}

// The prefix comes first, then the text it should begin; the compiler cannot catch a swap.
int32_t StartsWith(const std::u16string& prefix, const std::u16string& source, int32_t options)
{
    return GlobalizationNative_StartsWithNative(Units(kEnglish), Length(kEnglish), Units(prefix), Length(prefix),
                                                Units(source), Length(source), options);
}

int32_t EndsWith(const std::u16string& suffix, const std::u16string& source, int32_t options)
{
    return GlobalizationNative_EndsWithNative(Units(kEnglish), Length(kEnglish), Units(suffix), Length(suffix),
                                              Units(source), Length(source), options);
}

// One comparison, search or affix check with its options and answers.
struct CompareCase {
    std::u16string a, b;
    // A bit set: 1 ignores case, 2 ignores marks and 16 ignores width, so 1 | 2 | 16 ignores all
    // three.
    int32_t options;
    int32_t expected;
};

struct IndexCase {
    std::u16string target, source;
    int32_t options;
    bool forwards;
    // Both count UTF-16 units, not characters. A failed search is -1 with length 0, while a target
    // without weight is found with length 0.
    int32_t location, length;
};

struct AffixCase {
    std::u16string affix, source;
    int32_t options;
    // The same affix is tried at both ends of the source, so one row holds two independent
    // answers.
    int32_t startsWith, endsWith;
};

// Utf8 measures the text up to its terminating zero, so a case text must not contain a zero unit
// or its label would be cut short.
std::string Label(const std::u16string& text, int32_t options)
{
    return Utf8(reinterpret_cast<const UChar*>(text.c_str())) + " options " + std::to_string(options);
}

// N is deduced from the array, so a table can gain or lose rows without a count to keep in step.
template <size_t N> void ExpectCompares(const CompareCase (&cases)[N])
{
    for (const CompareCase& c : cases)
        EXPECT_EQ(Compare(c.a, c.b, c.options), c.expected) << Label(c.a, c.options);
}

template <size_t N> void ExpectIndexes(const IndexCase (&cases)[N])
{
    for (const IndexCase& c : cases) {
        // Location and length come from one call but are checked apart, so a match at the right
        // place with the wrong extent is reported as such.
        GlobalizationRange range = IndexOf(c.target, c.source, c.options, c.forwards);
        EXPECT_EQ(range.location, c.location) << Label(c.target, c.options) << " in " << Label(c.source, c.options);
        EXPECT_EQ(range.length, c.length) << Label(c.target, c.options) << " in " << Label(c.source, c.options);
    }
}

template <size_t N> void ExpectAffixes(const AffixCase (&cases)[N])
{
    for (const AffixCase& c : cases) {
        EXPECT_EQ(StartsWith(c.affix, c.source, c.options), c.startsWith) << Label(c.affix, c.options);
        EXPECT_EQ(EndsWith(c.affix, c.source, c.options), c.endsWith) << Label(c.affix, c.options);
    }
}

TEST(FoundationCollation, UnsupportedOptionsGiveMinusTwoEverywhere)
{
    // 4 | 1 and 8 | 16 pair an unsupported bit with a supported one: the whole call must be
    // refused, not just the odd bit dropped. The cast on 0x80000000u is needed because the value
    // does not fit int32_t and braces forbid narrowing.
    const int32_t rejected[] = {4, 8, 4 | 1, 8 | 16, 0x40000000, static_cast<int32_t>(0x80000000u), 32};
    for (int32_t options : rejected) {
        // The texts are equal, so a function that overlooked the bad option would answer 0 here,
        // and 0 or 1 in the checks below, never -2.
        EXPECT_EQ(Compare(u"a", u"a", options), -2) << options;
        // A search has no separate status, so the refusal travels in the location.
        EXPECT_EQ(IndexOf(u"a", u"a", options, true).location, -2) << options;
        EXPECT_EQ(IndexOf(u"a", u"a", options, false).location, -2) << options;
        EXPECT_EQ(StartsWith(u"a", u"a", options), -2) << options;
        EXPECT_EQ(EndsWith(u"a", u"a", options), -2) << options;
    }
    // The last entry sets every accepted bit at once, to show that they are also accepted
    // together.
    const int32_t accepted[] = {0, 1, 2, 16, 0x20000000, 1 | 2 | 16 | 0x20000000};
    for (int32_t options : accepted) {
        EXPECT_EQ(Compare(u"a", u"a", options), 0) << options;
        EXPECT_EQ(StartsWith(u"a", u"ab", options), 1) << options;
    }
}

TEST(FoundationCollation, CompareOrdersComposedTexts)
{
    const CompareCase cases[] = {
        {u"abc", u"abd", 0, -1},
        {u"abd", u"abc", 0, 1},
        {u"abc", u"abc", 0, 0},
        {u"ABC", u"abc", 1, 0},
        {u"e\u0301", u"\u00E9", 0, 0},  // decomposed against composed
        {u"", u"", 0, 0},
    };
    ExpectCompares(cases);
    // A missing or unusable locale name means the system locale.
    std::u16string none, bad = u"x/y";
    // The empty string still gives a non-null pointer with length 0, so this covers an empty name
    // rather than a null one.
    EXPECT_EQ(Compare(u"abc", u"abd", 0, none), -1);
    EXPECT_EQ(Compare(u"abc", u"abd", 0, bad), -1);
    // Null texts count as empty whatever length comes with them: 3 and -1 are both ignored, and
    // two empty texts compare equal.
    EXPECT_EQ(GlobalizationNative_CompareStringNative(nullptr, 5, nullptr, 3, nullptr, -1, 0), 0);
}

TEST(FoundationCollation, IndexSearchFindsTheTargetInTheSource)
{
    // A target without weight matches at the end the search starts from: 0 going forwards, 3 going
    // backwards in "abc". In the last row the weightless unit is dropped before counting, so "b"
    // is at 1 although it is the third unit passed.
    const IndexCase cases[] = {
        {u"bc", u"abcabc", 0, true, 1, 2},
        {u"bc", u"abcabc", 0, false, 4, 2},
        {u"BC", u"abcabc", 1, true, 1, 2},
        {u"xy", u"abcabc", 0, true, -1, 0},
        {u"\u00E9", u"cafe\u0301", 0, true, 3, 2},   // present only decomposed: found where it is
        {u"\u200B", u"abc", 0, true, 0, 0},         // zero-width target
        {u"\u200B\uFEFF", u"abc", 0, false, 3, 0},
        {u"b", u"a\u200Bb", 0, true, 1, 1},         // weightless characters leave the source
    };
    ExpectIndexes(cases);
    // An empty target searched backwards answers the end of the source, taken from the length 7
    // alone although the source pointer is null.
    GlobalizationRange empty = GlobalizationNative_IndexOfNative(nullptr, 0, nullptr, 0, nullptr, 7, 0, 0);
    EXPECT_EQ(empty.location, 7);
    EXPECT_EQ(empty.length, 0);
}

TEST(FoundationCollation, PrefixesAndSuffixes)
{
    // An affix longer than the source gives 0 and an empty one matches at both ends. In the last
    // row dropping the weightless units leaves "a" against "ab", which is a prefix but not a
    // suffix.
    const AffixCase cases[] = {
        {u"ab", u"abcab", 0, 1, 1},
        {u"AB", u"abcab", 1, 1, 1},
        {u"AB", u"abcab", 0, 0, 0},
        {u"abcabc", u"abc", 0, 0, 0},
        {u"", u"abc", 0, 1, 1},
        {u"e\u0301", u"\u00E9t\u00E9", 0, 1, 1},
        {u"a\u200B", u"\u200Bab", 0, 1, 0},
    };
    ExpectAffixes(cases);
}

// Ignoring non-spacing marks (2) and width (16), alone and with case (1): the platform's literal
// comparison ignores neither by itself.
TEST(FoundationCollation, CompareIgnoresMarksAndWidthWhenAsked)
{
    // Where an option folds one difference, the others still decide the order: full-width ABC with
    // 16 becomes "ABC", which sorts before "abc", hence -1. Half-width U+FF76 U+FF9E folds to
    // U+30AC, so it differs from U+30AB until marks are ignored too.
    const CompareCase cases[] = {
        {u"r\u00E9sum\u00E9", u"resume", 2, 0},
        {u"re\u0301sume\u0301", u"resume", 2, 0},   // decomposed marks
        {u"r\u00E9sum\u00E9", u"resume", 0, 1},     // U+00E9 sorts after 'e' when marks count
        {u"r\u00E9sum\u00E9", u"resume", 16, 1},    // width does not drop marks
        {u"R\u00E9sum\u00E9", u"resume", 2, -1},    // case still counts
        {u"R\u00E9sum\u00E9", u"resume", 1 | 2, 0},
        {u"\u00F8", u"o", 2, 1},                       // a letter of its own, not a mark
        {u"\uFF21\uFF22\uFF23", u"ABC", 16, 0},      // full-width against half-width
        {u"\uFF21\uFF22\uFF23", u"ABC", 0, 1},
        {u"\uFF21\uFF22\uFF23", u"ABC", 2, 1},      // marks do not fold width
        {u"\uFF21\uFF22\uFF23", u"abc", 16, -1},
        {u"\uFF21\uFF22\uFF23", u"abc", 1 | 16, 0},
        {u"a\u3000b", u"a b", 16, 0},                  // ideographic space
        {u"\uFF76", u"\u30AB", 16, 0},                // half-width katakana
        {u"\uFF76\uFF9E", u"\u30AC", 16, 0},         // with its voiced mark: one composed letter
        {u"\uFF76\uFF9E", u"\u30AB", 16, 1},
        {u"\uFF76\uFF9E", u"\u30AB", 2 | 16, 0},
        {u"\uFF45\u0301", u"E", 1 | 2 | 16, 0},      // full-width letter with a mark, any case
    };
    ExpectCompares(cases);
}

TEST(FoundationCollation, IndexSearchIgnoringMarksAndWidthAnswersTheSourceUnits)
{
    // Matching works on folded text, but the range must describe the source as passed. Searching
    // backwards for "e" in the five units e, U+0301, t, e, U+0301 gives location 3 and length 2,
    // so the length can differ from that of the target.
    const IndexCase cases[] = {
        {u"e", u"caf\u00E9!", 2, true, 3, 1},
        {u"e", u"cafe\u0301!", 2, true, 3, 2},        // the dropped mark belongs to the match
        {u"e", u"e\u0301te\u0301", 2, false, 3, 2},
        {u"\u00E9t\u00E9", u"ete", 2, true, 0, 3},
        {u"e", u"caf\u00E9!", 0, true, -1, 0},        // marks count without the option
        {u"ABC", u"x\uFF21\uFF22\uFF23y", 16, true, 1, 3},
        {u"abc", u"x\uFF21\uFF22\uFF23y", 16, true, -1, 0},
        {u"abc", u"x\uFF21\uFF22\uFF23y", 1 | 16, true, 1, 3},
        {u"\u30AC", u"x\uFF76\uFF9Ey", 16, true, 1, 2},  // both half-width units
        {u"\uFF76\uFF9E", u"x\u30ACy", 16, true, 1, 1},
        {u"\u30AB", u"x\u30ACy", 2, true, 1, 1},
        {u"\u0301", u"abc", 2, true, 0, 0},          // only ignored marks: as a zero-width target
        {u"\u0301", u"abc", 2, false, 3, 0},
    };
    ExpectIndexes(cases);
}

TEST(FoundationCollation, PrefixesAndSuffixesIgnoringMarksAndWidth)
{
    const AffixCase cases[] = {
        {u"re", u"r\u00E9sum\u00E9", 2, 1, 0},
        {u"re", u"r\u00E9sum\u00E9", 0, 0, 0},
        {u"ume\u0301", u"resume", 2, 0, 1},
        {u"\uFF41\uFF42", u"abcab", 16, 1, 1},
        {u"\uFF21\uFF22", u"abcab", 16, 0, 0},
        {u"\uFF21\uFF22", u"abcab", 1 | 16, 1, 1},
        {u"\u00C9", u"eclair", 1 | 2, 1, 0},
    };
    ExpectAffixes(cases);
}

struct CaseChange {
    const char* locale; // null: the invariant function
    std::u16string source;
    bool toUpper;
    // The whole buffer after the call, which in the short-destination cases is only as long as the
    // capacity.
    std::u16string expected;
};

// Returns the buffer and passes the function's status out through result. A null locale picks the
// invariant function; an empty one still goes to the locale-aware function.
std::u16string ChangeCase(const CaseChange& c, int32_t capacity, int32_t* result)
{
    // A negative capacity gives an empty buffer but is passed on unchanged. The '#' filler makes
    // any unit the function left unwritten visible in the comparison.
    std::u16string destination(static_cast<size_t>(capacity > 0 ? capacity : 0), u'#');
    uint16_t* out = reinterpret_cast<uint16_t*>(destination.data());
    if (c.locale) {
        std::u16string locale = Utf16(c.locale);
        *result = GlobalizationNative_ChangeCaseNative(Units(locale), Length(locale), Units(c.source), Length(c.source),
                                                       out, capacity, c.toUpper);
    } else {
        *result = GlobalizationNative_ChangeCaseInvariantNative(Units(c.source), Length(c.source), out, capacity,
                                                                c.toUpper);
    }
    return destination;
}

TEST(FoundationCasing, ChangesCaseCodePointByCodePoint)
{
    const CaseChange cases[] = {
        {"en-US", u"abc\u00DFxyz", true, u"ABC\u00DFXYZ"},   // sharp s maps to two units: kept
        {nullptr, u"abc\u00DFxyz", true, u"ABC\u00DFXYZ"},
        {"tr-TR", u"i", true, u"\u0130"},
        {"en-US", u"i", true, u"I"},
        {"en-US", u"\U00010428x", true, u"\U00010400X"},  // a surrogate pair is one code point
        {nullptr, u"\U00010400X", false, u"\U00010428x"},
        {"en-US", u"A\xD800Z", false, u"a\xD800z"},       // a lone surrogate stays
        {"", u"MiXeD", false, u"mixed"},
    };
    for (const CaseChange& c : cases) {
        int32_t result = -1;
        std::u16string changed = ChangeCase(c, Length(c.source), &result);
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(changed == c.expected) << Utf8(reinterpret_cast<const UChar*>(changed.c_str()), Length(changed));
    }
}

TEST(FoundationCasing, ShortDestinationGivesTwoWithWhatFitted)
{
    // With room for two units the third source, 'a' followed by a surrogate pair, yields 'A' and
    // the first half of the mapped pair.
    const CaseChange cases[] = {
        {"en-US", u"abcd", true, u"AB"},
        {nullptr, u"abcd", true, u"AB"},
        {"en-US", u"a\U00010428", true, std::u16string{u'A', 0xD801}}, // half the pair fitted
    };
    for (const CaseChange& c : cases) {
        int32_t result = -1;
        std::u16string changed = ChangeCase(c, 2, &result);
        EXPECT_EQ(result, 2);
        EXPECT_TRUE(changed == c.expected) << Utf8(reinterpret_cast<const UChar*>(changed.c_str()), Length(changed));
        // A negative capacity counts as no room at all and gives the same status 2; the empty
        // buffer is of no interest.
        ChangeCase(c, -4, &result);
        EXPECT_EQ(result, 2);
    }
}

} // namespace
