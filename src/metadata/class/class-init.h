// Class initialisation: the step every user of a class runs before relying on its vtable
// size, interface table or static-constructor flag. It initialises the related classes first
// (array element and cast class, generic definition, parent), fixes sizes and supertypes,
// counts inherited vtable slots, decides whether a static constructor exists, numbers the
// methods of arrays and builds the interface table. It runs once per class: `inited` is set at
// the end of every run, failures included. A per-thread list of classes in progress turns
// recursion through one class into a type-load failure instead of a loop.
#pragma once

#include "utils/diagnostics/vorn-error.h"

struct VornClass;

bool vorn_class_init_internal(VornClass *klass);
bool vorn_class_init_checked(VornClass *klass, VornError *error);
void vorn_class_setup_has_finalizer(VornClass *klass);
int vorn_class_get_object_finalize_slot(void);
