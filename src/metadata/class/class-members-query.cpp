// Members of a class: fields by token and name, member tokens, constants and RVA data, lazily
// resolved field types, iterators and the small public accessors. Values computed without a
// lock (field types, default-value records) are published after a full barrier, so a racing
// reader sees either nothing or the complete value; two threads may compute the same one.
// Metadata updates are a stub in this system, so no added members follow the metadata ones.
#include "metadata/class/class-members-query.h"

#include <atomic>
#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-create.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/types/element-type-facts.h"
#include "metadata/types/inflate.h"
#include "metadata/class/loader.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-lookup.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/type-equality.h"
#include "metadata/types/type-names.h"
#include "metadata/types/type-signature.h"
#include "metadata/errors/exception-errors.h"
#include "utils/diagnostics/vorn-logger.h"

namespace {


// Orders the writes that fill a value before the store that publishes its pointer; the reading
// side is an acquire load of that same pointer, as in vorn_field_get_type_internal.
void full_barrier() { std::atomic_thread_fence(std::memory_order_seq_cst); }

// Turns a field pointer into its position in the parent's field array by pointer subtraction. The
// result is -1 for a field from an update, a parent with no array yet, or a pointer outside the
// array, so callers test the sign before using it.
int field_index(VornClassField *field)
{
    if (m_field_is_from_update(field))
        return -1;
    VornClass *klass = m_field_get_parent(field);
    if (!klass->fields || field < klass->fields)
        return -1;
    auto index = field - klass->fields;
    // The upper bound is exclusive: with 3 fields, offsets 0 to 2 are returned and offset 3 gives
    // -1.
    return index < static_cast<ptrdiff_t>(vorn_class_get_field_count(klass)) ? static_cast<int>(index) : -1;
}

// The class's first field index is zero-based and rows are one-based, hence the + 1: first index
// 10 and position 2 give 13, which is then translated for the Field table. Callers take 0 as "no
// row" and subtract 1 again before decoding.
uint32_t field_row(VornClass *klass, int index)
{
    return vorn_metadata_translate_token_index(klass->image, VORN_TABLE_FIELD,
                                               vorn_class_get_first_field_idx(klass) + static_cast<uint32_t>(index) + 1);
}

// Takes the type of the field at the same position in the generic definition and inflates it with
// the instance's context, so a field declared as T in an instance over int gets int. This needs
// the instance and its definition to keep their fields in the same order. On failure the class is
// marked as failed and field->type stays NULL.
void resolve_ginst_field(VornClassField *field, VornClass *klass, int index, VornError *error)
{
    // An instance field outside its parent's array stops here, whereas vorn_field_resolve_type
    // leaves such a field of an ordinary class unresolved.
    g_assert(index != -1);
    VornClass *gtd = vorn_class_get_generic_class(klass)->container_class;
    vorn_class_setup_basic_field_info(gtd);
    // Leaves the error clear and the type NULL, so a caller has to test the type as well as the
    // error.
    if (!gtd->fields || static_cast<uint32_t>(index) >= vorn_class_get_field_count(gtd))
        return;
    VornClassField *gfield = &gtd->fields[index];
    // Resolves the definition's field first, through the same entry point; its type is cached
    // there, so other instances of this definition reuse it.
    VornType *gtype = vorn_field_get_type_checked(gfield, error);
    if (!is_ok(error)) {
        char *name = vorn_type_get_full_name(gtd);
        vorn_class_set_type_load_failure(klass, "Could not load generic type of field '%s:%s' (%d) due to: %s", name,
                                         field->name, index, vorn_error_get_message(error));
        vorneg_g_free(name);
        return;
    }
    if (!gtype)
        return;
    VornType *type = vorn_class_inflate_generic_type_with_mempool(gtd->image, gtype, vorn_class_get_context(klass), error);
    if (!type) {
        char *name = vorn_type_get_full_name(gtd);
        vorn_class_set_type_load_failure(klass, "Could not load instantiated type of field '%s:%s' (%d) due to: %s",
                                         name, field->name, index, vorn_error_get_message(error));
        vorneg_g_free(name);
        return;
    }
    full_barrier();
    field->type = type;
}

// Reads the field's row, checks the signature blob and parses the type that follows its first
// byte. The row's flags go into the parser with it, which is how field->type->attrs comes to carry
// the field attributes that other methods here test.
void resolve_def_field(VornClassField *field, VornClass *klass, int index, VornError *error)
{
    VornImage *image = klass->image;
    g_assert(!vorn_image_is_dynamic(image));
    uint32_t row = field_row(klass, index);
    uint32_t cols[VORN_FIELD_SIZE];
    // Row 0 is tested first because row - 1 would wrap around. That case returns with the error
    // clear, and the type stays NULL.
    if (!row || !vorn_metadata_decode_row_checked(image, &image->tables[VORN_TABLE_FIELD], static_cast<int>(row - 1),
                                                  cols, VORN_FIELD_SIZE, error))
        return;
    VornGenericContainer *container = vorn_class_try_get_generic_container(klass);
    const char *data;
    uint32_t length;
    VornType *type = nullptr;
    // The order of the tests matters: an empty blob has to be rejected before its first byte is
    // read. That byte must be 0x06, and the type starts right after it.
    if (!vorn_metadata_blob_get(image, cols[VORN_FIELD_SIGNATURE], &data, &length) || length == 0 ||
        static_cast<uint8_t>(*data) != 0x06)
        vorn_error_set_bad_image(error, image, "Invalid field signature %x", cols[VORN_FIELD_SIGNATURE]);
    else
        type = vorn_metadata_parse_type_bounded(image, container, static_cast<uint16_t>(cols[VORN_FIELD_FLAGS]), false,
                                                data + 1, data + length, nullptr, error);
    // Pinning belongs to locals only; a pinned field type is a malformed signature.
    if (type && type->pinned) {
        vorn_error_set_bad_image(error, image, "Invalid field signature %x", cols[VORN_FIELD_SIGNATURE]);
        // Dropping the type sends a pinned one down the same path as a signature that did not
        // parse: the class is marked as failed and nothing is published.
        type = nullptr;
    }
    if (!type) {
        char *name = vorn_type_get_full_name(klass);
        vorn_class_set_type_load_failure(klass, "Could not load type of field '%s:%s' (%d) due to: %s", name,
                                         field->name, index, vorn_error_get_message(error));
        vorneg_g_free(name);
        return;
    }
    full_barrier();
    field->type = type;
}

// Looks in this one class and leaves the walk up the parents to vorn_class_get_field. NULL means
// the token is not one of its fields, or that the class has no field array, no token, or a dynamic
// image.
VornClassField *field_of_class_by_token(VornClass *klass, uint32_t token)
{
    uint32_t index = vorn_metadata_token_index(token);
    VornImage *image = klass->image;
    // A generic instance shares its definition's rows, so the definition's token names its fields.
    if (!klass->fields || !klass->type_token || vorn_image_is_dynamic(image))
        return nullptr;
    uint32_t count = vorn_class_get_field_count(klass), first = vorn_class_get_first_field_idx(klass);
    // With uncompressed metadata the row number is not used as a position in the class's range.
    // The row is turned into its name, and the class's fields are searched for that name.
    if (image->uncompressed_metadata) {
        if (index == 0 || index > table_info_get_rows(&image->tables[VORN_TABLE_FIELD]))
            return nullptr;
        const char *name = vorn_metadata_string_heap(
            image, vorn_metadata_decode_row_col(&image->tables[VORN_TABLE_FIELD], index - 1, VORN_FIELD_NAME));
        // Names are compared as pointers, not as text. This works as long as each field's name
        // points to the same place in the image's string heap as the row's name does.
        for (uint32_t i = 0; i < count; i++)
            if (klass->fields[i].name == name)
                return &klass->fields[i];
        return nullptr;
    }
    // The class owns the rows after its zero-based first index: with first 10 and count 3, indexes
    // 11 to 13 map to positions 0 to 2, while 10 and 14 are not found.
    if (index > first && index <= first + count)
        return &klass->fields[index - first - 1];
    return nullptr;
}

// The iterator holds the next position as an integer, not a pointer: NULL means 0, and after the
// first element it holds 1. At the end it is left unchanged, so further calls keep returning NULL.
// The callers' "first call" test on *iter depends on this encoding.
template <typename T>
T *iterate_array(T *array, uint32_t count, void **iter)
{
    if (!iter)
        return nullptr;
    uintptr_t next = reinterpret_cast<uintptr_t>(*iter);
    if (!array || next >= count)
        return nullptr;
    *iter = reinterpret_cast<void *>(next + 1);
    return &array[next];
}

// The range test depends on the numeric order of the element type constants: whatever lies between
// BOOLEAN and R8 is accepted, with the two native integers added separately.
bool is_enum_primitive(uint8_t kind)
{
    return (kind >= VORN_TYPE_BOOLEAN && kind <= VORN_TYPE_R8) || kind == VORN_TYPE_I || kind == VORN_TYPE_U;
}

// Each swizzle value has its own array with one record per field, allocated zeroed on first use. A
// NULL data pointer in a record therefore means "not computed yet".
VornFieldDefaultValue *default_values(VornClass *klass, int swizzle)
{
    VornFieldDefaultValue *values = vorn_class_get_field_def_values_with_swizzle(klass, swizzle);
    if (values)
        return values;
    uint32_t count = vorn_class_get_field_count(klass);
    values = static_cast<VornFieldDefaultValue *>(m_class_alloc0(klass, sizeof(VornFieldDefaultValue) * (count ? count : 1)));
    vorn_class_set_field_def_values_with_swizzle(klass, values, swizzle);
    // The array is read back from the class instead of returning the local one, so the caller
    // works on the array the class actually holds.
    return vorn_class_get_field_def_values_with_swizzle(klass, swizzle);
}

// Copies field data into zeroed class memory aligned to 8 bytes. The swizzle is the element size
// and must not be 0, as it is used as a divisor. A size of zero or less gives NULL.
const char *copy_rva_elements(VornClass *klass, VornClassField *field, const char *data, uint32_t available, int swizzle)
{
    int32_t align = 1;
    int32_t size = vorn_type_size(field->type, &align);
    if (size <= 0)
        return nullptr;
    // The 8 spare bytes leave room for the rounding, which moves the start by at most 7: an
    // address ending in 3 moves up by 5 to end in 8.
    auto *copy = static_cast<uint8_t *>(m_class_alloc0(klass, static_cast<size_t>(size) + 8));
    copy = reinterpret_cast<uint8_t *>((reinterpret_cast<uintptr_t>(copy) + 7) & ~static_cast<uintptr_t>(7));
    uint32_t usable = static_cast<uint32_t>(size) < available ? static_cast<uint32_t>(size) : available;
    // Only whole elements are copied: 10 usable bytes with a swizzle of 4 give 8, and the last 2
    // bytes of the copy stay zero.
    uint32_t whole = usable - usable % static_cast<uint32_t>(swizzle);
    memcpy(copy, data, whole); // this host is little-endian, as the image data is
    return reinterpret_cast<const char *>(copy);
}

} // namespace

