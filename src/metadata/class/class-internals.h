// The runtime class in its six kinds (plus the static filler class), the member records that
// hang off it (fields, methods, properties, events), the kind-dependent accessors, the
// optional items of each class's property bag and the class failure record.
// Publication rule: data guarded by a flag whose name ends in _inited, and every member array,
// is filled completely, a full barrier is issued, and only then is the flag set or the pointer
// stored, so readers take no lock. All flag bits of a class share storage and are written
// under the loader lock (vorn_loader_lock), except simd_type, set before publication.
#pragma once

#include <cstddef>
#include <cstdint>

#include "metadata/class/class-services.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"
#include "utils/diagnostics/vorn-error.h"

struct GList;
struct GSList;
struct VornAssembly;
struct VornMemManager;
struct VornMethodHeader;

enum VornClassKind : uint8_t {
    VORN_CLASS_DEF = 1,
    VORN_CLASS_GTD = 2,
    VORN_CLASS_GINST = 3,
    VORN_CLASS_GPARAM = 4,
    VORN_CLASS_ARRAY = 5,
    VORN_CLASS_POINTER = 6,
    VORN_CLASS_GC_FILLER = 0xAC,
};

// Size of the object header every instance_size includes.
constexpr int32_t VORN_OBJECT_HEADER_SIZE = 16;
constexpr int VORN_DEFAULT_SUPERTABLE_SIZE = 6;

struct VornClass {
    VornClass *element_class;
    VornClass *cast_class;
    VornClass **supertypes;
    uint16_t idepth;
    uint8_t rank;
    uint8_t class_kind; // a VornClassKind
    int32_t instance_size;

    uint32_t inited : 1;
    uint32_t size_inited : 1;
    uint32_t valuetype : 1;
    uint32_t enumtype : 1;
    uint32_t blittable : 1;
    uint32_t unicode : 1;
    uint32_t wastypebuilder : 1;
    uint32_t is_array_special_interface : 1;
    uint32_t is_byreflike : 1;
    uint32_t is_inlinearray : 1;
    uint32_t packing_size : 4;
    uint32_t has_finalize : 1;
    uint32_t delegate : 1;
    uint32_t gc_descr_inited : 1;
    uint32_t has_cctor : 1;
    uint32_t has_references : 1;
    uint32_t has_byref_fields : 1;
    uint32_t has_static_refs : 1;
    uint32_t no_special_static_fields : 1;
    uint32_t nested_classes_inited : 1;
    uint32_t interfaces_inited : 1;
    uint32_t simd_type : 1;
    uint32_t has_finalize_inited : 1;
    uint32_t fields_inited : 1;
    uint32_t has_failure : 1;
    uint32_t has_weak_fields : 1;
    uint32_t has_dim_conflicts : 1;
    uint32_t any_field_has_auto_layout : 1;
    uint8_t min_align;

    VornClass *parent;
    VornClass *nested_in;
    VornImage *image;
    const char *name;
    const char *name_space;
    uint32_t type_token;
    int32_t vtable_size;
    uint16_t interface_count;
    uint32_t interface_id;
    uint32_t max_interface_id;
    uint16_t interface_offsets_count;
    VornClass **interfaces_packed;
    uint16_t *interface_offsets_packed;
    uint8_t *interface_bitmap;
    int32_t inlinearray_value;
    VornClass **interfaces;
    union {
        int32_t class_size;          // ordinary classes: bytes of static fields
        int32_t element_size;        // arrays
        int32_t generic_param_token; // generic-parameter classes
    } sizes;
    struct VornClassField *fields;
    struct VornMethod **methods;
    VornType this_arg;
    VornType byval_arg;
    uintptr_t gc_descr;
    void *runtime_vtable;
    struct VornMethod **vtable;
    VornPropertyBag infrequent_data;
};
// Fields generated code and the runtime read at fixed offsets.
static_assert(offsetof(VornClass, element_class) == 0);
static_assert(offsetof(VornClass, cast_class) == 8);
static_assert(offsetof(VornClass, supertypes) == 16);
static_assert(offsetof(VornClass, idepth) == 24);
static_assert(offsetof(VornClass, rank) == 26);
static_assert(offsetof(VornClass, class_kind) == 27);
static_assert(offsetof(VornClass, instance_size) == 28);
static_assert(offsetof(VornClass, min_align) == 36);
static_assert(offsetof(VornClass, parent) == 40);
static_assert(offsetof(VornClass, max_interface_id) == 96);
static_assert(offsetof(VornClass, interface_bitmap) == 120);
static_assert(offsetof(VornClass, byval_arg) == 184);
static_assert(offsetof(VornClass, runtime_vtable) == 208);
static_assert(offsetof(VornClass, vtable) == 216);

