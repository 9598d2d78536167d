// String search and prefix/suffix tests under the collators of a sort handle.
// Pool protocol: a node's value is 0 (empty head), -1 (its object is on loan) or an idle search
// object. Borrowing swaps an object for -1; returning swaps the first -1 back to an object; a new
// object is recorded by swapping the empty head to -1 or by appending a -1 node at the tail. So
// the number of -1 markers always equals the number of objects on loan, and no object is lost or
// lent twice. Nodes are only freed when the handle is closed.
#include "native/libs/System.Globalization.Native/string-search.h"

#include <atomic>
#include <stdlib.h>
#include <string.h>

// Grapheme-cluster rules that, unlike ICU's default, keep CR and LF as separate boundaries.
const UChar g_BreakIteratorRules[] =
    uR"(!!quoted_literals_only;)" u" \n"
    uR"($CR          = [\p{Grapheme_Cluster_Break = CR}];)" u" \n"
    uR"($LF          = [\p{Grapheme_Cluster_Break = LF}];)" u" \n"
    uR"($Control     = [[\p{Grapheme_Cluster_Break = Control}]];)" u" \n"
    uR"($Extend      = [[\p{Grapheme_Cluster_Break = Extend}]];)" u" \n"
    uR"($ZWJ         = [\p{Grapheme_Cluster_Break = ZWJ}];)" u" \n"
    uR"($Regional_Indicator = [\p{Grapheme_Cluster_Break = Regional_Indicator}];)" u" \n"
    uR"($Prepend     = [\p{Grapheme_Cluster_Break = Prepend}];)" u" \n"
    uR"($SpacingMark = [\p{Grapheme_Cluster_Break = SpacingMark}];)" u" \n"
    uR"($Virama      = [\p{Gujr}\p{sc=Telu}\p{sc=Mlym}\p{sc=Orya}\p{sc=Beng}\p{sc=Deva}&\p{Indic_Syllabic_Category=Virama}];)" u" \n"
    uR"($LinkingConsonant = [\p{Gujr}\p{sc=Telu}\p{sc=Mlym}\p{sc=Orya}\p{sc=Beng}\p{sc=Deva}&\p{Indic_Syllabic_Category=Consonant}];)" u" \n"
    uR"($ExtCccZwj   = [[\p{gcb=Extend}-\p{ccc=0}] \p{gcb=ZWJ}];)" u" \n"
    uR"($L           = [\p{Grapheme_Cluster_Break = L}];)" u" \n"
    uR"($V           = [\p{Grapheme_Cluster_Break = V}];)" u" \n"
    uR"($T           = [\p{Grapheme_Cluster_Break = T}];)" u" \n"
    uR"($LV          = [\p{Grapheme_Cluster_Break = LV}];)" u" \n"
    uR"($LVT         = [\p{Grapheme_Cluster_Break = LVT}];)" u" \n"
    uR"($Extended_Pict = [:ExtPict:];)" u" \n"
    uR"(!!chain;)" u" \n"
    uR"(!!lookAheadHardBreak;)" u" \n"
    uR"($L ($L | $V | $LV | $LVT);)" u" \n"
    uR"(($LV | $V) ($V | $T);)" u" \n"
    uR"(($LVT | $T) $T;)" u" \n"
    uR"([^$Control $CR $LF] ($Extend | $ZWJ);)" u" \n"
    uR"([^$Control $CR $LF] $SpacingMark;)" u" \n"
    uR"($Prepend [^$Control $CR $LF];)" u" \n"
    uR"($LinkingConsonant $ExtCccZwj* $Virama $ExtCccZwj* $LinkingConsonant;)" u" \n"
    uR"($Extended_Pict $Extend* $ZWJ $Extended_Pict;)" u" \n"
    uR"(^$Prepend* $Regional_Indicator $Regional_Indicator / $Regional_Indicator;)" u" \n"
    uR"(^$Prepend* $Regional_Indicator $Regional_Indicator;)" u" \n"
    uR"(.;)" u" \n";

