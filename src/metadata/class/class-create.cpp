// Classes of TypeDef rows. The whole creation runs under the loader lock; the new record enters
// the image's class cache before its parent and enclosing class are resolved, so recursion
// through a cycle meets the half-built class and the cycle is reported as a class failure.
// Chains of nested creations (parents of parents, enclosing classes) are bounded per thread,
// so a hostile image with an absurdly deep hierarchy fails with a type-load error.
#include "metadata/class/class-create.h"

#include <atomic>
#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/attrs/custom-attrs-walk.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/class/loader.h"
#include "metadata/image/metadata-lookup.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/image/metadata-update.h"
#include "metadata/image/nesting-limits.h"
#include "metadata/types/type-signature.h"
#include "metadata/errors/exception-errors.h"
#include "utils/diagnostics/vorn-logger.h"

namespace {

// Deeper chains of classes created inside each other's creation are refused.
thread_local int creation_depth;

// Generic instances created while a generic definition is being created (loader lock).
int record_gclass_instantiation;
// Holds classes, not copies; the nodes are freed as definitions finish, and the whole list goes
// when the counter above returns to zero.
GSList *gclass_recorded_list;

// One row for each System value type that has an element kind of its own.
// vorn_class_setup_vorn_type matches rows by name, and only for value types in the System
// namespace of corlib.
struct PrimitiveKind {
    const char *name;
    uint8_t kind;
    bool blittable;
};

constexpr PrimitiveKind primitive_kinds[] = {
    {"Boolean", VORN_TYPE_BOOLEAN, false}, {"Char", VORN_TYPE_CHAR, false},    {"Void", VORN_TYPE_VOID, false},
    {"Byte", VORN_TYPE_U1, true},          {"SByte", VORN_TYPE_I1, true},      {"Int16", VORN_TYPE_I2, true},
    {"UInt16", VORN_TYPE_U2, true},        {"Int32", VORN_TYPE_I4, true},      {"UInt32", VORN_TYPE_U4, true},
    {"Int64", VORN_TYPE_I8, true},         {"UInt64", VORN_TYPE_U8, true},     {"IntPtr", VORN_TYPE_I, true},
    {"UIntPtr", VORN_TYPE_U, true},        {"Single", VORN_TYPE_R4, true},     {"Double", VORN_TYPE_R8, true},
    {"TypedReference", VORN_TYPE_TYPEDBYREF, true},
};

// The token itself is the hash and the key, carried in a pointer-sized integer and never
// dereferenced.
uint32_t class_cache_hash(void *key) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key)); }
void *class_cache_key(void *value)
{
    // The table reads the key back from the record, so type_token must be set before the class is
    // inserted and must not change afterwards.
    return reinterpret_cast<void *>(static_cast<uintptr_t>(static_cast<VornClass *>(value)->type_token));
}
void **class_cache_next(void *value)
{
    // The chain link lives inside the record, so whatever enters this cache must start with a
    // VornClassDef, and the table allocates no node for it.
    return reinterpret_cast<void **>(&reinterpret_cast<VornClassDef *>(value)->cache_next);
}

VornInternalHashTable *class_cache(VornImage *image)
{
    VornImageClassCaches *caches = vorn_image_get_class_caches(image);
    // The table is set up on first use. Both callers hold the loader lock, which keeps two threads
    // from initializing it at once.
    if (!caches->class_cache.table)
        vorn_internal_hash_table_init(&caches->class_cache, class_cache_hash, class_cache_key, class_cache_next);
    return &caches->class_cache;
}

bool profiler_events() { return vorn_profiler_class_events_enabled(); }

void raise_loading(VornClass *klass)
{
    if (profiler_events())
        vorn_profiler_raise_class_loading(klass);
}

// Gives up the creation: releases the lock and raises the failed event.
VornClass *creation_failed(VornClass *klass)
{
    // Creations nest on one thread, each taking the lock again, so this gives back only the level
    // taken by the failing one; an enclosing creation still holds its own.
    vorn_loader_unlock();
    // klass is null when the row could not even be decoded. No loading event was raised then, so
    // there is no failed event to match it.
    if (klass && profiler_events())
        vorn_profiler_raise_class_failed(klass);
    return nullptr;
}

bool decode_typedef(VornImage *image, uint32_t row, uint32_t *cols, VornError *error)
{
    const VornTableInfo *t = &image->tables[VORN_TABLE_TYPEDEF];
    return vorn_metadata_decode_row_checked(image, t, static_cast<int>(row), cols, VORN_TYPEDEF_SIZE, error);
}

bool is_module_type(VornClass *klass) { return strcmp(klass->name, "<Module>") == 0; }