struct VornClassDef {
    VornClass klass;
    uint32_t flags;
    uint32_t first_method_idx;
    uint32_t first_field_idx;
    uint32_t method_count;
    uint32_t field_count;
    VornClass *cache_next;
};

struct VornClassGtd {
    VornClassDef klass;
    VornGenericContainer *generic_container;
    VornType canonical_inst;
};

struct VornClassGenericInst {
    VornClass klass;
    VornGenericClass *generic_class;
};

struct VornClassGenericParam {
    VornClass klass;
};

struct VornClassArray {
    VornClass klass;
    uint32_t method_count;
};

struct VornClassPointer {
    VornClass klass;
};

// The two flag bits in the low bits of a field's parent word.
constexpr uintptr_t VORN_CLASS_FIELD_PARENT_FLAGS = 0x3;
constexpr uintptr_t VORN_CLASS_FIELD_FROM_UPDATE = 0x1;

struct VornClassField {
    VornType *type;
    const char *name;
    uintptr_t parent_and_flags;
    int32_t offset; // instance fields: from the object start, header included
};
static_assert(offsetof(VornClassField, offset) == 24);
static_assert(sizeof(VornClassField) == 32);

struct VornMethod {
    uint16_t flags;  // MethodAttributes
    uint16_t iflags; // MethodImplAttributes
    uint32_t token;
    VornClass *klass;
    VornMethodSignature *signature;
    const char *name;
    uint16_t inline_info : 1;
    uint16_t inline_failure : 1;
    uint16_t wrapper_type : 5;
    uint16_t string_ctor : 1;
    uint16_t save_lmf : 1;
    uint16_t dynamic : 1;
    uint16_t sre_method : 1; // built by reflection emit
    uint16_t is_generic : 1;
    uint16_t is_inflated : 1;
    uint16_t skip_visibility : 1;
    uint16_t verification_success : 1;
    int16_t slot;
};
static_assert(offsetof(VornMethod, klass) == 8);
static_assert(offsetof(VornMethod, signature) == 16);
static_assert(offsetof(VornMethod, slot) == 34);

// A platform-invoke or internal-call method: the native-call extension.
struct VornMethodPInvoke {
    VornMethod method;
    void *addr;
    uint32_t piflags;     // ImplMap MappingFlags
    uint32_t implmap_idx; // 1-based ImplMap row, 0 when none
};

// A method generated by the runtime (owned by the marshalling layer); the type system reads
// its header and copies its data array (count word, then that many items) on inflation.
struct VornMethodWrapper {
    VornMethod method;
    VornMethodHeader *header;
    VornMemManager *mem_manager; // owns the wrapper and what it holds; null when its image does
    void **method_data;
};

// A method built by reflection emit that is neither platform invoke nor internal call: the
// wrapper record (method, IL header, data array) and the assembly that owns its code (null for a
// dynamic method without a module or owner type). Every emitted dynamic method (wrapper kind
// VORN_WRAPPER_DYNAMIC_METHOD) is one of these.
struct VornEmittedMethod {
    VornMethodWrapper wrapper;
    VornAssembly *owner;
};

// The memory manager a generated method names as its owner, or null (not a wrapper, or one
// its image owns). Every record with a wrapper kind begins with a VornMethodWrapper.
inline VornMemManager *vorn_method_wrapper_mem_manager(const VornMethod *method)
{
    return method->wrapper_type ? reinterpret_cast<const VornMethodWrapper *>(method)->mem_manager : nullptr;
}

