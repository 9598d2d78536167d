// What the root domain's runtime initialisation takes from the object model and the monitors:
// pinned and plain objects, strings and the intern pool, class vtables and static fields,
// exceptions built from two strings, and monitor set-up. Declared here under the object
// model's own names until its headers land.
#pragma once

#include "utils/vorn-error.h"
#include "vm/field-access.h"

struct VornClass;
struct VornClassField;
struct VornObject;
struct VornString;
struct VornVtable;

VornObject *vorn_object_new_pinned(VornClass *klass, VornError *error);
VornObject *vorn_object_new_checked(VornClass *klass, VornError *error);
VornString *vorn_string_new_checked(const char *text, VornError *error);
VornString **vorn_string_is_interned_lookup(VornString **str, bool insert, VornError *error);
VornVtable *vorn_class_vtable_checked(VornClass *klass, VornError *error);
void vorn_monitor_init(void);
// UTF-8 copy of a managed string (heap, caller frees).
char *vorn_string_to_utf8_checked_internal(VornString *s, VornError *error);
