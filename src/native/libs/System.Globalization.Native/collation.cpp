// Sort handles and their tailored collators. A slot goes from null to a collator exactly once:
// the builder publishes with a compare-and-swap and a loser closes its own copy, so any number of
// threads may compare through one handle without locks. Tailoring for kana type and width is done
// by appending rules to the locale's own rules; everything else is collator attributes.
#include "native/libs/System.Globalization.Native/collation.h"

#include <atomic>
#include <stdlib.h>
#include <string.h>
#include <unicode/usearch.h>

// Compares UTF-16 texts and makes sort keys under a locale's order, adjusted by option bits.
// GlobalizationNative_GetSortHandle opens the locale's base collator into slot 0, and the
// comparing functions ask GetCollatorFromSortHandle for the slot their options select. An empty
// slot is filled through CloneCollatorWithOptions, which settles the strength and then either
// clones the base or has OpenTailoredCollator write extra rules drawn from the tables below.
// Closing releases each slot's pooled search objects before the collator they use, and needs every
// other use of the handle to have ended.
const UChar g_HiraganaWithoutVoicedSoundMarkChars[61] = {
    0x3041, 0x3042, 0x3043, 0x3044, 0x3045, 0x3046, 0x3047, 0x3048, 0x3049, 0x304A,
    0x304B, 0x304D, 0x304F, 0x3051, 0x3053, 0x3055, 0x3057, 0x3059, 0x305B, 0x305D,
    0x305F, 0x3061, 0x3063, 0x3064, 0x3066, 0x3068, 0x306A, 0x306B, 0x306C, 0x306D,
    0x306E, 0x306F, 0x3072, 0x3075, 0x3078, 0x307B, 0x307E, 0x307F, 0x3080, 0x3081,
    0x3082, 0x3083, 0x3084, 0x3085, 0x3086, 0x3087, 0x3088, 0x3089, 0x308A, 0x308B,
    0x308C, 0x308D, 0x308E, 0x308F, 0x3090, 0x3091, 0x3092, 0x3093, 0x3095, 0x3096,
    0x309D,
};

// Entry i pairs with entry i of g_HalfFullHigherChars and is the smaller code point of the two. It
// is not always the narrow form: up to 0x20A9 its partner is fullwidth, while from 0x3002 on its
// partner is the halfwidth one. The backslash 0x5C has no pair.
const UChar g_HalfFullLowerChars[212] = {
    0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A,
    0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034,
    0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E,
    0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048,
    0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052,
    0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005D,
    0x005E, 0x005F, 0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071,
    0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B,
    0x007C, 0x007D, 0x007E, 0x00A2, 0x00A3, 0x00AC, 0x00AF, 0x00A6, 0x00A5, 0x20A9,
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7,
    0x30A9, 0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA,
    0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD,
    0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE,
    0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2,
    0x30E4, 0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3,
    0x3164, 0x3131, 0x3132, 0x3133, 0x3134, 0x3135, 0x3136, 0x3137, 0x3138, 0x3139,
    0x313A, 0x313B, 0x313C, 0x313D, 0x313E, 0x313F, 0x3140, 0x3141, 0x3142, 0x3143,
    0x3144, 0x3145, 0x3146, 0x3147, 0x3148, 0x3149, 0x314A, 0x314B, 0x314C, 0x314D,
    0x314E, 0x314F, 0x3150, 0x3151, 0x3152, 0x3153, 0x3154, 0x3155, 0x3156, 0x3157,
    0x3158, 0x3159, 0x315A, 0x315B, 0x315C, 0x315D, 0x315E, 0x315F, 0x3160, 0x3161,
    0x3162, 0x3163,
};