bool is_system_class(VornClass *klass, const char *name)
{
    return vorn_class_is_corlib_type(klass, "System", name);
}

// The parent chain of parent contains klass, or (for a definition) an instance of it.
const char *parent_cycle_message(VornClass *klass, VornClass *parent)
{
    // The bound of 65536 steps ends the walk on a chain that loops without passing through klass.
    int guard = 0;
    for (VornClass *p = parent; p && guard < 0x10000; p = p->parent, guard++) {
        // With A extending B and B extending A, creating A creates B, which finds A in the cache
        // with no parent yet and accepts it. Back in A the chain reads B, then A, and the cycle is
        // reported here.
        if (p == klass)
            return "Cycle found while resolving parent";
        // Catches a definition such as Foo<T> extending Foo<int>: the instance is a different
        // class record, so the pointer comparison above does not see it.
        if (vorn_class_is_gtd(klass) && vorn_class_is_ginst(p) &&
            vorn_class_get_generic_class(p)->container_class == klass)
            return "Parent extends generic instance of this type";
    }
    return nullptr;
}

// Rebuilds the list without the instances of gtd. Prepending and then reversing keeps the original
// order in linear time; only list nodes are freed, the classes stay.
void drop_recorded_instances_of(VornClass *gtd)
{
    GSList *kept = nullptr;
    for (GSList *l = gclass_recorded_list; l; l = l->next) {
        auto *inst = static_cast<VornClass *>(l->data);
        if (vorn_class_get_generic_class(inst)->container_class != gtd)
            kept = vorneg_g_slist_prepend(kept, inst);
    }
    vorneg_g_slist_free(gclass_recorded_list);
    gclass_recorded_list = vorneg_g_slist_reverse(kept);
}

// Ends the recording that setup_generic_definition began for gtd, and must run exactly once for
// it, on success and on failure alike. Instances recorded while gtd had no parent yet receive
// theirs here, so on success gtd->parent must already be set.
void stop_recording(VornClass *gtd, bool completed)
{
    g_assert(record_gclass_instantiation > 0);
    if (completed) {
        GSList *kept = nullptr;
        for (GSList *l = gclass_recorded_list; l; l = l->next) {
            auto *inst = static_cast<VornClass *>(l->data);
            if (vorn_class_get_generic_class(inst)->container_class == gtd) {
                // Instances that already have a parent are left alone, and a definition without
                // one, such as an interface, has nothing to hand on.
                if (!inst->parent && gtd->parent)
                    vorn_generic_class_setup_parent(inst, gtd);
            } else {
                // This instance belongs to another definition, perhaps an outer one still being
                // created on this thread, whose own stop_recording will need the entry.
                kept = vorneg_g_slist_prepend(kept, inst);
            }
        }
        vorneg_g_slist_free(gclass_recorded_list);
        gclass_recorded_list = vorneg_g_slist_reverse(kept);
    } else {
        drop_recorded_instances_of(gtd);
    }
    // Recordings nest. Only when the outermost definition ends can no one claim the remaining
    // entries, so the list is dropped then.
    if (--record_gclass_instantiation == 0) {
        vorneg_g_slist_free(gclass_recorded_list);
        gclass_recorded_list = nullptr;
    }
}

// The record comes from the image's memory and starts zeroed. Later steps rely on that: a zero
// byval_arg type marks a class still being created, and null parent and nested_in end the cycle
// walks.
VornClass *allocate_typedef_class(VornImage *image, uint32_t type_token, bool is_gtd)
{
    // The size depends on the kind, so whether the type is generic must be known before
    // allocation; the record cannot become a definition later.
    size_t size = is_gtd ? sizeof(VornClassGtd) : sizeof(VornClassDef);
    auto *klass = static_cast<VornClass *>(vorn_image_alloc0(image, static_cast<uint32_t>(size)));
    klass->class_kind = is_gtd ? VORN_CLASS_GTD : VORN_CLASS_DEF;
    klass->image = image;
    klass->type_token = type_token;
    return klass;
}

void setup_generic_definition(VornClass *klass, VornImage *image, uint32_t type_token)
{
    // The container is attached before the parent is resolved because resolve_parent inflates the
    // parent with this container's context.
    VornGenericContainer *container = vorn_metadata_load_generic_params(image, type_token, nullptr, klass);
    vorn_class_set_generic_container(klass, container);
    VornType *canonical = vorn_class_gtd_get_canonical_inst(klass);
    canonical->type = VORN_TYPE_GENERICINST;
    canonical->data.generic_class =
        vorn_metadata_lookup_generic_class(klass, container->context.class_inst, vorn_image_is_dynamic(image));
    // From here on new instances are recorded, since one made while the parent is being resolved
    // would find this definition without a parent. Every path out of create_locked after this
    // point must call stop_recording.
    record_gclass_instantiation++;
}

