// Accessors of the class records, the items of a class's property bag and the class failure
// record. Kind-specific accessors stop the process on misuse (wrong kind, filler class), since
// that is a programming error, never a property of the input. The first failure recorded on a
// class wins and is boxed into the image's pool so it lives as long as the class.
#include "metadata/class/class-internals.h"

#include <atomic>
#include <cstdarg>

#include "eglib/glib.h"
#include "metadata/class/class-constructed.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/class/loader.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/assembly/assembly-load-context.h"

namespace {

[[noreturn]] void gc_filler_misuse() { g_error("unexpected GC filler class"); }

// The cast is unchecked: it holds only for plain and generic type definitions, so callers look at
// the kind or the token first.
VornClassDef *as_def(VornClass *klass) { return reinterpret_cast<VornClassDef *>(klass); }

// Meant for generic instances only. The kind is not checked here, and on another kind the cast
// would read a wrong field.
VornClass *definition_of(VornClass *klass)
{
    return reinterpret_cast<VornClassGenericInst *>(klass)->generic_class->container_class;
}

// Null means either that no item has this tag or that the item holds null; callers that must tell
// the two apart read the bag themselves.
void *bag_get_value(VornClass *klass, uint32_t tag)
{
    auto *item = static_cast<VornPropertyBagPointer *>(vorn_property_bag_get(&klass->infrequent_data, tag));
    return item ? item->value : nullptr;
}

// Adds a boxed item; answers the value in the bag afterwards (an older one wins).
void *bag_set_value(VornClass *klass, uint32_t tag, void *value)
{
    // The box comes from the class's own memory manager, so it lives as long as the class whose
    // bag links to it.
    auto *item = static_cast<VornPropertyBagPointer *>(m_class_alloc0(klass, sizeof(VornPropertyBagPointer)));
    item->head.tag = tag;
    item->value = value;
    auto *stored = static_cast<VornPropertyBagPointer *>(vorn_property_bag_add(&klass->infrequent_data, item));
    return stored->value;
}

} // namespace

// Flag bits share one word with the parent pointer and are masked off before the cast; used raw,
// the word would be a wrong address whenever a flag is set.
VornClass *m_field_get_parent(VornClassField *field)
{
    return reinterpret_cast<VornClass *>(field->parent_and_flags & ~VORN_CLASS_FIELD_PARENT_FLAGS);
}

bool m_field_is_from_update(VornClassField *field)
{
    return (field->parent_and_flags & VORN_CLASS_FIELD_FROM_UPDATE) != 0;
}

int32_t m_field_get_offset(VornClassField *field)
{
    // Before the parent's fields are set up the offset means nothing, so asking too early stops
    // the process.
    g_assert(m_class_is_fields_inited (m_field_get_parent (field)));
    return field->offset;
}

VornType *m_class_get_byval_arg(VornClass *klass) { return &klass->byval_arg; }
VornType *m_class_get_this_arg(VornClass *klass) { return &klass->this_arg; }
VornImage *m_class_get_image(VornClass *klass) { return klass->image; }
const char *m_class_get_name(VornClass *klass) { return klass->name; }
const char *m_class_get_name_space(VornClass *klass) { return klass->name_space; }
VornClass *m_class_get_element_class(VornClass *klass) { return klass->element_class; }
VornClass *m_class_get_parent(VornClass *klass) { return klass->parent; }
uint8_t m_class_get_class_kind(VornClass *klass) { return klass->class_kind; }
uint8_t m_class_get_rank(VornClass *klass) { return klass->rank; }
bool m_class_is_valuetype(VornClass *klass) { return klass->valuetype; }
bool m_class_is_enumtype(VornClass *klass) { return klass->enumtype; }
bool m_class_is_wastypebuilder(VornClass *klass) { return klass->wastypebuilder; }
bool m_class_is_fields_inited(VornClass *klass) { return klass->fields_inited; }
bool m_class_has_references(VornClass *klass) { return klass->has_references; }
uint32_t m_class_get_interface_id(VornClass *klass) { return klass->interface_id; }

