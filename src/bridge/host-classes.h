// The host's three Objective-C classes used at start-up: QuorvexCocoaThreadInitializer (starts
// one detached thread so Foundation runs multi-threaded), QuorvexNSThreadObject (a thread's target
// and argument, released on the main queue when it goes) and QuorvexGCSupport (runs a collection
// on a memory warning). C entry points for the host's C++.
#pragma once

#include "bridge/bridge-types.h"

QUORVEX_BEGIN_DECLS

// Creates and autoreleases a QuorvexCocoaThreadInitializer running func (may be null) on a new
// detached thread.
id quorvex_initialize_cocoa_threads(void (*func)(void));
// Creates and autoreleases a QuorvexGCSupport, registered for memory warnings.
void quorvex_create_gc_support(void);

QUORVEX_END_DECLS