// An instantiation of a method; interned per memory manager (metadata/inflate.h). The record
// has room for a copy of a platform-invoke method or of a generated one.
struct VornMethodInflated {
    union {
        VornMethod method;
        VornMethodPInvoke pinvoke;
        VornMethodWrapper wrapper;
    } method;
    VornMethod *declaring;
    VornGenericContext context;
    VornMemManager *owner;
};

struct VornProperty {
    VornClass *parent;
    const char *name;
    VornMethod *get;
    VornMethod *set;
    uint32_t attrs;
};

struct VornEvent {
    VornClass *parent;
    const char *name;
    VornMethod *add;
    VornMethod *remove;
    VornMethod *raise;
    VornMethod **other;
    uint32_t attrs;
};

// Property-bag tags of a class.
enum : uint32_t {
    PROP_MARSHAL_INFO = 1,
    PROP_REF_INFO_HANDLE = 2,
    PROP_EXCEPTION_DATA = 3,
    PROP_NESTED_CLASSES = 4,
    PROP_PROPERTY_INFO = 5,
    PROP_EVENT_INFO = 6,
    PROP_FIELD_DEF_VALUES = 7,
    PROP_WEAK_BITMAP = 9,
    PROP_DIM_CONFLICTS = 10,
    PROP_FIELD_DEF_VALUES_2BYTESWIZZLE = 11,
    PROP_FIELD_DEF_VALUES_4BYTESWIZZLE = 12,
    PROP_FIELD_DEF_VALUES_8BYTESWIZZLE = 13,
    PROP_METADATA_UPDATE_INFO = 14,
    PROP_METHOD_OBJECTS = 15, // the reflection layer's method objects, by method position
};

// A boxed bag item: {header, value}.
struct VornPropertyBagPointer {
    VornPropertyBagItem head;
    void *value;
};

struct VornClassPropertyInfo {
    VornPropertyBagItem head;
    VornProperty *properties;
    uint32_t first;
    uint32_t count;
};

struct VornClassEventInfo {
    VornPropertyBagItem head;
    VornEvent *events;
    uint32_t first;
    uint32_t count;
};

struct VornWeakBitmap {
    VornPropertyBagItem head;
    int32_t nbits;
    uint8_t *bits;
};

// A field's default value or RVA data record (see metadata/class-members-query.h).
struct VornFieldDefaultValue {
    const char *data;
    uint32_t def_type;
};

// Field accessors.
VornClass *m_field_get_parent(VornClassField *field);
bool m_field_is_from_update(VornClassField *field);
int32_t m_field_get_offset(VornClassField *field);

// Class accessors read by other layers (one function per field they read).
VornType *m_class_get_byval_arg(VornClass *klass);
VornType *m_class_get_this_arg(VornClass *klass);
VornImage *m_class_get_image(VornClass *klass);
const char *m_class_get_name(VornClass *klass);
const char *m_class_get_name_space(VornClass *klass);
VornClass *m_class_get_element_class(VornClass *klass);
VornClass *m_class_get_parent(VornClass *klass);
uint8_t m_class_get_class_kind(VornClass *klass);
uint8_t m_class_get_rank(VornClass *klass);
bool m_class_is_valuetype(VornClass *klass);
bool m_class_is_enumtype(VornClass *klass);
bool m_class_is_wastypebuilder(VornClass *klass);
bool m_class_is_interface(VornClass *klass);
bool m_class_is_fields_inited(VornClass *klass);
bool m_class_has_references(VornClass *klass);
uint32_t m_class_get_interface_id(VornClass *klass);
VornMemManager *m_class_get_mem_manager(VornClass *klass);
void *m_class_alloc(VornClass *klass, size_t size);
void *m_class_alloc0(VornClass *klass, size_t size);
void *vorn_class_alloc(VornClass *klass, size_t size);
void *vorn_class_alloc0(VornClass *klass, size_t size);