// Searches the class and then its parents for the field the token names. A token from another
// table is an assertion failure, and a class that failed to load gives NULL.
VornClassField *vorn_class_get_field(VornClass *klass, uint32_t field_token)
{
    g_assert(vorn_metadata_token_table(field_token) == VORN_TABLE_FIELD);
    vorn_class_setup_fields(klass);
    if (vorn_class_has_failure(klass))
        return nullptr;
    // The guard bounds the walk, so a parent chain that loops ends in "not found" instead of
    // running forever.
    for (int guard = 0; klass && guard < 0x10000; klass = klass->parent, guard++) {
        vorn_class_setup_basic_field_info(klass);
        if (VornClassField *field = field_of_class_by_token(klass, field_token))
            return field;
    }
    return nullptr;
}

// The nearest class wins, since parents are searched after the class itself. With a NULL type the
// first field of that name is returned; otherwise the search goes on past fields whose name
// matches but whose type does not.
VornClassField *vorn_class_get_field_from_name_full(VornClass *klass, const char *name, VornType *type)
{
    vorn_class_setup_fields(klass);
    if (vorn_class_has_failure(klass))
        return nullptr;
    for (int guard = 0; klass && guard < 0x10000; klass = klass->parent, guard++) {
        vorn_class_setup_basic_field_info(klass);
        uint32_t count = vorn_class_get_field_count(klass);
        for (uint32_t i = 0; klass->fields && i < count; i++) {
            VornClassField *field = &klass->fields[i];
            if (strcmp(field->name, name) != 0)
                continue;
            if (!type)
                return field;
            // The comparison uses the field of the generic definition. For a field declared as T,
            // the caller must therefore pass T as the type, not the argument the instance was made
            // with.
            VornClassField *gfield = vorn_metadata_get_corresponding_field_from_generic_type_definition(field);
            g_assert(gfield);
            VornType *gtype = vorn_field_get_type_internal(gfield);
            if (gtype && vorn_metadata_type_equal_full(type, gtype, true))
                return field;
        }
    }
    return nullptr;
}