bool m_class_is_interface(VornClass *klass)
{
    // Type parameters count as interfaces. They need a test of their own, since
    // vorn_class_get_flags gives them only the public flag.
    if (klass->byval_arg.type == VORN_TYPE_VAR || klass->byval_arg.type == VORN_TYPE_MVAR)
        return true;
    return (vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_INTERFACE) != 0;
}

// Picks the pool whose lifetime matches the class. An array follows its element, so int[][] goes
// to int[] and then to int; a generic instance uses the owner of its generic class; the rest use
// the load context of their image, or the default one.
VornMemManager *m_class_get_mem_manager(VornClass *klass)
{
    while (klass->rank != 0 && klass->class_kind != VORN_CLASS_GC_FILLER)
        klass = klass->element_class;
    if (klass->class_kind == VORN_CLASS_GINST)
        return vorn_class_get_generic_class(klass)->owner;
    // Both a class without an image and an image without a load context end up with the default
    // context.
    VornAssemblyLoadContext *alc = klass->image ? klass->image->alc : nullptr;
    return vorn_alc_get_memory_manager(alc ? alc : vorn_alc_get_default());
}

// The size is passed on as 32 bits, so a request has to fit in that range.
void *m_class_alloc(VornClass *klass, size_t size)
{
    return vorn_mem_manager_alloc(m_class_get_mem_manager(klass), static_cast<uint32_t>(size));
}

void *m_class_alloc0(VornClass *klass, size_t size)
{
    return vorn_mem_manager_alloc0(m_class_get_mem_manager(klass), static_cast<uint32_t>(size));
}

void *vorn_class_alloc(VornClass *klass, size_t size) { return m_class_alloc(klass, size); }
void *vorn_class_alloc0(VornClass *klass, size_t size) { return m_class_alloc0(klass, size); }

bool vorn_class_is_gtd(VornClass *klass) { return klass->class_kind == VORN_CLASS_GTD; }
bool vorn_class_is_ginst(VornClass *klass) { return klass->class_kind == VORN_CLASS_GINST; }

bool vorn_class_has_static_metadata(VornClass *klass)
{
    // The token is tested first, so the image is read only for classes that have one. Generic
    // instances are excluded because the table rows belong to their definition.
    return klass->type_token != 0 && !vorn_image_is_dynamic(klass->image) && !vorn_class_is_ginst(klass);
}

// Only definitions store flags. An instance reads those of its definition, and the other kinds get
// fixed or derived values, so a caller may ask without knowing the kind, the filler class
// excepted.
uint32_t vorn_class_get_flags(VornClass *klass)
{
    switch (klass->class_kind) {
    case VORN_CLASS_DEF:
    case VORN_CLASS_GTD:
        return as_def(klass)->flags;
    case VORN_CLASS_GINST:
        return vorn_class_get_flags(definition_of(klass));
    case VORN_CLASS_GPARAM:
        return TYPE_ATTRIBUTE_PUBLIC;
    case VORN_CLASS_ARRAY:
        return TYPE_ATTRIBUTE_SERIALIZABLE | TYPE_ATTRIBUTE_SEALED | TYPE_ATTRIBUTE_PUBLIC;
    case VORN_CLASS_POINTER:
        // A function pointer gets fixed flags, so its element class is not consulted.
        if (klass->byval_arg.type == VORN_TYPE_FNPTR)
            return TYPE_ATTRIBUTE_SEALED | TYPE_ATTRIBUTE_PUBLIC;
        // A pointer is as visible as what it points to but takes over nothing else: for a public
        // sealed struct only the public part remains.
        return vorn_class_get_flags(klass->element_class) & TYPE_ATTRIBUTE_VISIBILITY_MASK;
    case VORN_CLASS_GC_FILLER:
        gc_filler_misuse();
    }
    g_assert_not_reached();
}