// Resolves Extends; NULL parent with a clear error means none was named.
VornClass *resolve_parent(VornClass *klass, uint32_t extends, VornError *error)
{
    // Extends is a coded index whose low two bits choose the table and whose remaining bits give
    // the row: 0x0A is tag 2, a TypeSpec, row 2.
    uint32_t parent_token = vorn_metadata_token_from_dor(extends);
    if (vorn_metadata_token_table(parent_token) == VORN_TABLE_TYPESPEC) {
        // A parent that mentions this class (Base<Self>) must see it as a reference type.
        klass->byval_arg.type = VORN_TYPE_CLASS;
        // These values are provisional. vorn_class_setup_vorn_type writes byval_arg and this_arg
        // again once the parent has shown whether this is a value type.
        klass->byval_arg.data.klass = klass;
        klass->this_arg = klass->byval_arg;
        klass->this_arg.byref = 1;
    }
    VornClass *parent = vorn_class_get_checked(klass->image, parent_token, error);
    // A parent still being created (Extends runs in a cycle back to it) has no type to inflate
    // yet: it is answered as it is and the cycle check below reports the cycle.
    bool parent_created = parent && parent->byval_arg.type != VORN_TYPE_END;
    // For Foo<T> extending a generic type, the parent is inflated with Foo's own context, so its
    // arguments are Foo's parameters. A failure here gives null with error set, which check_parent
    // records.
    if (parent_created && vorn_class_is_gtd(klass))
        parent = vorn_class_inflate_generic_class_checked(parent, &vorn_class_get_generic_container(klass)->context,
                                                          error);
    return parent;
}

// Records the parent failure; answers false when creation must give up.
bool check_parent(VornClass *klass, VornClass *parent, VornError *error)
{
    if (!parent) {
        // resolve_parent has already filled error, so only the class needs the message. A cycle,
        // by contrast, is found here first and has to be written to both.
        vorn_class_set_type_load_failure(klass, "%s", vorn_error_get_message(error));
        return false;
    }
    if (const char *message = parent_cycle_message(klass, parent)) {
        vorn_class_set_failure_and_error(klass, error, message);
        return false;
    }
    return true;
}

bool setup_enclosing_class(VornClass *klass, VornError *error)
{
    // A zero token means the type is not nested, which is success and leaves nested_in null.
    uint32_t outer_token = vorn_metadata_nested_in_typedef(klass->image, klass->type_token);
    if (!outer_token)
        return true;
    // This may recurse: creating the outer class can ask for its own enclosing class, and a type
    // nested in a cycle comes back as the cached, unfinished record.
    VornClass *outer = vorn_class_create_from_typedef(klass->image, outer_token, error);
    if (!outer) {
        vorn_class_set_type_load_failure(klass, "%s", vorn_error_get_message(error));
        return false;
    }
    int guard = 0;
    // The walk starts at outer itself, so a type listed as its own enclosing class is caught on
    // the first step. nested_in is set only after the walk, so it never closes a loop through
    // klass.
    for (VornClass *o = outer; o && guard < 0x10000; o = o->nested_in, guard++) {
        if (o == klass) {
            vorn_class_set_failure_and_error(klass, error, "Cycle found while resolving enclosing class");
            return false;
        }
    }
    klass->nested_in = outer;
    return true;
}

// Gives integer types of one width a common cast class: UInt32 takes Int32's and SByte takes
// Byte's. It reads byval_arg.type, so it must follow vorn_class_setup_vorn_type. While the default
// class is not yet set, cast_class stays klass itself.
void setup_core_cast_class(VornClass *klass)
{
    if (!vorn_is_corlib_image(klass->image))
        return;
    switch (klass->byval_arg.type) {
    case VORN_TYPE_I1:
        if (vorn_defaults.byte_class)
            klass->cast_class = vorn_defaults.byte_class;
        break;
    case VORN_TYPE_U2:
        if (vorn_defaults.int16_class)
            klass->cast_class = vorn_defaults.int16_class;
        break;
    case VORN_TYPE_U4:
        if (vorn_defaults.int32_class)
            klass->cast_class = vorn_defaults.int32_class;
        break;
    case VORN_TYPE_U8:
        if (vorn_defaults.int64_class)
            klass->cast_class = vorn_defaults.int64_class;
        break;
    default:
        break;
    }
}

