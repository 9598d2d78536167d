// Culture-aware search and affix tests, their edge cases, and the lock-free pool of search
// objects under concurrent use.
#include <barrier>
#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <vector>

#include "icu-fault-injection.h"
#include "native/libs/System.Globalization.Native/string-search.h"
#include "sort-handle-guard.h"
#include "test-strings.h"

namespace {

using SearchFunction = int32_t (*)(SortHandle*, const UChar*, int32_t, const UChar*, int32_t, int32_t, int32_t*);

// Runs the culture-aware search and affix calls through a table of cases, then tests what a table
// cannot hold: refused input, a collator that fails to clone, the break rules and the pool of
// search objects. The four calls share one signature, so a row names its function; index calls
// answer a position or -1, affix calls 1 or 0. The pool tests look straight into the handle's
// lists, one per slot of compare options. Each test opens its own handle, so no pool is shared
// between tests.
struct SearchCase {
    const char* what;
    SearchFunction function;
    std::u16string target;
    std::u16string source;
    int32_t options;
    int32_t result;
    int32_t matchedLength; // -1: not checked
};

// Collation ignores this character, so a target made of it alone matches with length 0. It has to
// stand before the table, whose initialisers use it.
const std::u16string kSoftHyphen = u"\u00AD";

const SearchCase kSearchCases[] = {
    {"plain index", GlobalizationNative_IndexOf, u"b", u"abcb", 0, 1, 1},
    {"plain last index", GlobalizationNative_LastIndexOf, u"b", u"abcb", 0, 3, 1},
    {"no match", GlobalizationNative_IndexOf, u"x", u"abc", 0, -1, -1},
    {"ignore case index", GlobalizationNative_IndexOf, u"B", u"abc", IgnoreCase, 1, 1},
    {"accent is part of the character", GlobalizationNative_IndexOf, u"e", u"e\u0301", 0, -1, -1},
    {"ignore non-space finds the composed form", GlobalizationNative_IndexOf, u"e", u"xe\u0301", IgnoreNonSpace, 1, 2},
    {"line feed inside CR LF", GlobalizationNative_IndexOf, u"\n", u"a\r\nb", 0, 2, 1},
    {"carriage return inside CR LF", GlobalizationNative_IndexOf, u"\r", u"a\r\nb", 0, 1, 1},
    {"last line feed inside CR LF", GlobalizationNative_LastIndexOf, u"\n", u"\r\n\r\n", 0, 3, 1},
    {"ignorable target in empty source", GlobalizationNative_IndexOf, kSoftHyphen, u"", 0, 0, 0},
    {"ignorable target, last, in empty source", GlobalizationNative_LastIndexOf, kSoftHyphen, u"", 0, 0, 0},
    {"target in empty source", GlobalizationNative_IndexOf, u"a", u"", 0, -1, -1},
    {"ignorable target first", GlobalizationNative_IndexOf, kSoftHyphen, u"abc", 0, 0, 0},
    {"ignorable target last is the length", GlobalizationNative_LastIndexOf, kSoftHyphen, u"abc", 0, 3, 0},
    {"prefix", GlobalizationNative_StartsWith, u"ab", u"abc", 0, 1, 2},
    {"prefix ignoring case", GlobalizationNative_StartsWith, u"AB", u"abc", IgnoreCase, 1, 2},
    {"not a prefix", GlobalizationNative_StartsWith, u"bc", u"abc", 0, 0, -1},
    {"combining mark after the prefix", GlobalizationNative_StartsWith, u"e", u"e\u0301", 0, 0, -1},
    // An ideograph's collation element has its top bit set; it is no combining mark.
    {"prefix followed by an ideograph", GlobalizationNative_StartsWith, u"a", u"a\u6F22", 0, 1, 1},
    {"prefix followed by an ideograph, ignoring case", GlobalizationNative_StartsWith, u"A", u"a\u4E00", IgnoreCase, 1, 1},
    {"combining mark ignored", GlobalizationNative_StartsWith, u"e", u"e\u0301x", IgnoreNonSpace, 1, 2},
    {"prefix after ignorable text", GlobalizationNative_StartsWith, u"a", kSoftHyphen + u"abc", IgnoreSymbols, 1, 2},
    {"prefix longer than source", GlobalizationNative_StartsWith, u"abcd", u"abc", 0, 0, -1},
    {"prefix through search", GlobalizationNative_StartsWith, u"a-b", u"ab c", IgnoreSymbols, 1, 2},
    {"not a prefix through search", GlobalizationNative_StartsWith, u"b", u"ab", IgnoreSymbols, 0, -1},
    {"suffix", GlobalizationNative_EndsWith, u"bc", u"abc", 0, 1, 2},
    {"suffix ignoring case", GlobalizationNative_EndsWith, u"BC", u"abc", IgnoreCase, 1, 2},
    {"not a suffix", GlobalizationNative_EndsWith, u"ab", u"abc", 0, 0, -1},
    {"suffix before ignorable text", GlobalizationNative_EndsWith, u"c", u"abc" + kSoftHyphen, IgnoreSymbols, 1, 2},
    {"suffix with accent ignored", GlobalizationNative_EndsWith, u"e", u"abe\u0301", IgnoreNonSpace, 1, 2},
    {"not a suffix through search", GlobalizationNative_EndsWith, u"a", u"ab", IgnoreSymbols, 0, -1},
};

TEST(GlobalizationStringSearch, FindsMatchesAndAffixes)
{
    // One handle serves all rows, so later rows also run on search objects that earlier rows with
    // the same options left in the pool.
    SortHandleGuard sort("en_US");
    for (const SearchCase& c : kSearchCases) {
        // No match can have this length, so a call that forgets to store one is noticed.
        int32_t matchedLength = -7;
        int32_t result = c.function(sort.handle, c.target.data(), static_cast<int32_t>(c.target.size()),
                                    c.source.data(), static_cast<int32_t>(c.source.size()), c.options, &matchedLength);
        EXPECT_EQ(result, c.result) << c.what;
        if (c.matchedLength >= 0) {
            EXPECT_EQ(matchedLength, c.matchedLength) << c.what;
        }
        // The match length is optional.
        EXPECT_EQ(c.function(sort.handle, c.target.data(), static_cast<int32_t>(c.target.size()), c.source.data(),
                             static_cast<int32_t>(c.source.size()), c.options, nullptr),
                  c.result)
            << c.what;
    }
}

// With IgnoreSymbols the handle needs a collator of its own, made by cloning, so the injected
// failure leaves the search without one. Index calls must then answer -1 and affix calls 0.
TEST(GlobalizationStringSearch, AnEmptySourceWithoutACollatorHasNoMatch)
{
    // Opened before the failure is switched on, so that only the searches meet it.
    SortHandleGuard sort("en_US");
    int32_t matchedLength = -7;
    SetCollatorCloneFails(true);
    int32_t first = GlobalizationNative_IndexOf(sort.handle, kSoftHyphen.data(), 1, u"", 0, IgnoreSymbols, &matchedLength);
    int32_t last = GlobalizationNative_LastIndexOf(sort.handle, kSoftHyphen.data(), 1, u"", 0, IgnoreSymbols, nullptr);
    int32_t inText = GlobalizationNative_IndexOf(sort.handle, u"a", 1, u"abc", 3, IgnoreSymbols, nullptr);
    int32_t prefix = GlobalizationNative_StartsWith(sort.handle, u"a", 1, u"abc", 3, IgnoreSymbols, nullptr);
    // The switch is global to the test binary, so it is turned off before anything is checked; the
    // results wait in locals until then.
    SetCollatorCloneFails(false);
    EXPECT_EQ(first, -1);
    // Without a match the caller's length is left as it was.
    EXPECT_EQ(matchedLength, -7);
    EXPECT_EQ(last, -1);
    EXPECT_EQ(inText, -1);
    EXPECT_EQ(prefix, 0);
    // The same search now succeeds on the same handle, which shows that the failed clone was not
    // remembered as the collator for these options.
    EXPECT_EQ(GlobalizationNative_IndexOf(sort.handle, kSoftHyphen.data(), 1, u"", 0, IgnoreSymbols, nullptr), 0);
}

// Either length may be the negative one. The answer is the ordinary "no match" of the call, -1 for
// an index and 0 for an affix.
TEST(GlobalizationStringSearch, RejectsNegativeLengths)
{
    SortHandleGuard sort("en_US");
    EXPECT_EQ(GlobalizationNative_IndexOf(sort.handle, u"a", -1, u"abc", 3, 0, nullptr), -1);
    EXPECT_EQ(GlobalizationNative_LastIndexOf(sort.handle, u"a", 1, u"abc", -1, 0, nullptr), -1);
    EXPECT_EQ(GlobalizationNative_StartsWith(sort.handle, u"a", -1, u"abc", 3, 0, nullptr), 0);
    EXPECT_EQ(GlobalizationNative_EndsWith(sort.handle, u"a", 1, u"abc", -1, 0, nullptr), 0);
}

TEST(GlobalizationStringSearch, BreakRulesKeepCarriageReturnAndLineFeedApart)
{
    // Pins the length of a long literal, so that an edit which drops or adds a piece is noticed.
    EXPECT_EQ(std::u16string(g_BreakIteratorFallbackRules).size(), 1003u);
    EXPECT_EQ(std::u16string(g_BreakIteratorRules).substr(0, 25), u"!!quoted_literals_only; \n");
    // The installed ICU accepts the primary rule set itself, not only the fallback.
    UErrorCode parseStatus = U_ZERO_ERROR;
    UBreakIterator* primary = ubrk_openRules(g_BreakIteratorRules, -1, u"", 0, nullptr, &parseStatus);
    EXPECT_TRUE(U_SUCCESS(parseStatus)) << u_errorName(parseStatus);
    ubrk_close(primary);
    UBreakIterator* iterator = CreateCustomizedBreakIterator();
    ASSERT_NE(iterator, nullptr);
    // ICU's iterator refers to this text and does not copy it, so the string must outlive the loop
    // below.
    const std::u16string text = u"a\r\nb";
    UErrorCode err = U_ZERO_ERROR;
    ubrk_setText(iterator, text.data(), static_cast<int32_t>(text.size()), &err);
    std::vector<int32_t> boundaries;
    for (int32_t b = ubrk_first(iterator); b != UBRK_DONE; b = ubrk_next(iterator))
        boundaries.push_back(b);
    ubrk_close(iterator);
    // Boundary 2 lies between the carriage return and the line feed, where the standard character
    // rules would not break. Without it a search for "\n" could not match at index 2 of this text,
    // as the table above expects.
    EXPECT_EQ(boundaries, (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

// The values in a slot's pool: idle objects, loans (-1) and the empty head (0).
std::vector<intptr_t> PoolValues(SortHandle* handle, int32_t slot)
{
    std::vector<intptr_t> values;
    // The head of the list is part of the handle's array and not a separate node, so even an
    // unused slot yields one value. The tests call this only when no other thread is searching.
    for (SearchIteratorNode* node = &handle->searchIteratorList[slot]; node != nullptr; node = node->next)
        values.push_back(node->value);
    return values;
}

// Takes two search objects before giving either back, which a sequence of complete searches would
// never do.
TEST(GlobalizationStringSearch, TwoOverlappingSearchesUseTwoObjectsThatBothReturn)
{
    SortHandleGuard sort("en_US");
    UErrorCode err = U_ZERO_ERROR;
    const UCollator* collator = GetCollatorFromSortHandle(sort.handle, IgnoreCase, &err);
    UStringSearch* first = nullptr;
    UStringSearch* second = nullptr;
    // The 1 returned here is what RestoreSearchHandle is given below to find the list again.
    ASSERT_EQ(GetSearchIteratorUsingCollator(sort.handle, collator, u"a", 1, u"abc", 3, IgnoreCase, &first), 1);
    ASSERT_EQ(GetSearchIteratorUsingCollator(sort.handle, collator, u"b", 1, u"abc", 3, IgnoreCase, &second), 1);
    EXPECT_NE(first, second);
    // Both objects are out, so both entries are loan marks: the second request found nothing idle
    // and the list grew by a node.
    EXPECT_EQ(PoolValues(sort.handle, IgnoreCase), (std::vector<intptr_t>{-1, -1}));
    RestoreSearchHandle(sort.handle, second, 1);
    RestoreSearchHandle(sort.handle, first, 1);
    std::vector<intptr_t> values = PoolValues(sort.handle, IgnoreCase);
    // Compared as sets, because which node receives which object is not part of the contract.
    EXPECT_EQ(std::set<intptr_t>(values.begin(), values.end()),
              (std::set<intptr_t>{reinterpret_cast<intptr_t>(first), reinterpret_cast<intptr_t>(second)}));
    // The next search re-targets an idle object instead of opening a new one.
    EXPECT_EQ(GlobalizationNative_IndexOf(sort.handle, u"C", 1, u"abc", 3, IgnoreCase, nullptr), 2);
    EXPECT_EQ(PoolValues(sort.handle, IgnoreCase).size(), 2u);
}

// Eight threads search through one handle. The results must be right, and the pool must afterwards
// hold each object once.
TEST(GlobalizationStringSearch, ConcurrentSearchesLoseAndDoubleNoPoolEntry)
{
    constexpr int kThreads = 8;
    constexpr int kIterations = 200;
    SortHandleGuard sort("en_US");
    // Holds the threads until all have arrived, so that their first searches compete for the same
    // pool.
    std::barrier start(kThreads);
    // Each thread writes only to its own element, so the counters need no lock.
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        // The index is captured by value because the loop goes on changing it; the rest is
        // captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            // The text ends with the thread's own letter, so EndsWith must always hold. For 'a'
            // the only match is that last one, at index 20, while 'e' is found earlier, at 2.
            const std::u16string source = u"the quick brown fox " + std::u16string(1, static_cast<char16_t>(u'a' + t));
            const std::u16string target(1, static_cast<char16_t>(u'a' + t));
            start.arrive_and_wait();
            for (int i = 0; i < kIterations; i++) {
                int32_t found = GlobalizationNative_IndexOf(sort.handle, target.data(), 1, source.data(),
                                                            static_cast<int32_t>(source.size()), IgnoreCase, nullptr);
                // The text is all lower-case ASCII, so a plain find gives the same index as the
                // search that ignores case.
                int32_t expected = static_cast<int32_t>(source.find(target));
                if (found != expected)
                    failures[t]++;
                if (!GlobalizationNative_EndsWith(sort.handle, target.data(), 1, source.data(),
                                                  static_cast<int32_t>(source.size()), IgnoreSymbols, nullptr))
                    failures[t]++;
            }
        });
    }
    // The pool is inspected only after this, when no search can be holding an object.
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; t++)
        EXPECT_EQ(failures[t], 0) << "thread " << t;
    // The two calls in the loop use different options and so fill two separate lists.
    for (int32_t slot : {IgnoreCase, IgnoreSymbols}) {
        std::vector<intptr_t> values = PoolValues(sort.handle, slot);
        std::set<intptr_t> distinct(values.begin(), values.end());
        EXPECT_GE(values.size(), 1u);
        // A thread holds one object at a time, so a list never needs more entries than there are
        // threads.
        EXPECT_LE(values.size(), static_cast<size_t>(kThreads));
        EXPECT_EQ(distinct.size(), values.size()) << "an object is pooled twice";
        EXPECT_EQ(distinct.count(-1), 0u) << "a loan was never returned";
        // An empty head would mean that no search on this slot had left its object in the pool.
        EXPECT_EQ(distinct.count(0), 0u);
    }
}

} // namespace
