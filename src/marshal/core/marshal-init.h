// Start-up of the marshalling layer: the marshalling mutex, the receiving side of the
// lightweight emitter table, the callback table handed to the marshalling IL component, its
// component init, and the switch to precompiled wrappers. Also COM interop's one entry point:
// this engine makes no COM-callable or runtime-callable wrappers.
#pragma once

struct IlgenCallbacksToVorn;
struct VornComponent;
struct VornObject;

// Creates the marshalling mutex and registers the marshalling helper calls; safe to call more
// than once.
void vorn_marshal_init(void);
IlgenCallbacksToVorn *vorn_marshal_get_vorn_callbacks_for_ilgen(void);
void vorn_marshal_use_aot_wrappers(bool use);
// The marshalling layer's thread-local keys.
void vorn_marshal_init_tls(void);
// Frees the object's COM-callable wrapper; whether it had one (never: none is ever made).
bool vorn_marshal_free_ccw(VornObject *obj);

// What this header's users also call, declared once beside the code that defines it.
#include "marshal/ilgen/marshal-ilgen.h"
#include "marshal/bodies/marshal-lightweight.h"