bool setup_declared_interfaces(VornClass *klass, VornError *error)
{
    VornClass **interfaces = nullptr;
    uint32_t count = 0;
    // A non-generic type has no container, and its interfaces are then read without a context. For
    // a generic definition the context lets an interface mention the type's parameters.
    VornGenericContainer *container = vorn_class_try_get_generic_container(klass);
    if (!vorn_metadata_interfaces_from_typedef_full(klass->image, klass->type_token, &interfaces, &count, false,
                                                    container ? &container->context : nullptr, error)) {
        vorn_class_set_type_load_failure(klass, "%s", vorn_error_get_message(error));
        return false;
    }
    // interface_count has 16 bits; without this test 65536 interfaces would be stored as 0.
    if (count > 0xFFFF) {
        vorn_class_set_failure_and_error(klass, error, "Too many interfaces");
        return false;
    }
    klass->interfaces = interfaces;
    klass->interface_count = static_cast<uint16_t>(count);
    // The array and its count must be visible before the flag that announces them, or a thread
    // testing interfaces_inited could go on to read a stale pointer or count.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    klass->interfaces_inited = 1;
    return true;
}

// A type added by a metadata update has no member lists of its own: the update's skeleton of
// the type names its ranges.
void setup_skeleton_ranges(VornClass *klass)
{
    uint32_t first_method = 0, method_count = 0, first_field = 0, field_count = 0;
    if (!vorn_metadata_update_get_typedef_skeleton(klass->image, klass->type_token, &first_method, &method_count,
                                                   &first_field, &field_count))
        return;
    vorn_trace(G_LOG_LEVEL_INFO, VORN_TRACE_METADATA_UPDATE,
               "Creating class '%s.%s' from skeleton (first_method_idx = 0x%08x, count = 0x%08x, first_field_idx = "
               "0x%08x, count=0x%08x)",
               klass->name_space, klass->name, first_method, method_count, first_field, field_count);
    auto *def = reinterpret_cast<VornClassDef *>(klass);
    def->first_method_idx = first_method;
    def->method_count = method_count;
    def->first_field_idx = first_field;
    def->field_count = field_count;
}

// Turns the 1-based list columns into a 0-based start and a count. A list runs up to the start of
// the next row's list, or to the table's end for the last type. With a field list of 5, a next
// list of 9 and 20 fields, field_last is 8, first_field_idx is 4 and field_count is 4.
void setup_member_ranges(VornClass *klass, const uint32_t *cols, uint32_t row)
{
    VornImage *image = klass->image;
    // Both lists being zero marks a type added by an update only if the image has updates;
    // otherwise the ranges below simply stay empty.
    if (!cols[VORN_TYPEDEF_FIELD_LIST] && !cols[VORN_TYPEDEF_METHOD_LIST] && image->has_updates) {
        setup_skeleton_ranges(klass);
        return;
    }
    uint32_t field_rows = table_info_get_rows(&image->tables[VORN_TABLE_FIELD]);
    uint32_t method_rows = table_info_get_rows(&image->tables[VORN_TABLE_METHOD]);
    uint32_t typedef_rows = table_info_get_rows(&image->tables[VORN_TABLE_TYPEDEF]);
    uint32_t field_last = field_rows, method_last = method_rows;
    if (row + 1 < typedef_rows) {
        uint32_t next[VORN_TYPEDEF_SIZE];
        vorn_metadata_decode_row(&image->tables[VORN_TABLE_TYPEDEF], static_cast<int>(row + 1), next,
                                 VORN_TYPEDEF_SIZE);
        // Zero is kept apart because subtracting one would wrap to the largest value, which the
        // clamp below would turn into the whole rest of the table.
        field_last = next[VORN_TYPEDEF_FIELD_LIST] ? next[VORN_TYPEDEF_FIELD_LIST] - 1 : 0;
        method_last = next[VORN_TYPEDEF_METHOD_LIST] ? next[VORN_TYPEDEF_METHOD_LIST] - 1 : 0;
    }
    auto *def = reinterpret_cast<VornClassDef *>(klass);
    uint32_t first_field = cols[VORN_TYPEDEF_FIELD_LIST], first_method = cols[VORN_TYPEDEF_METHOD_LIST];
    // A start one past the last row is valid and means an empty list at the end. Anything further
    // leaves the range at zero.
    if (first_field && first_field <= field_rows + 1) {
        def->first_field_idx = first_field - 1;
        field_last = field_last > field_rows ? field_rows : field_last;
        // A next list that starts before this one would make the subtraction wrap, so out-of-order
        // rows count as no members.
        def->field_count = field_last > def->first_field_idx ? field_last - def->first_field_idx : 0;
    }
    if (first_method && first_method <= method_rows + 1) {
        def->first_method_idx = first_method - 1;
        method_last = method_last > method_rows ? method_rows : method_last;
        def->method_count = method_last > def->first_method_idx ? method_last - def->first_method_idx : 0;
    }
}

