// The layouts of the reflection objects of native entities. Each mirrors the core library's
// class of the same name field for field (a test checks the offsets against the loaded classes):
// the runtime writes these fields when it makes an object and reads them back when managed code
// hands the object in. The runtime core reads them too, so they live with its object layouts;
// reflection/reflection-objects.h makes and caches the objects.
#pragma once

#include <cstdint>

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
