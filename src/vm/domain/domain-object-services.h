// What the root domain's runtime initialisation takes from the object model and the monitors:
// pinned and plain objects, strings and the intern pool, class vtables and static fields,
// exceptions built from two strings, and monitor set-up. Declared here under the object
// model's own names until its headers land.
#pragma once

#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/field-access.h"

struct VornClass;
struct VornClassField;
struct VornObject;
struct VornString;
struct VornVtable;

// What this header's users also call, declared once beside the code that defines it.
#include "vm/threads/monitor.h"
#include "vm/objects/object.h"
#include "vm/objects/string.h"
#include "vm/types/vtable.h"