bool setup_enum_base(VornClass *klass, VornError *error)
{
    // The search walks the class's field range, so setup_member_ranges must have run before.
    VornType *base = vorn_class_find_enum_basetype(klass, error);
    if (!base) {
        klass->element_class = klass->cast_class = vorn_defaults.int32_class;
        vorn_class_set_type_load_failure(klass, "%s", vorn_error_get_message(error));
        return false;
    }
    VornClass *base_class = vorn_class_from_vorn_type_internal(base);
    klass->element_class = klass->cast_class = base_class;
    return true;
}

bool load_constraints(VornClass *klass, VornError *error)
{
    if (vorn_metadata_load_generic_param_constraints_checked(klass->image, klass->type_token,
                                                             vorn_class_get_generic_container(klass), error))
        return true;
    vorn_class_set_type_load_failure(klass, "Could not load generic parameter constrains due to %s",
                                     vorn_error_get_message(error));
    return false;
}

// The single 32-bit fixed argument of an attribute blob with no named arguments, else 0.
int32_t single_int_argument(VornImage *image, uint32_t blob_index)
{
    const char *data;
    uint32_t length;
    // Eight bytes are a two-byte prolog, four bytes of value and a two-byte count of named
    // arguments. The blob 01 00 10 00 00 00 00 00 gives 16.
    if (!vorn_metadata_blob_get(image, blob_index, &data, &length) || length != 8)
        return 0;
    auto *bytes = reinterpret_cast<const uint8_t *>(data);
    if (bytes[0] != 1 || bytes[1] != 0 || bytes[6] != 0 || bytes[7] != 0)
        return 0;
    // The top byte is widened to unsigned before the shift, because a value of 0x80 or more
    // shifted into the sign bit of an int would overflow. FF FF FF FF gives -1.
    return static_cast<int32_t>(bytes[2] | bytes[3] << 8 | bytes[4] << 16 | static_cast<uint32_t>(bytes[5]) << 24);
}

void read_value_type_attributes(VornClass *klass)
{
    VornImage *image = klass->image;
    // The coded parent puts the row above a five-bit table tag: TypeDef row 7 becomes 7 * 32 + 3 =
    // 227.
    uint32_t parent = (vorn_metadata_token_index(klass->type_token) << 5) | 3; // HasCustomAttribute TypeDef
    uint32_t rows = table_info_get_rows(&image->tables[VORN_TABLE_CUSTOMATTRIBUTE]);
    // Row numbers here count from 1, with zero for no attributes, hence the row - 1 when decoding.
    // The rows of one parent lie together, so the first row with another parent ends the walk.
    for (uint32_t row = vorn_metadata_custom_attrs_from_index(image, parent); row && row <= rows; row++) {
        uint32_t cols[VORN_CUSTOMATTRIBUTE_SIZE];
        vorn_metadata_decode_row(&image->tables[VORN_TABLE_CUSTOMATTRIBUTE], row - 1, cols, VORN_CUSTOMATTRIBUTE_SIZE);
        if (cols[VORN_CUSTOMATTRIBUTE_PARENT] != parent)
            break;
        const char *nspace, *name;
        if (!custom_attr_ctor_class_name(image, cols[VORN_CUSTOMATTRIBUTE_TYPE], &nspace, &name))
            continue;
        if (strcmp(nspace, "System.Runtime.CompilerServices") != 0)
            continue;
        if (strcmp(name, "IsByRefLikeAttribute") == 0) {
            klass->is_byreflike = 1;
        } else if (strcmp(name, "InlineArrayAttribute") == 0) {
            klass->is_inlinearray = 1;
            // The value is 0 when the blob does not have the plain one-integer form.
            klass->inlinearray_value = single_int_argument(image, cols[VORN_CUSTOMATTRIBUTE_VALUE]);
        }
    }
}

// Steps after the parent is known; false when creation gives up (lock still held).
bool finish_creation(VornClass *klass, const uint32_t *cols, uint32_t row, VornError *error)
{
    // The order of steps matters: the class is first its own element and cast class, then the
    // corlib and enum steps replace that, and the enum step needs the member ranges. A failing
    // step has already recorded the failure on klass and filled error.
    if (!setup_enclosing_class(klass, error))
        return false;
    // The mask selects the string format bits of the type flags; 0x10000 is the Unicode format,
    // and the other formats leave the bit clear.
    if ((cols[VORN_TYPEDEF_FLAGS] & 0x30000) == 0x10000)
        klass->unicode = 1;
    klass->element_class = klass->cast_class = klass;
    setup_core_cast_class(klass);
    // Enums skip this step, so their interfaces_inited stays 0 here.
    if (!klass->enumtype && !setup_declared_interfaces(klass, error))
        return false;
    setup_member_ranges(klass, cols, row);
    if (is_system_class(klass, "Array"))
        klass->instance_size = VORN_OBJECT_HEADER_SIZE;
    if (klass->enumtype && !setup_enum_base(klass, error))
        return false;
    if (vorn_class_is_gtd(klass) && !load_constraints(klass, error))
        return false;
    VornRuntimeCallbacks *callbacks = vorn_get_runtime_callbacks();
    if (callbacks && callbacks->init_class)
        callbacks->init_class(klass);
    if (klass->valuetype)
        read_value_type_attributes(klass);
    return true;
}

