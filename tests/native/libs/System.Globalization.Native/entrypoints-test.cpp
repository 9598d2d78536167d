// The entry table: exact-name resolution, the fixed row order, and the platform-backed rows
// that resolve to the installed Foundation table's entries (null while it has none).
#include <gtest/gtest.h>
#include <string.h>

#include "native/libs/System.Globalization.Native/calendar-data.h"
#include "native/libs/System.Globalization.Native/casing.h"
#include "native/libs/System.Globalization.Native/collation.h"
#include "native/libs/System.Globalization.Native/entrypoints.h"
#include "native/libs/System.Globalization.Native/icu-data.h"
#include "native/libs/System.Globalization.Native/locale-data.h"
#include "native/libs/System.Globalization.Native/normalization-idna.h"
#include "native/libs/System.Globalization.Native/string-search.h"
#include "platform/foundation-globalization.h"

namespace {

// Pins down how GlobalizationResolveDllImport maps a name to a function address through the
// s_globalizationNative table. Rows 0 to 36 carry their own method pointer, while rows 37 to 50
// are answered from the Foundation table installed in the process, so their result changes with
// that table. The tests share this installed table: the one that swaps it puts the old one back,
// and the one that expects null for rows 37 to 50 depends on that.
TEST(GlobalizationEntryTable, ResolvesEachIcuBackedNameToItsFunction)
{
    struct Row {
        const char* name;
        const void* function;
    };
    // Each name is paired by hand with the function it must reach, so a row that joins a name to
    // the wrong pointer fails here. The table loop in the next test compares rows only with
    // themselves and would not notice.
    const Row rows[] = {
        {"GlobalizationNative_ChangeCase", reinterpret_cast<const void*>(&GlobalizationNative_ChangeCase)},
        {"GlobalizationNative_CompareString", reinterpret_cast<const void*>(&GlobalizationNative_CompareString)},
        {"GlobalizationNative_GetICUVersion", reinterpret_cast<const void*>(&GlobalizationNative_GetICUVersion)},
        {"GlobalizationNative_GetSortVersion", reinterpret_cast<const void*>(&GlobalizationNative_GetSortVersion)},
        {"GlobalizationNative_IsNormalized", reinterpret_cast<const void*>(&GlobalizationNative_IsNormalized)},
        {"GlobalizationNative_LoadICU", reinterpret_cast<const void*>(&GlobalizationNative_LoadICU)},
        {"GlobalizationNative_LoadICUData", reinterpret_cast<const void*>(&GlobalizationNative_LoadICUData)},
        {"GlobalizationNative_IndexOf", reinterpret_cast<const void*>(&GlobalizationNative_IndexOf)},
        {"GlobalizationNative_WindowsIdToIanaId", reinterpret_cast<const void*>(&GlobalizationNative_WindowsIdToIanaId)},
        {"GlobalizationNative_GetLocaleInfoString",
         reinterpret_cast<const void*>(&GlobalizationNative_GetLocaleInfoString)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(GlobalizationResolveDllImport(row.name), row.function) << row.name;
}

TEST(GlobalizationEntryTable, KeepsTheFixedOrderAndEveryIcuRowIsFilled)
{
    // A wrong count ends the test here, because the fixed indexes below would read past the end of
    // a shorter table.
    ASSERT_EQ(kGlobalizationEntryPointCount, 51u);
    EXPECT_STREQ(s_globalizationNative[0].name, "GlobalizationNative_ChangeCase");
    EXPECT_STREQ(s_globalizationNative[25].name, "GlobalizationNative_InitICUFunctions");
    // Rows 36 and 37 mark the border between the two kinds of row. If it moves, the bound 37 in
    // the loop below and the start index of the next test must move with it.
    EXPECT_STREQ(s_globalizationNative[36].name, "GlobalizationNative_WindowsIdToIanaId");
    EXPECT_STREQ(s_globalizationNative[37].name, "GlobalizationNative_ChangeCaseInvariantNative");
    EXPECT_STREQ(s_globalizationNative[50].name, "GlobalizationNative_StartsWithNative");
    for (size_t i = 0; i < 37; i++) {
        EXPECT_NE(s_globalizationNative[i].method, nullptr) << s_globalizationNative[i].name;
        EXPECT_EQ(GlobalizationResolveDllImport(s_globalizationNative[i].name), s_globalizationNative[i].method);
    }
    // Compares each pair of rows once, 51 * 50 / 2 = 1275 comparisons. A repeated name would leave
    // one of its rows out of reach, since a lookup returns a single address.
    for (size_t i = 0; i < 51; i++) {
        for (size_t j = i + 1; j < 51; j++)
            EXPECT_STRNE(s_globalizationNative[i].name, s_globalizationNative[j].name);
    }
}

TEST(GlobalizationEntryTable, PlatformBackedRowsResolveToNullUntilLinked)
{
    // Holds only while the installed table leaves these 14 entries null.
    for (size_t i = 37; i < 51; i++)
        EXPECT_EQ(GlobalizationResolveDllImport(s_globalizationNative[i].name), nullptr) << s_globalizationNative[i].name;
}

// A Foundation row answers the installed table's entry of that name, and null again once the
// table no longer has it.
int32_t StandInLocales(uint16_t*, int32_t) { return -1; }
char* StandInLocaleName(const char*) { return nullptr; }

TEST(GlobalizationEntryTable, PlatformBackedRowsResolveToTheInstalledEntries)
{
    const VornFoundationGlobalizationCalls* saved = vorn_foundation_globalization_calls();
    // Working on a copy keeps the remaining entries as they were, which is why StartsWithNative
    // still resolves to null below.
    VornFoundationGlobalizationCalls calls = *saved;
    calls.GlobalizationNative_GetLocalesNative = StandInLocales;
    calls.GlobalizationNative_GetLocaleNameNative = StandInLocaleName;
    vorn_foundation_install_globalization_calls(&calls);
    const void* locales = GlobalizationResolveDllImport("GlobalizationNative_GetLocalesNative");
    const void* name = GlobalizationResolveDllImport("GlobalizationNative_GetLocaleNameNative");
    const void* other = GlobalizationResolveDllImport("GlobalizationNative_StartsWithNative");
    // The old table goes back before the comparisons: calls is a local that must not stay
    // installed after the test returns, and the last check needs the old table in place.
    vorn_foundation_install_globalization_calls(saved);
    EXPECT_EQ(locales, reinterpret_cast<const void*>(&StandInLocales));
    EXPECT_EQ(name, reinterpret_cast<const void*>(&StandInLocaleName));
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(GlobalizationResolveDllImport("GlobalizationNative_GetLocalesNative"), nullptr);
}

TEST(GlobalizationEntryTable, OnlyExactNamesResolve)
{
    // Near misses: one letter short, one letter long, changed case, a missing prefix, the prefix
    // alone and another library's name.
    const char* misses[] = {
        "GlobalizationNative_ChangeCas", "GlobalizationNative_ChangeCaseX", "globalizationnative_changecase",
        "GLOBALIZATIONNATIVE_CHANGECASE", "", "ChangeCase", "GlobalizationNative_", "SystemNative_Read",
    };
    for (const char* name : misses)
        EXPECT_EQ(GlobalizationResolveDllImport(name), nullptr) << name;
    EXPECT_EQ(GlobalizationResolveDllImport(nullptr), nullptr);
}

} // namespace
