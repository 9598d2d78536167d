// Classes built from other classes: generic instances, arrays, generic parameters, pointers,
// function pointers and the static filler. Each is built outside the locks, then looked up
// again under the lock of its cache: the first published record wins and a loser's record is
// left unused in its pool. Records get all their flags before publication.
#include "metadata/class/class-constructed.h"

#include <atomic>
#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-create.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/class/loader.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/relations/interface-offsets.h"
#include "metadata/relations/vtable-setup.h"
#include "metadata/types/type-equality.h"
#include "metadata/types/type-names.h"

namespace {

// Creates and caches the class records of constructed types. A create function looks for an
// existing record, fills a new one and publishes it only when readers may see it, since some
// caches are read without a lock. Arrays and pointers are cached by element class in a memory
// manager or image, generic instances and parameters on their own descriptors, and function
// pointers in this table. The profiler sees loading and then loaded for a published record;
// pointer and parameter records that lose the race end with failed. A thread may take the loader
// lock while holding it, so that lock must be recursive.
GHashTable *fnptr_table; // signature -> class, under the loader lock

bool profiler_events() { return vorn_profiler_class_events_enabled(); }

void raise_loading(VornClass *klass)
{
    if (profiler_events())
        vorn_profiler_raise_class_loading(klass);
}

void raise_loaded(VornClass *klass)
{
    if (profiler_events())
        vorn_profiler_raise_class_loaded(klass);
}

void raise_failed(VornClass *klass)
{
    if (profiler_events())
        vorn_profiler_raise_class_failed(klass);
}

// Placed between filling a record and making it reachable, so that the record's fields are visible
// to other threads before the pointer to it is.
void full_barrier() { std::atomic_thread_fence(std::memory_order_seq_cst); }

// The memory manager used for classes built over klass, or NULL for its image pool.
VornMemManager *constructed_mem_manager(VornClass *klass)
{
    uint8_t kind = klass->class_kind;
    // Other kinds, such as plain definitions and generic parameters, use their image's pool,
    // caches and locks. The null result carries that choice through the allocation, cache and lock
    // helpers below, so one operation must pass the same mm to all of them.
    if (kind != VORN_CLASS_GINST && kind != VORN_CLASS_ARRAY && kind != VORN_CLASS_POINTER)
        return nullptr;
    return vorn_metadata_get_mem_manager_for_class(klass);
}

void *constructed_alloc0(VornMemManager *mm, VornImage *image, size_t size)
{
    if (mm)
        return vorn_mem_manager_alloc0(mm, static_cast<uint32_t>(size));
    return vorn_image_alloc0(image, static_cast<uint32_t>(size));
}

// Cache of one kind: the memory manager's, or the image's under the lock given back.
GHashTable **constructed_cache(VornMemManager *mm, VornImage *image, int which)
{
    // which selects the kind: 0 for vectors, 1 for other arrays, 2 for pointers. The same number
    // has to be given to lock_cache and unlock_cache, or the wrong lock guards the table.
    if (mm)
        return which == 0 ? &mm->szarray_cache : which == 1 ? &mm->array_cache : &mm->ptr_cache;
    VornImageClassCaches *caches = vorn_image_get_class_caches(image);
    return which == 0 ? &caches->szarray_cache : which == 1 ? &caches->array_cache : &caches->ptr_cache;
}

// Creates the table on first use, so the caller must hold the lock that guards the slot. With no
// equality function given, keys compare by address.
GHashTable *ensure(GHashTable **slot, GDestroyNotify value_destroy = nullptr)
{
    if (!*slot)
        *slot = vorneg_g_hash_table_new_full(vorn_aligned_addr_hash, nullptr, nullptr, value_destroy);
    return *slot;
}

// A memory manager has one lock for its three caches, while an image uses a different lock for
// each kind. General arrays of an image fall under the loader lock, which publish_array already
// holds when it calls this.
void lock_cache(VornMemManager *mm, VornImage *image, int which)
{
    if (mm)
        vorn_mem_manager_lock(mm);
    else if (which == 0)
        vorn_os_mutex_lock(&image->szarray_cache_lock);
    else if (which == 1)
        vorn_loader_lock();
    else
        vorn_image_lock(image);
}

void unlock_cache(VornMemManager *mm, VornImage *image, int which)
{
    if (mm)
        vorn_mem_manager_unlock(mm);
    else if (which == 0)
        vorn_os_mutex_unlock(&image->szarray_cache_lock);
    else if (which == 1)
        vorn_loader_unlock();
    else
        vorn_image_unlock(image);
}

// The vector cache maps an element class straight to its single array class. The general cache
// maps it to a list, because one element class can have arrays of many ranks and of both kinds; an
// entry must match on both.
VornClass *find_array(GHashTable *table, VornClass *eclass, uint32_t rank, uint8_t kind, int which)
{
    if (!table)
        return nullptr;
    void *hit = vorneg_g_hash_table_lookup(table, eclass);
    if (which == 0)
        return static_cast<VornClass *>(hit);
    for (GSList *l = static_cast<GSList *>(hit); l; l = l->next) {
        auto *klass = static_cast<VornClass *>(l->data);
        if (klass->rank == rank && klass->byval_arg.type == kind)
            return klass;
    }
    return nullptr;
}

// Holds the lock only for the search. A null answer may be out of date by the time a record has
// been built, which is why publish_array searches again.
VornClass *lookup_array(VornClass *eclass, uint32_t rank, uint8_t kind, int which)
{
    VornMemManager *mm = constructed_mem_manager(eclass);
    lock_cache(mm, eclass->image, which);
    VornClass *hit = find_array(*constructed_cache(mm, eclass->image, which), eclass, rank, kind, which);
    unlock_cache(mm, eclass->image, which);
    return hit;
}

char *array_name(VornMemManager *mm, VornClass *eclass, uint32_t rank, bool bounded)
{
    GString *name = vorneg_g_string_new(eclass->name);
    vorneg_g_string_append_c(name, '[');
    uint32_t shown = rank < static_cast<uint32_t>(VORN_MAX_RANK) ? rank : static_cast<uint32_t>(VORN_MAX_RANK);
    // Rank n shows n - 1 commas: rank 3 over Int32 gives Int32[,,], and a bounded rank 1 gives
    // Int32[*]. The count stops at VORN_MAX_RANK, so an excessive rank cannot produce a huge name;
    // build_array marks such a class as failed.
    for (uint32_t i = 1; i < shown; i++)
        vorneg_g_string_append_c(name, ',');
    if (bounded)
        vorneg_g_string_append_c(name, '*');
    vorneg_g_string_append_c(name, ']');
    char *text = vorneg_g_string_free(name, false);
    // The name must live as long as the class, so it is copied into the storage the class itself
    // comes from and the temporary text is freed.
    char *stored = mm ? vorn_mem_manager_strdup(mm, text) : vorn_image_strdup(eclass->image, text);
    vorneg_g_free(text);
    return stored;
}

// Gives signed and unsigned integers of one width the same cast class, so that int[] and uint[]
// both end up with int32. Native integers count as 64 bits wide. Boolean becomes byte only for
// pointers, so bool[] keeps its own cast class while bool* shares that of byte*. If the core class
// wanted is not set, klass itself is returned.
VornClass *core_integer_cast(VornClass *klass, bool for_pointer)
{
    switch (klass->byval_arg.type) {
    case VORN_TYPE_BOOLEAN:
        return for_pointer && vorn_defaults.byte_class ? vorn_defaults.byte_class : klass;
    case VORN_TYPE_I1:
        return vorn_defaults.byte_class ? vorn_defaults.byte_class : klass;
    case VORN_TYPE_U2:
        return vorn_defaults.int16_class ? vorn_defaults.int16_class : klass;
    case VORN_TYPE_U4:
        return vorn_defaults.int32_class ? vorn_defaults.int32_class : klass;
    case VORN_TYPE_U8:
    case VORN_TYPE_I:
    case VORN_TYPE_U:
        return vorn_defaults.int64_class ? vorn_defaults.int64_class : klass;
    default:
        return klass;
    }
}

// Marks klass as failed when its element is a typed reference or byref-like. The record is still
// built and published, so callers learn of this from the class's failure state and not from a null
// result.
void check_array_element(VornClass *klass, VornClass *eclass)
{
    if (eclass->byval_arg.type == VORN_TYPE_TYPEDBYREF) {
        VornError error;
        error_init(&error);
        vorn_error_set_invalid_program(&error, "Arrays of System.TypedReference types are invalid.");
        // Boxing turns the error on this stack into a record that the class can keep. It needs
        // klass->image, which build_array sets before calling here.
        VornErrorBoxed *box = vorn_error_box(&error, klass->image);
        vorn_error_cleanup(&error);
        if (box)
            vorn_class_set_failure(klass, box);
    } else if (eclass->is_byreflike) {
        char *ename = vorn_type_get_full_name(eclass);
        vorn_class_set_type_load_failure(klass, "Could not create array type '%s[]'", ename);
        vorneg_g_free(ename);
    } else {
        klass->sizes.element_size = -1;
    }
    // An enum that is still its own element class has no underlying type yet. That is accepted
    // only with a ref info handle present and wastypebuilder clear; in any other case the
    // assertion repeats the test and stops.
    if (eclass->enumtype && eclass->element_class == eclass && !eclass->has_failure) {
        bool under_construction = vorn_class_get_ref_info_handle(eclass) && !eclass->wastypebuilder;
        if (!under_construction) {
            g_warning("Only incomplete TypeBuilder objects are allowed to be an enum without base_type");
            g_assert(vorn_class_get_ref_info_handle(eclass) && !eclass->wastypebuilder);
        }
    }
}

// A vector's type points straight at the element class, while any other array needs a
// VornArrayType to carry the rank, allocated from the same place as the class. this_arg is copied
// last, once data is filled in, and differs only in byref.
void setup_array_type(VornClass *klass, VornClass *eclass, uint32_t rank, uint8_t kind, VornMemManager *mm)
{
    klass->byval_arg.type = kind;
    if (kind == VORN_TYPE_SZARRAY) {
        klass->byval_arg.data.klass = eclass;
    } else {
        auto *at = static_cast<VornArrayType *>(constructed_alloc0(mm, eclass->image, sizeof(VornArrayType)));
        at->eklass = eclass;
        at->rank = static_cast<uint8_t>(rank > 255 ? 255 : rank);
        klass->byval_arg.data.array = at;
    }
    klass->this_arg = klass->byval_arg;
    klass->this_arg.byref = 1;
}

// Searches again under the locks: winner receives the class another thread has published, or null
// when klass went in. The loader lock is taken before the cache lock; code that needs both must
// keep that order, or two threads can deadlock. klass can be found by others from the insert on,
// before loaded is raised.
void publish_array(VornClass *klass, VornClass *eclass, uint32_t rank, int which, VornClass **winner)
{
    VornMemManager *mm = constructed_mem_manager(eclass);
    vorn_loader_lock();
    lock_cache(mm, eclass->image, which);
    GHashTable **slot = constructed_cache(mm, eclass->image, which);
    *winner = find_array(*slot, eclass, rank, klass->byval_arg.type, which);
    if (!*winner) {
        raise_loading(klass);
        full_barrier();
        if (which == 0) {
            g_hash_table_insert(ensure(slot), eclass, klass);
        } else {
            GHashTable *table = ensure(slot);
            auto *list = static_cast<GSList *>(vorneg_g_hash_table_lookup(table, eclass));
            // The first append creates the list and later ones keep its head, so writing the entry
            // back covers both cases.
            g_hash_table_replace(table, eclass, vorneg_g_slist_append(list, klass));
        }
    }
    unlock_cache(mm, eclass->image, which);
    vorn_loader_unlock();
}

// Builds the record without any cache lock and without publishing it. Failures are recorded on the
// class, and the result is not null.
VornClass *build_array(VornClass *eclass, uint32_t rank, bool bounded, uint8_t kind)
{
    VornClass *array_class = vorn_defaults.array_class;
    // The array base class needs its sizes first, because instance_size is copied from it below.
    // If that class is not set yet, the bare object header size is used.
    if (array_class)
        vorn_class_init_sizes(array_class);
    VornMemManager *mm = constructed_mem_manager(eclass);
    auto *klass = static_cast<VornClass *>(constructed_alloc0(mm, eclass->image, sizeof(VornClassArray)));
    klass->image = eclass->image;
    klass->name_space = eclass->name_space;
    klass->class_kind = VORN_CLASS_ARRAY;
    klass->name = array_name(mm, eclass, rank, bounded);
    klass->parent = array_class;
    klass->instance_size = array_class ? array_class->instance_size : VORN_OBJECT_HEADER_SIZE;
    klass->rank = static_cast<uint8_t>(rank > 255 ? 255 : rank);
    klass->element_class = eclass;
    check_array_element(klass, eclass);
    vorn_class_setup_supertypes(klass);
    // Done before the element's failure state and has_references are read below, since both may
    // still change while its fields are being set up.
    if (!eclass->size_inited)
        vorn_class_setup_fields(eclass);
    vorn_class_set_type_load_failure_causedby_class(klass, eclass, "Could not load array element type");
    klass->has_references = vorn_type_is_reference(&eclass->byval_arg) || eclass->has_references;
    // An enum array casts like an array of the underlying type: for an enum over uint, the element
    // class uint32 is taken here and then mapped to int32.
    VornClass *cast = eclass->enumtype && eclass->element_class ? eclass->element_class : eclass;
    klass->cast_class = core_integer_cast(cast, false);
    setup_array_type(klass, eclass, rank, kind, mm);
    // Comes after setup_array_type, because the message asks for the full name of klass and its
    // type is only filled in there.
    if (rank > static_cast<uint32_t>(VORN_MAX_RANK)) {
        char *name = vorn_type_get_full_name(klass);
        vorn_class_set_type_load_failure(klass, "%s has too many dimensions.", name);
        vorneg_g_free(name);
    }
    return klass;
}

// An instance shares its definition's name, image and token and differs in its kind and type,
// which refer to gclass. This has to run before anything asks for the context of klass, as
// vorn_generic_class_setup_parent does.
void copy_from_definition(VornClass *klass, VornClass *gtd, VornGenericClass *gclass)
{
    if (gtd->nested_in)
        klass->nested_in = gtd->nested_in;
    klass->name = gtd->name;
    klass->name_space = gtd->name_space;
    klass->image = gtd->image;
    klass->type_token = gtd->type_token;
    klass->is_inlinearray = gtd->is_inlinearray;
    klass->inlinearray_value = gtd->inlinearray_value;
    klass->enumtype = gtd->enumtype;
    klass->valuetype = gtd->valuetype;
    klass->class_kind = VORN_CLASS_GINST;
    reinterpret_cast<VornClassGenericInst *>(klass)->generic_class = gclass;
    klass->byval_arg.type = VORN_TYPE_GENERICINST;
    klass->byval_arg.data.generic_class = gclass;
    klass->this_arg = klass->byval_arg;
    klass->this_arg.byref = 1;
}

// Reports only the first invalid argument. The instance is marked as failed but still created, so
// whoever uses it must check its failure state.
void check_generic_arguments(VornClass *klass, VornClass *gtd, VornGenericInst *inst)
{
    for (uint32_t i = 0; i < inst->type_argc; i++) {
        VornType *arg = inst->type_argv[i];
        if (vorn_type_is_valid_generic_argument(arg))
            continue;
        char *dname = vorn_type_get_full_name(gtd);
        char *aname = vorn_type_get_name_full(arg, VORN_TYPE_NAME_FORMAT_REFLECTION);
        char *message = vorneg_g_strdup_printf("generic type cannot be instantiated with type '%s'", aname);
        vorn_class_set_type_load_failure(klass, "Could not instantiate %s due to %s", dname, message);
        vorneg_g_free(message);
        vorneg_g_free(aname);
        vorneg_g_free(dname);
        return;
    }
}

bool is_nullable_definition(VornClass *gtd) { return vorn_class_is_corlib_type(gtd, "System", "Nullable`1"); }

// A type parameter reports the namespace of its declaring type, and a method parameter that of its
// method's class. With no owner, an anonymous container or an unset method or class, the result is
// the empty string.
const char *generic_param_namespace(VornGenericParam *param)
{
    VornGenericContainer *container = param->owner;
    if (!container || container->is_anonymous)
        return "";
    if (container->is_method) {
        VornMethod *method = container->owner.method;
        return method && method->klass ? method->klass->name_space : "";
    }
    VornClass *owner = container->owner.klass;
    return owner ? owner->name_space : "";
}

// constraints ends with a null entry, and only slot 0 is tested for being a class, so a class
// constraint must come first. For Base, IFoo, IBar the count is 3, Base becomes the parent and the
// other two become interfaces. For IFoo, IBar both are interfaces and the parent is chosen from
// the flags.
void setup_generic_param_constraints(VornClass *klass, VornGenericParam *param, VornImage *image)
{
    VornClass **constraints = param->constraints;
    if (param->owner && param->owner->is_anonymous)
        constraints = nullptr;
    int count = 0;
    while (constraints && constraints[count])
        count++;
    int first_interface = 0;
    if (count > 0 && !m_class_is_interface(constraints[0])) {
        klass->parent = constraints[0];
        first_interface = 1;
    } else {
        // Without a class constraint the parent is System.ValueType when the value type flag is
        // set and that class can be found, and object otherwise.
        bool value_type = (param->flags & GENERIC_PARAMETER_ATTRIBUTE_VALUE_TYPE_CONSTRAINT) != 0;
        VornClass *value_type_class = nullptr;
        if (value_type && vorn_defaults.corlib)
            value_type_class = vorn_class_try_load_from_name(vorn_defaults.corlib, "System", "ValueType");
        klass->parent = value_type_class ? value_type_class : vorn_defaults.object_class;
    }
    int interfaces = count - first_interface;
    if (interfaces > 0) {
        auto **list = static_cast<VornClass **>(vorn_image_alloc0(image, sizeof(VornClass *) * interfaces));
        for (int i = 0; i < interfaces; i++)
            list[i] = constraints[first_interface + i];
        klass->interfaces = list;
        // interface_count has 16 bits, so a larger number is capped instead of wrapping round to a
        // small one.
        klass->interface_count = static_cast<uint16_t>(interfaces > 0xFFFF ? 0xFFFF : interfaces);
    }
    klass->interfaces_inited = 1;
}

// A parameter with interface constraints gets its interface table now, after its parent's
// vtable: nothing initialises a generic-parameter class later.
void setup_generic_param_interfaces(VornClass *klass)
{
    VornClass *parent = klass->parent;
    if (!klass->interface_count || !parent)
        return;
    // The parent's vtable size is an input to the interface offsets below, so the parent must be
    // laid out first; if that fails, so does the parameter's class.
    vorn_class_setup_vtable(parent);
    if (parent->has_failure) {
        vorn_class_set_type_load_failure(klass, "Failed to setup parent interfaces");
        return;
    }
    vorn_class_setup_interface_offsets_internal(klass, parent->vtable_size, 0);
}

} // namespace

