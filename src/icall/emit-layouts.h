// C++ mirrors of the managed builder records the runtime reads while it turns emitted IL into
// runtime methods. Invariant: each record's fields sit at the offsets the core library's
// sequential classes give them (object header of 16 bytes first); the emit tests check every
// offset against the loaded classes, and DynamicMethod keeps its runtime method where
// RuntimeMethodInfo keeps its own, so code reading a method object reads both alike.
#pragma once

#include <cstddef>
#include <cstdint>

#include "reflection/reflection-objects.h"
#include "vm/objects/object-layout.h"

struct VornMethod;

struct VornReflectionLocalBuilder {
    VornObject object;
    VornObject *type;
    uint8_t is_pinned;
    uint16_t position;
    VornString *name;
};

struct VornReflectionILExceptionBlock {
    VornObject *extype;
    int32_t type;
    int32_t start;
    int32_t len;
    int32_t filter_offset;
};

struct VornReflectionILExceptionInfo {
    VornArray *handlers;
    int32_t start;
    int32_t len;
    int32_t end_label;
};

struct VornReflectionILGen {
    VornObject object;
    VornArray *code;
    int32_t code_len;
    int32_t max_stack;
    int32_t cur_stack;
    VornArray *locals;
    VornArray *ex_handlers;
    int32_t num_token_fixups;
    VornObject *token_fixups;
};

struct VornReflectionDynamicMethod {
    VornObject object;
    VornMethod *mhandle;
    VornObject *rtype;
    VornArray *parameters;
    VornObject *module;
    uint8_t skip_visibility;
    uint8_t restricted_skip_visibility;
    uint8_t init_locals;
    VornObject *ilgen;
    int32_t nrefs;
    VornArray *refs;
    GSList *referenced_by;
    VornObject *owner;
    VornString *name;
};
static_assert(offsetof(VornReflectionDynamicMethod, mhandle) == offsetof(VornReflectionMethod, method));

// RuntimeModuleBuilder: a runtime module followed by the builder's own fields.
struct VornReflectionModuleBuilder {
    VornReflectionModule module;
    struct VornDynamicImage *dynamic_image;
    void *unparented_classes;
    VornArray *table_indexes;
    VornObject *assemblyb;
    VornArray *types;
    int32_t num_types;
    VornArray *cattrs;
};

struct VornReflectionSigHelper {
    VornObject object;
    VornReflectionModuleBuilder *module;
    VornArray *arguments;
    VornObject *return_type;
    int32_t call_conv;
    int32_t unmanaged_call_conv;
    VornArray *modreqs;
    VornArray *modopts;
};

// The leading name and type of RuntimeFieldBuilder and RuntimePropertyBuilder alike.
struct VornReflectionMemberBuilderHead {
    VornObject object;
    VornString *name;
    VornObject *type;
};

// Element i of a managed array of references or of records of type T.
template <typename T> inline T *vorn_array_elements(VornArray *array)
{
    return reinterpret_cast<T *>(array->vector);
}
