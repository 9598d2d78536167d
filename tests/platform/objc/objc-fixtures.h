// Objective-C classes the platform-layer tests send messages to (defined in objc-fixtures.m):
// ShimFixture (methods of many argument shapes), ShimCounted (counts its deallocations),
// ShimLaunchDelegate and ShimOptionsDelegate (record the launch notices of the application main
// stand-in), and a C helper that runs a function inside an Objective-C @try.
#pragma once

#include <objc/objc.h>

#ifdef __cplusplus
extern "C" {
#endif

struct ShimQuad {
    double a, b, c, d;
};

extern int shim_counted_deallocs;
extern int shim_launches;
// What the options delegate queued on the main queue ran.
extern int shim_queued_runs;

// Runs body(argument) in @try; answers the Objective-C exception caught, or nil.
id shim_catch(void (*body)(void *), void *argument);

#ifdef __cplusplus
}
#endif
