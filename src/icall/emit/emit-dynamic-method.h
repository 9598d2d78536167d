// Dynamic methods: stand-alone methods built from a managed DynamicMethod, whose IL operands
// index the method's data array, freed on the finalizer thread once the managed object died and
// no thread runs the method's code.
// Invariant: a runtime method is in method_to_dyn_method from its creation until it is freed
// (after its object died the entry's weak handle has no target); the entry is removed just
// before the method is freed, and code is never freed while a thread's registers or stack hold
// an address in it.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error-services.h"
#include "utils/diagnostics/vorn-error.h"

struct VornMethod;
struct VornObject;

// Creates the lock of the method map; start-up calls it once before managed code runs.
void vorn_reflection_emit_init(void);

void ves_icall_DynamicMethod_create_dynamic_method(VornObject **method_object, VornObject **name, int32_t attrs,
                                                   int32_t call_conv, VornError *error);
void ves_icall_DynamicMethod_create_dynamic_method_raw(VornObject **method_object, VornObject **name, int32_t attrs,
                                                       int32_t call_conv);

// The weak handle of the managed DynamicMethod of a runtime method, or 0.
VornGCHandle vorn_method_to_dyn_method(VornMethod *method);