void vorn_class_set_flags(VornClass *klass, uint32_t flags)
{
    // Every other kind derives its flags in vorn_class_get_flags, so there is no field to store
    // them in.
    g_assert(m_class_get_class_kind (klass) == VORN_CLASS_DEF || m_class_get_class_kind (klass) == VORN_CLASS_GTD);
    as_def(klass)->flags = flags;
}

uint32_t vorn_class_get_method_count(VornClass *klass)
{
    switch (klass->class_kind) {
    case VORN_CLASS_DEF:
    case VORN_CLASS_GTD:
        return as_def(klass)->method_count;
    case VORN_CLASS_GINST:
        // An instance has exactly the methods of its definition, so the count is kept in one
        // place.
        return vorn_class_get_method_count(definition_of(klass));
    case VORN_CLASS_ARRAY:
        return reinterpret_cast<VornClassArray *>(klass)->method_count;
    case VORN_CLASS_GPARAM:
    case VORN_CLASS_POINTER:
        return 0;
    case VORN_CLASS_GC_FILLER:
        gc_filler_misuse();
    }
    g_assert_not_reached();
}

// Mirrors vorn_class_get_method_count: the count is stored where the getter will look for it, and
// kinds without a field either ignore it or insist on zero.
void vorn_class_set_method_count(VornClass *klass, uint32_t count)
{
    switch (klass->class_kind) {
    case VORN_CLASS_DEF:
    case VORN_CLASS_GTD:
        as_def(klass)->method_count = count;
        return;
    case VORN_CLASS_GINST:
        // Ignored without complaint, since the getter reads the definition's count anyway.
        return;
    case VORN_CLASS_ARRAY:
        reinterpret_cast<VornClassArray *>(klass)->method_count = count;
        return;
    case VORN_CLASS_GPARAM:
    case VORN_CLASS_POINTER:
        // These kinds always report zero methods, so any other count would be lost and is treated
        // as a programming error.
        g_assert(count == 0);
        return;
    case VORN_CLASS_GC_FILLER:
        gc_filler_misuse();
    }
    g_assert_not_reached();
}

// Unlike methods, fields are never counted on arrays: they answer zero here, and the setter
// accepts nothing but zero for them.
uint32_t vorn_class_get_field_count(VornClass *klass)
{
    switch (klass->class_kind) {
    case VORN_CLASS_DEF:
    case VORN_CLASS_GTD:
        return as_def(klass)->field_count;
    case VORN_CLASS_GINST:
        return vorn_class_get_field_count(definition_of(klass));
    case VORN_CLASS_GPARAM:
    case VORN_CLASS_ARRAY:
    case VORN_CLASS_POINTER:
        return 0;
    case VORN_CLASS_GC_FILLER:
        gc_filler_misuse();
    }
    g_assert_not_reached();
}

void vorn_class_set_field_count(VornClass *klass, uint32_t count)
{
    switch (klass->class_kind) {
    case VORN_CLASS_DEF:
    case VORN_CLASS_GTD:
        as_def(klass)->field_count = count;
        return;
    case VORN_CLASS_GINST:
        // The definition holds the count for all its instances, so there is nothing to store.
        return;
    case VORN_CLASS_GPARAM:
    case VORN_CLASS_ARRAY:
    case VORN_CLASS_POINTER:
        g_assert(count == 0);
        return;
    case VORN_CLASS_GC_FILLER:
        gc_filler_misuse();
    }
    g_assert_not_reached();
}

uint32_t vorn_class_get_first_method_idx(VornClass *klass)
{
    // Generic instances and classes of dynamic images stop the process here; callers check
    // vorn_class_has_static_metadata or the token beforehand.
    g_assert(vorn_class_has_static_metadata (klass));
    return as_def(klass)->first_method_idx;
}