// Tries the cached class without a lock, builds a record, then checks again under the loader lock.
// A thread that lost the race returns the published class and leaves its own record in the memory
// manager. Loading is raised only after that second check, so the loser raises no events.
VornClass *vorn_class_create_generic_inst(VornGenericClass *gclass)
{
    if (VornClass *cached = __atomic_load_n(&gclass->cached_class, __ATOMIC_ACQUIRE))
        return cached;
    VornClass *gtd = gclass->container_class;
    auto *klass = static_cast<VornClass *>(vorn_mem_manager_alloc0(gclass->owner, sizeof(VornClassGenericInst)));
    copy_from_definition(klass, gtd, gclass);
    VornRuntimeCallbacks *callbacks = vorn_get_runtime_callbacks();
    if (callbacks && callbacks->init_class)
        callbacks->init_class(klass);
    klass->is_array_special_interface = gtd->is_array_special_interface;
    if (klass->valuetype)
        klass->is_byreflike = gtd->is_byreflike;
    klass->element_class = klass->cast_class = klass;
    // A dynamic instance gets some of its state by hand: it counts as initialised at once unless
    // the definition has wastypebuilder set, and an enum takes its sizes straight from the
    // definition.
    if (gclass->is_dynamic) {
        if (!gtd->wastypebuilder)
            klass->inited = 1;
        if (gtd->enumtype) {
            klass->instance_size = gtd->instance_size;
            klass->sizes = gtd->sizes;
            klass->size_inited = 1;
        }
    }
    check_generic_arguments(klass, gtd, gclass->context.class_inst);

    vorn_loader_lock();
    if (VornClass *cached = gclass->cached_class) {
        vorn_loader_unlock();
        return cached;
    }
    vorn_class_record_generic_instance(klass);
    // Nullable<int> gets int as element and cast class, replacing the reference to itself set
    // above.
    if (is_nullable_definition(gtd) && gclass->context.class_inst->type_argc == 1)
        klass->element_class = klass->cast_class =
            vorn_class_from_vorn_type_internal(gclass->context.class_inst->type_argv[0]);
    raise_loading(klass);
    // Runs before cached_class is stored, because the lock-free check at the top hands the class
    // out as soon as that pointer is visible.
    vorn_generic_class_setup_parent(klass, gtd);
    if (gclass->is_dynamic)
        vorn_class_setup_supertypes(klass);
    full_barrier();
    __atomic_store_n(&gclass->cached_class, klass, __ATOMIC_RELEASE);
    raise_loaded(klass);
    vorn_loader_unlock();
    return klass;
}

