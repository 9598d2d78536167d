// Case mapping by code point with ICU's simple mappings. The walk reads only cwSrcLength units
// and writes only below cwDstLength, so a destination shorter than the source is never
// overrun: a character that does not fit is dropped.
#include "native/libs/System.Globalization.Native/casing.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

using CaseRule = UChar32 (*)(UChar32 codePoint, bool toUpper);

static UChar32 NeutralCase(UChar32 codePoint, bool toUpper)
{
    return toUpper ? u_toupper(codePoint) : u_tolower(codePoint);
}

// Invariant casing keeps the Turkic dotted and dotless i out of the plain i/I pair.
static UChar32 InvariantCase(UChar32 codePoint, bool toUpper)
{
    if (toUpper && codePoint == 0x0131)
        return codePoint;
    if (!toUpper && codePoint == 0x0130)
        return codePoint;
    return NeutralCase(codePoint, toUpper);
}

static UChar32 TurkishCase(UChar32 codePoint, bool toUpper)
{
    if (toUpper && codePoint == 'i')
        return 0x0130;
    if (!toUpper && codePoint == 'I')
        return 0x0131;
    return NeutralCase(codePoint, toUpper);
}

static void ChangeCaseWith(CaseRule rule, const UChar* lpSrc, int32_t cwSrcLength, UChar* lpDst, int32_t cwDstLength,
                           bool toUpper)
{
    int32_t srcIdx = 0, dstIdx = 0;
    while (srcIdx < cwSrcLength && dstIdx < cwDstLength) {
        UChar32 codePoint = lpSrc[srcIdx++];
        if (U16_IS_LEAD(codePoint) && srcIdx < cwSrcLength && U16_IS_TRAIL(lpSrc[srcIdx]))
            codePoint = U16_GET_SUPPLEMENTARY(codePoint, lpSrc[srcIdx++]);
        UChar32 mapped = rule(codePoint, toUpper);
        if (mapped <= 0xFFFF) {
            lpDst[dstIdx++] = static_cast<UChar>(mapped);
        } else if (dstIdx + 1 < cwDstLength) {
            lpDst[dstIdx++] = U16_LEAD(mapped);
            lpDst[dstIdx++] = U16_TRAIL(mapped);
        }
    }
}

void GlobalizationNative_ChangeCase(const UChar* lpSrc, int32_t cwSrcLength, UChar* lpDst, int32_t cwDstLength,
                                    int32_t bToUpper)
{
    ChangeCaseWith(NeutralCase, lpSrc, cwSrcLength, lpDst, cwDstLength, bToUpper != 0);
}

void GlobalizationNative_ChangeCaseInvariant(const UChar* lpSrc, int32_t cwSrcLength, UChar* lpDst,
                                             int32_t cwDstLength, int32_t bToUpper)
{
    ChangeCaseWith(InvariantCase, lpSrc, cwSrcLength, lpDst, cwDstLength, bToUpper != 0);
}

void GlobalizationNative_ChangeCaseTurkish(const UChar* lpSrc, int32_t cwSrcLength, UChar* lpDst,
                                           int32_t cwDstLength, int32_t bToUpper)
{
    ChangeCaseWith(TurkishCase, lpSrc, cwSrcLength, lpDst, cwDstLength, bToUpper != 0);
}

void GlobalizationNative_InitOrdinalCasingPage(int32_t pageNumber, UChar* pTarget)
{
    UChar32 first = static_cast<UChar32>(static_cast<uint32_t>(pageNumber) * 256u);
    for (int32_t i = 0; i < 256; i++)
        pTarget[i] = static_cast<UChar>(u_toupper(first + i));
    // The dotless i and the long s keep their own value instead of folding into 'I' and 'S'.
    if (pageNumber == 1) {
        pTarget[0x31] = 0x0131;
        pTarget[0x7F] = 0x017F;
    }
}