// Entered with the loader lock held, and every return path releases it once, either here or
// through creation_failed.
VornClass *create_locked(VornImage *image, uint32_t type_token, VornError *error)
{
    // Token indexes count from 1 and table rows from 0. The caller has refused index 0, so this
    // cannot wrap.
    uint32_t row = vorn_metadata_token_index(type_token) - 1;
    uint32_t cols[VORN_TYPEDEF_SIZE];
    if (!decode_typedef(image, row, cols, error))
        return creation_failed(nullptr);
    bool is_gtd = vorn_metadata_has_generic_params(image, type_token);
    VornClass *klass = allocate_typedef_class(image, type_token, is_gtd);
    klass->name = vorn_metadata_string_heap(image, cols[VORN_TYPEDEF_NAME]);
    klass->name_space = vorn_metadata_string_heap(image, cols[VORN_TYPEDEF_NAMESPACE]);
    raise_loading(klass);
    reinterpret_cast<VornClassDef *>(klass)->flags = cols[VORN_TYPEDEF_FLAGS];
    // The entry is not removed when creation fails. A later request for the same token is answered
    // with this record, and the failure set on the class is what tells that it is unusable.
    vorn_internal_hash_table_insert(class_cache(image), reinterpret_cast<void *>(static_cast<uintptr_t>(type_token)),
                                    klass);
    if (is_gtd)
        setup_generic_definition(klass, image, type_token);

    // Stays null for an interface, the module type and a type that extends nothing;
    // vorn_class_setup_parent decides what each of these gets.
    VornClass *parent = nullptr;
    // The module type never has a parent (vorn_class_setup_parent): its Extends is not read.
    bool extends = cols[VORN_TYPEDEF_EXTENDS] && !is_module_type(klass);
    if (extends && m_class_is_interface(klass)) {
        // An interface never extends a type (ECMA-335 II.22.37): a value type or class flagged
        // interface would otherwise be laid out as neither.
        vorn_class_set_type_load_failure(klass, "Interface %s%s%s extends a type", klass->name_space,
                                         *klass->name_space ? "." : "", klass->name);
    } else if (extends) {
        parent = resolve_parent(klass, cols[VORN_TYPEDEF_EXTENDS], error);
        if (!check_parent(klass, parent, error)) {
            if (is_gtd)
                stop_recording(klass, false);
            // The record remains reachable through the cache, so it still gets a complete type
            // instead of the unset or provisional one.
            vorn_class_setup_vorn_type(klass);
            return creation_failed(klass);
        }
    }
    // The parent comes first because it decides valuetype and enumtype, which the type setup
    // reads. Recording stops last, as the waiting instances take their parent from the finished
    // definition.
    vorn_class_setup_parent(klass, parent);
    vorn_class_setup_vorn_type(klass);
    if (is_gtd)
        stop_recording(klass, true);
    if (!finish_creation(klass, cols, row, error))
        return creation_failed(klass);
    // The loaded event is raised after this level of the lock is released, and only once every
    // step has succeeded.
    vorn_loader_unlock();
    if (profiler_events())
        vorn_profiler_raise_class_loaded(klass);
    return klass;
}

} // namespace

void vorn_classes_init(void) { vorn_loader_init(); }

bool vorn_class_is_corlib_type(VornClass *klass, const char *name_space, const char *name)
{
    return vorn_is_corlib_image(klass->image) && strcmp(klass->name, name) == 0 &&
           strcmp(klass->name_space, name_space) == 0;
}

// Instances made while no definition is being created are not recorded, because their definition
// already has its parent. The counter and the list are guarded by the loader lock.
void vorn_class_record_generic_instance(VornClass *klass)
{
    if (record_gclass_instantiation > 0)
        gclass_recorded_list = vorneg_g_slist_append(gclass_recorded_list, klass);
}

