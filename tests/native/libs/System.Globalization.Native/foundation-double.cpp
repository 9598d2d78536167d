// The Foundation double: the platform calls the globalisation library makes, answering from
// values the tests set, installed as the Foundation table before main. Strings are returned malloc'd, as the platform contract requires.
#include "foundation-double.h"

#include <atomic>
#include <mutex>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "platform/foundation-globalization.h"

static std::mutex s_lock;
static std::string s_bundlePath;
static std::string s_preferredLocale;
static std::atomic<int> s_preferredLocaleQueries{0};

void SetTestBundlePath(const std::string& path)
{
    std::lock_guard<std::mutex> guard(s_lock);
    s_bundlePath = path;
}

void SetTestPreferredLocale(const std::string& locale)
{
    std::lock_guard<std::mutex> guard(s_lock);
    s_preferredLocale = locale;
}

int TestPreferredLocaleQueries()
{
    return s_preferredLocaleQueries.load();
}

namespace {

char* NSBundle_mainBundle_bundlePath(void)
{
    std::lock_guard<std::mutex> guard(s_lock);
    return s_bundlePath.empty() ? nullptr : strdup(s_bundlePath.c_str());
}

char* NSBundle_mainBundle_pathForResource_ofType(const char* name, const char* type)
{
    std::lock_guard<std::mutex> guard(s_lock);
    if (s_bundlePath.empty())
        return nullptr;
    std::string path = s_bundlePath + "/" + name + "." + type;
    return access(path.c_str(), F_OK) == 0 ? strdup(path.c_str()) : nullptr;
}

char* DetectDefaultAppleLocaleName(void)
{
    std::lock_guard<std::mutex> guard(s_lock);
    s_preferredLocaleQueries++;
    return strdup(s_preferredLocale.c_str());
}

// The Foundation-backed rows stay empty: this double answers only the bundle and the locale.
VornFoundationGlobalizationCalls double_calls()
{
    VornFoundationGlobalizationCalls calls{};
    calls.NSBundle_mainBundle_bundlePath = NSBundle_mainBundle_bundlePath;
    calls.NSBundle_mainBundle_pathForResource_ofType = NSBundle_mainBundle_pathForResource_ofType;
    calls.DetectDefaultAppleLocaleName = DetectDefaultAppleLocaleName;
    return calls;
}
const VornFoundationGlobalizationCalls s_doubleCalls = double_calls();
[[maybe_unused]] const bool s_doubleCallsInstalled = (vorn_foundation_install_globalization_calls(&s_doubleCalls), true);

} // namespace
