// Builders of methods to runtime methods: one uniform record filled from a method builder, a
// constructor builder or a dynamic method, and the routine that turns it into a VornMethod with
// its IL body. Invariant: a record with references (a dynamic method) lives wholly on the heap so
// the method can be freed alone; every other method lives in its class's image.
#pragma once

#include <cstdint>

#include "metadata/class/class-internals.h"
#include "utils/diagnostics/vorn-error.h"

struct VornArray;
struct VornClass;
struct VornMethod;
struct VornMethodSignature;
struct VornObject;
struct VornString;

struct VornEmitMethodBuilder {
    VornObject *ilgen;
    VornObject *rtype;
    VornArray *parameters;
    VornArray *generic_params;
    void *generic_container;
    VornArray *pinfo;
    uint32_t attrs;
    uint32_t iattrs;
    uint32_t call_conv;
    uint32_t *table_idx;
    VornArray *code;
    VornObject *type;
    VornString *name;
    uint8_t init_locals;
    uint8_t skip_visibility;
    VornArray *return_modreq;
    VornArray *return_modopt;
    VornArray *param_modreq;
    VornArray *param_modopt;
    VornMethod *mhandle;
    uint32_t nrefs;
    void **refs;
    int32_t charset;
    int32_t extra_flags;
    int32_t native_cc;
    VornString *dll;
    VornString *dllentry;
};

// Method attribute and implementation-attribute bits the conversion reads.
constexpr uint32_t VORN_EMIT_METHOD_STATIC = 0x10;
constexpr uint32_t VORN_EMIT_METHOD_ABSTRACT = 0x400;
constexpr uint32_t VORN_EMIT_METHOD_PINVOKE = 0x2000;
constexpr uint32_t VORN_EMIT_IMPL_INTERNAL_CALL = 0x1000;
constexpr uint32_t VORN_EMIT_IMPL_CODE_TYPE_MASK = 3;

// The new runtime method of the record, or null with the error set. The signature belongs to
// the method from here on.
VornMethod *reflection_methodbuilder_to_vorn_method(VornClass *klass, VornEmitMethodBuilder *rmb,
                                                    VornMethodSignature *sig, VornError *error);
