// Calendar data answered by NSCalendar and NSDateFormatter: calendar names, date patterns and
// the lists of day, month and era names, each list joined with "||". This platform's styled date
// formatters answer nil for their dateFormat, so the pattern of a date style comes from ICU for
// the locale with the calendar as its keyword. Every function pushes an autorelease pool and
// pops it before returning; answers are malloc'd UTF-8 copies the caller frees, null for none.
#define _GNU_SOURCE
#import "platform/objc/foundation/globalization-foundation.h"

#include <stdlib.h>
#include <string.h>

#include "platform/objc/foundation/foundation-entries.h"

enum {
    kCalendarNativeName = 1,
    kCalendarMonthDay = 2,
    kCalendarShortDates = 3,
    kCalendarLongDates = 4,
    kCalendarYearMonths = 5,
    kCalendarDayNames = 6,
    kCalendarAbbrevDayNames = 7,
    kCalendarMonthNames = 8,
    kCalendarAbbrevMonthNames = 9,
    kCalendarSuperShortDayNames = 10,
    kCalendarMonthGenitiveNames = 11,
    kCalendarAbbrevMonthGenitiveNames = 12,
    kCalendarEraNames = 13,
    kCalendarAbbrevEraNames = 14,
};

// The Foundation calendar identifier of a managed calendar identifier (Gregorian when unknown).
static NSString *CalendarIdentifierOf(int32_t calendarId)
{
    switch (calendarId) {
    case 3: return NSCalendarIdentifierJapanese;
    case 4: return NSCalendarIdentifierRepublicOfChina;
    case 6: return NSCalendarIdentifierIslamic;
    case 7: return NSCalendarIdentifierBuddhist;
    case 8: return NSCalendarIdentifierHebrew;
    case 22: return NSCalendarIdentifierPersian;
    case 23: return NSCalendarIdentifierIslamicUmmAlQura;
    default: return NSCalendarIdentifierGregorian;
    }
}

// The ICU identifier of the locale with the calendar as its "calendar" keyword.
static BOOL IcuNameWithCalendar(const NativeLocale *locale, NSCalendar *calendar, char name[ULOC_FULLNAME_CAPACITY])
{
    memcpy(name, locale->icuName, ULOC_FULLNAME_CAPACITY);
    UErrorCode status = U_ZERO_ERROR;
    uloc_setKeywordValue("calendar", [[calendar calendarIdentifier] UTF8String], name, ULOC_FULLNAME_CAPACITY, &status);
    return U_SUCCESS(status) && status != U_STRING_NOT_TERMINATED_WARNING;
}

// The dateFormat of a formatter with a date style, or ICU's pattern for it where that is nil.
static NSString *DateStyleFormat(NSDateFormatter *formatter, NSDateFormatterStyle style, UDateFormatStyle icuStyle,
                                 const char *icuName)
{
    [formatter setDateStyle:style];
    [formatter setTimeStyle:NSDateFormatterNoStyle];
    NSString *format = [formatter dateFormat];
    return format ? format : NativeIcuDatePattern(icuName, UDAT_NONE, icuStyle);
}

// Collects the non-nil formats into a list.
static NSArray *FormatList(NSString *first, NSString *second, NSString *third)
{
    NSMutableArray *list = [NSMutableArray array];
    if (first)
        [list addObject:first];
    if (second)
        [list addObject:second];
    if (third)
        [list addObject:third];
    return list;
}

static NSArray *DatePatternList(NSDateFormatter *formatter, const NativeLocale *locale, NSCalendar *calendar,
                                int32_t dataType)
{
    char icuName[ULOC_FULLNAME_CAPACITY];
    if (!IcuNameWithCalendar(locale, calendar, icuName))
        memcpy(icuName, locale->icuName, ULOC_FULLNAME_CAPACITY);
    if (dataType == kCalendarShortDates) {
        return FormatList(DateStyleFormat(formatter, NSDateFormatterShortStyle, UDAT_SHORT, icuName),
                          DateStyleFormat(formatter, NSDateFormatterMediumStyle, UDAT_MEDIUM, icuName),
                          [NSDateFormatter dateFormatFromTemplate:@"yMd" options:0 locale:locale->locale]);
    }
    return FormatList(DateStyleFormat(formatter, NSDateFormatterLongStyle, UDAT_LONG, icuName),
                      DateStyleFormat(formatter, NSDateFormatterFullStyle, UDAT_FULL, icuName), nil);
}

static NSArray *CalendarList(const NativeLocale *locale, NSCalendar *calendar, int32_t dataType)
{
    NSDateFormatter *formatter = [[[NSDateFormatter alloc] init] autorelease];
    [formatter setLocale:locale->locale];
    [formatter setCalendar:calendar];
    switch (dataType) {
    case kCalendarShortDates:
    case kCalendarLongDates: return DatePatternList(formatter, locale, calendar, dataType);
    case kCalendarDayNames: return [formatter standaloneWeekdaySymbols];
    case kCalendarAbbrevDayNames: return [formatter shortStandaloneWeekdaySymbols];
    case kCalendarMonthNames: return [formatter standaloneMonthSymbols];
    case kCalendarAbbrevMonthNames: return [formatter shortStandaloneMonthSymbols];
    case kCalendarSuperShortDayNames: return [formatter veryShortStandaloneWeekdaySymbols];
    case kCalendarMonthGenitiveNames: return [formatter monthSymbols];
    case kCalendarAbbrevMonthGenitiveNames: return [formatter shortMonthSymbols];
    case kCalendarEraNames:
    case kCalendarAbbrevEraNames: return [formatter eraSymbols];
    default: return nil;
    }
}

static NSString *JoinedList(NSArray *list)
{
    if (!list)
        return nil;
    NSMutableArray *descriptions = [NSMutableArray arrayWithCapacity:[list count]];
    for (id entry in list)
        [descriptions addObject:[entry description]];
    return [descriptions componentsJoinedByString:@"||"];
}

static NSString *CalendarInfo(const char *localeName, int32_t calendarId, int32_t dataType)
{
    NativeLocale locale;
    if (!NativeLocaleFromName(localeName, &locale))
        return nil;
    if (dataType == kCalendarMonthDay)
        return [NSDateFormatter dateFormatFromTemplate:@"MMMMd" options:0 locale:locale.locale];
    if (dataType == kCalendarYearMonths)
        return [NSDateFormatter dateFormatFromTemplate:@"MMMM yyyy" options:0 locale:locale.locale];
    NSCalendar *calendar =
        [[[NSCalendar alloc] initWithCalendarIdentifier:CalendarIdentifierOf(calendarId)] autorelease];
    if (!calendar)
        return nil;
    if (dataType == kCalendarNativeName)
        return [calendar calendarIdentifier];
    return JoinedList(CalendarList(&locale, calendar, dataType));
}

char *GlobalizationNative_GetCalendarInfoNative(const char *localeName, int32_t calendarId, int32_t dataType)
{
    NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
    char *answer = NULL;
    @try {
        NSString *info = CalendarInfo(localeName, calendarId, dataType);
        answer = info ? NativeHeapCopy(info) : NULL;
    } @catch (id raised) {
        answer = NULL;
    }
    [pool drain];
    return answer;
}