// The reverse of vorn_class_get_field: finds which class's array holds the pointer and builds the
// token from the table number in the top byte and the row below it. Reaching a class with no field
// array gives 0; a pointer found in no class is an assertion failure.
uint32_t vorn_class_get_field_token(VornClassField *field)
{
    VornClass *klass = m_field_get_parent(field);
    vorn_class_setup_fields(klass);
    for (int guard = 0; klass && guard < 0x10000; klass = klass->parent, guard++) {
        if (!klass->fields)
            return 0;
        uint32_t count = vorn_class_get_field_count(klass);
        if (field >= klass->fields && field < klass->fields + count) {
            uint32_t row = field_row(klass, static_cast<int>(field - klass->fields));
            return (VORN_TABLE_FIELD << 24) | row;
        }
    }
    g_assert_not_reached();
}

// Properties of the class hide those of the same name in its parents. The iterator is reset for
// every class, which also makes vorn_class_get_properties set that class's properties up.
VornProperty *vorn_class_get_property_from_name_internal(VornClass *klass, const char *name)
{
    for (int guard = 0; klass && guard < 0x10000; klass = klass->parent, guard++) {
        void *iter = nullptr;
        while (VornProperty *p = vorn_class_get_properties(klass, &iter))
            if (strcmp(p->name, name) == 0)
                return p;
    }
    return nullptr;
}