// Must stay in step with g_HalfFullLowerChars, since AppendWidthRules walks both with one index:
// index 32 pairs 0x0041 with 0xFF21. An entry added to one table alone would shift each later
// pair.
const UChar g_HalfFullHigherChars[212] = {
    0xFF01, 0xFF02, 0xFF03, 0xFF04, 0xFF05, 0xFF06, 0xFF07, 0xFF08, 0xFF09, 0xFF0A,
    0xFF0B, 0xFF0C, 0xFF0D, 0xFF0E, 0xFF0F, 0xFF10, 0xFF11, 0xFF12, 0xFF13, 0xFF14,
    0xFF15, 0xFF16, 0xFF17, 0xFF18, 0xFF19, 0xFF1A, 0xFF1B, 0xFF1C, 0xFF1D, 0xFF1E,
    0xFF1F, 0xFF20, 0xFF21, 0xFF22, 0xFF23, 0xFF24, 0xFF25, 0xFF26, 0xFF27, 0xFF28,
    0xFF29, 0xFF2A, 0xFF2B, 0xFF2C, 0xFF2D, 0xFF2E, 0xFF2F, 0xFF30, 0xFF31, 0xFF32,
    0xFF33, 0xFF34, 0xFF35, 0xFF36, 0xFF37, 0xFF38, 0xFF39, 0xFF3A, 0xFF3B, 0xFF3D,
    0xFF3E, 0xFF3F, 0xFF40, 0xFF41, 0xFF42, 0xFF43, 0xFF44, 0xFF45, 0xFF46, 0xFF47,
    0xFF48, 0xFF49, 0xFF4A, 0xFF4B, 0xFF4C, 0xFF4D, 0xFF4E, 0xFF4F, 0xFF50, 0xFF51,
    0xFF52, 0xFF53, 0xFF54, 0xFF55, 0xFF56, 0xFF57, 0xFF58, 0xFF59, 0xFF5A, 0xFF5B,
    0xFF5C, 0xFF5D, 0xFF5E, 0xFFE0, 0xFFE1, 0xFFE2, 0xFFE3, 0xFFE4, 0xFFE5, 0xFFE6,
    0xFF61, 0xFF62, 0xFF63, 0xFF64, 0xFF65, 0xFF66, 0xFF67, 0xFF68, 0xFF69, 0xFF6A,
    0xFF6B, 0xFF6C, 0xFF6D, 0xFF6E, 0xFF6F, 0xFF71, 0xFF72, 0xFF73, 0xFF74, 0xFF75,
    0xFF76, 0xFF77, 0xFF78, 0xFF79, 0xFF7A, 0xFF7B, 0xFF7C, 0xFF7D, 0xFF7E, 0xFF7F,
    0xFF80, 0xFF81, 0xFF82, 0xFF83, 0xFF84, 0xFF85, 0xFF86, 0xFF87, 0xFF88, 0xFF89,
    0xFF8A, 0xFF8B, 0xFF8C, 0xFF8D, 0xFF8E, 0xFF8F, 0xFF90, 0xFF91, 0xFF92, 0xFF93,
    0xFF94, 0xFF95, 0xFF96, 0xFF97, 0xFF98, 0xFF99, 0xFF9A, 0xFF9B, 0xFF9C, 0xFF9D,
    0xFFA0, 0xFFA1, 0xFFA2, 0xFFA3, 0xFFA4, 0xFFA5, 0xFFA6, 0xFFA7, 0xFFA8, 0xFFA9,
    0xFFAA, 0xFFAB, 0xFFAC, 0xFFAD, 0xFFAE, 0xFFAF, 0xFFB0, 0xFFB1, 0xFFB2, 0xFFB3,
    0xFFB4, 0xFFB5, 0xFFB6, 0xFFB7, 0xFFB8, 0xFFB9, 0xFFBA, 0xFFBB, 0xFFBC, 0xFFBD,
    0xFFBE, 0xFFC2, 0xFFC3, 0xFFC4, 0xFFC5, 0xFFC6, 0xFFC7, 0xFFCA, 0xFFCB, 0xFFCC,
    0xFFCD, 0xFFCE, 0xFFCF, 0xFFD2, 0xFFD3, 0xFFD4, 0xFFD5, 0xFFD6, 0xFFD7, 0xFFDA,
    0xFFDB, 0xFFDC,
};

