// Reflection's calls into the emit builders, which sit above it: the native type behind any type
// object (builders included), a builder's attribute builders and image, an attribute builder's
// constructor and blob, and the resolution scope an emitted image gives a referenced image.
// Start-up installs them before managed code runs.
// Invariant: once installed every entry is non-null; before that, each entry is a fatal error
// (no type object or builder can exist yet).
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornArray;
struct VornDynamicImage;
struct VornImage;
struct VornMethod;
struct VornObject;
struct VornType;

struct VornReflectionEmitHooks {
    VornType *(*type_handle_vorn_type)(VornObject **ref_type, VornError *error);
    VornArray *(*builder_get_cattrs)(VornObject **builder);
    VornImage *(*builder_get_image)(VornObject **builder);
    VornMethod *(*cattr_builder_get_ctor)(VornObject **cattr_builder);
    VornArray *(*cattr_builder_get_data)(VornObject **cattr_builder);
    uint32_t (*resolution_scope_from_image)(VornDynamicImage *assembly, VornImage *image);
};

// Copies the table.
void vorn_reflection_install_emit_hooks(const VornReflectionEmitHooks *hooks);
const VornReflectionEmitHooks *vorn_reflection_emit_hooks(void);
