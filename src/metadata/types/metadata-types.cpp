// The builtin types and type_cache, modifier lists and their sizes, copying types between
// allocators with their modifiers, freeing heap types, interning aggregate modifier lists,
// and the small type predicates. type_cache is built once and only read afterwards; its
// equality ignores data, so any data-less type of a builtin kind finds its shared record.
#include "metadata/types/metadata-types.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "eglib/glib.h"
#include "metadata/errors/error-callbacks.h"
#include "metadata/types/element-type-facts.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/metadata-update.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/type-equality.h"
#include "utils/threads/vorn-threads-coop.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/loader.h"

namespace {

// Being constexpr, this lets the builtin table be filled at compile time, before any start-up code
// could ask for a type.
constexpr VornType builtin(uint8_t kind, bool byref)
{
    VornType t{};
    t.data.klass = nullptr;
    t.attrs = 0;
    t.type = kind;
    t.has_cmods = 0;
    t.byref = byref ? 1 : 0;
    t.pinned = 0;
    return t;
}

// Null until vorn_metadata_init has run. Its keys and values are the records of builtin_types
// themselves.
GHashTable *type_cache;
bool metadata_inited;

// Without an image the memory comes from the heap and the caller owns it; pool memory must not be
// freed on its own.
void *type_alloc0(VornImage *image, size_t size)
{
    return image ? vorn_image_alloc0(image, static_cast<uint32_t>(size)) : vorneg_malloc0(size);
}

// Valid only for a type with has_cmods set. A type without modifiers may occupy just
// sizeof(VornType), so the fields behind it would be read out of bounds.
VornTypeFull *as_full(const VornType *t) { return reinterpret_cast<VornTypeFull *>(const_cast<VornType *>(t)); }

bool is_aggregate(const VornType *t) { return t->has_cmods && as_full(t)->is_aggregate; }

// Finishes a shallow copy by giving r its own pointee, array descriptor or signature. Other kinds
// go on sharing what data points to, such as a class. The pointer case recurses through
// vorn_metadata_type_dup, so copying int** makes three type records.
void deep_copy_data(VornImage *image, VornType *r)
{
    switch (r->type) {
    case VORN_TYPE_PTR:
        r->data.type = vorn_metadata_type_dup(image, r->data.type);
        break;
    case VORN_TYPE_ARRAY:
        r->data.array = vorn_dup_array_type(image, r->data.array);
        break;
    case VORN_TYPE_FNPTR:
        r->data.method = vorn_metadata_signature_deep_dup(image, r->data.method);
        break;
    default:
        break;
    }
}

void append_modifiers(VornAmodList *candidate, const VornType *t, int capacity)
{
    int count = vorn_type_custom_modifier_count(t);
    // Modifiers beyond the capacity are dropped: with 250 entries present and 10 offered, a
    // capacity of 255 takes the first 5.
    for (int i = 0; i < count && candidate->count < capacity; i++) {
        VornError error;
        error_init(&error);
        bool required = false;
        // Token entries are resolved to types here, which lets modifiers from different images
        // share one list. A token that cannot be resolved trips the assertion.
        VornType *mod = vorn_type_get_custom_modifier(t, static_cast<uint8_t>(i), &required, &error);
        g_assert(is_ok(&error));
        VornAmodEntry *entry = &candidate->modifiers[candidate->count++];
        entry->required = required;
        entry->type = mod;
    }
}

// Joins two modifier lists onto a copy of o; source contributes nothing but its modifiers. The
// result keeps tokens when it can and otherwise refers to an interned list of resolved types.
VornType *concat_modifiers(VornImage *image, const VornType *o, const VornType *source)
{
    int total = vorn_type_custom_modifier_count(o) + vorn_type_custom_modifier_count(source);
    // Tokens have meaning only within one image, so the compact form needs both lists to be token
    // lists of the same image, and their sum must fit the 8-bit count.
    if (total <= UINT8_MAX && !is_aggregate(o) && !is_aggregate(source) &&
        as_full(o)->mods.cmods.image == as_full(source)->mods.cmods.image) {
        auto *r = static_cast<VornTypeFull *>(type_alloc0(image, vorn_sizeof_type_with_mods(static_cast<uint8_t>(total), false)));
        r->type = *o;
        r->type.has_cmods = 1;
        r->is_aggregate = 0;
        r->mods.cmods.count = static_cast<uint8_t>(total);
        r->mods.cmods.image = as_full(o)->mods.cmods.image;
        int dest_offset = 0;
        // The entries of o come first. The order matters, because modifier lists are compared
        // position by position.
        for (const VornType *from : {o, source}) {
            const VornCmodList *list = &as_full(from)->mods.cmods;
            for (int i = 0; i < list->count; i++)
                r->mods.cmods.modifiers[dest_offset++] = list->modifiers[i];
        }
        int total_cmods = total;
        g_assert(dest_offset == total_cmods);
        deep_copy_data(image, &r->type);
        return &r->type;
    }
    // Each parsed list holds up to the parse limit and inflation can join lists that earlier
    // inflations joined, so the sum is only bounded by what a list's count can hold: the
    // joined list keeps that many, those of o first.
    constexpr int capacity = UINT8_MAX;
    // Raw storage, because VornAmodList ends in an array whose length is not part of its type. The
    // alignment makes the cast below valid.
    alignas(VornAmodList) uint8_t buffer[offsetof(VornAmodList, modifiers) + sizeof(VornAmodEntry) * capacity];
    auto *candidate = reinterpret_cast<VornAmodList *>(buffer);
    candidate->count = 0;
    append_modifiers(candidate, o, capacity);
    append_modifiers(candidate, source, capacity);
    // The count of 1 stands for any nonzero count: the aggregate form holds just a pointer,
    // whatever the list's length. A count of 0 would leave no room for it.
    auto *r = static_cast<VornTypeFull *>(type_alloc0(image, vorn_sizeof_type_with_mods(1, true)));
    r->type = *o;
    r->type.has_cmods = 1;
    r->is_aggregate = 1;
    // The interned list belongs to a memory manager, so the stack buffer may go away on return.
    r->mods.amods = vorn_metadata_get_canonical_aggregate_modifiers(candidate);
    deep_copy_data(image, &r->type);
    return &r->type;
}

// Depends on the order of entries and on each required flag. For a single entry whose type hashes
// to H the result is H when optional and 256 + H when required. It must stay consistent with
// aggregate_modifiers_equal.
uint32_t aggregate_modifiers_hash(const void *key)
{
    auto *amods = static_cast<const VornAmodList *>(key);
    uint32_t h = 0;
    for (int i = 0; i < amods->count; i++)
        h = ((h * 13u) ^ (amods->modifiers[i].required * 256u)) + vorn_metadata_type_hash(amods->modifiers[i].type);
    return h;
}

bool aggregate_modifiers_equal(const void *ka, const void *kb)
{
    auto *a = static_cast<const VornAmodList *>(ka);
    auto *b = static_cast<const VornAmodList *>(kb);
    if (a->count != b->count)
        return false;
    for (int i = 0; i < a->count; i++) {
        if (a->modifiers[i].required != b->modifiers[i].required)
            return false;
        // Types are compared structurally by signature, so separately allocated copies of the same
        // modifier count as equal.
        if (!do_vorn_metadata_type_equal(a->modifiers[i].type, b->modifiers[i].type, VORN_TYPE_EQ_FLAGS_SIG_ONLY))
            return false;
    }
    return true;
}

// Releases the heap copies of the entry types but not the list, whose memory belongs to the memory
// manager.
void free_aggregate_modifiers(void *value)
{
    auto *amods = static_cast<VornAmodList *>(value);
    for (int i = 0; i < amods->count; i++)
        vorn_metadata_free_type(amods->modifiers[i].type);
}

// Tests the address, not the contents: a copy of a builtin type is not itself builtin and may be
// freed.
bool is_builtin(const VornType *t) { return t >= builtin_types && t < builtin_types + VORN_BUILTIN_TYPE_COUNT; }

// Recognises the two type records that a class holds itself. They live as long as the class and
// must not be freed separately.
bool is_class_own_type(VornType *t)
{
    VornClass *klass = t->data.klass;
    return klass && (t == m_class_get_byval_arg(klass) || t == m_class_get_this_arg(klass));
}

} // namespace

