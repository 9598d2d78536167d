// Resolution of the managed objects that emitted IL refers to (through a module's token table or
// a dynamic method's references) into runtime items, each with the handle class ldtoken needs.
// Invariant: an object of a kind that cannot stand for a runtime item answers null with an
// error, never a guess, since IL and its references come from user code.
#pragma once

#include "utils/vorn-error.h"

struct VornClass;
struct VornGenericContext;
struct VornImage;
struct VornObject;

// The runtime item (class, method, field, interned string) of a registered object, or null
// with the error set.
void *vorn_reflection_resolve_object(VornImage *image, VornObject *obj, VornClass **handle_class,
                                     VornGenericContext *context, VornError *error);
