// Class initialisation (see class-init.h). Related classes are initialised outside the loader
// lock; the facts of this class are stored under it, and the first thread to get there wins.
// Process-wide caches (the finalizer slot of Object and the vtable sizes of single-dimensional
// arrays by element category) are written without a lock: racing writers store equal values.
#include "metadata/class/class-init.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-create.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-members.h"
#include "metadata/image/image.h"
#include "metadata/relations/interface-offsets.h"
#include "metadata/class/loader.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/relations/type-relations-services.h"
#include "metadata/relations/vtable-setup.h"
#include "utils/locks/vorn-os-mutex.h"
#include "metadata/relations/generic-constraints.h"

namespace {


// Kept per thread so that two threads initialising the same class at once are not mistaken for
// recursion: both do the work, and run_init lets only the first store its facts.
thread_local GSList *init_pending; // classes this thread is initialising

int m_class_get_vtable_size(VornClass *klass) { return klass->vtable_size; }

// Stays -1 until Object's vtable has been searched; compute_has_finalizer takes a negative slot to
// mean that no finalizer can be found.
int finalize_slot = -1;
// Zero marks a category that has not been measured yet: the first array of a category builds a
// real vtable and the later ones take over its size.
int array_vtable_sizes[3]; // by element category: reference, enum, other

bool is_pending(VornClass *klass)
{
    return vorneg_g_slist_find(init_pending, klass) != nullptr;
}

void pop_pending(VornClass *klass)
{
    init_pending = vorneg_g_slist_remove(init_pending, klass);
}

// Runs after success and failure alike. `inited` only says that the run is over; whether the class
// is usable is told by has_failure, which is what the result reports.
bool finish_init(VornClass *klass)
{
    pop_pending(klass);
    vorn_loader_lock();
    klass->inited = 1;
    vorn_loader_unlock();
    return !klass->has_failure;
}

// A class of rank 1 whose type is VORN_TYPE_ARRAY does not count: it gets neither the shared
// vtable size nor the shortcut for finalizers.
bool is_szarray_rank1(VornClass *klass)
{
    return klass->rank == 1 && klass->byval_arg.type == VORN_TYPE_SZARRAY;
}

// Gives the index into array_vtable_sizes: a string element gives 0, an enum 1 and a plain int 2.
int array_element_category(VornClass *klass)
{
    VornClass *element = klass->element_class;
    if (vorn_type_is_reference(&element->byval_arg))
        return 0;
    if (element->enumtype)
        return 1;
    return 2;
}

// A failed element or cast class makes the array fail too, with the cause copied into the array's
// own message. Either pointer may be null and is then skipped.
bool init_array_related(VornClass *klass)
{
    VornClass *element = klass->element_class;
    if (element && !vorn_class_init_internal(element)) {
        vorn_class_set_type_load_failure_causedby_class(klass, element, "Could not load array element class");
        return false;
    }
    VornClass *cast = klass->cast_class;
    if (cast && !vorn_class_init_internal(cast)) {
        vorn_class_set_type_load_failure_causedby_class(klass, cast, "Could not load array cast class");
        return false;
    }
    return true;
}

// Finds Object's finalizer slot from its vtable; none or two differing slots are fatal.
void find_object_finalize_slot(VornClass *klass)
{
    vorn_class_setup_vtable(klass);
    // Leaves the slot at -1. If the setup failed, init_prerequisites sees it in has_failure and
    // ends the run.
    if (klass->has_failure || !klass->vtable)
        return;
    int j = -1; // the Finalize slot found so far
    for (int i = 0; i < klass->vtable_size; ++i) {
        VornMethod *m = klass->vtable[i];
        if (!m || !m->name || strcmp(m->name, "Finalize") != 0)
            continue;
        g_assert(j == -1 || j == i);
        j = i;
    }
    finalize_slot = j;
    g_assert(finalize_slot >= 0);
}

// Number of parameters in a MethodDefSig blob, or -1 when the blob is malformed.
int signature_param_count(VornImage *image, uint32_t blob_index)
{
    VornError error;
    error_init(&error);
    const char *blob = vorn_metadata_blob_heap_checked(image, blob_index, &error);
    if (!is_ok(&error) || !blob) {
        vorn_error_cleanup(&error);
        return -1;
    }
    const char *p;
    uint32_t size = vorn_metadata_decode_blob_size(blob, &p);
    // At least the calling-convention byte and one byte of parameter count must be there. For the
    // content 00 00 01 the size is 3, no extra number is skipped, and the second byte gives a
    // count of 0.
    if (size < 2)
        return -1;
    auto conv = static_cast<uint8_t>(p[0]);
    const char *q = p + 1;
    // With this bit set another encoded number precedes the parameter count, so it is stepped
    // over; otherwise it would be returned as the count.
    if (conv & 0x10) {
        if (size < 3)
            return -1;
        vorn_metadata_decode_value(q, &q);
    }
    // The skipped number may have used up the rest of the blob, so q has to be inside it before
    // the count is read.
    if (q >= p + size)
        return -1;
    return static_cast<int>(vorn_metadata_decode_value(q, &q));
}

// Scans the class's rows of the method table directly, so no VornMethod has to be created just to
// answer this. The cheap flag test comes first, then the name, and the signature is decoded only
// for a row that passed both.
bool metadata_has_cctor(VornClass *klass)
{
    VornImage *image = klass->image;
    const VornTableInfo *table = &image->tables[VORN_TABLE_METHOD];
    uint32_t first, count;
    // A row range that does not fit the table counts as having no static constructor, which also
    // keeps first + i below the row count in the loop.
    if (!vorn_class_method_rows(klass, &first, &count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        int row = static_cast<int>(first + i);
        uint32_t flags = vorn_metadata_decode_row_col(table, row, VORN_METHOD_FLAGS);
        if (!(flags & METHOD_ATTRIBUTE_SPECIAL_NAME))
            continue;
        const char *name = vorn_metadata_string_heap(image, vorn_metadata_decode_row_col(table, row, VORN_METHOD_NAME));
        if (!name || strcmp(name, ".cctor") != 0)
            continue;
        // A .cctor that takes parameters is not a type initializer, and a malformed signature
        // gives -1; in both cases the search goes on with the next row.
        if (signature_param_count(image, vorn_metadata_decode_row_col(table, row, VORN_METHOD_SIGNATURE)) == 0)
            return true;
    }
    return false;
}

// The counterpart of metadata_has_cctor for classes without usable table rows. It needs
// vorn_class_setup_methods to have filled klass->methods; a null array answers false. Signatures
// are not looked at here.
bool methods_have_cctor(VornClass *klass)
{
    uint32_t count = vorn_class_get_method_count(klass);
    for (uint32_t i = 0; klass->methods && i < count; ++i) {
        VornMethod *m = klass->methods[i];
        if (m && (m->flags & METHOD_ATTRIBUTE_SPECIAL_NAME) && m->name && strcmp(m->name, ".cctor") == 0)
            return true;
    }
    return false;
}

// Vtable size (-1 when unknown here) and static constructor; false ends the run.
bool find_vtable_size_and_cctor(VornClass *klass, int *vtable_size, bool *has_cctor)
{
    *vtable_size = -1;
    *has_cctor = false;
    // Arrays of this kind have no static constructor, so has_cctor keeps its false.
    if (is_szarray_rank1(klass)) {
        int category = array_element_category(klass);
        if (array_vtable_sizes[category] == 0) {
            vorn_class_setup_vtable(klass);
            if (klass->has_failure)
                return false;
            array_vtable_sizes[category] = klass->vtable_size;
        }
        *vtable_size = array_vtable_sizes[category];
        return true;
    }
    bool interface_like = m_class_is_interface(klass);
    // An instance has as many vtable slots as its definition, so the size and the constructor flag
    // are copied from there and the instance's own vtable need not be built yet.
    if (vorn_class_is_ginst(klass) && !interface_like) {
        VornClass *gtd = vorn_class_get_generic_class(klass)->container_class;
        vorn_class_setup_vtable(gtd);
        if (gtd->has_failure) {
            vorn_class_set_type_load_failure_causedby_class(klass, gtd, "Generic type definition failed to init");
            return false;
        }
        *vtable_size = gtd->vtable_size;
        *has_cctor = gtd->has_cctor;
        return true;
    }
    // Interfaces of the core library are taken to have no static constructor; their size stays
    // unknown and their methods are not scanned.
    if (interface_like && klass->image && vorn_is_corlib_image(klass->image))
        return true;
    // Only instances of generic interfaces get this far, as the other instances have returned
    // above. Their vtable size stays at -1.
    if (vorn_class_is_ginst(klass)) {
        *has_cctor = vorn_class_get_generic_class(klass)->container_class->has_cctor;
        return true;
    }
    // Without a token, as for multi-dimensional arrays, or in a dynamic image there are no method
    // rows to scan, so the methods themselves are set up and searched.
    if (!klass->type_token || (klass->image && klass->image->dynamic)) {
        vorn_class_setup_methods(klass);
        if (klass->has_failure)
            return false;
        *has_cctor = methods_have_cctor(klass);
        return true;
    }
    *has_cctor = metadata_has_cctor(klass);
    return true;
}

uint32_t array_method_count(VornClass *klass)
{
    // int[] starts from 4, while int[,] and the jagged int[][] start from 5. With 2 interfaces and
    // 3 helpers for each, int[] would end at 4 + 2 * 3 = 10.
    bool jagged = is_szarray_rank1(klass) && klass->element_class && klass->element_class->rank;
    uint32_t count = (klass->byval_arg.type == VORN_TYPE_ARRAY || jagged) ? 5 : 4;
    // The helpers of the generic interfaces count too, so the interfaces are set up here: an
    // array that takes its category's remembered vtable size has not built a vtable that would
    // have set them up, and every array of a category must count alike.
    if (class_interfaces_ready(klass) && klass->interface_count)
        count += static_cast<uint32_t>(klass->interface_count) * static_cast<uint32_t>(generic_array_methods(klass));
    return count;
}

// The first slot after the parent's vtable (and the typed-store slot of arrays).
int first_interface_slot(VornClass *klass)
{
    VornClass *parent = klass->parent;
    if (!parent)
        return 0;
    // Zero also stands for a size not computed yet, so the parent's vtable is built before zero is
    // taken as an error below.
    if (parent->vtable_size == 0) {
        vorn_class_setup_vtable(parent);
        if (parent->has_failure) {
            vorn_class_set_type_load_failure_causedby_class(klass, parent, "Parent class vtable failed to initialize");
            return -1;
        }
    }
    // Every well-formed parent descends from Object and so has virtual methods; a parent from a
    // malformed image (an interface, or a root class with none) has an empty vtable.
    if (parent->vtable_size == 0) {
        vorn_class_set_type_load_failure(klass, "Parent class vtable failed to initialize");
        return -1;
    }
    // A parent with 4 slots gives 4, or 5 when the array needs the typed-store method, which then
    // occupies slot 4.
    return parent->vtable_size + (vorn_class_setup_need_stelemref_method(klass) ? 1 : 0);
}

// Brings the related classes up before this one is measured. Each early return leaves the reason
// in klass->has_failure, which is where the caller's caller reads it.
bool init_prerequisites(VornClass *klass)
{
    if (klass->rank && !init_array_related(klass))
        return false;
    VornGenericClass *gclass = vorn_class_try_get_generic_class(klass);
    // Dynamic instances are left out: their definition is not initialised from here.
    if (gclass && !gclass->is_dynamic) {
        VornClass *gtd = gclass->container_class;
        if (!vorn_class_init_internal(gtd)) {
            vorn_class_set_type_load_failure_causedby_class(klass, gtd, "Generic Type Definition failed to init");
            return false;
        }
        if (m_class_is_interface(klass))
            vorn_class_setup_interface_id(klass);
    }
    if (klass->parent && !klass->parent->inited)
        vorn_class_init_internal(klass->parent);
    vorn_class_init_sizes(klass);
    if (klass->has_failure)
        return false;
    vorn_class_setup_supertypes(klass);
    // Interfaces have no parent either, so the name decides. The test on finalize_slot keeps the
    // search from being repeated once the slot is known.
    if (!klass->parent && finalize_slot < 0 && vorn_class_is_corlib_type(klass, "System", "Object"))
        find_object_finalize_slot(klass);
    return !klass->has_failure;
}

// The result only serves to leave early. vorn_class_init_internal ignores it, and finish_init
// judges the run by has_failure.
bool run_init(VornClass *klass)
{
    if (!init_prerequisites(klass))
        return false;
    int vtable_size;
    bool has_cctor;
    if (!find_vtable_size_and_cctor(klass, &vtable_size, &has_cctor))
        return false;
    uint32_t array_methods = klass->rank ? array_method_count(klass) : 0;
    int first_slot = first_interface_slot(klass);
    if (first_slot < 0)
        return false;

    vorn_loader_lock();
    // Another thread finished, or the class failed, while the facts were being gathered outside
    // the lock. What is stored stays, and this thread's results are dropped.
    if (klass->inited || klass->has_failure) {
        vorn_loader_unlock();
        return true;
    }
    // These classes have no nested-class rows of their own to read later, so the list is marked as
    // done now.
    if (vorn_class_is_ginst(klass) || !klass->type_token || (klass->image && klass->image->dynamic))
        klass->nested_classes_inited = 1;
    klass->has_cctor = has_cctor;
    // A size of -1 means that it was not determined here, so the field keeps whatever it holds.
    if (vtable_size >= 0)
        klass->vtable_size = vtable_size;
    if (klass->rank)
        vorn_class_set_method_count(klass, array_methods);
    vorn_loader_unlock();

    vorn_class_setup_interface_offsets_internal(klass, first_slot, VORN_INTERFACE_OFFSETS_OVERWRITE);
    if (klass->has_failure)
        return false;
    if (vorn_class_is_ginst(klass) && !vorn_verifier_class_is_valid_generic_instantiation(klass))
        vorn_class_set_type_load_failure(klass, "Invalid generic instantiation");
    return true;
}

// Type parameters are covered as well, because m_class_is_interface answers true for them.
bool has_no_finalizer_by_kind(VornClass *klass)
{
    return m_class_is_interface(klass) || klass->valuetype || is_szarray_rank1(klass);
}

// A generic instance finalizes exactly when its definition does.
bool definition_has_finalizer(VornClass *klass)
{
    VornClass *gtd = vorn_class_get_generic_class(klass)->container_class;
    if (!gtd->has_finalize_inited)
        vorn_class_setup_has_finalizer(gtd);
    return gtd->has_finalize;
}

// Goes from the cheapest answer to the dearest: the kind, the generic definition, the parent, and
// only then the class's own vtable. Parents are settled through vorn_class_setup_has_finalizer, so
// each level is worked out once and remembered.
bool compute_has_finalizer(VornClass *klass)
{
    if (has_no_finalizer_by_kind(klass))
        return false;
    if (vorn_class_is_ginst(klass))
        return definition_has_finalizer(klass);
    if (!klass->parent)
        return false;
    if (!klass->parent->has_finalize_inited)
        vorn_class_setup_has_finalizer(klass->parent);
    // A finalizer is inherited, so the vtable need not be built to find out whether this class
    // overrides it again.
    if (klass->parent->has_finalize)
        return true;
    vorn_class_setup_vtable(klass);
    // A class of a malformed image can have a vtable too short to hold the finalize slot: it has
    // no finalizer to run.
    if (klass->has_failure || !klass->vtable || finalize_slot < 0 || m_class_get_vtable_size(klass) <= finalize_slot)
        return false;
    VornMethod *m = klass->vtable[finalize_slot];
    if (!m)
        return false;
    // An inflated method is a different object from its declaration, so it is unwrapped before the
    // pointers are compared.
    if (m->is_inflated)
        m = reinterpret_cast<VornMethodInflated *>(m)->declaring;
    // The first supertype is the root of the parent chain, whose slot holds the Finalize that
    // every class starts with.
    VornClass *object_class = klass->supertypes ? klass->supertypes[0] : nullptr;
    VornMethod *root = object_class && object_class->vtable ? object_class->vtable[finalize_slot] : nullptr;
    // The root's own method in the slot means that nobody on the way down has overridden it, so
    // there is nothing to run.
    return m != root;
}

} // namespace

bool vorn_class_init_internal(VornClass *klass)
{
    g_assert(klass);
    if (klass->inited || klass->has_failure)
        return !klass->has_failure;
    // Meeting the class again on the same thread means that its initialisation depends on itself.
    // If A's parent leads back to A, the inner call marks A as failed and returns false, and the
    // outer run then ends on has_failure. The entry stays in the list until the outer call removes
    // it.
    if (is_pending(klass)) {
        vorn_class_set_type_load_failure(klass, "Recursive type definition detected %s.%s",
                                         klass->name_space ? klass->name_space : "", klass->name ? klass->name : "");
        vorn_loader_lock();
        klass->inited = 1;
        vorn_loader_unlock();
        return false;
    }
    // Has to be in the list before run_init starts, since that is where the nested calls come
    // from.
    init_pending = vorneg_g_slist_prepend(init_pending, klass);
    run_init(klass);
    return finish_init(klass);
}

// The error is touched only on failure, when has_failure is set as
// vorn_error_set_for_class_failure demands.
bool vorn_class_init_checked(VornClass *klass, VornError *error)
{
    bool ok = vorn_class_init_internal(klass);
    if (!ok)
        vorn_error_set_for_class_failure(error, klass);
    return ok;
}

void vorn_class_setup_has_finalizer(VornClass *klass)
{
    if (klass->has_finalize_inited)
        return;
    // Worked out before the lock is taken, since it may build vtables and climb through the
    // parents. Threads may do this twice, but only the first stores.
    bool has_finalize = compute_has_finalizer(klass);
    vorn_loader_lock();
    if (!klass->has_finalize_inited) {
        klass->has_finalize = has_finalize;
        // Readers test has_finalize_inited without the lock, so the value has to be visible before
        // the flag that announces it.
        vorn_memory_barrier();
        klass->has_finalize_inited = 1;
    }
    vorn_loader_unlock();
}

// Negative until Object has been initialised, so callers have to check before using it as an
// index.
int vorn_class_get_object_finalize_slot(void)
{
    return finalize_slot;
}