// Inflates the definition's parent with the instance's own arguments: for D<T> deriving from B<T>,
// D<int> gets B<int>. A definition without a parent passes null on. If inflation fails, object
// stands in as the parent and klass is marked as failed.
void vorn_generic_class_setup_parent(VornClass *klass, VornClass *gtd)
{
    VornClass *parent = nullptr;
    if (gtd->parent) {
        VornError error;
        error_init(&error);
        parent = vorn_class_inflate_generic_class_checked(gtd->parent, vorn_class_get_context(klass), &error);
        if (!parent) {
            parent = vorn_defaults.object_class;
            vorn_class_set_type_load_failure(klass, "Parent is a generic type instantiation that failed due to: %s",
                                             vorn_error_get_message(&error));
        }
        vorn_error_cleanup(&error);
    }
    // vorn_class_create_generic_inst already holds this lock; taking it again here covers callers
    // that do not.
    vorn_loader_lock();
    vorn_class_setup_parent(klass, parent);
    // An enum instance uses its definition's underlying type for casts and elements instead of
    // itself, which is what creation had set.
    if (klass->enumtype) {
        klass->cast_class = gtd->cast_class;
        klass->element_class = gtd->element_class;
    }
    vorn_loader_unlock();
}

VornClass *vorn_class_create_bounded_array(VornClass *element_class, uint32_t rank, bool bounded)
{
    // Only rank 1 has two forms, T[] and T[*]. From rank 2 on the flag carries no meaning and is
    // dropped, so that it does not lead to a second name for the same type.
    if (rank >= 2)
        bounded = false;
    uint8_t kind = rank < 2 && !bounded ? VORN_TYPE_SZARRAY : VORN_TYPE_ARRAY;
    // Rank 1 unbounded is a vector in cache 0; rank 1 bounded and rank 2 or more are general
    // arrays in cache 1. Rank 0 unbounded has the vector kind but goes to cache 1, where its rank
    // is compared, so it cannot take the place of the real vector.
    int which = rank == 1 && !bounded ? 0 : 1;
    if (VornClass *hit = lookup_array(element_class, rank, kind, which))
        return hit;
    VornClass *klass = build_array(element_class, rank, bounded, kind);
    VornClass *winner = nullptr;
    publish_array(klass, element_class, rank, which, &winner);
    // Another thread published first, so its class is returned and the one built here stays
    // unused.
    if (winner)
        return winner;
    raise_loaded(klass);
    return klass;
}

