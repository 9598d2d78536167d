// The main bundle from the executable's path (see main-bundle.h). The path comes from
// /proc/self/exe, which names the executable file itself whatever argv[0] says.
#include "platform/main-bundle.h"

#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kAppSuffix = ".app";
constexpr std::string_view kExecutableDir = "/Contents/MacOS";
constexpr char kAppResources[] = "/Contents/Resources";
constexpr char kToolResources[] = "/Resources";

// The length of the executable's directory within exe_path (the text before the last '/').
size_t directory_length(std::string_view exe_path)
{
    size_t slash = exe_path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash;
}

// The length of the X.app prefix when the executable lies in X.app/Contents/MacOS, else 0.
size_t app_bundle_length(std::string_view exe_path)
{
    std::string_view dir = exe_path.substr(0, directory_length(exe_path));
    if (dir.size() <= kExecutableDir.size() || !dir.ends_with(kExecutableDir))
        return 0;
    std::string_view bundle = dir.substr(0, dir.size() - kExecutableDir.size());
    size_t name_start = bundle.rfind('/') + 1;
    if (bundle.size() - name_start <= kAppSuffix.size() || !bundle.ends_with(kAppSuffix))
        return 0;
    return bundle.size();
}

// The bundle directory's length; the root directory of an executable directly under "/" is "/".
size_t bundle_length(std::string_view exe_path)
{
    size_t app = app_bundle_length(exe_path);
    if (app != 0)
        return app;
    size_t dir = directory_length(exe_path);
    return dir == 0 ? 1 : dir;
}

bool write_joined(char *buffer, size_t size, std::string_view head, const char *tail)
{
    int written = snprintf(buffer, size, "%.*s%s", static_cast<int>(head.size()), head.data(), tail);
    return written >= 0 && static_cast<size_t>(written) < size;
}

bool own_executable_path(char *buffer, size_t size)
{
    ssize_t length = readlink("/proc/self/exe", buffer, size - 1);
    if (length <= 0 || static_cast<size_t>(length) >= size - 1)
        return false;
    buffer[length] = '\0';
    return true;
}

char *main_bundle_answer(bool (*answer)(const char *, char *, size_t))
{
    char exe[PATH_MAX];
    char result[PATH_MAX];
    if (!own_executable_path(exe, sizeof exe) || !answer(exe, result, sizeof result))
        return nullptr;
    return strdup(result);
}

}  // namespace

bool vorn_bundle_path_of_executable(const char *exe_path, char *buffer, size_t size)
{
    if (!exe_path || exe_path[0] != '/')
        return false;
    std::string_view exe = exe_path;
    return write_joined(buffer, size, exe.substr(0, bundle_length(exe)), "");
}

bool vorn_bundle_resource_path_of_executable(const char *exe_path, char *buffer, size_t size)
{
    if (!exe_path || exe_path[0] != '/')
        return false;
    std::string_view exe = exe_path;
    size_t app = app_bundle_length(exe);
    if (app != 0)
        return write_joined(buffer, size, exe.substr(0, app), kAppResources);
    size_t dir = directory_length(exe);
    return write_joined(buffer, size, exe.substr(0, dir), kToolResources);
}

char *vorn_main_bundle_path(void) { return main_bundle_answer(vorn_bundle_path_of_executable); }

char *vorn_main_bundle_resource_path(void) { return main_bundle_answer(vorn_bundle_resource_path_of_executable); }
