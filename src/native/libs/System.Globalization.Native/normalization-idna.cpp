// Normalisation and IDNA on ICU. Stateless: normalisers are ICU's shared instances and each
// IDNA conversion opens and closes its own converter. Lengths from managed code are checked
// first, since ICU reads a negative length as "up to the NUL".
#include "native/libs/System.Globalization.Native/normalization-idna.h"

#include <unicode/uidna.h>
#include <unicode/unorm2.h>

// For a known form, ICU's getter does nothing when the status already holds a failure, so an error
// set by the caller survives. An unknown form sets one itself. The instance belongs to ICU and
// must not be closed.
static const UNormalizer2* GetNormalizerForForm(int32_t normalizationForm, UErrorCode* pErrorCode)
{
    switch (normalizationForm) {
    case NormalizationFormC:
        return unorm2_getNFCInstance(pErrorCode);
    case NormalizationFormD:
        return unorm2_getNFDInstance(pErrorCode);
    case NormalizationFormKC:
        return unorm2_getNFKCInstance(pErrorCode);
    case NormalizationFormKD:
        return unorm2_getNFKDInstance(pErrorCode);
    default:
        *pErrorCode = U_ILLEGAL_ARGUMENT_ERROR;
        return nullptr;
    }
}

// A null buffer passes only with length 0, which lets a caller send no destination and capacity 0
// to learn the length needed. Negative lengths fail with any pointer.
static bool IsValidBuffer(const void* buffer, int32_t length)
{
    return length >= 0 && (buffer != nullptr || length == 0);
}

int32_t GlobalizationNative_IsNormalized(int32_t normalizationForm, const UChar* lpStr, int32_t cwStrLength)
{
    // The buffer check seeds the status, so one test after the normaliser lookup covers bad
    // buffers, an unknown form and a normaliser that ICU could not load.
    UErrorCode err = IsValidBuffer(lpStr, cwStrLength) ? U_ZERO_ERROR : U_ILLEGAL_ARGUMENT_ERROR;
    const UNormalizer2* normalizer = GetNormalizerForForm(normalizationForm, &err);
    if (U_FAILURE(err))
        return -1;
    UBool isNormalized = unorm2_isNormalized(normalizer, lpStr, cwStrLength, &err);
    return U_SUCCESS(err) ? (isNormalized ? 1 : 0) : -1;
}

int32_t GlobalizationNative_NormalizeString(int32_t normalizationForm, const UChar* lpSource, int32_t cwSourceLength,
                                            UChar* lpDestination, int32_t cwDestinationLength)
{
    UErrorCode err = IsValidBuffer(lpSource, cwSourceLength) && IsValidBuffer(lpDestination, cwDestinationLength)
        ? U_ZERO_ERROR : U_ILLEGAL_ARGUMENT_ERROR;
    const UNormalizer2* normalizer = GetNormalizerForForm(normalizationForm, &err);
    if (U_FAILURE(err))
        return 0;
    int32_t length = unorm2_normalize(normalizer, lpSource, cwSourceLength, lpDestination, cwDestinationLength, &err);
    // On overflow ICU still returns the full length: text that needs 12 units and gets a buffer of
    // 10 gives 12, and the caller can try again with more room.
    return (U_SUCCESS(err) || err == U_BUFFER_OVERFLOW_ERROR) ? length : 0;
}

static_assert(sizeof(UIDNAInfo) == 16, "the information record is 16 bytes");

constexpr uint32_t kManagedIdnaFlags = UIDNA_ALLOW_UNASSIGNED | UIDNA_USE_STD3_RULES;
static_assert(UIDNA_ALLOW_UNASSIGNED == 1 && UIDNA_USE_STD3_RULES == 2, "managed IDNA bits pass unchanged");

static int32_t ConvertDomainName(uint32_t icuOptions, bool toAscii, const UChar* lpSrc, int32_t cwSrcLength,
                                 UChar* lpDst, int32_t cwDstLength)
{
    if (!IsValidBuffer(lpSrc, cwSrcLength) || !IsValidBuffer(lpDst, cwDstLength))
        return 0;
    UErrorCode err = U_ZERO_ERROR;
    UIDNA* idna = uidna_openUTS46(icuOptions, &err);
    if (U_FAILURE(err))
        return 0;
    // The initialiser fills in the record's size field, which ICU checks before it uses the
    // record.
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    int32_t length = toAscii ? uidna_nameToASCII(idna, lpSrc, cwSrcLength, lpDst, cwDstLength, &info, &err)
                             : uidna_nameToUnicode(idna, lpSrc, cwSrcLength, lpDst, cwDstLength, &info, &err);
    uidna_close(idna);
    // Faults in the name itself are reported in info.errors while err stays successful, so both
    // must be looked at before a length is returned.
    uint32_t errors = info.errors;
    // Hyphens in the third and fourth positions of a label are accepted on the way to ASCII.
    if (toAscii)
        errors &= ~static_cast<uint32_t>(UIDNA_ERROR_HYPHEN_3_4);
    bool converted = U_SUCCESS(err) || err == U_BUFFER_OVERFLOW_ERROR;
    return (converted && errors == 0) ? length : 0;
}

int32_t GlobalizationNative_ToAscii(uint32_t flags, const UChar* lpSrc, int32_t cwSrcLength, UChar* lpDst,
                                    int32_t cwDstLength)
{
    // The mask drops flag bits other than the two managed ones; the joiner check and
    // nontransitional processing are added on every call. Nontransitional processing keeps
    // characters such as U+00DF instead of mapping them to "ss".
    uint32_t options = (flags & kManagedIdnaFlags) | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII;
    return ConvertDomainName(options, true, lpSrc, cwSrcLength, lpDst, cwDstLength);
}

int32_t GlobalizationNative_ToUnicode(uint32_t flags, const UChar* lpSrc, int32_t cwSrcLength, UChar* lpDst,
                                      int32_t cwDstLength)
{
    uint32_t options = (flags & kManagedIdnaFlags) | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_UNICODE;
    return ConvertDomainName(options, false, lpSrc, cwSrcLength, lpDst, cwDstLength);
}
