// Folding for the comparisons that ignore non-spacing marks or width (comparison-folding.h), on
// ICU's normalisation data. A text is folded as a list of code points, each carrying the units
// [start, end) of the source code points it came from: per source code point the width mapping
// and the canonical decomposition (marks dropped as asked), then canonical composition over the
// whole list, where a composite spans the sources of both parts and a dropped mark joins the
// point before it. Lists grow on the heap; a failure of ICU or memory leaves the text unfolded.
#import "platform/objc/foundation/comparison-folding.h"

#include <stdlib.h>
#include <string.h>

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

enum {
    kIgnoreNonSpace = 2,
    kIgnoreWidth = 16,
    kPointUnits = 32,  // room for one code point's width mapping or canonical decomposition
};

typedef struct FoldedPoint {
    UChar32 codePoint;
    int32_t start, end;
} FoldedPoint;

typedef struct FoldedPoints {
    FoldedPoint *points;
    int32_t count, capacity;
    BOOL failed;
} FoldedPoints;

typedef struct Normalizers {
    const UNormalizer2 *canonicalDecomposition;
    const UNormalizer2 *canonicalComposition;
    const UNormalizer2 *compatibilityComposition;
} Normalizers;

static BOOL LoadNormalizers(Normalizers *out)
{
    UErrorCode status = U_ZERO_ERROR;
    out->canonicalDecomposition = unorm2_getNFDInstance(&status);
    out->canonicalComposition = unorm2_getNFCInstance(&status);
    out->compatibilityComposition = unorm2_getNFKCInstance(&status);
    return U_SUCCESS(status);
}

BOOL ComparisonFoldingNeeded(int32_t options)
{
    return (options & (kIgnoreNonSpace | kIgnoreWidth)) != 0;
}

static void Append(FoldedPoints *list, UChar32 codePoint, int32_t start, int32_t end)
{
    if (list->failed)
        return;
    if (list->count == list->capacity) {
        if (list->capacity > INT32_MAX / 8) {
            list->failed = YES;
            return;
        }
        int32_t capacity = list->capacity ? 2 * list->capacity : 16;
        FoldedPoint *grown = realloc(list->points, (size_t)capacity * sizeof *grown);
        if (!grown) {
            list->failed = YES;
            return;
        }
        list->points = grown;
        list->capacity = capacity;
    }
    list->points[list->count++] = (FoldedPoint){codePoint, start, end};
}

// A dropped mark belongs to the point before it: a match ending there covers the mark too.
static void ExtendLast(FoldedPoints *list, int32_t end)
{
    if (list->count > 0 && list->points[list->count - 1].end < end)
        list->points[list->count - 1].end = end;
}

static BOOL IsWidthVariant(UChar32 codePoint)
{
    int32_t type = u_getIntPropertyValue(codePoint, UCHAR_DECOMPOSITION_TYPE);
    return type == U_DT_WIDE || type == U_DT_NARROW;
}

// The code point's units after the width mapping, when asked and it has one; its own otherwise.
static int32_t WidthFolded(const Normalizers *normalizers, UChar32 codePoint, BOOL ignoreWidth, UChar *units)
{
    if (ignoreWidth && IsWidthVariant(codePoint)) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = unorm2_getRawDecomposition(normalizers->compatibilityComposition, codePoint, units,
                                                    kPointUnits, &status);
        if (U_SUCCESS(status) && status != U_STRING_NOT_TERMINATED_WARNING && length > 0)
            return length;
    }
    int32_t length = 0;
    U16_APPEND_UNSAFE(units, length, codePoint);
    return length;
}

// Appends the folded code points of the source code point at units [start, end).
static void FoldCodePoint(const Normalizers *normalizers, UChar32 codePoint, int32_t start, int32_t end,
                          int32_t options, FoldedPoints *list)
{
    UChar mapped[kPointUnits], decomposed[kPointUnits];
    int32_t mappedLength = WidthFolded(normalizers, codePoint, (options & kIgnoreWidth) != 0, mapped);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = unorm2_normalize(normalizers->canonicalDecomposition, mapped, mappedLength, decomposed,
                                      kPointUnits, &status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING) {
        memcpy(decomposed, mapped, (size_t)mappedLength * sizeof *mapped);
        length = mappedLength;
    }
    for (int32_t i = 0; i < length;) {
        UChar32 part;
        U16_NEXT(decomposed, i, length, part);
        if ((options & kIgnoreNonSpace) && u_charType(part) == U_NON_SPACING_MARK)
            ExtendLast(list, end);
        else
            Append(list, part, start, end);
    }
}

