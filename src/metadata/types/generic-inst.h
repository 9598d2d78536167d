// Generic instantiations and definitions: interned argument lists (VornGenericInst), the pair
// of class and method lists (VornGenericContext), interned instantiated types
// (VornGenericClass), and the parameter lists of definitions (VornGenericContainer with its
// VornGenericParam entries) read from the GenericParam and GenericParamConstraint tables.
// Argument lists and generic classes are interned so equal instantiations are one record,
// compared by pointer; each is owned by the memory manager of the set of images it mentions.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornClass;
struct VornImage;
struct VornMemManager;
struct VornMethod;
struct VornType;

struct VornGenericInst {
    uint32_t id; // process-wide, from 1; 0 only in a lookup candidate
    uint32_t type_argc : 22;
    uint32_t is_open : 1;
    VornType *type_argv[1]; // type_argc entries
};

struct VornGenericContext {
    VornGenericInst *class_inst;
    VornGenericInst *method_inst;
};

struct VornGenericClass {
    VornClass *container_class;
    VornGenericContext context;
    uint32_t is_dynamic : 1;
    uint32_t is_tb_open : 1;
    VornClass *cached_class;
    VornMemManager *owner;
};

struct VornGenericParam;

struct VornGenericContainer {
    VornGenericContext context;
    VornGenericContainer *parent;
    union {
        void *raw;
        VornClass *klass;
        VornMethod *method;
        VornImage *image;
    } owner;
    int32_t type_argc : 29;
    uint32_t is_method : 1;
    uint32_t is_anonymous : 1;
    VornGenericParam *type_params;
};

struct VornGenericParam {
    VornGenericContainer *owner;
    uint16_t num;
    VornType *shared_constraint;
    VornClass *param_class;
    const char *name;
    uint16_t flags;
    uint32_t token;
    VornClass **constraints; // NULL-terminated, or NULL
};

// A small set of distinct images in insertion order: 64 entries inline, then a heap array.
struct VornImageSet {
    VornImage **images;
    int count;
    int capacity;
    VornImage *inline_images[64];
};

void vorn_image_set_init(VornImageSet *set);
void vorn_image_set_add(VornImageSet *set, VornImage *image);
void vorn_image_set_free(VornImageSet *set);
void vorn_image_set_collect_type(VornImageSet *set, VornType *type);
VornMemManager *vorn_image_set_get_mem_manager(VornImageSet *set);

VornGenericInst *vorn_metadata_get_generic_inst(int type_argc, VornType **type_argv);
VornGenericInst *vorn_metadata_get_canonical_generic_inst(VornGenericInst *candidate);
VornGenericClass *vorn_metadata_lookup_generic_class(VornClass *container_class, VornGenericInst *inst,
                                                      bool is_dynamic);
VornMemManager *vorn_metadata_get_mem_manager_for_type(VornType *type);
VornMemManager *vorn_metadata_get_mem_manager_for_class(VornClass *klass);
// The manager of an inflated method (a VornMethodInflated of the type system).
VornMemManager *vorn_metadata_get_mem_manager_for_method(VornMethod *method);
size_t vorn_generic_inst_size(int type_argc);

uint32_t vorn_metadata_get_generic_param_row(VornImage *image, uint32_t token, uint32_t *owner);
bool vorn_metadata_has_generic_params(VornImage *image, uint32_t token);
VornGenericContainer *vorn_metadata_load_generic_params(VornImage *image, uint32_t token,
                                                        VornGenericContainer *parent_container, void *real_owner);
bool vorn_metadata_load_generic_param_constraints_checked(VornImage *image, uint32_t token,
                                                          VornGenericContainer *container, VornError *error);
VornGenericInst *vorn_get_shared_generic_inst(VornGenericContainer *container);