// Used when ICU refuses to compile the first rule set. It has separate forward and reverse
// sections and does without the rules for joiners, prepended marks, conjuncts and pictographs, but
// it too keeps CR and LF out of the Extend and SpacingMark rules.
const UChar g_BreakIteratorFallbackRules[] =
    uR"($CR          = [\p{Grapheme_Cluster_Break = CR}];)" u" \n"
    uR"($LF          = [\p{Grapheme_Cluster_Break = LF}];)" u" \n"
    uR"($Control     = [\p{Grapheme_Cluster_Break = Control}];)" u" \n"
    uR"($Extend      = [\p{Grapheme_Cluster_Break = Extend}];)" u" \n"
    uR"($SpacingMark = [\p{Grapheme_Cluster_Break = SpacingMark}];)" u" \n"
    uR"($Regional_Indicator = [\p{Grapheme_Cluster_Break = Regional_Indicator}];)" u" \n"
    uR"($L       = [\p{Grapheme_Cluster_Break = L}];)" u" \n"
    uR"($V       = [\p{Grapheme_Cluster_Break = V}];)" u" \n"
    uR"($T       = [\p{Grapheme_Cluster_Break = T}];)" u" \n"
    uR"($LV      = [\p{Grapheme_Cluster_Break = LV}];)" u" \n"
    uR"($LVT     = [\p{Grapheme_Cluster_Break = LVT}];)" u" \n"
    uR"(!!chain;)" u" \n"
    uR"(!!forward;)" u" \n"
    uR"($L ($L | $V | $LV | $LVT);)" u" \n"
    uR"(($LV | $V) ($V | $T);)" u" \n"
    uR"(($LVT | $T) $T;)" u" \n"
    uR"($Regional_Indicator $Regional_Indicator;)" u" \n"
    uR"([^$Control $CR $LF] $Extend;)" u" \n"
    uR"([^$Control $CR $LF] $SpacingMark;)" u" \n"
    uR"(!!reverse;)" u" \n"
    uR"(($L | $V | $LV | $LVT) $L;)" u" \n"
    uR"(($V | $T) ($LV | $V);)" u" \n"
    uR"($T ($LVT | $T);)" u" \n"
    uR"($Regional_Indicator $Regional_Indicator;)" u" \n"
    uR"($Extend      [^$Control $CR $LF];)" u" \n"
    uR"($SpacingMark [^$Control $CR $LF];)" u" \n"
    uR"(!!safe_reverse;)" u" \n"
    uR"(!!safe_forward;)" u" \n";

// The lengths leave out the terminating NUL, so each copy below adds one unit to carry it along;
// ICU finds the end of the rules by that NUL.
constexpr int32_t kBreakIteratorRulesLength = sizeof g_BreakIteratorRules / sizeof(UChar) - 1;
constexpr int32_t kBreakIteratorFallbackRulesLength = sizeof g_BreakIteratorFallbackRules / sizeof(UChar) - 1;
static_assert(kBreakIteratorFallbackRulesLength == 1003);

// Null until some thread has opened an iterator from a rule text, then the heap copy of the text
// that worked. Once set it is neither replaced nor freed here, so readers can use the pointer
// without a lock.
static std::atomic<UChar*> s_breakIteratorRules{nullptr};
static const UChar emptyString[1] = {0};

constexpr intptr_t kOnLoan = -1;

// The length of -1 makes ICU read the rules up to their NUL. The iterator starts on an empty text
// because string search points it at the text being searched.
static UBreakIterator* OpenBreakIteratorFromRules(const UChar* rules)
{
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* iterator = ubrk_openRules(rules, -1, emptyString, 0, nullptr, &status);
    if (U_FAILURE(status)) {
        if (iterator != nullptr)
            ubrk_close(iterator);
        return nullptr;
    }
    return iterator;
}