// Rows are counted from the info's zero-based first index, so first 4 and position 1 give row 6.
// Unlike field rows, the number goes into the token without translation.
uint32_t vorn_class_get_property_token(VornProperty *prop)
{
    for (VornClass *klass = prop->parent; klass; klass = klass->parent) {
        vorn_class_setup_properties(klass);
        VornClassPropertyInfo *info = vorn_class_get_property_info(klass);
        if (info && prop >= info->properties && prop < info->properties + info->count)
            return (VORN_TABLE_PROPERTY << 24) | (info->first + static_cast<uint32_t>(prop - info->properties) + 1);
    }
    g_assert_not_reached();
}

// Nothing is set up here, unlike for properties: the event is found only if the class that holds
// it already has its event info.
uint32_t vorn_class_get_event_token(VornEvent *event)
{
    for (VornClass *klass = event->parent; klass; klass = klass->parent) {
        VornClassEventInfo *info = vorn_class_get_event_info(klass);
        if (info && event >= info->events && event < info->events + info->count)
            return (VORN_TABLE_EVENT << 24) | (info->first + static_cast<uint32_t>(event - info->events) + 1);
    }
    g_assert_not_reached();
}

// The first call runs the full field setup, and a class that failed to load yields nothing, even
// if it fails between two calls.
VornClassField *vorn_class_get_fields_internal(VornClass *klass, void **iter)
{
    if (!iter)
        return nullptr;
    if (!*iter)
        vorn_class_setup_fields(klass);
    if (vorn_class_has_failure(klass))
        return nullptr;
    return iterate_array(klass->fields, vorn_class_get_field_count(klass), iter);
}

// Sets up only the basic field info and does not test for failure. The field types may still be
// NULL, so read them through vorn_field_get_type_internal, as vorn_class_is_valid_enum does.
VornClassField *vorn_class_get_fields_lazy(VornClass *klass, void **iter)
{
    if (!iter)
        return nullptr;
    if (!*iter)
        vorn_class_setup_basic_field_info(klass);
    return iterate_array(klass->fields, vorn_class_get_field_count(klass), iter);
}

VornMethod *vorn_class_get_methods(VornClass *klass, void **iter)
{
    if (!iter)
        return nullptr;
    if (!*iter)
        vorn_class_setup_methods(klass);
    // The array holds method pointers, so the iterator yields the address of a slot, which still
    // has to be dereferenced.
    VornMethod **entry = iterate_array(klass->methods, vorn_class_get_method_count(klass), iter);
    return entry ? *entry : nullptr;
}

VornProperty *vorn_class_get_properties(VornClass *klass, void **iter)
{
    if (!iter)
        return nullptr;
    if (!*iter)
        vorn_class_setup_properties(klass);
    VornClassPropertyInfo *info = vorn_class_get_property_info(klass);
    return info ? iterate_array(info->properties, info->count, iter) : nullptr;
}

VornEvent *vorn_class_get_events(VornClass *klass, void **iter)
{
    if (!iter)
        return nullptr;
    if (!*iter)
        vorn_class_setup_events(klass);
    VornClassEventInfo *info = vorn_class_get_event_info(klass);
    return info ? iterate_array(info->events, info->count, iter) : nullptr;
}