VornClass *vorn_class_create_from_typedef(VornImage *image, uint32_t type_token, VornError *error)
{
    error_init(error);
    uint32_t index = vorn_metadata_token_index(type_token);
    if (vorn_metadata_token_table(type_token) != VORN_TABLE_TYPEDEF || index == 0 ||
        vorn_metadata_table_bounds_check_slow(image, VORN_TABLE_TYPEDEF, static_cast<int>(index))) {
        vorn_error_set_bad_image(error, image, "Invalid typedef token %x", type_token);
        return nullptr;
    }
    vorn_loader_lock();
    // The lookup is made under the lock, so another thread waits for a creation to end. The
    // creating thread itself can get its own unfinished class here, which is what stops recursion
    // through a cycle.
    auto *cached = static_cast<VornClass *>(vorn_internal_hash_table_lookup(
        class_cache(image), reinterpret_cast<void *>(static_cast<uintptr_t>(type_token))));
    if (cached) {
        vorn_loader_unlock();
        return cached;
    }
    // Placed after the cache lookup so that only real creations count towards the limit. It stays
    // in scope for the whole of create_locked, where nested creations come back through this
    // function.
    VornDepthGuard depth(creation_depth, VORN_MAX_CREATION_DEPTH);
    if (!depth.ok) {
        vorn_loader_unlock();
        vorn_error_set_type_load_name(error, vorn_class_name_from_token(image, type_token),
                                      vorn_assembly_name_from_token(image, type_token),
                                      "Type hierarchy too deep while loading type with token %08x", type_token);
        return nullptr;
    }
    return create_locked(image, type_token, error);
}

// Sets the parent and what follows from it: the delegate, valuetype and enumtype flags. Object and
// the module type get no parent whatever the caller passes, and an interface returns with its
// fields untouched.
void vorn_class_setup_parent(VornClass *klass, VornClass *parent)
{
    if (is_system_class(klass, "Object") && klass->type_token) {
        klass->parent = nullptr;
        klass->instance_size = VORN_OBJECT_HEADER_SIZE;
        return;
    }
    if (is_module_type(klass)) {
        klass->parent = nullptr;
        klass->instance_size = 0;
        return;
    }
    if (m_class_is_interface(klass))
        return;
    // Any other class without a parent is marked as failed but still placed under Object, so that
    // walks up its parents end normally. object_class can itself be null, and then parent stays
    // null.
    if (!parent) {
        parent = vorn_defaults.object_class;
        vorn_class_set_type_load_failure(klass, "%s", "");
        if (!parent)
            return;
    }
    klass->parent = parent;
    // An instance without a name is not filled in yet: its flags say nothing, and the name
    // comparisons below would read a null string.
    if (vorn_class_is_ginst(parent) && !parent->name)
        return;
    klass->delegate = parent->delegate;
    if (is_system_class(klass, "Delegate"))
        klass->delegate = 1;
    // Enum itself extends ValueType and so is marked as a value type here;
    // vorn_class_setup_vorn_type clears that again, since Enum is a reference type.
    if (parent->enumtype || is_system_class(parent, "ValueType"))
        klass->valuetype = 1;
    if (is_system_class(parent, "Enum")) {
        klass->valuetype = 1;
        klass->enumtype = 1;
    }
}

// Needs valuetype from vorn_class_setup_parent. Int32, for example, starts as a class, becomes a
// value type because its parent is ValueType, and then takes VORN_TYPE_I4 and blittable from the
// table.
void vorn_class_setup_vorn_type(VornClass *klass)
{
    klass->byval_arg.data.klass = klass;
    klass->byval_arg.type = VORN_TYPE_CLASS;
    bool system = vorn_is_corlib_image(klass->image) && strcmp(klass->name_space, "System") == 0;
    if (system) {
        if (strcmp(klass->name, "ValueType") == 0)
            klass->blittable = 1;
        else if (strcmp(klass->name, "Enum") == 0)
            klass->valuetype = klass->enumtype = 0;
        else if (strcmp(klass->name, "Object") == 0)
            klass->byval_arg.type = VORN_TYPE_OBJECT;
        else if (strcmp(klass->name, "String") == 0)
            klass->byval_arg.type = VORN_TYPE_STRING;
        else if (strcmp(klass->name, "TypedReference") == 0)
            klass->byval_arg.type = VORN_TYPE_TYPEDBYREF;
    }
    // Tested after the special names above, so that Enum, whose flag was just cleared, keeps the
    // class type.
    if (klass->valuetype) {
        klass->byval_arg.type = VORN_TYPE_VALUETYPE;
        for (const PrimitiveKind &p : primitive_kinds) {
            if (system && strcmp(klass->name, p.name) == 0) {
                klass->byval_arg.type = p.kind;
                if (p.blittable)
                    klass->blittable = 1;
                break;
            }
        }
    }
    // Copied last so that the by-reference form carries the final element type.
    klass->this_arg = klass->byval_arg;
    klass->this_arg.byref = 1;
}