// Returns a new iterator that the caller owns, or null. The first successful call settles which
// rule set is used, and later calls open that one directly instead of trying a set that ICU has
// refused. If neither set opens, nothing is published and the next call tries both again.
UBreakIterator* CreateCustomizedBreakIterator(void)
{
    // The acquire load pairs with the exchange that publishes the pointer, so a thread that sees
    // it also sees the copied text behind it.
    UChar* published = s_breakIteratorRules.load(std::memory_order_acquire);
    if (published != nullptr)
        return OpenBreakIteratorFromRules(published);
    UChar* rules = static_cast<UChar*>(malloc((kBreakIteratorRulesLength + 1) * sizeof(UChar)));
    if (rules == nullptr)
        return nullptr;
    memcpy(rules, g_BreakIteratorRules, (kBreakIteratorRulesLength + 1) * sizeof(UChar));
    UBreakIterator* iterator = OpenBreakIteratorFromRules(rules);
    if (iterator == nullptr) {
        // The buffer was sized for the first rule set and is reused here, so the fallback text
        // must not grow longer than that set.
        memcpy(rules, g_BreakIteratorFallbackRules, (kBreakIteratorFallbackRulesLength + 1) * sizeof(UChar));
        iterator = OpenBreakIteratorFromRules(rules);
    }
    if (iterator == nullptr) {
        free(rules);
        return nullptr;
    }
    // Several threads may get here at once with a copy each. One publishes its copy and the others
    // free theirs; their iterators stay usable because ICU has compiled the rules and no longer
    // reads the buffer.
    if (!s_breakIteratorRules.compare_exchange_strong(published, rules, std::memory_order_acq_rel))
        free(rules);
    return iterator;
}

// The node's fields are plain, so atomic access is made through a reference. Once a node is linked
// into a list, its value and next must be read and written only this way in code that runs beside
// other threads.
static std::atomic_ref<intptr_t> NodeValue(SearchIteratorNode* node)
{
    return std::atomic_ref<intptr_t>(node->value);
}

static std::atomic_ref<SearchIteratorNode*> NodeNext(SearchIteratorNode* node)
{
    return std::atomic_ref<SearchIteratorNode*>(node->next);
}

// The object need not go back to the node it came from: markers in one slot are interchangeable,
// so the first one found is taken. The slot must be the one returned with the loan, or the object
// would land among objects opened for other options.
void RestoreSearchHandle(SortHandle* pSortHandle, UStringSearch* pSearchIterator, int32_t slot)
{
    for (SearchIteratorNode* node = &pSortHandle->searchIteratorList[slot]; node != nullptr;
         node = NodeNext(node).load(std::memory_order_acquire)) {
        // A failed exchange overwrites expected with the value it found, so it has to be set again
        // for each node.
        intptr_t expected = kOnLoan;
        if (NodeValue(node).compare_exchange_strong(expected, reinterpret_cast<intptr_t>(pSearchIterator),
                                                    std::memory_order_acq_rel))
            return;
    }
    // Every loan leaves a -1 marker, so one is always found; should none be, close the object
    // rather than leak it.
    CloseSearchIterator(pSearchIterator);
}

// Takes an idle object from the list, or null when none is idle.
static UStringSearch* BorrowIdleSearchIterator(SearchIteratorNode* head)
{
    for (SearchIteratorNode* node = head; node != nullptr; node = NodeNext(node).load(std::memory_order_acquire)) {
        intptr_t value = NodeValue(node).load(std::memory_order_acquire);
        if (value == 0 || value == kOnLoan)
            continue;
        // The exchange fails if another thread has taken the object since the load, and the scan
        // then moves on. On success value still holds the pointer that was read, which now belongs
        // to this caller alone.
        if (NodeValue(node).compare_exchange_strong(value, kOnLoan, std::memory_order_acq_rel))
            return reinterpret_cast<UStringSearch*>(value);
    }
    return nullptr;
}

// Records a new object as on loan: in the empty head, else in a new node at the tail.
static bool RecordNewLoan(SearchIteratorNode* head)
{
    // Only the head can hold 0, since appended nodes start as markers. The first loan in a slot
    // therefore needs no allocation: the head goes from 0 to -1, and to an object when the loan is
    // returned.
    intptr_t empty = 0;
    if (NodeValue(head).compare_exchange_strong(empty, kOnLoan, std::memory_order_acq_rel))
        return true;
    SearchIteratorNode* added = static_cast<SearchIteratorNode*>(calloc(1, sizeof(SearchIteratorNode)));
    if (added == nullptr)
        return false;
    // A plain store is enough because no other thread can reach the node yet; the exchange that
    // links it also publishes this value.
    added->value = kOnLoan;
    SearchIteratorNode* tail = head;
    for (;;) {
        SearchIteratorNode* next = nullptr;
        // Succeeds only on a node whose next is still null. Otherwise next receives the successor
        // found there and the walk goes on from it, so two threads appending together end up with
        // both nodes linked.
        if (NodeNext(tail).compare_exchange_strong(next, added, std::memory_order_acq_rel))
            return true;
        tail = next;
    }
}