// Holds 34 records: sixteen kinds in a by-value and a by-reference form, and VOID and TYPEDBYREF
// by value only. The count constant has to match, since missing entries would be zero-filled and
// still be put in the cache.
const VornType builtin_types[VORN_BUILTIN_TYPE_COUNT] = {
    builtin(VORN_TYPE_VOID, false),
    builtin(VORN_TYPE_BOOLEAN, false), builtin(VORN_TYPE_BOOLEAN, true),
    builtin(VORN_TYPE_CHAR, false), builtin(VORN_TYPE_CHAR, true),
    builtin(VORN_TYPE_I1, false), builtin(VORN_TYPE_I1, true),
    builtin(VORN_TYPE_U1, false), builtin(VORN_TYPE_U1, true),
    builtin(VORN_TYPE_I2, false), builtin(VORN_TYPE_I2, true),
    builtin(VORN_TYPE_U2, false), builtin(VORN_TYPE_U2, true),
    builtin(VORN_TYPE_I4, false), builtin(VORN_TYPE_I4, true),
    builtin(VORN_TYPE_U4, false), builtin(VORN_TYPE_U4, true),
    builtin(VORN_TYPE_I8, false), builtin(VORN_TYPE_I8, true),
    builtin(VORN_TYPE_U8, false), builtin(VORN_TYPE_U8, true),
    builtin(VORN_TYPE_R4, false), builtin(VORN_TYPE_R4, true),
    builtin(VORN_TYPE_R8, false), builtin(VORN_TYPE_R8, true),
    builtin(VORN_TYPE_STRING, false), builtin(VORN_TYPE_STRING, true),
    builtin(VORN_TYPE_OBJECT, false), builtin(VORN_TYPE_OBJECT, true),
    builtin(VORN_TYPE_TYPEDBYREF, false),
    builtin(VORN_TYPE_I, false), builtin(VORN_TYPE_I, true),
    builtin(VORN_TYPE_U, false), builtin(VORN_TYPE_U, true),
};

