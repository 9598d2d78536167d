// The cached bundle paths of host-bundle.h. The main bundle comes from the platform's answer for
// this executable (platform/main-bundle.h); Foundation standardises the paths and, in launch
// mode 2, names the framework that holds the bridge.
// strdup.
#define _GNU_SOURCE
#import <Foundation/Foundation.h>

#include <stdlib.h>
#include <string.h>

#include "bridge/host-bundle.h"
#include "bridge/host-launch.h"
#include "bridge/output.h"
#include "bridge/settings.h"
#include "platform/main-bundle.h"

// Published with the compiler's atomic builtins (the Objective-C compiler has no _Atomic).
static const char *app_bundle_path_cache;
static const char *bundle_path_cache;

static NSString *main_bundle_path(void)
{
    char *path = vorn_main_bundle_path();
    if (!path)
        quorvex_assertion_message("Could not find the main bundle in the app ([NSBundle mainBundle] returned nil)");
    NSString *result = [NSString stringWithUTF8String:path];
    free(path);
    return result;
}

static const char *heap_copy_of_standardized(NSString *path)
{
    return strdup([[path stringByStandardizingPath] UTF8String]);
}

static NSString *assemblies_base(void)
{
    if (quorvex_launch_mode == QUORVEX_LAUNCH_MODE_FRAMEWORK) {
        Class own_class = NSClassFromString(@"QuorvexAssociatedObject");
        NSBundle *framework = own_class ? [NSBundle bundleForClass:own_class] : [NSBundle mainBundle];
        return [[framework bundlePath] stringByAppendingPathComponent:@"Versions/Current"];
    }
    return [main_bundle_path() stringByAppendingPathComponent:@"Contents"];
}

static const char *compute_app_bundle_path(void) { return heap_copy_of_standardized(main_bundle_path()); }

static const char *compute_bundle_path(void)
{
    NSString *custom = [NSString stringWithUTF8String:quorvex_custom_bundle_name];
    return heap_copy_of_standardized([assemblies_base() stringByAppendingPathComponent:custom]);
}

// The cached path, computed on first use; when two threads race, the first published copy wins.
static const char *cached_path(const char **cache, const char *(*compute)(void))
{
    const char *cached = __atomic_load_n(cache, __ATOMIC_ACQUIRE);
    if (cached)
        return cached;
    NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
    const char *computed = compute();
    [pool drain];
    if (!__atomic_compare_exchange_n(cache, &cached, computed, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
        free((void *)computed);
        return cached;
    }
    return computed;
}

const char *quorvex_get_app_bundle_path(void) { return cached_path(&app_bundle_path_cache, compute_app_bundle_path); }

const char *quorvex_get_bundle_path(void) { return cached_path(&bundle_path_cache, compute_bundle_path); }

void quorvex_set_bundle_paths(const char *app_bundle_path, const char *bundle_path)
{
    __atomic_store_n(&app_bundle_path_cache, (const char *)strdup(app_bundle_path), __ATOMIC_RELEASE);
    __atomic_store_n(&bundle_path_cache, (const char *)strdup(bundle_path), __ATOMIC_RELEASE);
}