// A bounded writer of UTF-16 rules text; a unit past the capacity is dropped and remembered.
struct RulesWriter {
    UChar* buffer;
    int32_t capacity;
    // Starts at the length of the base rules, so tailoring lands behind them.
    int32_t length;
    // Stays set once an append has failed, even if a shorter one fits later, so one check after
    // the last append is enough.
    bool overflowed;
};

// Writes a rule whole or not at all: with 97 of 100 units used, a four-unit rule leaves the buffer
// untouched and sets the flag. The text therefore never ends in half a rule.
static void AppendUnits(RulesWriter* writer, std::initializer_list<UChar> units)
{
    if (writer->length + static_cast<int32_t>(units.size()) > writer->capacity) {
        writer->overflowed = true;
        return;
    }
    for (UChar unit : units)
        writer->buffer[writer->length++] = unit;
}

// Matches ASCII punctuation, which ICU's rule parser reserves for its own syntax, so such a
// character must be escaped to stand for itself. Letters, digits and the space fall outside the
// four ranges.
static bool IsRuleSyntaxCharacter(UChar c)
{
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E);
}

// Tests the second member of a pair. It covers the fullwidth signs 0xFFE0 to 0xFFE6 as well as the
// halfwidth punctuation 0xFF61 to 0xFF65.
static bool IsHalfwidthSymbol(UChar c)
{
    return (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0xFF61 && c <= 0xFF65);
}

// Kana rules: when kana type counts (weak strength), each katakana sorts a primary step after its
// hiragana; when it is ignored (tertiary or stronger), each katakana equals its hiragana.
static void AppendKanaRules(RulesWriter* writer, bool ignoreKana)
{
    if (!ignoreKana) {
        // Katakana lie 0x60 above their hiragana, so 0x3042 yields the rule "& 0x3042 < 0x30A2".
        // Voiced letters such as 0x304C are not in the table; they decompose canonically into a
        // listed letter and a sound mark.
        for (UChar hiragana : g_HiraganaWithoutVoicedSoundMarkChars)
            AppendUnits(writer, {u'&', hiragana, u'<', static_cast<UChar>(hiragana + 0x60)});
        return;
    }
    for (UChar katakana = 0x30A1; katakana <= 0x30FE; katakana++) {
        // Subtracting 0x60 here would give 0x3097 to 0x309C, which are unassigned code points and
        // sound marks rather than letters. Skipping these six leaves 88 rules of four units, 352
        // in all.
        if (katakana >= 0x30F7 && katakana <= 0x30FC)
            continue;
        AppendUnits(writer, {u'&', static_cast<UChar>(katakana - 0x60), u'=', katakana});
    }
}

// Writes one rule per pair, "=" when width is ignored and a primary "<" when it counts. Callers
// ask for it only when the strength alone would give the wrong answer about width.
static void AppendWidthRules(RulesWriter* writer, int32_t options)
{
    bool ignoreWidth = (options & CompareOptionsIgnoreWidth) != 0;
    bool ignoreCase = (options & CompareOptionsIgnoreCase) != 0;
    UChar relation = ignoreWidth ? u'=' : u'<';
    // With symbols ignored and width counting, the punctuation and sign pairs get no primary rule.
    // When width is ignored too, they are kept and made equal.
    bool skipSymbols = (options & CompareOptionsIgnoreSymbols) != 0 && !ignoreWidth;
    for (size_t i = 0; i < sizeof g_HalfFullLowerChars / sizeof g_HalfFullLowerChars[0]; i++) {
        UChar lower = g_HalfFullLowerChars[i], higher = g_HalfFullHigherChars[i];
        if (skipSymbols) {
            if (!IsRuleSyntaxCharacter(lower) && !IsHalfwidthSymbol(higher))
                AppendUnits(writer, {u'&', lower, relation, higher});
        } else if (IsRuleSyntaxCharacter(lower)) {
            AppendUnits(writer, {u'&', u'\\', lower, relation, higher});
        } else {
            AppendUnits(writer, {u'&', lower, relation, higher});
        }
    }
    // The loop above places fullwidth capitals and small letters after their ASCII forms by
    // separate primary rules, which would leave 0xFF21 and 0xFF41 different even with case
    // ignored. These 26 rules make them equal again.
    if (ignoreCase && !ignoreWidth) {
        for (UChar capital = 0xFF21; capital <= 0xFF3A; capital++)
            AppendUnits(writer, {u'&', static_cast<UChar>(capital + 0x20), u'=', capital});
    }
}