// Lends a search object set to this pattern and text, and returns its slot, or -1 with nothing on
// loan. After any other result the caller must hand the object back through RestoreSearchHandle
// with that slot. Pattern and text must stay alive until the search is done, because ICU keeps
// pointers to them.
int32_t GetSearchIteratorUsingCollator(SortHandle* pSortHandle, const UCollator* pColl, const UChar* lpPattern,
                                       int32_t patternLength, const UChar* lpText, int32_t textLength,
                                       int32_t options, UStringSearch** pSearchIterator)
{
    // The masked options choose the list, so an idle object is reused only for the options whose
    // collator it was opened with.
    int32_t slot = options & CompareOptionsMask;
    SearchIteratorNode* head = &pSortHandle->searchIteratorList[slot];
    UErrorCode err = U_ZERO_ERROR;
    UStringSearch* search = BorrowIdleSearchIterator(head);
    if (search != nullptr) {
        // An idle object still refers to the text and pattern of its last use, so both are
        // replaced before it is lent. If the first call fails, the second does nothing and the
        // error is kept.
        usearch_setText(search, lpText, textLength, &err);
        usearch_setPattern(search, lpPattern, patternLength, &err);
        if (U_FAILURE(err)) {
            // The object has already been swapped for a marker, so it goes back to the pool even
            // on failure; leaving without this would lose it and keep the marker for good.
            RestoreSearchHandle(pSortHandle, search, slot);
            return -1;
        }
        *pSearchIterator = search;
        return slot;
    }
    // A null iterator is passed on rather than treated as an error: ICU then searches without
    // limiting matches to the boundaries of these rules.
    UBreakIterator* breakIterator = CreateCustomizedBreakIterator();
    search = usearch_openFromCollator(lpPattern, patternLength, lpText, textLength, pColl, breakIterator, &err);
    if (U_FAILURE(err)) {
        if (search != nullptr)
            usearch_close(search);
        // ICU does not take ownership of an iterator passed to it, so closing the search object
        // leaves this one to be closed separately.
        if (breakIterator != nullptr)
            ubrk_close(breakIterator);
        return -1;
    }
    // Without a marker the object could not be returned later, so when no node can be allocated it
    // is closed and the call fails.
    if (!RecordNewLoan(head)) {
        CloseSearchIterator(search);
        return -1;
    }
    *pSearchIterator = search;
    return slot;
}

// The mask that keeps the weights a collator of this strength compares.
static uint32_t GetCollationElementMask(UCollationStrength strength)
{
    // An element holds the primary weight in its upper 16 bits, then 8 bits of secondary and 8 of
    // tertiary weight. Elements 0x2A3B0505 and 0x2A3B0508 differ by 0x0000000D, which the
    // secondary mask clears, so they are equal at that strength but not at the default one.
    switch (strength) {
    case UCOL_PRIMARY:
        return 0xFFFF0000u;
    case UCOL_SECONDARY:
        return 0xFFFFFF00u;
    default:
        return 0xFFFFFFFFu;
    }
}

static int32_t NextElement(UCollationElements* elements, bool forward, UErrorCode* err)
{
    return forward ? ucol_next(elements, err) : ucol_previous(elements, err);
}

// A collation element with no primary weight but a secondary one: a combining mark.
static bool IsCombiningElement(int32_t element)
{
    // The cast matters because an element with a high primary weight is negative as int32_t and
    // would pass the range test. 0x00008805 counts as a mark; 0x00000005 has only a tertiary
    // weight and does not.
    uint32_t bits = static_cast<uint32_t>(element);
    return element != 0 && element != UCOL_NULLORDER && bits < 0x10000u && (bits & 0xFF00u) != 0;
}