// Canonical composition in place: a code point joins the last starter when nothing between
// them blocks it (a starter, or a mark of the same or a higher combining class).
static void Compose(const Normalizers *normalizers, FoldedPoints *list)
{
    int32_t kept = 0, starter = -1, highestBetween = -1;
    for (int32_t i = 0; i < list->count; i++) {
        FoldedPoint point = list->points[i];
        int32_t combiningClass = u_getCombiningClass(point.codePoint);
        BOOL blocked = highestBetween >= 0 && (combiningClass == 0 || highestBetween >= combiningClass);
        if (starter >= 0 && !blocked) {
            FoldedPoint *base = &list->points[starter];
            UChar32 composite = unorm2_composePair(normalizers->canonicalComposition, base->codePoint, point.codePoint);
            if (composite >= 0) {
                base->codePoint = composite;
                base->start = point.start < base->start ? point.start : base->start;
                base->end = point.end > base->end ? point.end : base->end;
                continue;
            }
        }
        list->points[kept++] = point;
        if (combiningClass == 0) {
            starter = kept - 1;
            highestBetween = -1;
        } else if (combiningClass > highestBetween) {
            highestBetween = combiningClass;
        }
    }
    list->count = kept;
}

// The text's units folded into a code point list; NO when folding failed.
static BOOL FoldUnits(const unichar *units, int32_t length, int32_t options, FoldedPoints *list)
{
    Normalizers normalizers;
    if (!LoadNormalizers(&normalizers))
        return NO;
    for (int32_t i = 0; i < length;) {
        int32_t start = i;
        UChar32 codePoint;
        U16_NEXT(units, i, length, codePoint);
        FoldCodePoint(&normalizers, codePoint, start, i, options, list);
    }
    Compose(&normalizers, list);
    return !list->failed;
}

// A folded text: its units and, per unit, the point it belongs to.
typedef struct FoldedText {
    NSString *text;
    FoldedPoints list;
    int32_t *pointOfUnit;
} FoldedText;

static void ReleaseFoldedText(FoldedText *folded)
{
    free(folded->list.points);
    free(folded->pointOfUnit);
}

// Folds text; NO (with nothing to release) when it cannot be folded.
static BOOL Fold(NSString *text, int32_t options, FoldedText *out)
{
    memset(out, 0, sizeof *out);
    NSUInteger sourceLength = [text length];
    if (sourceLength > INT32_MAX / 2)
        return NO;
    unichar *units = malloc((sourceLength ? sourceLength : 1) * sizeof *units);
    if (!units)
        return NO;
    [text getCharacters:units range:NSMakeRange(0, sourceLength)];
    BOOL folded = FoldUnits(units, (int32_t)sourceLength, options, &out->list);
    free(units);
    int32_t count = out->list.count;
    unichar *foldedUnits = folded ? malloc((size_t)(2 * count + 1) * sizeof *foldedUnits) : NULL;
    out->pointOfUnit = folded ? malloc((size_t)(2 * count + 1) * sizeof *out->pointOfUnit) : NULL;
    if (!foldedUnits || !out->pointOfUnit) {
        free(foldedUnits);
        ReleaseFoldedText(out);
        memset(out, 0, sizeof *out);
        return NO;
    }
    int32_t length = 0;
    for (int32_t p = 0; p < count; p++) {
        int32_t first = length;
        U16_APPEND_UNSAFE(foldedUnits, length, out->list.points[p].codePoint);
        for (int32_t u = first; u < length; u++)
            out->pointOfUnit[u] = p;
    }
    out->text = [NSString stringWithCharacters:foldedUnits length:(NSUInteger)length];
    free(foldedUnits);
    return YES;
}

NSString *ComparisonFolded(NSString *text, int32_t options)
{
    if (!ComparisonFoldingNeeded(options))
        return text;
    FoldedText folded;
    if (!Fold(text, options, &folded))
        return text;
    NSString *result = folded.text;
    ReleaseFoldedText(&folded);
    return result;
}

static NSRange SourceRangeOf(const FoldedText *folded, NSRange found)
{
    const FoldedPoint *first = &folded->list.points[folded->pointOfUnit[found.location]];
    const FoldedPoint *last = &folded->list.points[folded->pointOfUnit[found.location + found.length - 1]];
    int32_t start = first->start < last->start ? first->start : last->start;
    int32_t end = first->end > last->end ? first->end : last->end;
    return NSMakeRange((NSUInteger)start, (NSUInteger)(end - start));
}

NSRange ComparisonRangeOf(NSString *source, NSString *target, NSStringCompareOptions compareOptions,
                          NSLocale *locale, int32_t options)
{
    if (!ComparisonFoldingNeeded(options))
        return [source rangeOfString:target options:compareOptions range:NSMakeRange(0, [source length]) locale:locale];
    NSString *foldedTarget = ComparisonFolded(target, options);
    FoldedText foldedSource;
    if ([foldedTarget length] == 0 || !Fold(source, options, &foldedSource))
        return NSMakeRange(NSNotFound, 0);
    NSRange found = [foldedSource.text rangeOfString:foldedTarget
                                             options:compareOptions
                                               range:NSMakeRange(0, [foldedSource.text length])
                                              locale:locale];
    NSRange inSource = found.location == NSNotFound || found.length == 0 ? NSMakeRange(NSNotFound, 0)
                                                                         : SourceRangeOf(&foldedSource, found);
    ReleaseFoldedText(&foldedSource);
    return inSource;
}