VornClass *vorn_class_create_array(VornClass *element_class, uint32_t rank)
{
    return vorn_class_create_bounded_array(element_class, rank, false);
}

// Returns one static record that is filled once and belongs to no cache. ready is set with release
// ordering after the fields, so the check without the lock sees a complete record, and the second
// check under the loader lock keeps another thread from filling it again.
VornClass *vorn_class_create_array_fill_type(void)
{
    static VornClassArray filler;
    static std::atomic<bool> ready;
    if (ready.load(std::memory_order_acquire))
        return &filler.klass;
    vorn_loader_lock();
    if (!ready.load(std::memory_order_relaxed)) {
        filler.klass.class_kind = VORN_CLASS_GC_FILLER;
        filler.klass.rank = 1;
        filler.klass.element_class = vorn_defaults.int64_class;
        filler.klass.instance_size = 32;
        filler.klass.sizes.element_size = 8;
        filler.klass.size_inited = 1;
        filler.klass.name = "array_filler_type";
        filler.klass.name_space = "";
        ready.store(true, std::memory_order_release);
    }
    vorn_loader_unlock();
    return &filler.klass;
}

// Loading is raised before it is known which thread will publish, so the one that loses must raise
// failed to close the pair. Its record stays in the image pool.
VornClass *vorn_class_create_generic_parameter(VornGenericParam *param)
{
    if (VornClass *cached = __atomic_load_n(&param->param_class, __ATOMIC_ACQUIRE))
        return cached;
    VornImage *image = vorn_get_image_for_generic_param(param);
    auto *klass = static_cast<VornClass *>(vorn_image_alloc0(image, sizeof(VornClassGenericParam)));
    klass->class_kind = VORN_CLASS_GPARAM;
    klass->image = image;
    // An anonymous owner hides what the parameter itself carries: the name is made from its
    // number, the token becomes 0 and the constraints are ignored.
    bool anonymous = param->owner && param->owner->is_anonymous;
    klass->name = param->name && !anonymous ? param->name : vorn_make_generic_name_string(image, param->num);
    klass->name_space = generic_param_namespace(param);
    raise_loading(klass);
    setup_generic_param_constraints(klass, param, image);
    klass->inited = 1;
    klass->element_class = klass->cast_class = klass;
    bool is_mvar = param->owner && param->owner->is_method;
    klass->byval_arg.type = is_mvar ? VORN_TYPE_MVAR : VORN_TYPE_VAR;
    klass->byval_arg.data.generic_param = param;
    klass->this_arg = klass->byval_arg;
    klass->this_arg.byref = 1;
    klass->sizes.generic_param_token = anonymous ? 0 : static_cast<int32_t>(param->token);
    // has_references follows the class of the shared constraint, whose sizes are set up first so
    // that the flag can be relied on.
    if (param->shared_constraint) {
        VornClass *constraint = vorn_class_from_vorn_type_internal(param->shared_constraint);
        vorn_class_init_sizes(constraint);
        klass->has_references = constraint->has_references;
    }
    int32_t align = 1;
    // The size is derived from byval_arg, so the type must be complete by now; align comes back
    // through the pointer.
    klass->instance_size = VORN_OBJECT_HEADER_SIZE + vorn_type_size(&klass->byval_arg, &align);
    klass->min_align = static_cast<uint8_t>(align);
    // Puts the size fields ahead of size_inited for a thread that tests the flag.
    full_barrier();
    klass->size_inited = 1;
    vorn_class_setup_supertypes(klass);
    setup_generic_param_interfaces(klass);
    full_barrier();
    vorn_image_lock(image);
    // Checked again under the image lock. The release store pairs with the acquire load at the
    // top, which takes no lock.
    VornClass *winner = param->param_class;
    if (!winner)
        __atomic_store_n(&param->param_class, klass, __ATOMIC_RELEASE);
    vorn_image_unlock(image);
    if (winner) {
        raise_failed(klass);
        return winner;
    }
    raise_loaded(klass);
    return klass;
}