void vorn_metadata_init(void)
{
    // A plain flag without a lock, so the first call has to finish before other threads use the
    // types.
    if (metadata_inited)
        return;
    metadata_inited = true;
    vorn_metadata_install_error_callbacks();
    // The table has no destroy functions because its entries are static records.
    type_cache = vorneg_g_hash_table_new(vorn_type_hash, vorn_type_equal);
    // The const is removed only to suit the table's interface. Whoever gets one of these records
    // from a lookup must not write to it.
    for (const VornType &t : builtin_types)
        g_hash_table_insert(type_cache, const_cast<VornType *>(&t), const_cast<VornType *>(&t));
    vorn_metadata_update_init();
}

VornType *vorn_metadata_lookup_builtin_type(const VornType *type)
{
    // Before initialization each lookup is a miss, which callers see as having no shared record.
    if (!type_cache)
        return nullptr;
    return static_cast<VornType *>(vorneg_g_hash_table_lookup(type_cache, type));
}

size_t vorn_sizeof_type_with_mods(uint8_t count, bool aggregate)
{
    // Without modifiers the aggregate flag is ignored and only the plain type is counted.
    if (count == 0)
        return sizeof(VornType);
    size_t base = offsetof(VornTypeFull, mods);
    // The aggregate form stores a pointer to a list kept elsewhere, so 2 modifiers and 200 need
    // the same size. The token form stores its entries inline and grows with the count.
    if (aggregate)
        return base + sizeof(VornAmodList *);
    return base + offsetof(VornCmodList, modifiers) + count * sizeof(VornCmodEntry);
}

size_t vorn_sizeof_type(const VornType *type)
{
    if (!type->has_cmods)
        return sizeof(VornType);
    return vorn_sizeof_type_with_mods(static_cast<uint8_t>(vorn_type_custom_modifier_count(type)), is_aggregate(type));
}

size_t vorn_sizeof_aggregate_modifiers(int count)
{
    // Measured from the start of the array, so only the header and the requested entries are
    // counted.
    return offsetof(VornAmodList, modifiers) + sizeof(VornAmodEntry) * static_cast<size_t>(count);
}

