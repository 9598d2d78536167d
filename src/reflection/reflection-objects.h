// The reflection objects of native entities (layouts: vm/objects/reflection-object-layout.h).
// One object exists per (entity, reflecting class) per memory manager; type objects are pinned,
// since code and vtables embed their addresses.
#pragma once

#include <cstdint>

#include "metadata/attrs/custom-attrs-services.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/reflection-object-layout.h"

struct VornAssembly;
struct VornClassField;
struct VornEvent;
struct VornImage;
struct VornMethod;
struct VornProperty;
struct VornType;

// Declared with the other reflection services in metadata/custom-attrs-services.h: the
// type, method, assembly, field and property objects, the class tests and the native entity
// behind a member object. The rest of the family:
VornObject **vorn_type_get_object_handle(VornType *type, VornError *error);
// Public forms: errors are dropped; NULL then.
VornObject *vorn_type_get_object(VornType *type);
VornObject *vorn_assembly_get_object(VornAssembly *assembly);
VornObject *vorn_method_get_object(VornMethod *method, VornClass *refclass);
VornObject **vorn_module_get_object_handle(VornImage *image, VornError *error);
// The module object of File row table_index (0-based) of the image: no image of its own unless a
// loaded module's ModuleRef has the file's name; not cached.
VornObject **vorn_module_file_get_object_handle(VornImage *image, int table_index, VornError *error);
VornObject *vorn_method_get_object_checked(VornMethod *method, VornClass *refclass, VornError *error);
VornObject **vorn_field_get_object_handle(VornClass *klass, VornClassField *field, VornError *error);
VornObject **vorn_property_get_object_handle(VornClass *klass, VornProperty *property, VornError *error);
VornObject **vorn_event_get_object_handle(VornClass *klass, VornEvent *event, VornError *error);
