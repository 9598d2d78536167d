// Members set up on first request: methods (with the runtime-made methods of arrays and the
// helpers through which arrays implement generic collection interfaces), the interfaces of
// generic instances and arrays, properties, events and nested classes. Each array is filled,
// a full barrier issued, and then published once; a setup that loses a race is not used.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornClass;

void vorn_class_setup_methods(VornClass *klass);
int generic_array_methods(VornClass *klass);
void vorn_class_setup_interfaces(VornClass *klass, VornError *error);
// Sets up klass's interfaces and tells whether that succeeded; the error itself is dropped
// (queries that only ask "does it implement" answer "no" for a class that cannot load).
bool class_interfaces_ready(VornClass *klass);
void vorn_class_setup_properties(VornClass *klass);
void vorn_class_setup_events(VornClass *klass);
void vorn_class_setup_nested_types(VornClass *klass);