// Here the iterator is the list node itself, not a position. At the end it becomes NULL again, so
// the caller must stop at the first NULL: one more call would start over from the first nested
// type.
VornClass *vorn_class_get_nested_types(VornClass *klass, void **iter)
{
    if (!iter)
        return nullptr;
    GList *node;
    if (!*iter) {
        vorn_class_setup_nested_types(klass);
        node = vorn_class_get_nested_classes_property(klass);
    } else {
        node = static_cast<GList *>(*iter)->next;
    }
    *iter = node;
    return node ? static_cast<VornClass *>(node->data) : nullptr;
}

// The field's type must be resolved beforehand, because the attributes are read from it. When NULL
// is returned, *def_type is left as it was.
const char *vorn_class_get_field_default_value(VornClassField *field, uint32_t *def_type)
{
    g_assert(field->type && (field->type->attrs & FIELD_ATTRIBUTE_HAS_DEFAULT));
    g_assert(!m_field_is_from_update(field));
    VornClass *klass = m_field_get_parent(field);
    int index = field_index(field);
    if (index < 0)
        return nullptr;
    // The records for swizzle 1 also serve vorn_field_get_rva. A field has a single data slot
    // there, so the slot can hold either its constant or its mapped data; the assertion below
    // rules out both at once.
    VornFieldDefaultValue *record = &default_values(klass, 1)[index];
    // The data pointer doubles as the "ready" mark: def_type is written first, so a thread that
    // sees the data also sees the matching type.
    if (!__atomic_load_n(&record->data, __ATOMIC_ACQUIRE)) {
        uint32_t token = vorn_class_get_field_token(field);
        uint32_t row = vorn_metadata_get_constant_index(klass->image, token, 0);
        if (!row || row > table_info_get_rows(&klass->image->tables[VORN_TABLE_CONSTANT]))
            return nullptr;
        g_assert(!(field->type->attrs & FIELD_ATTRIBUTE_HAS_FIELD_RVA));
        uint32_t cols[VORN_CONSTANT_SIZE];
        vorn_metadata_decode_row(&klass->image->tables[VORN_TABLE_CONSTANT], static_cast<int>(row - 1), cols, VORN_CONSTANT_SIZE);
        record->def_type = cols[VORN_CONSTANT_TYPE];
        full_barrier();
        __atomic_store_n(&record->data, vorn_metadata_blob_heap(klass->image, cols[VORN_CONSTANT_VALUE]), __ATOMIC_RELEASE);
    }
    *def_type = record->def_type;
    return record->data;
}

// A dynamic image supplies a stored record. For other images the constant row is found and decoded
// again on each call, with no caching as there is for fields.
const char *vorn_class_get_property_default_value(VornProperty *property, uint32_t *def_type)
{
    g_assert(property->attrs & PROPERTY_ATTRIBUTE_HAS_DEFAULT);
    VornImage *image = property->parent->image;
    if (vorn_image_is_dynamic(image)) {
        auto *record = static_cast<VornFieldDefaultValue *>(
            vorn_image_property_lookup(image, property, VORN_PROP_DYNAMIC_DEFAULT_VALUE));
        if (!record)
            return nullptr;
        *def_type = record->def_type;
        return record->data;
    }
    uint32_t row = vorn_metadata_get_constant_index(image, vorn_class_get_property_token(property), 0);
    if (!row || row > table_info_get_rows(&image->tables[VORN_TABLE_CONSTANT]))
        return nullptr;
    uint32_t cols[VORN_CONSTANT_SIZE];
    vorn_metadata_decode_row(&image->tables[VORN_TABLE_CONSTANT], static_cast<int>(row - 1), cols, VORN_CONSTANT_SIZE);
    *def_type = cols[VORN_CONSTANT_TYPE];
    return vorn_metadata_blob_heap(image, cols[VORN_CONSTANT_VALUE]);
}

