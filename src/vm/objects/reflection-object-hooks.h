// The runtime core's calls into reflection: the managed objects that stand for types and
// assemblies, and forgetting the object of a method that is freed. Reflection sits above the
// runtime core, so start-up installs these before managed code runs.
// Invariant: once installed every entry is non-null; before that, asking for an object is fatal
// and forgetting one does nothing (no object was made).
#pragma once

#include "utils/diagnostics/vorn-error.h"

struct VornAssembly;
struct VornMethod;
struct VornObject;
struct VornType;

struct VornReflectionObjectHooks {
    VornObject *(*type_get_object)(VornType *type, VornError *error);
    VornObject **(*type_get_object_handle)(VornType *type, VornError *error);
    VornObject *(*assembly_get_object)(VornAssembly *assembly);
    VornObject **(*assembly_get_object_handle)(VornAssembly *assembly, VornError *error);
    void (*method_clear_object)(VornMethod *method);
};

// Copies the table.
void vorn_install_reflection_object_hooks(const VornReflectionObjectHooks *hooks);
const VornReflectionObjectHooks *vorn_reflection_object_hooks(void);