// Reports the class's method rows and whether they lie inside the table. The outputs are filled in
// either case, so they may be used as indexes only after a true result.
bool vorn_class_method_rows(VornClass *klass, uint32_t *first, uint32_t *count)
{
    *first = vorn_class_get_first_method_idx(klass);
    *count = vorn_class_get_method_count(klass);
    uint32_t rows = table_info_get_rows(&klass->image->tables[VORN_TABLE_METHOD]);
    // Subtracting avoids the overflow that first + count could have, and the first test keeps the
    // subtraction from going below zero. With 10 rows, first 8 and count 3, 3 <= 2 fails; count 2
    // passes.
    return *first <= rows && *count <= rows - *first;
}

void vorn_class_set_first_method_idx(VornClass *klass, uint32_t idx)
{
    g_assert(vorn_class_has_static_metadata (klass));
    as_def(klass)->first_method_idx = idx;
}

// An instance passes the question on to its definition. Unlike the method index, this one is also
// available for classes of dynamic images, because only a token is required.
uint32_t vorn_class_get_first_field_idx(VornClass *klass)
{
    if (vorn_class_is_ginst(klass))
        return vorn_class_get_first_field_idx(definition_of(klass));
    g_assert(klass->type_token && !vorn_class_is_ginst (klass));
    return as_def(klass)->first_field_idx;
}

void vorn_class_set_first_field_idx(VornClass *klass, uint32_t idx)
{
    // No redirection here: the index has to be set on the definition, where the getter looks for
    // it.
    g_assert(klass->type_token && !vorn_class_is_ginst (klass));
    as_def(klass)->first_field_idx = idx;
}

// For callers that already know they hold an instance; any other kind stops the process. Where the
// kind is open, the try variant answers null instead.
VornGenericClass *vorn_class_get_generic_class(VornClass *klass)
{
    g_assert(vorn_class_is_ginst (klass));
    return reinterpret_cast<VornClassGenericInst *>(klass)->generic_class;
}

VornGenericClass *vorn_class_try_get_generic_class(VornClass *klass)
{
    return vorn_class_is_ginst(klass) ? reinterpret_cast<VornClassGenericInst *>(klass)->generic_class : nullptr;
}

// Stops the process on anything but a generic type definition. An instance is not accepted either;
// its definition has to be passed.
VornGenericContainer *vorn_class_get_generic_container(VornClass *klass)
{
    g_assert(vorn_class_is_gtd (klass));
    return reinterpret_cast<VornClassGtd *>(klass)->generic_container;
}

VornGenericContainer *vorn_class_try_get_generic_container(VornClass *klass)
{
    return vorn_class_is_gtd(klass) ? reinterpret_cast<VornClassGtd *>(klass)->generic_container : nullptr;
}

void vorn_class_set_generic_container(VornClass *klass, VornGenericContainer *container)
{
    g_assert(vorn_class_is_gtd (klass));
    reinterpret_cast<VornClassGtd *>(klass)->generic_container = container;
}

// Points into the class record itself, so the result is never null and lives exactly as long as
// the class.
VornType *vorn_class_gtd_get_canonical_inst(VornClass *klass)
{
    g_assert(vorn_class_is_gtd (klass));
    return &reinterpret_cast<VornClassGtd *>(klass)->canonical_inst;
}

// Only definitions can carry update information. Pointers and the filler class answer false, but
// instances, type parameters and arrays stop the process, so callers have to sort those out first.
bool vorn_class_has_metadata_update_info(VornClass *klass)
{
    switch (klass->class_kind) {
    case VORN_CLASS_DEF:
    case VORN_CLASS_GTD:
        return bag_get_value(klass, PROP_METADATA_UPDATE_INFO) != nullptr;
    case VORN_CLASS_POINTER:
    case VORN_CLASS_GC_FILLER:
        return false;
    default:
        g_assert_not_reached();
    }
}

bool vorn_class_has_failure(VornClass *klass)
{
    g_assert(klass != NULL);
    return klass->has_failure;
}

void vorn_class_set_is_simd_type(VornClass *klass, bool is_simd) { klass->simd_type = is_simd; }