// Walks pattern and text collation elements side by side from the front (or the back); true
// when the pattern is an affix of the text.
static bool SimpleAffix_Iterators(UCollationElements* patternIterator, UCollationElements* sourceIterator,
                                  uint32_t mask, int32_t textLength, bool forward, UErrorCode* pErrorCode,
                                  int32_t* pCapturedOffset)
{
    // At most one flag is set at a time. holdPattern keeps the pattern element while an ignorable
    // text element is skipped; patternWasIgnorable keeps the text element, and its offset, while
    // the pattern moves on.
    bool holdPattern = false, patternWasIgnorable = false;
    int32_t patternElement = 0, sourceElement = 0, capturedOffset = 0;
    for (;;) {
        if (!holdPattern)
            patternElement = NextElement(patternIterator, forward, pErrorCode);
        if (!patternWasIgnorable) {
            // The offset is taken before the text element is read, so when the pattern runs out it
            // marks the end of the match. For pattern "ab" in "abc" the offsets are 0, 1 and 2,
            // giving length 2. Backward, "bc" in "abc" ends at offset 1, giving 3 - 1 = 2.
            capturedOffset = ucol_getOffset(sourceIterator);
            sourceElement = NextElement(sourceIterator, forward, pErrorCode);
        }
        holdPattern = patternWasIgnorable = false;
        if (U_FAILURE(*pErrorCode))
            return false;
        if (patternElement == 0) {
            patternWasIgnorable = true;
            continue;
        }
        // Tested before the text element, so ignorable text after the last matched element is not
        // counted in the length.
        if (patternElement == UCOL_NULLORDER)
            break;
        if (sourceElement == 0) {
            holdPattern = true;
            continue;
        }
        // Also turns down a pattern longer than its text: for "abc" against "ab" the text yields
        // UCOL_NULLORDER while the pattern still has an element.
        if ((static_cast<uint32_t>(patternElement) ^ static_cast<uint32_t>(sourceElement)) & mask)
            return false;
    }
    // Pattern "a" is no prefix of "a" followed by U+0301, as the match would cut the mark off its
    // letter. Backward needs no such test, because a trailing mark is read first and compared like
    // other elements.
    if (forward && IsCombiningElement(sourceElement))
        return false;
    *pCapturedOffset = forward ? capturedOffset : textLength - capturedOffset;
    return true;
}

// Both iterators are opened under one status and closed on every path, since the first may be open
// when the second fails. The caller's length is written only on a match.
static bool SimpleAffix(const UCollator* pCollator, UErrorCode* pErrorCode, const UChar* pPattern,
                        int32_t patternLength, const UChar* pText, int32_t textLength, bool forward,
                        int32_t* pMatchedLength)
{
    UCollationElements* patternIterator = ucol_openElements(pCollator, pPattern, patternLength, pErrorCode);
    UCollationElements* sourceIterator = ucol_openElements(pCollator, pText, textLength, pErrorCode);
    bool result = false;
    int32_t matchedLength = 0;
    if (U_SUCCESS(*pErrorCode)) {
        uint32_t mask = GetCollationElementMask(ucol_getStrength(pCollator));
        result = SimpleAffix_Iterators(patternIterator, sourceIterator, mask, textLength, forward, pErrorCode,
                                       &matchedLength);
    }
    if (result && pMatchedLength != nullptr)
        *pMatchedLength = matchedLength;
    if (patternIterator != nullptr)
        ucol_closeElements(patternIterator);
    if (sourceIterator != nullptr)
        ucol_closeElements(sourceIterator);
    return result;
}

// True when every collation element of the text is ignorable.
static bool AreAllIgnorable(const UCollator* pColl, const UChar* text, int32_t length)
{
    UErrorCode err = U_ZERO_ERROR;
    UCollationElements* elements = ucol_openElements(pColl, text, length, &err);
    bool result = false;
    if (U_SUCCESS(err)) {
        int32_t element;
        // Stops at the first element that is not 0. Only the end marker gives true, so an empty
        // text counts as ignorable, while an ICU error gives false.
        do {
            element = ucol_next(elements, &err);
        } while (element == 0 && U_SUCCESS(err));
        result = element == UCOL_NULLORDER && U_SUCCESS(err);
    }
    if (elements != nullptr)
        ucol_closeElements(elements);
    return result;
}

static bool HasInvalidLengths(const UChar* target, int32_t targetLength, const UChar* source, int32_t sourceLength)
{
    return targetLength < 0 || sourceLength < 0 || (target == nullptr && targetLength > 0) ||
           (source == nullptr && sourceLength > 0);
}

