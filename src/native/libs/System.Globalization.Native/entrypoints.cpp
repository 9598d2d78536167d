// The 51-row entry table of the globalisation library, in its fixed order. Rows 38 to 51 name
// the functions backed by the platform's Foundation classes (platform/foundation-globalization.h):
// their rows hold no address, and a lookup answers the installed Foundation table's entry, so
// where no stand-in installed one (only the host and vorn-objc link it) they resolve to null like
// an unknown name.
#include "native/libs/System.Globalization.Native/entrypoints.h"

#include <stdint.h>
#include <string.h>

#include "native/libs/System.Globalization.Native/calendar-data.h"
#include "native/libs/System.Globalization.Native/casing.h"
#include "native/libs/System.Globalization.Native/collation.h"
#include "native/libs/System.Globalization.Native/icu-data.h"
#include "native/libs/System.Globalization.Native/locale-data.h"
#include "native/libs/System.Globalization.Native/normalization-idna.h"
#include "native/libs/System.Globalization.Native/string-search.h"
#include "platform/foundation-globalization.h"

// Maps a function name to the address of the function linked under it. One row table holds every
// name: the direct rows carry their address from build time, while the remaining rows are
// generated from a macro list and have their address looked up at the time of the call.
// GlobalizationResolveDllImport scans the names and uses the row's position to decide which of the
// two sources answers. The position of kFirstFoundationRow and the order of the macro list are
// therefore part of the logic.
#define GLOBALIZATION_ENTRY(name) {#name, reinterpret_cast<const void*>(&name)}
// The comma belongs to the macro because FOUNDATION_ROWS puts nothing between its expansions; the
// direct rows write theirs in the table.
#define FOUNDATION_ENTRY(name) {#name, nullptr},

// The Foundation rows, in row order.
#define FOUNDATION_ROWS(R)                                        \
    R(GlobalizationNative_ChangeCaseInvariantNative)              \
    R(GlobalizationNative_ChangeCaseNative)                       \
    R(GlobalizationNative_CompareStringNative)                    \
    R(GlobalizationNative_EndsWithNative)                         \
    R(GlobalizationNative_GetCalendarInfoNative)                  \
    R(GlobalizationNative_GetLocaleInfoIntNative)                 \
    R(GlobalizationNative_GetLocaleInfoPrimaryGroupingSizeNative) \
    R(GlobalizationNative_GetLocaleInfoSecondaryGroupingSizeNative) \
    R(GlobalizationNative_GetLocaleInfoStringNative)              \
    R(GlobalizationNative_GetLocaleNameNative)                    \
    R(GlobalizationNative_GetLocalesNative)                       \
    R(GlobalizationNative_GetLocaleTimeFormatNative)              \
    R(GlobalizationNative_IndexOfNative)                          \
    R(GlobalizationNative_StartsWithNative)

// Counted from zero, so it equals the number of direct rows. Adding or removing a direct row means
// changing this and kGlobalizationEntryPointCount together.
constexpr size_t kFirstFoundationRow = 37;