// Opens a collator from the base collator's rules plus the kana and width tailoring.
static UCollator* OpenTailoredCollator(const UCollator* base, int32_t options, bool kanaRules, bool widthRules,
                                       UCollationStrength strength, UErrorCode* pErr)
{
    int32_t baseLength = 0;
    const UChar* baseRules = ucol_getRules(base, &baseLength);
    // Upper bounds in units: 212 pairs of at most 5 plus 2 make 1062, 26 capital rules of 4 raise
    // that to 1166, and 376 covers the larger kana set of 352. A longer table or a new rule needs
    // these numbers raised, or the open fails with U_INTERNAL_PROGRAM_ERROR.
    int32_t extra = (widthRules ? ((options & CompareOptionsIgnoreCase) ? 1166 : 1062) : 2) + (kanaRules ? 376 : 0);
    int32_t capacity = baseLength + extra;
    UChar* buffer = static_cast<UChar*>(calloc(static_cast<size_t>(capacity), sizeof(UChar)));
    if (buffer == nullptr) {
        *pErr = U_MEMORY_ALLOCATION_ERROR;
        return nullptr;
    }
    memcpy(buffer, baseRules, static_cast<size_t>(baseLength) * sizeof(UChar));
    RulesWriter writer = {buffer, capacity, baseLength, false};
    if (kanaRules)
        AppendKanaRules(&writer, (options & CompareOptionsIgnoreKanaType) != 0);
    if (widthRules)
        AppendWidthRules(&writer, options);
    // This closing rule takes four units out of the slack in the bounds. With kana rules alone the
    // most used is 352 + 4 = 356 of 378.
    AppendUnits(&writer, {u'&', u'a', u'=', u'a'});
    UCollator* collator = nullptr;
    // Rules that did not fit are reported as an error, because a collator built from a cut text
    // would sort differently without any sign of it.
    if (writer.overflowed)
        *pErr = U_INTERNAL_PROGRAM_ERROR;
    else
        collator = ucol_openRules(buffer, writer.length, UCOL_DEFAULT, strength, nullptr, pErr);
    free(buffer);
    return collator;
}

// At these strengths ICU does not look at tertiary differences, which is where case, kana type and
// width normally differ.
static bool IsWeakStrength(UCollationStrength strength)
{
    return strength == UCOL_PRIMARY || strength == UCOL_SECONDARY;
}

// Builds the collator for a non-zero option combination from the base collator.
static UCollator* CloneCollatorWithOptions(const UCollator* base, int32_t options, UErrorCode* pErr)
{
    UCollationStrength strength = ucol_getStrength(base);
    bool ignoreCase = (options & CompareOptionsIgnoreCase) != 0;
    if (ignoreCase)
        strength = UCOL_SECONDARY;
    // Tested after case so that it wins: options 0x3 end at primary strength, not secondary.
    if (options & CompareOptionsIgnoreNonSpace)
        strength = UCOL_PRIMARY;
    bool weak = IsWeakStrength(strength);
    // Rules are needed only where the option disagrees with what the strength already does.
    // Options 0x1 give a weak strength that hides kana type, so rules must bring the difference
    // back; options 0x8 at tertiary need rules to remove it; options 0x9 need none. Width follows
    // the same pattern.
    bool kanaRules = ((options & CompareOptionsIgnoreKanaType) != 0) != weak;
    bool widthRules = ((options & CompareOptionsIgnoreWidth) != 0) != weak;
    UCollator* collator = (kanaRules || widthRules)
        ? OpenTailoredCollator(base, options, kanaRules, widthRules, strength, pErr)
        : ucol_clone(base, pErr);
    if (U_FAILURE(*pErr)) {
        if (collator != nullptr)
            ucol_close(collator);
        return nullptr;
    }
    // Shifted handling makes variable characters ignorable, and raising the limit to currency
    // extends that from spaces and punctuation to general symbols and currency signs.
    if (options & CompareOptionsIgnoreSymbols) {
        ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED, pErr);
        ucol_setMaxVariable(collator, UCOL_REORDER_CODE_CURRENCY, pErr);
    }
    ucol_setAttribute(collator, UCOL_STRENGTH, static_cast<UColAttributeValue>(strength), pErr);
    // A weak strength also drops case, so the case level restores it when only accents are
    // ignored: options 0x2 compare at primary strength plus case.
    if (!ignoreCase && weak)
        ucol_setAttribute(collator, UCOL_CASE_LEVEL, UCOL_ON, pErr);
    // One check covers all the setters, since ICU functions return at once when handed a failed
    // status.
    if (U_FAILURE(*pErr)) {
        ucol_close(collator);
        return nullptr;
    }
    return collator;
}