int vorn_type_custom_modifier_count(const VornType *type)
{
    if (!type->has_cmods)
        return 0;
    VornTypeFull *full = as_full(type);
    // An aggregate type may still lack its list, between its allocation and vorn_type_set_amods;
    // it then counts as having none.
    if (full->is_aggregate)
        return full->mods.amods ? full->mods.amods->count : 0;
    return full->mods.cmods.count;
}

// The index must be below the modifier count. An aggregate entry is returned as stored and leaves
// error untouched, while a token entry is resolved on each call and can fail.
VornType *vorn_type_get_custom_modifier(const VornType *ty, uint8_t idx, bool *required, VornError *error)
{
    g_assert(ty->has_cmods);
    VornTypeFull *full = as_full(ty);
    if (full->is_aggregate) {
        VornAmodList *amods = full->mods.amods;
        g_assert(idx < amods->count);
        *required = amods->modifiers[idx].required;
        return amods->modifiers[idx].type;
    }
    VornCmodList *cmods = &full->mods.cmods;
    g_assert(idx < cmods->count);
    *required = cmods->modifiers[idx].required;
    // The token is looked up in the image recorded with the list, which need not be the image the
    // caller is working in.
    return vorn_type_get_checked(cmods->image, cmods->modifiers[idx].token, nullptr, error);
}

VornCmodList *vorn_type_get_cmods(const VornType *t)
{
    if (!t->has_cmods)
        return nullptr;
    // Asking for the wrong form is a programming error, because both forms share the same union
    // storage. Types without modifiers have already answered null.
    g_assert(!as_full(t)->is_aggregate);
    return &as_full(t)->mods.cmods;
}

VornAmodList *vorn_type_get_amods(const VornType *t)
{
    if (!t->has_cmods)
        return nullptr;
    g_assert(as_full(t)->is_aggregate);
    return as_full(t)->mods.amods;
}

void vorn_type_set_amods(VornType *t, VornAmodList *amods)
{
    g_assert(t->has_cmods);
    VornTypeFull *t_full = as_full(t);
    g_assert(t_full->is_aggregate);
    // The list can be set only once. The pointer is stored as it is, so the list has to outlive
    // the type.
    g_assert(t_full->mods.amods == NULL);
    t_full->mods.amods = amods;
}

VornType *vorn_metadata_type_dup(VornImage *image, const VornType *original)
{
    // Passing the same pointer twice means a plain copy: the modifiers are kept once and not
    // joined to themselves.
    return vorn_metadata_type_dup_with_cmods(image, original, original);
}

// Copies o and gives the copy the modifiers of o, of source, or of both joined. Everything else,
// such as the kind and the byref flag, comes from o.
VornType *vorn_metadata_type_dup_with_cmods(VornImage *image, const VornType *o, const VornType *source)
{
    if (o != source && o->has_cmods && source->has_cmods)
        return concat_modifiers(image, o, source);
    // Here at most one side has modifiers, or both are the same type, so the maximum is the count
    // wanted: 0 and 2 give 2.
    int n = std::max(vorn_type_custom_modifier_count(o), vorn_type_custom_modifier_count(source));
    bool aggregate = o->has_cmods && is_aggregate(o) ? true : is_aggregate(source);
    auto *r = static_cast<VornType *>(type_alloc0(image, vorn_sizeof_type_with_mods(static_cast<uint8_t>(n), aggregate)));
    if (source->has_cmods) {
        // A copy into an image's pool accepts only token modifiers of that same image; a heap copy
        // takes either form.
        if (image)
            g_assert(!is_aggregate(source) && as_full(source)->mods.cmods.image == image);
        memcpy(r, source, vorn_sizeof_type(source));
    }
    // The order of the copies matters. Source goes first with its trailing modifiers, then o
    // overwrites the leading part. When o has no modifiers only sizeof(VornType) bytes are
    // replaced, so those of source survive behind it.
    memcpy(r, o, vorn_sizeof_type(o));
    // The copy of o may just have cleared this flag, which would hide the modifiers kept from
    // source.
    r->has_cmods = n > 0;
    if (n > 0) {
        VornTypeFull *full = as_full(r);
        full->is_aggregate = aggregate;
        if (aggregate)
            full->mods.amods = is_aggregate(o) ? as_full(o)->mods.amods : as_full(source)->mods.amods;
        else
            full->mods.cmods.count = static_cast<uint8_t>(n);
    }
    // Until this step the copy shares its pointee, array descriptor or signature with o; freeing
    // either one would damage the other.
    deep_copy_data(image, r);
    return r;
}