void vorn_class_set_nonblittable(VornClass *klass)
{
    vorn_loader_lock();
    klass->blittable = 0;
    vorn_loader_unlock();
}

// Does nothing, so callers may invoke it for any class without an effect.
void vorn_class_set_is_com_object(VornClass *) {}

// Stores the descriptor even when one was there before, and tells the caller whether that was so.
bool vorn_class_publish_gc_descriptor(VornClass *klass, uintptr_t gc_descr)
{
    vorn_loader_lock();
    bool was_set = klass->gc_descr_inited;
    klass->gc_descr = gc_descr;
    // The descriptor has to be visible before its flag, or a thread that checks the flag without
    // the lock could read an old value.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    klass->gc_descr_inited = 1;
    vorn_loader_unlock();
    return was_set;
}

void vorn_class_set_runtime_vtable(VornClass *klass, void *vtable) { klass->runtime_vtable = vtable; }

// Here the bag item is the marshal record itself, not a box around a pointer, so it is returned
// without going through bag_get_value.
void *vorn_class_get_marshal_info(VornClass *klass)
{
    return vorn_property_bag_get(&klass->infrequent_data, PROP_MARSHAL_INFO);
}

void vorn_class_set_marshal_info(VornClass *klass, void *marshal_info)
{
    // The record has to begin with a bag item header, which is tagged here. The bag links to the
    // record, so it must live as long as the class. Since an older item wins, a caller that may
    // have raced should read it back with the getter.
    static_cast<VornPropertyBagItem *>(marshal_info)->tag = PROP_MARSHAL_INFO;
    vorn_property_bag_add(&klass->infrequent_data, marshal_info);
}

uint32_t vorn_class_get_ref_info_handle(VornClass *klass)
{
    // The handle is kept in the pointer field of the box, so a missing item reads as handle 0,
    // meaning none.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(bag_get_value(klass, PROP_REF_INFO_HANDLE)));
}

uint32_t vorn_class_set_ref_info_handle(VornClass *klass, uint32_t handle)
{
    // Clearing empties the value in place, after which the getter reads 0; no box is made if none
    // existed.
    if (handle == 0) {
        auto *item =
            static_cast<VornPropertyBagPointer *>(vorn_property_bag_get(&klass->infrequent_data, PROP_REF_INFO_HANDLE));
        if (item)
            item->value = nullptr;
        return 0;
    }
    // An earlier handle wins: if 7 is stored and 9 is offered, 7 stays and is returned, so callers
    // go on with the result and not with their argument.
    void *stored = bag_set_value(klass, PROP_REF_INFO_HANDLE, reinterpret_cast<void *>(static_cast<uintptr_t>(handle)));
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(stored));
}

VornErrorBoxed *vorn_class_get_exception_data(VornClass *klass)
{
    return static_cast<VornErrorBoxed *>(bag_get_value(klass, PROP_EXCEPTION_DATA));
}

GList *vorn_class_get_nested_classes_property(VornClass *klass)
{
    return static_cast<GList *>(bag_get_value(klass, PROP_NESTED_CLASSES));
}

// A list set earlier is kept and the caller is not told, so the getter is the way to learn which
// one counts.
void vorn_class_set_nested_classes_property(VornClass *klass, GList *value)
{
    bag_set_value(klass, PROP_NESTED_CLASSES, value);
}

VornClassPropertyInfo *vorn_class_get_property_info(VornClass *klass)
{
    return static_cast<VornClassPropertyInfo *>(vorn_property_bag_get(&klass->infrequent_data, PROP_PROPERTY_INFO));
}

// The record is its own bag item: the tag goes into its header and no box is allocated. It
// therefore has to come from memory that lasts as long as the class.
void vorn_class_set_property_info(VornClass *klass, VornClassPropertyInfo *info)
{
    info->head.tag = PROP_PROPERTY_INFO;
    vorn_property_bag_add(&klass->infrequent_data, info);
}

