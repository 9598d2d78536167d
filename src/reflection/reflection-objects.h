// The reflection objects of native entities and their layouts. Each layout mirrors the core
// library's class of the same name field for field (a test checks the offsets against the
// loaded classes): the runtime writes these fields when it makes an object and reads them back
// when managed code hands the object in. One object exists per (entity, reflecting class) per
// memory manager; type objects are pinned, since code and vtables embed their addresses.
#pragma once

#include <cstdint>

#include "metadata/attrs/custom-attrs-services.h"
#include "utils/vorn-error.h"
#include "vm/objects/object-layout.h"

struct VornAssembly;
struct VornClassField;
struct VornEvent;
struct VornImage;
struct VornMethod;
struct VornProperty;
struct VornType;

// System.RuntimeType (and every System.Type: the type pointer is Type's first field).
struct VornReflectionType {
    VornObject object;
    VornType *type;
    VornObject *keep_alive;
};

struct VornReflectionAssembly {
    VornObject object;
    VornAssembly *assembly;
    VornObject *keep_alive;
};

struct VornReflectionModule {
    VornObject object;
    VornImage *image;
    VornObject *assembly;
    VornString *fqname;
    VornString *name;
    VornString *scopename;
    uint8_t is_resource;
    int32_t token;
};

// RuntimeMethodInfo and RuntimeConstructorInfo; the name and the invoke plan (the parameter data
// Invoke reads, built by managed code) are filled on first request.
struct VornReflectionMethod {
    VornObject object;
    VornMethod *method;
    VornString *name;
    VornObject *reftype;
    VornObject *invoke_plan;
};

struct VornReflectionField {
    VornObject object;
    VornClass *klass;
    VornClassField *field;
    VornString *name;
    VornObject *type;
    int32_t attrs;
};

struct VornReflectionProperty {
    VornObject object;
    VornClass *klass;
    VornProperty *property;
};

struct VornReflectionEvent {
    VornObject object;
    VornClass *klass;
    VornEvent *event;
};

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