// With swizzle 1 the result points to the mapped image data; with another value it is an aligned
// copy owned by the class. Either is cached per field and swizzle. The field's type must be
// resolved first, as it supplies both the attributes and the size.
const char *vorn_field_get_rva(VornClassField *field, int swizzle)
{
    g_assert(field->type && (field->type->attrs & FIELD_ATTRIBUTE_HAS_FIELD_RVA));
    g_assert(!m_field_is_from_update(field));
    VornClass *klass = m_field_get_parent(field);
    int index = field_index(field);
    if (index < 0)
        return nullptr;
    VornFieldDefaultValue *record = &default_values(klass, swizzle)[index];
    if (const char *data = __atomic_load_n(&record->data, __ATOMIC_ACQUIRE))
        return data;
    uint32_t rva = 0;
    // This call takes the zero-based field index, without the + 1 that field_row adds.
    vorn_metadata_field_info(klass->image, vorn_class_get_first_field_idx(klass) + static_cast<uint32_t>(index), nullptr,
                             &rva, nullptr);
    if (!rva)
        g_warning("field %s in %s should have RVA data, but hasn't", field->name, klass->name);
    int32_t align = 1;
    int32_t size = vorn_type_size(field->type, &align);
    // The whole field must lie inside its section: data past the section is never read.
    const char *data = size > 0 ? vorn_image_rva_map_size(klass->image, rva, static_cast<uint32_t>(size)) : nullptr;
    if (!data)
        return nullptr;
    if (swizzle != 1)
        data = copy_rva_elements(klass, field, data, static_cast<uint32_t>(size), swizzle);
    __atomic_store_n(&record->data, data, __ATOMIC_RELEASE);
    return data;
}

// A constant takes precedence over mapped data, and its element type is dropped. The flags can be
// read from an unresolved field, but both getters assert a resolved type, so resolve it before
// calling this.
const char *vorn_field_get_data(VornClassField *field)
{
    uint32_t flags = vorn_field_get_flags(field);
    if (flags & FIELD_ATTRIBUTE_HAS_DEFAULT) {
        uint32_t def_type;
        return vorn_class_get_field_default_value(field, &def_type);
    }
    if (flags & FIELD_ATTRIBUTE_HAS_FIELD_RVA)
        return vorn_field_get_rva(field, 1);
    return nullptr;
}

// Picks the resolver by the kind of the parent class; both store their result in field->type. An
// ordinary field with no valid position is left unresolved with the error clear.
void vorn_field_resolve_type(VornClassField *field, VornError *error)
{
    error_init(error);
    VornClass *klass = m_field_get_parent(field);
    int index = field_index(field);
    if (vorn_class_is_ginst(klass))
        resolve_ginst_field(field, klass, index, error);
    else if (index >= 0)
        resolve_def_field(field, klass, index, error);
}

// For callers with no error to pass: a failure is only logged, and NULL is returned. Nothing is
// cached on failure, so the next call tries again.
VornType *vorn_field_get_type_internal(VornClassField *field)
{
    if (VornType *type = __atomic_load_n(&field->type, __ATOMIC_ACQUIRE))
        return type;
    VornError error;
    error_init(&error);
    vorn_field_resolve_type(field, &error);
    if (!is_ok(&error))
        vorn_trace(G_LOG_LEVEL_WARNING, VORN_TRACE_TYPE, "Could not load field's type due to %s",
                   vorn_error_get_message(&error));
    vorn_error_cleanup(&error);
    return field->type;
}

VornType *vorn_field_get_type_checked(VornClassField *field, VornError *error)
{
    error_init(error);
    if (VornType *type = __atomic_load_n(&field->type, __ATOMIC_ACQUIRE))
        return type;
    vorn_field_resolve_type(field, error);
    return field->type;
}

// Works without parsing the signature, so it cannot fail on a bad field type. An unresolved field
// takes its flags from its row, and a field of a generic instance takes them from the same
// position in the definition. A missing row gives 0, which reads as "no attributes".
uint32_t vorn_field_get_flags(VornClassField *field)
{
    if (field->type)
        return field->type->attrs;
    VornClass *klass = m_field_get_parent(field);
    int index = field_index(field);
    if (vorn_class_is_ginst(klass)) {
        VornClass *gtd = vorn_class_get_generic_class(klass)->container_class;
        vorn_class_setup_basic_field_info(gtd);
        return index >= 0 && gtd->fields ? vorn_field_get_flags(&gtd->fields[index]) : 0;
    }
    g_assert(!vorn_image_is_dynamic(klass->image));
    uint32_t row = index >= 0 ? field_row(klass, index) : 0;
    if (!row || row > table_info_get_rows(&klass->image->tables[VORN_TABLE_FIELD]))
        return 0;
    return vorn_metadata_decode_row_col(&klass->image->tables[VORN_TABLE_FIELD], row - 1, VORN_FIELD_FLAGS);
}