// Index search in an empty source: a match at 0 only for a wholly ignorable target. Without a
// collator nothing can be said to match.
static int32_t IndexOfInEmptySource(SortHandle* pSortHandle, const UChar* lpTarget, int32_t cwTargetLength,
                                    int32_t options, int32_t* pMatchedLength)
{
    UErrorCode err = U_ZERO_ERROR;
    const UCollator* pColl = GetCollatorFromSortHandle(pSortHandle, options, &err);
    if (U_FAILURE(err))
        return -1;
    if (ucol_strcoll(pColl, lpTarget, cwTargetLength, emptyString, 0) != UCOL_EQUAL)
        return -1;
    if (pMatchedLength != nullptr)
        *pMatchedLength = 0;
    return 0;
}

// Returns the index in UTF-16 units, or -1 both for no match and for a failure. The matched length
// may be null and is written only when a match is found.
static int32_t IndexOfCore(SortHandle* pSortHandle, const UChar* lpTarget, int32_t cwTargetLength,
                           const UChar* lpSource, int32_t cwSourceLength, int32_t options, int32_t* pMatchedLength,
                           bool fromEnd)
{
    if (HasInvalidLengths(lpTarget, cwTargetLength, lpSource, cwSourceLength))
        return -1;
    if (lpTarget == nullptr)
        lpTarget = emptyString;
    // Handled apart because ICU does not open a string search on an empty text. A null source is
    // valid only with length 0, so from here on lpSource is not null.
    if (cwSourceLength == 0)
        return IndexOfInEmptySource(pSortHandle, lpTarget, cwTargetLength, options, pMatchedLength);
    UErrorCode err = U_ZERO_ERROR;
    const UCollator* pColl = GetCollatorFromSortHandle(pSortHandle, options, &err);
    if (U_FAILURE(err))
        return -1;
    UStringSearch* pSearch = nullptr;
    int32_t slot = GetSearchIteratorUsingCollator(pSortHandle, pColl, lpTarget, cwTargetLength, lpSource,
                                                  cwSourceLength, options, &pSearch);
    if (slot < 0)
        return -1;
    int32_t result = fromEnd ? usearch_last(pSearch, &err) : usearch_first(pSearch, &err);
    if (U_FAILURE(err))
        result = USEARCH_DONE;
    if (result != USEARCH_DONE) {
        // Read while the object is still on loan; once it is returned, another thread may borrow
        // it and set a new text.
        int32_t matchedLength = usearch_getMatchedLength(pSearch);
        if (pMatchedLength != nullptr)
            *pMatchedLength = matchedLength;
        // An ignorable target found at the very end matches after the last character.
        if (fromEnd && matchedLength == 0 && result >= cwSourceLength - 2)
            result = cwSourceLength;
    }
    // Reached on ICU failure as well, so every loan taken above is returned. A return added
    // between the two would leave a marker behind.
    RestoreSearchHandle(pSortHandle, pSearch, slot);
    return result == USEARCH_DONE ? -1 : result;
}

int32_t GlobalizationNative_IndexOf(SortHandle* pSortHandle, const UChar* lpTarget, int32_t cwTargetLength,
                                    const UChar* lpSource, int32_t cwSourceLength, int32_t options,
                                    int32_t* pMatchedLength)
{
    return IndexOfCore(pSortHandle, lpTarget, cwTargetLength, lpSource, cwSourceLength, options, pMatchedLength,
                       false);
}

int32_t GlobalizationNative_LastIndexOf(SortHandle* pSortHandle, const UChar* lpTarget, int32_t cwTargetLength,
                                        const UChar* lpSource, int32_t cwSourceLength, int32_t options,
                                        int32_t* pMatchedLength)
{
    return IndexOfCore(pSortHandle, lpTarget, cwTargetLength, lpSource, cwSourceLength, options, pMatchedLength,
                       true);
}