const UCollator* GetCollatorFromSortHandle(SortHandle* pSortHandle, int32_t options, UErrorCode* pErr)
{
    if (U_FAILURE(*pErr))
        return nullptr;
    // The mask keeps the index within 0 to 31: options 0x11 select slot 17. Higher bits do not
    // affect the slot, so 0x20 alone lands on the base collator.
    int32_t slot = options == 0 ? 0 : (options & CompareOptionsMask);
    std::atomic_ref<UCollator*> published(pSortHandle->collatorsPerOption[slot]);
    // The acquire load pairs with the release in the exchange below, so a thread that sees the
    // pointer also sees the finished collator behind it.
    UCollator* existing = published.load(std::memory_order_acquire);
    if (existing != nullptr)
        return existing;
    UCollator* collator = CloneCollatorWithOptions(pSortHandle->collatorsPerOption[0], options, pErr);
    if (collator == nullptr)
        return nullptr;
    // A failed exchange puts the winner's pointer in existing. The strong form matters: a spurious
    // failure would leave existing null and return that with no error set.
    if (!published.compare_exchange_strong(existing, collator, std::memory_order_acq_rel)) {
        ucol_close(collator);
        return existing;
    }
    return collator;
}

// Zeroed memory is what the other functions rely on: a null slot means not built yet, and a zero
// list head means an empty pool. ICU warnings, such as falling back to a default locale's rules,
// count as success. On failure the out pointer is null.
GlobalizationResultCode GlobalizationNative_GetSortHandle(const char* lpLocaleName, SortHandle** ppSortHandle)
{
    *ppSortHandle = static_cast<SortHandle*>(calloc(1, sizeof(SortHandle)));
    if (*ppSortHandle == nullptr)
        return GlobalizationResultCode_OutOfMemory;
    UErrorCode err = U_ZERO_ERROR;
    (*ppSortHandle)->collatorsPerOption[0] = ucol_open(lpLocaleName, &err);
    if (U_FAILURE(err)) {
        if ((*ppSortHandle)->collatorsPerOption[0] != nullptr)
            ucol_close((*ppSortHandle)->collatorsPerOption[0]);
        free(*ppSortHandle);
        *ppSortHandle = nullptr;
    }
    return GetResultCode(err);
}

void CloseSearchIterator(void* searchIterator)
{
    UStringSearch* search = static_cast<UStringSearch*>(searchIterator);
    // Fetched before the search object is closed, because usearch_close does not close a break
    // iterator supplied by the caller and the pointer could not be read afterwards.
    UBreakIterator* breakIterator = const_cast<UBreakIterator*>(usearch_getBreakIterator(search));
    usearch_close(search);
    if (breakIterator != nullptr)
        ubrk_close(breakIterator);
}

static bool HoldsSearchObject(intptr_t value)
{
    return value != 0 && value != -1;
}