VornClass *vorn_class_create_ptr(VornType *type)
{
    VornClass *eclass = vorn_class_from_vorn_type_internal(type);
    // A primitive's class comes from the table of core classes; without it there is none.
    if (!eclass)
        return nullptr;
    // The cache is searched under its lock, the record is built without it, and a second search
    // under the lock decides which thread publishes.
    VornMemManager *mm = constructed_mem_manager(eclass);
    lock_cache(mm, eclass->image, 2);
    GHashTable *table = *constructed_cache(mm, eclass->image, 2);
    auto *hit = table ? static_cast<VornClass *>(vorneg_g_hash_table_lookup(table, eclass)) : nullptr;
    unlock_cache(mm, eclass->image, 2);
    if (hit)
        return hit;
    auto *klass = static_cast<VornClass *>(constructed_alloc0(mm, eclass->image, sizeof(VornClassPointer)));
    klass->name_space = eclass->name_space;
    char *name = vorneg_g_strdup_printf("%s*", eclass->name);
    klass->name = mm ? vorn_mem_manager_strdup(mm, name) : vorn_image_strdup(eclass->image, name);
    vorneg_g_free(name);
    klass->class_kind = VORN_CLASS_POINTER;
    raise_loading(klass);
    klass->image = eclass->image;
    klass->instance_size = 24;
    klass->min_align = 8;
    klass->element_class = eclass;
    klass->inited = klass->blittable = 1;
    VornClass *cast = eclass->enumtype && eclass->element_class ? eclass->element_class : eclass;
    // Passing true also folds boolean into byte, which arrays do not do.
    klass->cast_class = core_integer_cast(cast, true);
    klass->byval_arg.type = VORN_TYPE_PTR;
    // Refers to the element class's own type and not to the argument, so the cached class does not
    // depend on the lifetime of the caller's type record.
    klass->byval_arg.data.type = &eclass->byval_arg;
    klass->this_arg = klass->byval_arg;
    klass->this_arg.byref = 1;
    vorn_class_setup_supertypes(klass);
    full_barrier();
    lock_cache(mm, eclass->image, 2);
    // The first search left a missing table missing; it is created here, where something is about
    // to be inserted.
    GHashTable *cache = ensure(constructed_cache(mm, eclass->image, 2));
    hit = static_cast<VornClass *>(vorneg_g_hash_table_lookup(cache, eclass));
    if (!hit)
        g_hash_table_insert(cache, eclass, klass);
    unlock_cache(mm, eclass->image, 2);
    // This record had already raised loading, so failed closes the pair before the other thread's
    // class is returned.
    if (hit) {
        raise_failed(klass);
        return hit;
    }
    raise_loaded(klass);
    return klass;
}

