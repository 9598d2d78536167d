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

// System.Type's own field (the type pointer); RuntimeType's keep_alive is not part of it.
struct VornReflectionTypeHead {
    VornObject object;
    VornType *type;
};

// RuntimeTypeBuilder: System.Type's field, then the builder's own.
struct VornReflectionTypeBuilder {
    VornReflectionTypeHead type;
    VornString *tname;
    VornString *nspace;
    VornObject *parent;
    VornReflectionTypeBuilder *nesting_type;
    VornReflectionModuleBuilder *pmodule;
    uint32_t attrs;
    uint32_t table_idx;
    int32_t state;
    uint8_t is_byreflike;
    VornArray *cattrs;
    VornArray *subtypes;
    VornArray *generic_params;
    VornArray *ctors;
    VornArray *methods;
    int32_t num_methods;
    VornArray *interfaces;
    VornArray *fields;
    int32_t num_fields;
    VornArray *properties;
    VornArray *events;
    int32_t class_size;
    int32_t packing_size;
    VornObject *created;
};

// Type builder states; only the runtime advances them.
enum VornTypeBuilderState : int32_t {
    VornTypeBuilderNew = 0,
    VornTypeBuilderEntered = 1,
    VornTypeBuilderFinished = 2,
};

// RuntimeMethodBuilder and RuntimeConstructorBuilder share this order.
struct VornReflectionMethodBuilder {
    VornObject object;
    VornObject *ilgen;
    VornObject *rtype;
    VornArray *parameters;
    VornArray *generic_params;
    void *generic_container;
    VornArray *pinfo;
    uint32_t attrs;
    uint32_t iattrs;
    uint32_t call_conv;
    uint32_t table_idx;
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
    int32_t nrefs;
    VornArray *refs;
    int32_t charset;
    int32_t extra_flags;
    int32_t native_cc;
    VornString *dll;
    VornString *dllentry;
    VornArray *override_methods;
    VornArray *cattrs;
};

struct VornReflectionFieldBuilder {
    VornObject object;
    VornString *name;
    VornObject *type;
    uint32_t attrs;
    int32_t offset;
    VornArray *rva_data;
    VornObject *def_value;
    struct VornClassField *handle;
    VornArray *cattrs;
    VornObject *marshal_info;
    VornReflectionTypeBuilder *typeb;
    uint32_t table_idx;
    VornArray *required_modifiers;
    VornArray *optional_modifiers;
};

struct VornReflectionParamBuilder {
    VornObject object;
    VornString *name;
    VornObject *type;
    uint32_t attrs;
    int32_t position;
    VornObject *def_value;
    VornArray *cattrs;
    VornObject *marshal_info;
    int32_t table_idx;
    VornObject *methodb;
};

// MarshalInfo: a parameter builder's marshalling (marshal_info).
struct VornReflectionMarshalInfo {
    VornObject object;
    VornObject *marshaller_type;
    VornString *cookie;
    int32_t native_type;
    int32_t element_type;
    int32_t element_count;
    int32_t param_num;
    uint8_t has_size;
};

struct VornReflectionPropertyBuilder {
    VornObject object;
    VornString *name;
    VornObject *type;
    uint32_t attrs;
    VornObject *def_value;
    VornReflectionMethodBuilder *get_method;
    VornReflectionMethodBuilder *set_method;
    VornArray *cattrs;
    VornReflectionTypeBuilder *typeb;
    uint32_t table_idx;
    VornArray *parameters;
};

struct VornReflectionEventBuilder {
    VornObject object;
    VornString *name;
    VornObject *type;
    uint32_t attrs;
    VornReflectionMethodBuilder *add_method;
    VornReflectionMethodBuilder *remove_method;
    VornReflectionMethodBuilder *raise_method;
    VornArray *other_methods;
    VornArray *cattrs;
    VornReflectionTypeBuilder *typeb;
    uint32_t table_idx;
};

struct VornReflectionAssemblyBuilder {
    VornReflectionAssembly assembly;
    struct VornAssembly *dynamic_assembly;
    VornString *name;
    VornString *version;
    VornString *culture;
    VornArray *public_key_token;
    VornArray *modules;
    VornArray *loaded_modules;
    VornArray *cattrs;
};

struct VornReflectionSymbolType {
    VornReflectionTypeHead type;
    VornObject *element_type;
    int32_t type_kind;
    int32_t rank;
};

struct VornReflectionTypeBuilderInstantiation {
    VornReflectionTypeHead type;
    VornObject *generic_type;
    VornArray *type_arguments;
};

// RuntimeGenericTypeParameterBuilder: a parameter of a type builder (method builder null) or of
// a method builder, with the constraints set on it.
struct VornReflectionGenericParamBuilder {
    VornReflectionTypeHead type;
    VornReflectionTypeBuilder *tbuilder;
    VornReflectionMethodBuilder *mbuilder;
    VornString *name;
    int32_t index;
    int32_t attrs;
    VornObject *base_type;
    VornArray *iface_constraints;
    VornArray *cattrs;
};

// MethodOnTypeBuilderInstantiation, ConstructorOnTypeBuilderInstantiation and
// FieldOnTypeBuilderInstantiation: a member builder of a generic definition (or its runtime
// member) seen on an instance over builders.
struct VornReflectionMemberOnInstance {
    VornObject object;
    VornObject *member;
    VornObject *instantiation;
};

// MethodOnTypeBuilderInstantiation in full: a method builder's generic instance (made by
// MakeGenericMethod) carries its method arguments, and may have no type instance.
struct VornReflectionMethodOnInstance {
    VornReflectionMemberOnInstance head;
    VornArray *method_arguments;
};

struct VornReflectionEnumBuilder {
    VornReflectionTypeHead type;
    VornReflectionTypeBuilder *tb;
};

// VornArrayMethod: a method of an array class asked for by GetArrayMethod; its token field
// receives the low 24 bits of the MemberRef token it is given.
struct VornReflectionArrayMethod {
    VornObject object;
    VornObject *parent;
    VornObject *ret;
    VornArray *parameters;
    VornString *name;
    int32_t call_conv;
    int32_t token;
};