VornClassEventInfo *vorn_class_get_event_info(VornClass *klass)
{
    return static_cast<VornClassEventInfo *>(vorn_property_bag_get(&klass->infrequent_data, PROP_EVENT_INFO));
}

void vorn_class_set_event_info(VornClass *klass, VornClassEventInfo *info)
{
    info->head.tag = PROP_EVENT_INFO;
    vorn_property_bag_add(&klass->infrequent_data, info);
}

VornFieldDefaultValue *vorn_class_get_field_def_values(VornClass *klass)
{
    return static_cast<VornFieldDefaultValue *>(bag_get_value(klass, PROP_FIELD_DEF_VALUES));
}

void vorn_class_set_field_def_values(VornClass *klass, VornFieldDefaultValue *values)
{
    bag_set_value(klass, PROP_FIELD_DEF_VALUES, values);
}

// Each width has its own tag, so the variants can sit in one bag beside the plain values. Any
// width other than 2, 4 or 8 means the plain ones, which are the same item that
// vorn_class_get_field_def_values reads.
static uint32_t swizzle_tag(int swizzle)
{
    switch (swizzle) {
    case 2:
        return PROP_FIELD_DEF_VALUES_2BYTESWIZZLE;
    case 4:
        return PROP_FIELD_DEF_VALUES_4BYTESWIZZLE;
    case 8:
        return PROP_FIELD_DEF_VALUES_8BYTESWIZZLE;
    default:
        return PROP_FIELD_DEF_VALUES;
    }
}

VornFieldDefaultValue *vorn_class_get_field_def_values_with_swizzle(VornClass *klass, int swizzle)
{
    return static_cast<VornFieldDefaultValue *>(bag_get_value(klass, swizzle_tag(swizzle)));
}

void vorn_class_set_field_def_values_with_swizzle(VornClass *klass, VornFieldDefaultValue *values, int swizzle)
{
    bag_set_value(klass, swizzle_tag(swizzle), values);
}

uint8_t *vorn_class_get_weak_bitmap(VornClass *klass, int32_t *nbits)
{
    auto *prop = static_cast<VornWeakBitmap *>(vorn_property_bag_get(&klass->infrequent_data, PROP_WEAK_BITMAP));
    // The bitmap has to exist: asking for it on a class without one stops the process.
    g_assert(prop);
    *nbits = prop->nbits;
    return prop->bits;
}

bool vorn_class_has_dim_conflicts(VornClass *klass)
{
    if (klass->has_dim_conflicts)
        return true;
    // The flag may be set only on the definition, since conflicts are recorded there; an instance
    // shares them.
    return vorn_class_is_ginst(klass) && definition_of(klass)->has_dim_conflicts;
}

GSList *vorn_class_get_dim_conflicts(VornClass *klass)
{
    if (vorn_class_is_ginst(klass))
        klass = definition_of(klass);
    // Reads the item directly because bag_get_value could not tell a missing record from an empty
    // list. A missing one stops the process, so callers ask vorn_class_has_dim_conflicts first.
    auto *info = static_cast<VornPropertyBagPointer *>(vorn_property_bag_get(&klass->infrequent_data, PROP_DIM_CONFLICTS));
    g_assert(info);
    return static_cast<GSList *>(info->value);
}

void vorn_class_set_dim_conflicts(VornClass *klass, GSList *conflicts)
{
    // The getter looks at the definition, so a list put on an instance would never be found. The
    // has_dim_conflicts flag is not touched here.
    g_assert(!vorn_class_is_ginst (klass));
    bag_set_value(klass, PROP_DIM_CONFLICTS, conflicts);
}

bool vorn_class_is_method_ambiguous(VornClass *klass, VornMethod *method)
{
    // The list belongs to the definition and holds its methods, so an inflated method is first
    // taken back to its declaration; otherwise the pointers could not match.
    if (method->is_inflated)
        method = reinterpret_cast<VornMethodInflated *>(method)->declaring;
    for (GSList *l = vorn_class_get_dim_conflicts(klass); l; l = l->next) {
        if (l->data == method)
            return true;
    }
    return false;
}