static void CloseSearchIteratorList(SearchIteratorNode* head)
{
    if (HoldsSearchObject(head->value))
        CloseSearchIterator(reinterpret_cast<void*>(head->value));
    // A zero head ends the work without looking at next, so a pool must fill its head before it
    // links further nodes.
    if (head->value == 0)
        return;
    head->value = 0;
    // The head lives inside the SortHandle and is only reset, while the nodes after it are
    // separate heap blocks. next is read before each node is freed.
    SearchIteratorNode* node = head->next;
    head->next = nullptr;
    while (node != nullptr) {
        SearchIteratorNode* next = node->next;
        if (HoldsSearchObject(node->value))
            CloseSearchIterator(reinterpret_cast<void*>(node->value));
        free(node);
        node = next;
    }
}

void GlobalizationNative_CloseSortHandle(SortHandle* pSortHandle)
{
    if (pSortHandle == nullptr)
        return;
    for (int32_t slot = 0; slot < CompareOptionsSlotCount; slot++) {
        // Slot and pool go together: where no collator was built, the pool is not visited.
        if (pSortHandle->collatorsPerOption[slot] == nullptr)
            continue;
        // The search objects go first because they refer to the slot's collator without owning it.
        CloseSearchIteratorList(&pSortHandle->searchIteratorList[slot]);
        ucol_close(pSortHandle->collatorsPerOption[slot]);
        pSortHandle->collatorsPerOption[slot] = nullptr;
    }
    free(pSortHandle);
}

int32_t GlobalizationNative_GetSortVersion(SortHandle* pSortHandle)
{
    UVersionInfo version;
    memset(version, 0xFF, sizeof version);
    ucol_getVersion(pSortHandle->collatorsPerOption[0], version);
    // Version bytes 1, 2, 3, 4 give 0x04030201. The casts come before the shifts so that a top
    // byte of 0x80 or more does not overflow a signed int.
    uint32_t packed = static_cast<uint32_t>(version[0]) | static_cast<uint32_t>(version[1]) << 8 |
                      static_cast<uint32_t>(version[2]) << 16 | static_cast<uint32_t>(version[3]) << 24;
    return static_cast<int32_t>(packed);
}

// Gives a null text a real address to pass to ICU; both texts of a comparison may share it.
static const UChar s_emptyText[1] = {0};

// A null text of any length reads as the empty text.
static void UseEmptyTextIfNull(const UChar** text, int32_t* length)
{
    if (*text == nullptr) {
        *text = s_emptyText;
        *length = 0;
    }
}

// Returns ICU's -1, 0 or 1. Zero is also the answer when no collator could be obtained, so it does
// not by itself prove equality.
int32_t GlobalizationNative_CompareString(SortHandle* pSortHandle, const UChar* lpStr1, int32_t cwStr1Length,
                                          const UChar* lpStr2, int32_t cwStr2Length, int32_t options)
{
    // A negative length would make ICU read up to a NUL; managed code never passes one.
    if (cwStr1Length < 0 || cwStr2Length < 0)
        return 0;
    UErrorCode err = U_ZERO_ERROR;
    const UCollator* collator = GetCollatorFromSortHandle(pSortHandle, options, &err);
    if (U_FAILURE(err))
        return 0;
    UseEmptyTextIfNull(&lpStr1, &cwStr1Length);
    UseEmptyTextIfNull(&lpStr2, &cwStr2Length);
    return ucol_strcoll(collator, lpStr1, cwStr1Length, lpStr2, cwStr2Length);
}

int32_t GlobalizationNative_GetSortKey(SortHandle* pSortHandle, const UChar* lpStr, int32_t cwStrLength,
                                       uint8_t* sortKey, int32_t cbSortKeyLength, int32_t options)
{
    if (cwStrLength < 0 || cbSortKeyLength < 0)
        return 0;
    UErrorCode err = U_ZERO_ERROR;
    const UCollator* collator = GetCollatorFromSortHandle(pSortHandle, options, &err);
    if (U_FAILURE(err))
        return 0;
    UseEmptyTextIfNull(&lpStr, &cwStrLength);
    // ICU returns the full size of the key, including its closing zero byte, even when that
    // exceeds the buffer. A caller can pass length 0 to measure, and must compare the result with
    // its buffer size before using the bytes.
    return ucol_getSortKey(collator, lpStr, cwStrLength, sortKey, cbSortKeyLength);
}
