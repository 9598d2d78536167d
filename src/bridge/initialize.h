// The bridge's part of start-up, run once on the main thread after the engine is up: the output
// handlers, the finalizer callbacks, the uncaught Objective-C exception handler, managed
// start-up (Runtime.Initialize of the platform binding assembly "Halvergen.MacCatalyst.dll",
// which fills the callback table), the binding's registration, the collection-event record,
// the peer-release lock and toggle references. Every failure ends the process.
#pragma once

#include "bridge/bridge-types.h"
#include "bridge/host-lookup.h"

QUORVEX_BEGIN_DECLS

// The platform binding assembly's file name.
#define QUORVEX_PLATFORM_ASSEMBLY "Halvergen.MacCatalyst.dll"

void quorvex_initialize(void);
void quorvex_bridge_call_runtime_initialize(struct QuorvexInitializationOptions *options, GCHandle *exception_gchandle);
void quorvex_bridge_register_product_assembly(GCHandle *exception_gchandle);
// Registers an opened assembly with the managed registrar when dynamic registration is on;
// false when that raised (the exception is in *exception_gchandle).
bool quorvex_register_vornassembly(struct VornAssembly *assembly, GCHandle *exception_gchandle);
void quorvex_install_nsautoreleasepool_hooks(void);

QUORVEX_END_DECLS