// Signatures are keyed by address, so equal signatures at different addresses get separate
// classes. Both the table and the class keep the pointer, so sig must live as long as they do.
VornClass *vorn_class_create_fnptr(VornMethodSignature *sig)
{
    vorn_loader_lock();
    // Once created, the table is not removed here, so the second search further down can use it
    // without testing for null.
    if (!fnptr_table)
        fnptr_table = vorneg_g_hash_table_new(vorn_aligned_addr_hash, nullptr);
    auto *hit = static_cast<VornClass *>(vorneg_g_hash_table_lookup(fnptr_table, sig));
    vorn_loader_unlock();
    if (hit)
        return hit;
    // Taken from the heap and not from a pool, which is why a record that loses the race can be
    // freed below.
    auto *klass = static_cast<VornClass *>(vorneg_malloc0(sizeof(VornClassPointer)));
    klass->name_space = "System";
    klass->name = "VornFNPtrFakeClass";
    klass->class_kind = VORN_CLASS_POINTER;
    klass->image = vorn_defaults.corlib;
    klass->instance_size = 24;
    klass->min_align = 8;
    // No single class is pointed to, so the record serves as its own element and cast class.
    klass->element_class = klass->cast_class = klass;
    klass->byval_arg.type = VORN_TYPE_FNPTR;
    klass->byval_arg.data.method = sig;
    klass->this_arg = klass->byval_arg;
    klass->this_arg.byref = 1;
    klass->inited = klass->blittable = 1;
    vorn_class_setup_supertypes(klass);
    vorn_loader_lock();
    hit = static_cast<VornClass *>(vorneg_g_hash_table_lookup(fnptr_table, sig));
    if (hit) {
        vorn_loader_unlock();
        vorneg_g_free(klass);
        return hit;
    }
    // Raised only once this thread is sure to publish, so no failed event is needed for a record
    // that was dropped.
    raise_loading(klass);
    g_hash_table_insert(fnptr_table, sig, klass);
    vorn_loader_unlock();
    raise_loaded(klass);
    return klass;
}