// Accepts an enum only if its parent is System.Enum, neither bit of 0x18 is set in its flags, it
// has no methods, and exactly one of its fields lacks flag 0x10, that field having a primitive
// type.
bool vorn_class_is_valid_enum(VornClass *klass)
{
    g_assert(m_class_is_enumtype(klass));
    if (!klass->parent || strcmp(klass->parent->name, "Enum") != 0 || strcmp(klass->parent->name_space, "System") != 0)
        return false;
    if ((vorn_class_get_flags(klass) & 0x18) != 0)
        return false;
    int instance_fields = 0;
    void *iter = nullptr;
    while (VornClassField *field = vorn_class_get_fields_lazy(klass, &iter)) {
        // Flagged fields are skipped, not counted: three of them beside one unflagged integer
        // field give a count of 1, which passes.
        if (vorn_field_get_flags(field) & 0x10)
            continue;
        VornType *type = vorn_field_get_type_internal(field);
        if (++instance_fields > 1 || !type || !is_enum_primitive(type->type))
            return false;
    }
    return instance_fields == 1 && vorn_class_get_method_count(klass) == 0;
}

// Reduces an enum to its base type and returns other types unchanged. A reference to an enum is
// not reduced either, which is why byref is tested first.
VornType *vorn_type_get_underlying_type(VornType *type)
{
    if (type->byref)
        return type;
    if (type->type == VORN_TYPE_VALUETYPE && type->data.klass->enumtype)
        return vorn_class_enum_basetype_internal(type->data.klass);
    // An enum can also be a generic instance, for example when nested in a generic class. The flag
    // is then on the container class, but the base type is asked of the instance.
    if (type->type == VORN_TYPE_GENERICINST && type->data.generic_class->container_class->enumtype) {
        VornClass *klass = vorn_class_from_vorn_type_internal(type);
        return vorn_class_enum_basetype_internal(klass);
    }
    return type;
}

// The bytes one element takes in an array: value types are stored without their object header, and
// generic reference types take 8. A value type whose sizes could not be computed gives 0.
int32_t vorn_class_array_element_size(VornClass *klass)
{
    for (int guard = 0; guard < 64; guard++) {
        VornType *type = &klass->byval_arg;
        // A nonzero stored size settles the matter at once; the switch handles only the kinds for
        // which it is 0.
        if (uint32_t size = vorn_element_stored_size(type->type))
            return static_cast<int32_t>(size);
        switch (type->type) {
        case VORN_TYPE_VOID:
            return 0;
        case VORN_TYPE_VALUETYPE:
            // An enum is measured as its element class by going round the loop again. The test
            // against itself keeps a class that is its own element from using up the guard; it is
            // measured as a plain value type instead.
            if (klass->enumtype && klass->element_class && klass->element_class != klass) {
                klass = klass->element_class;
                continue;
            }
            vorn_class_init_sizes(klass);
            return klass->size_inited ? klass->instance_size - VORN_OBJECT_HEADER_SIZE : 0;
        case VORN_TYPE_GENERICINST:
            if (!type->data.generic_class->container_class->valuetype)
                return 8;
            vorn_class_init_sizes(klass);
            return klass->size_inited ? klass->instance_size - VORN_OBJECT_HEADER_SIZE : 0;
        case VORN_TYPE_VAR:
        case VORN_TYPE_MVAR: {
            // The alignment is required by the call but not used.
            int32_t align;
            return vorn_type_size(type, &align);
        }
        case VORN_TYPE_TYPEDBYREF:
            return 24;
        default:
            g_error("unknown type 0x%02x in vorn_class_array_element_size", type->type);
        }
    }
    return 0;
}

// Valid only for array classes. If the sizes are not known yet, setting up the fields has to come
// first, since it fills in the element size.
int32_t vorn_array_element_size(VornClass *ac)
{
    g_assert(m_class_get_rank(ac));
    if (!ac->size_inited)
        vorn_class_setup_fields(ac);
    return ac->sizes.element_size;
}