// Returns true only to the caller whose error was recorded. The flag is tested once without the
// lock to leave early and again under it, since another thread may have failed the class in
// between.
bool vorn_class_set_failure(VornClass *klass, VornErrorBoxed *boxed_error)
{
    g_assert(boxed_error != NULL);
    if (vorn_class_has_failure(klass))
        return false;
    vorn_loader_lock();
    if (klass->has_failure) {
        vorn_loader_unlock();
        return false;
    }
    // The error goes into the bag before the flag is set, with a fence between them, so that
    // whoever sees has_failure without the lock also finds the exception data.
    bag_set_value(klass, PROP_EXCEPTION_DATA, boxed_error);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    klass->has_failure = 1;
    vorn_loader_unlock();
    return true;
}

// Answers true whether this failure or an earlier one is on the class, so the result does not tell
// whose message was kept.
static bool set_type_load_failure_v(VornClass *klass, const char *format, va_list args)
{
    if (vorn_class_has_failure(klass))
        return true;
    VornError prepare;
    error_init(&prepare);
    vorn_error_vset_type_load_class(&prepare, klass, format, args);
    // Boxing copies the error into the image's pool, so the local one can be cleaned up while the
    // class keeps its box.
    VornErrorBoxed *box = vorn_error_box(&prepare, klass->image);
    vorn_error_cleanup(&prepare);
    if (box)
        vorn_class_set_failure(klass, box);
    return true;
}

bool vorn_class_set_type_load_failure(VornClass *klass, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    bool result = set_type_load_failure_v(klass, format, args);
    va_end(args);
    return result;
}

// Passes a failure on from one class to another and answers false, recording nothing, when
// caused_by has not failed. The new message joins both parts, as in "Could not load array cast
// class, due to: ..." followed by the other class's message.
bool vorn_class_set_type_load_failure_causedby_class(VornClass *klass, VornClass *caused_by, const char *msg)
{
    if (!vorn_class_has_failure(caused_by))
        return false;
    VornError cause;
    error_init(&cause);
    vorn_error_set_for_class_failure(&cause, caused_by);
    vorn_class_set_type_load_failure(klass, "%s, due to: %s", msg, vorn_error_get_message(&cause));
    vorn_error_cleanup(&cause);
    return true;
}

// The class keeps its first failure, but the caller's error gets this message in any case, so the
// two can differ.
void vorn_class_set_failure_and_error(VornClass *klass, VornError *error, const char *msg)
{
    // The message goes through "%s" so that a percent sign in it, for instance from a type name,
    // is not read as a format.
    vorn_class_set_type_load_failure(klass, "%s", msg);
    vorn_error_set_type_load_class(error, klass, "%s", msg);
}

bool vorn_error_set_for_class_failure(VornError *error, VornClass *klass)
{
    // Without a recorded failure there is no boxed error to copy from, so callers check
    // has_failure first.
    g_assert(vorn_class_has_failure (klass));
    return vorn_error_set_from_boxed(error, vorn_class_get_exception_data(klass));
}

bool vorn_type_has_exceptions(VornType *type)
{
    switch (type->type) {
    case VORN_TYPE_CLASS:
    case VORN_TYPE_VALUETYPE:
    case VORN_TYPE_SZARRAY:
        // For a single-dimensional array this is the element class, so the answer concerns the
        // element and not the array class itself.
        return vorn_class_has_failure(type->data.klass);
    case VORN_TYPE_ARRAY:
        return vorn_class_has_failure(type->data.array->eklass);
    case VORN_TYPE_GENERICINST:
        // The type holds only the generic class, so the instance's class is obtained first, which
        // may create it.
        return vorn_class_has_failure(vorn_class_create_generic_inst(type->data.generic_class));
    default:
        // Primitive types, pointers and type parameters are not looked into and count as having no
        // failure.
        return false;
    }
}