// Too many rows do not compile, but too few do: the tail would be filled with null names, which
// the lookup would then pass to strcmp.
const GlobalizationEntryPoint s_globalizationNative[kGlobalizationEntryPointCount] = {
    GLOBALIZATION_ENTRY(GlobalizationNative_ChangeCase),
    GLOBALIZATION_ENTRY(GlobalizationNative_ChangeCaseInvariant),
    GLOBALIZATION_ENTRY(GlobalizationNative_ChangeCaseTurkish),
    GLOBALIZATION_ENTRY(GlobalizationNative_CloseSortHandle),
    GLOBALIZATION_ENTRY(GlobalizationNative_CompareString),
    GLOBALIZATION_ENTRY(GlobalizationNative_EndsWith),
    GLOBALIZATION_ENTRY(GlobalizationNative_EnumCalendarInfo),
    GLOBALIZATION_ENTRY(GlobalizationNative_GetCalendarInfo),
    GLOBALIZATION_ENTRY(GlobalizationNative_GetCalendars),
    GLOBALIZATION_ENTRY(GlobalizationNative_GetDefaultLocaleName),
    GLOBALIZATION_ENTRY(GlobalizationNative_GetICUVersion),
    GLOBALIZATION_ENTRY(GlobalizationNative_GetJapaneseEraStartDate),
    GLOBALIZATION_ENTRY(GlobalizationNative_GetLatestJapaneseEra),
    GLOBALIZATION_ENTRY(GlobalizationNative_GetLocaleInfoGroupingSizes),
    GLOBALIZATION_ENTRY(GlobalizationNative_GetLocaleInfoInt),
    GLOBALIZATION_ENTRY(GlobalizationNative_GetLocaleInfoString),
    GLOBALIZATION_ENTRY(GlobalizationNative_GetLocaleName),
    GLOBALIZATION_ENTRY(GlobalizationNative_GetLocales),
    GLOBALIZATION_ENTRY(GlobalizationNative_GetLocaleTimeFormat),
    GLOBALIZATION_ENTRY(GlobalizationNative_GetSortHandle),
    GLOBALIZATION_ENTRY(GlobalizationNative_GetSortKey),
    GLOBALIZATION_ENTRY(GlobalizationNative_GetSortVersion),
    GLOBALIZATION_ENTRY(GlobalizationNative_GetTimeZoneDisplayName),
    GLOBALIZATION_ENTRY(GlobalizationNative_IanaIdToWindowsId),
    GLOBALIZATION_ENTRY(GlobalizationNative_IndexOf),
    GLOBALIZATION_ENTRY(GlobalizationNative_InitICUFunctions),
    GLOBALIZATION_ENTRY(GlobalizationNative_InitOrdinalCasingPage),
    GLOBALIZATION_ENTRY(GlobalizationNative_IsNormalized),
    GLOBALIZATION_ENTRY(GlobalizationNative_IsPredefinedLocale),
    GLOBALIZATION_ENTRY(GlobalizationNative_LastIndexOf),
    GLOBALIZATION_ENTRY(GlobalizationNative_LoadICU),
    GLOBALIZATION_ENTRY(GlobalizationNative_LoadICUData),
    GLOBALIZATION_ENTRY(GlobalizationNative_NormalizeString),
    GLOBALIZATION_ENTRY(GlobalizationNative_StartsWith),
    GLOBALIZATION_ENTRY(GlobalizationNative_ToAscii),
    GLOBALIZATION_ENTRY(GlobalizationNative_ToUnicode),
    GLOBALIZATION_ENTRY(GlobalizationNative_WindowsIdToIanaId),
    FOUNDATION_ROWS(FOUNDATION_ENTRY)
};

// The installed Foundation table's entry for Foundation row `row`.
static const void* FoundationRowAddress(size_t row)
{
    // Fetched anew on each lookup rather than kept, so the answer reflects the table as it stands
    // at that moment.
    const VornFoundationGlobalizationCalls& ns = *vorn_foundation_globalization_calls();
#define FOUNDATION_ADDRESS(name) reinterpret_cast<const void*>(ns.name),
    // Expanding the same list that made the table rows keeps names and addresses in one order.
    // Each name in the list must also be a member of VornFoundationGlobalizationCalls, or this
    // does not compile.
    const void* const addresses[] = {FOUNDATION_ROWS(FOUNDATION_ADDRESS)};
#undef FOUNDATION_ADDRESS
    // Checks 14 addresses against 51 - 37. A name added to the list without raising the total
    // stops the build here.
    static_assert(sizeof addresses / sizeof addresses[0] == kGlobalizationEntryPointCount - kFirstFoundationRow);
    // Needs a row from 37 to 50: row 37 reads addresses[0] and row 50 reads addresses[13]. A
    // smaller row would wrap the unsigned subtraction and index far outside the array.
    return addresses[row - kFirstFoundationRow];
}

const void* GlobalizationResolveDllImport(const char* entrypointName)
{
    if (entrypointName == nullptr)
        return nullptr;
    for (size_t row = 0; row < kGlobalizationEntryPointCount; row++) {
        // The whole name must match, case included, so GlobalizationNative_IndexOf and
        // GlobalizationNative_IndexOfNative find different rows. The first match ends the search,
        // even when a Foundation row's address is null.
        if (strcmp(s_globalizationNative[row].name, entrypointName) == 0)
            return row < kFirstFoundationRow ? s_globalizationNative[row].method : FoundationRowAddress(row);
    }
    return nullptr;
}
