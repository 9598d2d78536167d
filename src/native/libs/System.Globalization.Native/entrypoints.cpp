// The 51-row entry table of the globalisation library, in its fixed order. Rows 38 to 51 name
// the functions backed by the platform's Foundation classes (platform/foundation-globalization.h);
// they are weak references, defined only where the Foundation stand-in is linked (the host and
// vorn-objc), so elsewhere their rows resolve to null like an unknown name.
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

#define GLOBALIZATION_ENTRY(name) {#name, reinterpret_cast<const void*>(&name)}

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
    GLOBALIZATION_ENTRY(GlobalizationNative_ChangeCaseInvariantNative),
    GLOBALIZATION_ENTRY(GlobalizationNative_ChangeCaseNative),
    GLOBALIZATION_ENTRY(GlobalizationNative_CompareStringNative),
    GLOBALIZATION_ENTRY(GlobalizationNative_EndsWithNative),
    GLOBALIZATION_ENTRY(GlobalizationNative_GetCalendarInfoNative),
    GLOBALIZATION_ENTRY(GlobalizationNative_GetLocaleInfoIntNative),
    GLOBALIZATION_ENTRY(GlobalizationNative_GetLocaleInfoPrimaryGroupingSizeNative),
    GLOBALIZATION_ENTRY(GlobalizationNative_GetLocaleInfoSecondaryGroupingSizeNative),
    GLOBALIZATION_ENTRY(GlobalizationNative_GetLocaleInfoStringNative),
    GLOBALIZATION_ENTRY(GlobalizationNative_GetLocaleNameNative),
    GLOBALIZATION_ENTRY(GlobalizationNative_GetLocalesNative),
    GLOBALIZATION_ENTRY(GlobalizationNative_GetLocaleTimeFormatNative),
    GLOBALIZATION_ENTRY(GlobalizationNative_IndexOfNative),
    GLOBALIZATION_ENTRY(GlobalizationNative_StartsWithNative),
};

const void* GlobalizationResolveDllImport(const char* entrypointName)
{
    if (entrypointName == nullptr)
        return nullptr;
    for (const GlobalizationEntryPoint& entry : s_globalizationNative) {
        if (strcmp(entry.name, entrypointName) == 0)
            return entry.method;
    }
    return nullptr;
}
