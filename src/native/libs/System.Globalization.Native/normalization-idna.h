// Unicode normalisation (NFC, NFD, NFKC, NFKD in managed numbering) and the conversion of
// internationalised domain names to and from ASCII with ICU's UTS #46 service.
#pragma once

#include <stdint.h>
#include <unicode/utypes.h>

enum NormalizationForm : int32_t {
    NormalizationFormC = 0x1,
    NormalizationFormD = 0x2,
    NormalizationFormKC = 0x5,
    NormalizationFormKD = 0x6,
};

extern "C" {

// 1 normalised, 0 not, -1 on any failure (including an unknown form).
__attribute__((visibility("hidden"))) int32_t GlobalizationNative_IsNormalized(int32_t normalizationForm,
                                                                             const UChar* lpStr, int32_t cwStrLength);

// The normalised length, the length needed when the destination is too small, 0 on failure.
int32_t GlobalizationNative_NormalizeString(int32_t normalizationForm, const UChar* lpSource, int32_t cwSourceLength,
                                            UChar* lpDestination, int32_t cwDestinationLength);

// The converted length, the length needed when the destination is too small, 0 on failure.
int32_t GlobalizationNative_ToAscii(uint32_t flags, const UChar* lpSrc, int32_t cwSrcLength, UChar* lpDst,
                                    int32_t cwDstLength);

int32_t GlobalizationNative_ToUnicode(uint32_t flags, const UChar* lpSrc, int32_t cwSrcLength, UChar* lpDst,
                                      int32_t cwDstLength);
}