// The struct copy brings over the rank and element class, and at first the two bound pointers as
// well. Non-empty bound lists are then replaced by copies: two sizes take 8 bytes. The element
// class stays shared.
VornArrayType *vorn_dup_array_type(VornImage *image, VornArrayType *a)
{
    auto *r = static_cast<VornArrayType *>(type_alloc0(image, sizeof(VornArrayType)));
    *r = *a;
    if (a->sizes && a->numsizes) {
        r->sizes = static_cast<uint32_t *>(type_alloc0(image, sizeof(uint32_t) * a->numsizes));
        memcpy(r->sizes, a->sizes, sizeof(uint32_t) * a->numsizes);
    }
    if (a->lobounds && a->numlobounds) {
        r->lobounds = static_cast<int32_t *>(type_alloc0(image, sizeof(int32_t) * a->numlobounds));
        memcpy(r->lobounds, a->lobounds, sizeof(int32_t) * a->numlobounds);
    }
    return r;
}

// For types allocated on the heap. Null, builtin records and the types held inside a class are
// left alone, so callers need not tell them apart first.
void vorn_metadata_free_type(VornType *type)
{
    if (!type || is_builtin(type))
        return;
    switch (type->type) {
    case VORN_TYPE_OBJECT:
    case VORN_TYPE_STRING:
        if (type->data.klass && is_class_own_type(type))
            return;
        break;
    case VORN_TYPE_CLASS:
    case VORN_TYPE_VALUETYPE:
        if (is_class_own_type(type))
            return;
        break;
    case VORN_TYPE_PTR:
        // The pointee is freed before the record that names it. The recursion ends at a builtin or
        // class-owned type, or at a kind without a pointee.
        vorn_metadata_free_type(type->data.type);
        break;
    case VORN_TYPE_ARRAY:
        if (type->data.array) {
            vorneg_g_free(type->data.array->sizes);
            vorneg_g_free(type->data.array->lobounds);
            vorneg_g_free(type->data.array);
        }
        break;
    default:
        break;
    }
    // Token modifiers lie in the same block and go with it. An aggregate list is only referenced,
    // since the memory manager's cache owns it.
    vorneg_g_free(type);
}

// Finds a long-lived record that can stand for this type, so that no copy is needed. Null means
// that there is none and the caller has to keep its own.
VornType *vorn_metadata_get_shared_type(VornType *type)
{
    VornType *hit = vorn_metadata_lookup_builtin_type(type);
    if (hit)
        return hit;
    if ((type->type == VORN_TYPE_CLASS || type->type == VORN_TYPE_VALUETYPE) && is_class_own_type(type)) {
        VornMemManager *mm = m_class_get_mem_manager(type->data.klass);
        // A class in a collectible memory manager can be unloaded, and its type record would go
        // with it, so that record is not offered for sharing.
        if (!mm->collectible)
            return type;
    }
    return nullptr;
}