// Builds the table of ancestors from the root down, with klass in its last used slot. Object has
// depth 1 and fills slot 0; a class derived directly from it has depth 2, copies that slot and
// puts itself in slot 1.
void vorn_class_setup_supertypes(VornClass *klass)
{
    if (klass->supertypes)
        return;
    uint32_t idepth = 1;
    if (klass->parent) {
        vorn_class_setup_supertypes(klass->parent);
        idepth = klass->parent->idepth + 1u;
    }
    // idepth is stored in 16 bits, so deeper chains are capped rather than wrapped to a small
    // depth.
    if (idepth > 0xFFFF)
        idepth = 0xFFFF;
    // Short hierarchies still get the default number of slots, and those past the class itself
    // stay null.
    uint32_t entries = idepth > VORN_DEFAULT_SUPERTABLE_SIZE ? idepth : VORN_DEFAULT_SUPERTABLE_SIZE;
    auto **supertypes = static_cast<VornClass **>(m_class_alloc0(klass, sizeof(VornClass *) * entries));
    if (klass->parent && klass->parent->supertypes)
        memcpy(supertypes, klass->parent->supertypes, sizeof(VornClass *) * (idepth - 1));
    supertypes[idepth - 1] = klass;
    vorn_loader_lock();
    // The table was built outside the lock, so another thread may have published one already; that
    // one is kept and this one is left unused.
    if (!klass->supertypes) {
        klass->idepth = static_cast<uint16_t>(idepth);
        // supertypes is tested without the lock at the top, and a child then reads idepth, so the
        // depth must be visible before the pointer.
        std::atomic_thread_fence(std::memory_order_seq_cst);
        klass->supertypes = supertypes;
    }
    vorn_loader_unlock();
}

// The base type of an enum is the type of its first instance field. klass must be an enum, and its
// field range must be set.
VornType *vorn_class_find_enum_basetype(VornClass *klass, VornError *error)
{
    g_assert(m_class_is_enumtype (klass));
    error_init(error);
    // An instance has no field rows of its own, so the definition's are read, and its container is
    // needed to parse signatures that mention type parameters.
    VornClass *def = vorn_class_is_ginst(klass) ? vorn_class_get_generic_class(klass)->container_class : klass;
    VornGenericContainer *container = vorn_class_try_get_generic_container(def);
    if (def != klass)
        g_assert(container);
    VornImage *image = def->image;
    uint32_t first = vorn_class_get_first_field_idx(def), count = vorn_class_get_field_count(def);
    for (uint32_t i = 0; i < count; i++) {
        uint32_t cols[VORN_FIELD_SIZE];
        if (!vorn_metadata_decode_row_checked(image, &image->tables[VORN_TABLE_FIELD], static_cast<int>(first + i),
                                              cols, VORN_FIELD_SIZE, error))
            return nullptr;
        // 0x10 is the static flag. The named constants of an enum are static fields and are passed
        // over.
        if (cols[VORN_FIELD_FLAGS] & 0x10)
            continue;
        const char *data = nullptr;
        uint32_t length = 0;
        // A blob index outside the heap reads as an empty blob: there is no first byte to show.
        if (!vorn_metadata_blob_get(image, cols[VORN_FIELD_SIGNATURE], &data, &length))
            length = 0;
        // 0x06 opens a field signature. The type follows it, so parsing starts at data + 1 and is
        // bounded by the end of the blob.
        if (length == 0 || static_cast<uint8_t>(data[0]) != 0x06) {
            vorn_error_set_bad_image(error, image, "Invalid field signature %x, expected 0x6 but got %x",
                                     cols[VORN_FIELD_SIGNATURE], length ? static_cast<uint8_t>(data[0]) : 0u);
            return nullptr;
        }
        VornType *ftype = vorn_metadata_parse_type_bounded(image, container, static_cast<uint16_t>(cols[VORN_FIELD_FLAGS]),
                                                           false, data + 1, data + length, nullptr, error);
        if (!ftype)
            return nullptr;
        if (vorn_class_is_ginst(klass)) {
            VornType *inflated = vorn_class_inflate_generic_type_checked(ftype, vorn_class_get_context(klass), error);
            if (!inflated)
                return nullptr;
            // The inflated type is given the field's flags again, matching what the parser was
            // handed for the uninflated one.
            inflated->attrs = static_cast<uint16_t>(cols[VORN_FIELD_FLAGS]);
            ftype = inflated;
        }
        return ftype;
    }
    // Reached when there are no fields or all of them are static.
    vorn_error_set_type_load_class(error, klass, "Could not find base type");
    return nullptr;
}