// Kind-dependent accessors.
bool vorn_class_is_gtd(VornClass *klass);
bool vorn_class_is_ginst(VornClass *klass);
bool vorn_class_has_static_metadata(VornClass *klass);
uint32_t vorn_class_get_flags(VornClass *klass);
void vorn_class_set_flags(VornClass *klass, uint32_t flags);
uint32_t vorn_class_get_method_count(VornClass *klass);
void vorn_class_set_method_count(VornClass *klass, uint32_t count);
uint32_t vorn_class_get_field_count(VornClass *klass);
void vorn_class_set_field_count(VornClass *klass, uint32_t count);
uint32_t vorn_class_get_first_method_idx(VornClass *klass);
// The 0-based MethodDef rows of a class with static metadata, first to first + count; false when
// they do not lie within the table (a malformed image), and nothing may then be read.
bool vorn_class_method_rows(VornClass *klass, uint32_t *first, uint32_t *count);
void vorn_class_set_first_method_idx(VornClass *klass, uint32_t idx);
uint32_t vorn_class_get_first_field_idx(VornClass *klass);
void vorn_class_set_first_field_idx(VornClass *klass, uint32_t idx);
VornGenericClass *vorn_class_get_generic_class(VornClass *klass);
VornGenericClass *vorn_class_try_get_generic_class(VornClass *klass);
VornGenericContainer *vorn_class_get_generic_container(VornClass *klass);
VornGenericContainer *vorn_class_try_get_generic_container(VornClass *klass);
void vorn_class_set_generic_container(VornClass *klass, VornGenericContainer *container);
// The definition's canonical instance type: the definition over its own parameters.
VornType *vorn_class_gtd_get_canonical_inst(VornClass *klass);
bool vorn_class_has_metadata_update_info(VornClass *klass);

// Flags and bag items.
bool vorn_class_has_failure(VornClass *klass);
void vorn_class_set_is_simd_type(VornClass *klass, bool is_simd);
void vorn_class_set_nonblittable(VornClass *klass);
void vorn_class_set_is_com_object(VornClass *klass);
bool vorn_class_publish_gc_descriptor(VornClass *klass, uintptr_t gc_descr);
void vorn_class_set_runtime_vtable(VornClass *klass, void *vtable);
void *vorn_class_get_marshal_info(VornClass *klass);
void vorn_class_set_marshal_info(VornClass *klass, void *marshal_info);
uint32_t vorn_class_get_ref_info_handle(VornClass *klass);
uint32_t vorn_class_set_ref_info_handle(VornClass *klass, uint32_t handle);
VornErrorBoxed *vorn_class_get_exception_data(VornClass *klass);
GList *vorn_class_get_nested_classes_property(VornClass *klass);
void vorn_class_set_nested_classes_property(VornClass *klass, GList *value);
VornClassPropertyInfo *vorn_class_get_property_info(VornClass *klass);
void vorn_class_set_property_info(VornClass *klass, VornClassPropertyInfo *info);
VornClassEventInfo *vorn_class_get_event_info(VornClass *klass);
void vorn_class_set_event_info(VornClass *klass, VornClassEventInfo *info);
VornFieldDefaultValue *vorn_class_get_field_def_values(VornClass *klass);
void vorn_class_set_field_def_values(VornClass *klass, VornFieldDefaultValue *values);
VornFieldDefaultValue *vorn_class_get_field_def_values_with_swizzle(VornClass *klass, int swizzle);
void vorn_class_set_field_def_values_with_swizzle(VornClass *klass, VornFieldDefaultValue *values, int swizzle);
uint8_t *vorn_class_get_weak_bitmap(VornClass *klass, int32_t *nbits);
bool vorn_class_has_dim_conflicts(VornClass *klass);
GSList *vorn_class_get_dim_conflicts(VornClass *klass);
void vorn_class_set_dim_conflicts(VornClass *klass, GSList *conflicts);
bool vorn_class_is_method_ambiguous(VornClass *klass, VornMethod *method);

// Failures: the first one recorded wins; later users get a copy.
bool vorn_class_set_failure(VornClass *klass, VornErrorBoxed *boxed_error);
bool vorn_class_set_type_load_failure(VornClass *klass, const char *format, ...) G_GNUC_PRINTF(2, 3);
bool vorn_class_set_type_load_failure_causedby_class(VornClass *klass, VornClass *caused_by, const char *msg);
void vorn_class_set_failure_and_error(VornClass *klass, VornError *error, const char *msg);
bool vorn_error_set_for_class_failure(VornError *error, VornClass *klass);
bool vorn_type_has_exceptions(VornType *type);