// Interns a modifier list: equal lists under one memory manager give the same pointer. The
// candidate is used only for the search and is never stored, so it may live on the stack.
VornAmodList *vorn_metadata_get_canonical_aggregate_modifiers(VornAmodList *candidate)
{
    g_assert(candidate->count > 0);
    VornImageSet set;
    vorn_image_set_init(&set);
    for (int i = 0; i < candidate->count; i++)
        vorn_image_set_collect_type(&set, candidate->modifiers[i].type);
    // The owner is derived from the images that the modifier types belong to, so the interned list
    // is kept by a manager chosen to suit all of them.
    VornMemManager *mm = vorn_image_set_get_mem_manager(&set);
    vorn_image_set_free(&set);

    // Held from the creation of the cache through the insert, so two threads with equal lists
    // cannot each add their own.
    vorn_loader_lock();
    // The key destroy function is null because key and value are the same pointer; the value's
    // function alone releases the entry types.
    if (!mm->aggregate_modifiers_cache)
        mm->aggregate_modifiers_cache = vorneg_g_hash_table_new_full(aggregate_modifiers_hash, aggregate_modifiers_equal,
                                                                     nullptr, free_aggregate_modifiers);
    auto *res = static_cast<VornAmodList *>(vorneg_g_hash_table_lookup(mm->aggregate_modifiers_cache, candidate));
    if (!res) {
        res = static_cast<VornAmodList *>(
            vorn_mem_manager_alloc0(mm, static_cast<uint32_t>(vorn_sizeof_aggregate_modifiers(candidate->count))));
        res->count = candidate->count;
        for (int i = 0; i < candidate->count; i++) {
            res->modifiers[i].required = candidate->modifiers[i].required;
            // The null image puts the copies on the heap, which is what free_aggregate_modifiers
            // relies on.
            res->modifiers[i].type = vorn_metadata_type_dup_with_cmods(nullptr, candidate->modifiers[i].type,
                                                                       candidate->modifiers[i].type);
        }
        // Inserted only once the entries are filled in, since hashing reads them.
        g_hash_table_insert(mm->aggregate_modifiers_cache, res, res);
    }
    vorn_loader_unlock();
    return res;
}

// Meaningful only for VORN_TYPE_ARRAY; for other kinds the union holds something else.
VornArrayType *vorn_type_get_array_type(VornType *type) { return type->data.array; }

bool vorn_type_is_byref(VornType *type)
{
    VORN_STACKDATA(stackdata);
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    // The flag is read into a local inside the GC unsafe region, so the type is not touched after
    // the region has been left.
    bool byref = type->byref;
    vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
    return byref;
}

// A void* has the kind VORN_TYPE_PTR and is therefore not void; a null type answers false.
bool vorn_type_is_void(VornType *type) { return type && type->type == VORN_TYPE_VOID && !type->byref; }

bool vorn_type_is_pointer(VornType *type)
{
    if (!type)
        return false;
    // A reference to anything counts as a pointer, even when the referenced type, such as int,
    // does not.
    if (type->byref)
        return true;
    switch (type->type) {
    case VORN_TYPE_STRING:
    case VORN_TYPE_PTR:
    case VORN_TYPE_CLASS:
    case VORN_TYPE_ARRAY:
    case VORN_TYPE_I:
    case VORN_TYPE_U:
    case VORN_TYPE_OBJECT:
    case VORN_TYPE_SZARRAY:
    case VORN_TYPE_FNPTR:
        return true;
    // Generic instances end up here as well, so an instance of a generic class answers false.
    default:
        return false;
    }
}

bool vorn_type_is_reference(VornType *type)
{
    if (!type)
        return false;
    // The kind code alone does not tell whether an instance is a class or a value type, so its
    // definition has to be asked. The byref flag is not considered.
    if (type->type == VORN_TYPE_GENERICINST)
        return !vorn_type_generic_inst_is_valuetype(type);
    return vorn_element_is_reference(type->type);
}

bool vorn_type_is_struct(VornType *type)
{
    if (!type || type->byref)
        return false;
    switch (type->type) {
    case VORN_TYPE_VALUETYPE:
        // Enums are value types but are treated as their underlying integers, not as structs.
        return !m_class_is_enumtype(type->data.klass);
    case VORN_TYPE_TYPEDBYREF:
        return true;
    case VORN_TYPE_GENERICINST: {
        // The definition decides for all its instances: Nullable<int> answers true and List<int>
        // false.
        VornClass *def = type->data.generic_class->container_class;
        return m_class_is_valuetype(def) && !m_class_is_enumtype(def);
    }
    default:
        return false;
    }
}

bool vorn_type_is_generic_parameter(VornType *type)
{
    // Covers parameters of both types and methods. A by-reference parameter such as T& answers
    // false.
    return type && !type->byref && (type->type == VORN_TYPE_VAR || type->type == VORN_TYPE_MVAR);
}