VornImage *vorn_class_get_image(VornClass *klass) { return klass->image; }
VornClass *vorn_class_get_element_class(VornClass *klass) { return klass->element_class; }
bool vorn_class_is_valuetype(VornClass *klass) { return klass->valuetype; }
bool vorn_class_is_enum(VornClass *klass) { return klass->enumtype; }
VornType *vorn_class_enum_basetype(VornClass *klass) { return vorn_class_enum_basetype_internal(klass); }
const char *vorn_class_get_name(VornClass *klass) { return klass->name; }
const char *vorn_class_get_namespace(VornClass *klass) { return klass->name_space; }
// The returned pointer refers to storage inside the class, so it is valid only as long as the
// class is.
VornType *vorn_class_get_type(VornClass *klass) { return &klass->byval_arg; }
VornType *vorn_class_get_byref_type(VornClass *klass) { return &klass->this_arg; }
int vorn_class_num_fields(VornClass *klass) { return static_cast<int>(vorn_class_get_field_count(klass)); }
int vorn_class_num_methods(VornClass *klass) { return static_cast<int>(vorn_class_get_method_count(klass)); }
bool vorn_class_is_delegate(VornClass *klass) { return klass->delegate; }

// The size of a value of the class without the object header (0 with alignment 1 for a class
// that failed to load, its sizes included: the failure may be found while they are computed).
int32_t vorn_class_value_size(VornClass *klass, uint32_t *align)
{
    int32_t size = vorn_class_instance_size(klass) - VORN_OBJECT_HEADER_SIZE;
    // A negative size arises when instance_size is smaller than the header, for instance still 0.
    if (vorn_class_has_failure(klass) || size < 0) {
        if (align)
            *align = 1;
        return 0;
    }
    if (align)
        *align = klass->min_align;
    return size;
}

// The result includes the object header, for value types too; vorn_class_value_size gives the size
// without it.
int32_t vorn_class_instance_size(VornClass *klass)
{
    vorn_class_init_sizes(klass);
    return klass->instance_size;
}

uint32_t vorn_class_min_align(VornClass *klass)
{
    vorn_class_init_sizes(klass);
    return klass->min_align;
}

int32_t vorn_class_data_size(VornClass *klass)
{
    vorn_class_setup_fields(klass);
    // Array classes keep their element size in sizes, so 0 is returned for them instead of reading
    // class_size.
    return klass->rank ? 0 : klass->sizes.class_size;
}

VornClass *vorn_class_from_vorn_type(VornType *type) { return vorn_class_from_vorn_type_internal(type); }

bool vorn_class_is_nullable(VornClass *klass)
{
    VornGenericClass *gclass = vorn_class_try_get_generic_class(klass);
    return gclass && vorn_class_is_corlib_type(gclass->container_class, "System", "Nullable`1");
}

// Gives int for Nullable<int>. The assertion is what makes reading the first type argument valid,
// since Nullable`1 has exactly one.
VornClass *vorn_class_get_nullable_param_internal(VornClass *klass)
{
    g_assert(vorn_class_is_nullable(klass));
    return vorn_class_from_vorn_type_internal(vorn_class_get_generic_class(klass)->context.class_inst->type_argv[0]);
}

VornClass *vorn_class_get_nullable_param(VornClass *klass) { return vorn_class_get_nullable_param_internal(klass); }

// The NULL test keeps a missing image from matching while vorn_defaults.corlib is itself NULL.
bool vorn_is_corlib_image(VornImage *image) { return image && image == vorn_defaults.corlib; }

// Looks at the element type alone: byref is not considered, so a reference to an int counts as
// primitive as well.
bool vorn_type_is_primitive(VornType *type)
{
    return (type->type >= VORN_TYPE_BOOLEAN && type->type <= VORN_TYPE_R8) || type->type == VORN_TYPE_I ||
           type->type == VORN_TYPE_U;
}

// The two flags decide which member of owner is meaningful, so they must be tested before it is
// read: an image, a method or a class. A parameter whose owner leads to no image is an assertion
// failure.
VornImage *vorn_get_image_for_generic_param(VornGenericParam *param)
{
    VornGenericContainer *container = param->owner;
    VornImage *result = nullptr;
    if (container->is_anonymous)
        result = container->owner.image;
    else if (container->is_method)
        result = container->owner.method && container->owner.method->klass ? container->owner.method->klass->image : nullptr;
    else
        result = container->owner.klass ? container->owner.klass->image : nullptr;
    g_assert(result);
    return result;
}

char *vorn_make_generic_name_string(VornImage *image, int num)
{
    // 16 bytes hold any int: the longest, -2147483648, takes 11 characters plus the NUL. The
    // memory comes from the image, so the caller does not free it.
    auto *name = static_cast<char *>(vorn_image_alloc0(image, 16));
    vorneg_g_snprintf(name, 16, "%d", num);
    return name;
}

const char *vorn_field_get_name(VornClassField *field) { return field->name; }
VornClass *vorn_field_get_parent(VornClassField *field) { return m_field_get_parent(field); }
