// Calendar data over Foundation: name lists joined with "||" in agreement with the ICU-backed
// enumeration, calendar identifiers, date patterns and unknown data types.
#include <gtest/gtest.h>

#include "native-text.h"
#include "platform/objc/foundation/foundation-entries.h"

namespace {

TEST(FoundationCalendarData, NameListsAgreeWithIcu)
{
    const int32_t dataTypes[] = {6, 7, 8, 9, 13};
    for (const char* locale : kAgreementLocales) {
        for (int32_t dataType : dataTypes) {
            EXPECT_EQ(Taken(GlobalizationNative_GetCalendarInfoNative(locale, 1, dataType)),
                      IcuCalendarList(locale, 1, dataType))
                << locale << " type " << dataType;
        }
    }
    EXPECT_EQ(Taken(GlobalizationNative_GetCalendarInfoNative("en-US", 1, 6)),
              "Sunday||Monday||Tuesday||Wednesday||Thursday||Friday||Saturday");
}

TEST(FoundationCalendarData, DatePatternsAgreeWithIcu)
{
    for (const char* locale : kAgreementLocales) {
        // Short dates: the short and medium styles and the pattern for "yMd", in ICU's order.
        EXPECT_EQ(Taken(GlobalizationNative_GetCalendarInfoNative(locale, 1, 3)), IcuCalendarList(locale, 1, 3))
            << locale;
        // Long dates: long then full here, full then long from ICU.
        std::string icuLong = IcuCalendarList(locale, 1, 4);
        size_t split = icuLong.find("||");
        ASSERT_NE(split, std::string::npos) << locale;
        EXPECT_EQ(Taken(GlobalizationNative_GetCalendarInfoNative(locale, 1, 4)),
                  icuLong.substr(split + 2) + "||" + icuLong.substr(0, split))
            << locale;
        std::u16string name = Utf16(locale);
        UChar monthDay[64] = {};
        ASSERT_EQ(GlobalizationNative_GetCalendarInfo(name.c_str(), 1, 2, monthDay, 64), GlobalizationResultCode_Success);
        EXPECT_EQ(Taken(GlobalizationNative_GetCalendarInfoNative(locale, 1, 2)), Utf8(monthDay)) << locale;
    }
}

TEST(FoundationCalendarData, CalendarIdentifiersAndUnknownTypes)
{
    struct Case {
        int32_t calendarId;
        const char* identifier;
    };
    const Case cases[] = {{1, "gregorian"}, {3, "japanese"}, {8, "hebrew"}, {22, "persian"}, {999, "gregorian"}};
    for (const Case& c : cases)
        EXPECT_EQ(Taken(GlobalizationNative_GetCalendarInfoNative("en-US", c.calendarId, 1)), c.identifier);
    for (int32_t dataType : {0, 15, -1, 1000})
        EXPECT_EQ(Taken(GlobalizationNative_GetCalendarInfoNative("en-US", 1, dataType)), "<null>") << dataType;
    std::string hebrewMonths = Taken(GlobalizationNative_GetCalendarInfoNative("he-IL", 8, 8));
    EXPECT_EQ(hebrewMonths, IcuCalendarList("he-IL", 8, 8));
}

} // namespace