// Prefix test through string search: a match at 0, or after nothing but ignorable text.
static bool StartsWithBySearch(const UCollator* pColl, UStringSearch* pSearch, const UChar* lpSource,
                               int32_t* pMatchedLength)
{
    UErrorCode err = U_ZERO_ERROR;
    int32_t idx = usearch_first(pSearch, &err);
    if (U_FAILURE(err) || idx == USEARCH_DONE)
        return false;
    // With U+00AD before "abc" in the source and target "abc", a match at 1 is accepted because
    // the one unit before it is ignorable. The length is then 1 + 3 = 4, counted from the start of
    // the source.
    if (idx > 0 && !AreAllIgnorable(pColl, lpSource, idx))
        return false;
    if (pMatchedLength != nullptr)
        *pMatchedLength = idx + usearch_getMatchedLength(pSearch);
    return true;
}

// Suffix test through string search: the last match ends the source, or only ignorable text
// follows it.
static bool EndsWithBySearch(const UCollator* pColl, UStringSearch* pSearch, const UChar* lpSource,
                             int32_t cwSourceLength, int32_t* pMatchedLength)
{
    UErrorCode err = U_ZERO_ERROR;
    int32_t idx = usearch_last(pSearch, &err);
    if (U_FAILURE(err) || idx == USEARCH_DONE)
        return false;
    int32_t matchEnd = idx + usearch_getMatchedLength(pSearch);
    if (matchEnd != cwSourceLength && !AreAllIgnorable(pColl, lpSource + matchEnd, cwSourceLength - matchEnd))
        return false;
    // Counted from the match to the end of the source, ignorable tail included: a match at 1 of
    // length 2 in a source of 4 units leaves one unit to check and gives 4 - 1 = 3.
    if (pMatchedLength != nullptr)
        *pMatchedLength = cwSourceLength - idx;
    return true;
}

// Returns 1 when lpTarget is a prefix or suffix of lpSource, and 0 for no match, bad lengths or an
// ICU failure, which the caller cannot tell apart.
static int32_t AffixCore(SortHandle* pSortHandle, const UChar* lpTarget, int32_t cwTargetLength,
                         const UChar* lpSource, int32_t cwSourceLength, int32_t options, int32_t* pMatchedLength,
                         bool prefix)
{
    if (HasInvalidLengths(lpTarget, cwTargetLength, lpSource, cwSourceLength))
        return 0;
    if (lpTarget == nullptr)
        lpTarget = emptyString;
    if (lpSource == nullptr)
        lpSource = emptyString;
    UErrorCode err = U_ZERO_ERROR;
    const UCollator* pColl = GetCollatorFromSortHandle(pSortHandle, options, &err);
    if (U_FAILURE(err))
        return 0;
    // Options numerically below this value are settled by walking collation elements, which
    // borrows nothing from the pool. From this value up, the test goes through a pooled string
    // search.
    if (options < CompareOptionsIgnoreNonSpace)
        return SimpleAffix(pColl, &err, lpTarget, cwTargetLength, lpSource, cwSourceLength, prefix, pMatchedLength);
    UStringSearch* pSearch = nullptr;
    int32_t slot = GetSearchIteratorUsingCollator(pSortHandle, pColl, lpTarget, cwTargetLength, lpSource,
                                                  cwSourceLength, options, &pSearch);
    if (slot < 0)
        return 0;
    bool result = prefix ? StartsWithBySearch(pColl, pSearch, lpSource, pMatchedLength)
                         : EndsWithBySearch(pColl, pSearch, lpSource, cwSourceLength, pMatchedLength);
    // Must follow the test, which reads the match position and length from the borrowed object.
    RestoreSearchHandle(pSortHandle, pSearch, slot);
    return result;
}

int32_t GlobalizationNative_StartsWith(SortHandle* pSortHandle, const UChar* lpTarget, int32_t cwTargetLength,
                                       const UChar* lpSource, int32_t cwSourceLength, int32_t options,
                                       int32_t* pMatchedLength)
{
    return AffixCore(pSortHandle, lpTarget, cwTargetLength, lpSource, cwSourceLength, options, pMatchedLength, true);
}

int32_t GlobalizationNative_EndsWith(SortHandle* pSortHandle, const UChar* lpTarget, int32_t cwTargetLength,
                                     const UChar* lpSource, int32_t cwSourceLength, int32_t options,
                                     int32_t* pMatchedLength)
{
    return AffixCore(pSortHandle, lpTarget, cwTargetLength, lpSource, cwSourceLength, options, pMatchedLength,
                     false);
}
