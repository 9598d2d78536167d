// Methods, vtable slots and interfaces of a class (see class-methods-slots.h). These functions
// take no lock of their own; the set-up functions they call take the loader lock. The one value
// written here, a generic-instance method's slot, is derived from the definition and is the
// same for every thread that computes it. This system has no precompiled class data, so the
// static constructor and finalizer always come from metadata and the vtable.
#include "metadata/class/class-methods-slots.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/class/loader.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/image/metadata-update.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/relations/vtable-setup.h"
#include "utils/threads/vorn-threads-coop.h"

namespace {


// Answers lookups of methods, slots and interfaces while building as little of a class as it can.
// A generic instance without its own method table is served from its definition: the search runs
// there and just the method found is inflated, which works because both tables share one
// numbering. Slots and vtable entries come from the vtable setup, which each query triggers before
// it reads them. The search by name tries the method table or the raw metadata rows and then
// methods added by metadata updates; the static constructor lookup is built on it.
int method_index_in(VornClass *klass, VornMethod *method)
{
    uint32_t count = vorn_class_get_method_count(klass);
    for (uint32_t i = 0; klass->methods && i < count; ++i)
        if (klass->methods[i] == method)
            return static_cast<int>(i);
    return -1;
}

bool seen_before(GPtrArray *seen, VornClass *klass)
{
    for (uint32_t i = 0; i < seen->len; ++i)
        if (seen->pdata[i] == klass)
            return true;
    return false;
}

// True for the class of a type parameter, of a type or of a method, which collect_interfaces
// leaves out of its result.
bool is_generic_parameter_class(VornClass *klass)
{
    return klass->byval_arg.type == VORN_TYPE_VAR || klass->byval_arg.type == VORN_TYPE_MVAR;
}

// Depth-first, pre-order walk of the declared interfaces; false after setting the error.
bool collect_interfaces(VornClass *klass, GPtrArray *result, GPtrArray *seen, int depth, VornError *error)
{
    // The seen list already stops an interface from being visited twice. The depth limit covers
    // chains that produce a new class at each step, as generic interfaces nested in themselves
    // can, where no pointer repeats.
    if (depth > 256) {
        vorn_error_set_type_load_class(error, klass, "Error Loading class");
        return false;
    }
    vorn_class_setup_interfaces(klass, error);
    if (!is_ok(error))
        return false;
    for (int i = 0; i < klass->interface_count; ++i) {
        VornClass *ic = klass->interfaces[i];
        if (!ic || seen_before(seen, ic) || is_generic_parameter_class(ic))
            continue;
        // Added before its own interfaces are walked, so a cycle leading back to this interface
        // finds it in seen and stops.
        vorneg_g_ptr_array_add(result, ic);
        vorneg_g_ptr_array_add(seen, ic);
        vorn_class_init_internal(ic);
        // The failure flag means something only after the initialisation above has run. One broken
        // interface fails the whole collection.
        if (ic->has_failure) {
            vorn_error_set_type_load_class(error, ic, "Error Loading class");
            return false;
        }
        if (!collect_interfaces(ic, result, seen, depth + 1, error))
            return false;
    }
    return true;
}

// Comparing the first character saves most calls to strcmp; it also works for an empty name, whose
// first character is the terminator.
bool name_matches(VornMethod *method, const char *name)
{
    return method->name && method->name[0] == name[0] && strcmp(method->name, name) == 0;
}

// A count of -1 accepts any method without loading its signature. False can mean a mismatch or a
// signature that failed to load, so the caller has to look at error to tell them apart.
bool param_count_matches(VornMethod *method, int param_count, VornError *error)
{
    if (param_count == -1)
        return true;
    VornMethodSignature *sig = vorn_method_signature_checked_slow(method, error);
    return sig && is_ok(error) && sig->param_count == param_count;
}

// Looks only at the class's own methods, not its parents'. A method must have every bit given in
// flags, and flags of 0 accept any method.
VornMethod *find_in_method_table(VornClass *klass, const char *name, int param_count, int flags, VornError *error)
{
    vorn_class_setup_methods(klass);
    if (klass->has_failure || !klass->methods)
        return nullptr;
    uint32_t count = vorn_class_get_method_count(klass);
    for (uint32_t i = 0; i < count; ++i) {
        VornMethod *method = klass->methods[i];
        if (!method || !name_matches(method, name))
            continue;
        if (!param_count_matches(method, param_count, error)) {
            // A signature that cannot be loaded ends the search with the error set, while a plain
            // mismatch moves on to the next method.
            if (!is_ok(error))
                return nullptr;
            continue;
        }
        if ((method->flags & flags) == flags)
            return method;
    }
    return nullptr;
}

// Finds methods that came in through a metadata update. Classes without update information are
// ruled out first, so the usual case costs only a few tests.
VornMethod *find_by_update_component(VornClass *klass, const char *name, int param_count, int flags,
                                     VornError *error)
{
    if (!klass->image || !klass->image->has_updates || !vorn_class_has_metadata_update_info(klass))
        return nullptr;
    return vorn_metadata_update_find_method_by_name(klass, name, param_count, flags, error);
}

// The class and generic context a base-method walk starts from.
VornClass *base_walk_start(VornClass *klass, VornGenericContext **context)
{
    *context = nullptr;
    if (vorn_class_is_ginst(klass)) {
        VornGenericClass *gclass = vorn_class_get_generic_class(klass);
        *context = &gclass->context;
        return gclass->container_class;
    }
    // A definition is seen through its canonical instance, its own parameters serving as
    // arguments, so that a parent written in terms of them can be inflated like any other.
    if (vorn_class_is_gtd(klass)) {
        VornType *ty = vorn_class_gtd_get_canonical_inst(klass);
        g_assert(ty->type == VORN_TYPE_GENERICINST);
        *context = &ty->data.generic_class->context;
    }
    return klass;
}

// The parent of klass as a definition, with the context it is seen through; NULL on error.
VornClass *definition_parent(VornClass *klass, VornGenericContext **context, VornError *error)
{
    VornClass *parent = klass->parent;
    if (!parent)
        return nullptr;
    // A parent that mentions the class's type parameters is closed first. For D<T> deriving from
    // B<T>, seen through D<int>, this gives B<int>, which is then split below into the definition
    // B and the context holding int.
    if (*context && vorn_class_is_open_constructed_type(&parent->byval_arg)) {
        parent = vorn_class_inflate_generic_class_checked(parent, *context, error);
        if (!is_ok(error))
            return nullptr;
    }
    *context = nullptr;
    // The old context belongs to the child and must not be used for the parent; a parent that is
    // not generic leaves with none.
    if (vorn_class_is_ginst(parent)) {
        VornGenericClass *gclass = vorn_class_get_generic_class(parent);
        *context = &gclass->context;
        parent = gclass->container_class;
    }
    return parent;
}

// Gives the first method of the class's own table with this slot, or null. Null entries and a
// missing table are allowed for.
VornMethod *method_with_slot(VornClass *klass, int slot)
{
    vorn_class_setup_methods(klass);
    uint32_t count = vorn_class_get_method_count(klass);
    for (uint32_t i = 0; klass->methods && i < count; ++i)
        if (klass->methods[i] && klass->methods[i]->slot == slot)
            return klass->methods[i];
    return nullptr;
}

} // namespace

// For an instance without a table, this takes the method at the same index of the definition and
// inflates that one alone. The index must be within range, which the assertion enforces; null
// means that the class failed to load or that the entry is empty.
VornMethod *vorn_class_get_method_by_index(VornClass *klass, int index)
{
    if (vorn_class_is_ginst(klass) && !klass->methods) {
        VornGenericClass *gclass = vorn_class_get_generic_class(klass);
        VornMethod *m = vorn_class_get_method_by_index(gclass->container_class, index);
        if (!m)
            return nullptr;
        VornError error;
        error_init(&error);
        VornMethod *inflated = vorn_class_inflate_generic_method_full_checked(m, klass, &gclass->context, &error);
        g_assert(is_ok(&error));
        return inflated;
    }
    vorn_class_setup_methods(klass);
    if (klass->has_failure)
        return nullptr;
    g_assertf(index >= 0 && static_cast<uint32_t>(index) < vorn_class_get_method_count(klass), "%s",
              "index >= 0 && GINT_TO_UINT32(index) < vorn_class_get_method_count (klass)");
    return klass->methods[index];
}

// Turns a method of the generic definition into the same method of the instance klass. The method
// must belong to that definition, which is asserted.
VornMethod *vorn_class_get_inflated_method(VornClass *klass, VornMethod *method, VornError *error)
{
    VornGenericClass *gclass = vorn_class_get_generic_class(klass);
    VornClass *gklass = gclass->container_class;
    g_assert(method->klass == gklass);
    vorn_class_setup_methods(gklass);
    if (gklass->has_failure) {
        vorn_error_set_for_class_failure(error, gklass);
        return nullptr;
    }
    int index = method_index_in(gklass, method);
    if (index < 0)
        g_assert_not_reached();
    // When the instance has its table, the entry at the same index is the answer, so callers get
    // the one shared method; otherwise a method is inflated on demand.
    if (klass->methods)
        return klass->methods[index];
    return vorn_class_inflate_generic_method_full_checked(gklass->methods[index], klass, &gclass->context, error);
}

// vtable_size is settled by the setup call, so reading the field directly could give a value from
// before it.
int vorn_class_get_vtable_size(VornClass *klass)
{
    vorn_class_setup_vtable(klass);
    return klass->vtable_size;
}

// Gives the method in a vtable slot, or null when the class has no such entry.
VornMethod *vorn_class_get_vtable_entry(VornClass *klass, int offset)
{
    // The parent's slots come first in a derived vtable, so a one-dimensional array can answer for
    // them from its parent without building a vtable of its own. Higher offsets go on to the
    // array's own table.
    if (klass->rank == 1 && klass->parent) {
        VornClass *parent = klass->parent;
        if (!parent->vtable)
            vorn_class_setup_vtable(parent);
        if (parent->vtable && offset < parent->vtable_size)
            return parent->vtable[offset];
    }
    // The entry comes from the definition's vtable and is inflated for this instance, so the
    // instance's own vtable is not needed.
    if (vorn_class_is_ginst(klass)) {
        VornGenericClass *gclass = vorn_class_get_generic_class(klass);
        VornClass *gtd = gclass->container_class;
        vorn_class_setup_vtable(gtd);
        if (!gtd->vtable || offset < 0 || offset >= gtd->vtable_size)
            return nullptr;
        VornMethod *m = gtd->vtable[offset];
        if (!m)
            return nullptr;
        VornError error;
        error_init(&error);
        VornMethod *inflated = vorn_class_inflate_generic_method_full_checked(m, klass, &gclass->context, &error);
        g_assert(is_ok(&error));
        return inflated;
    }
    vorn_class_setup_vtable(klass);
    if (klass->has_failure || !klass->vtable || offset < 0 || offset >= klass->vtable_size)
        return nullptr;
    return klass->vtable[offset];
}

// Gives the slot of a method, working it out on first request. A stored -1 can mean that the
// vtable was not set up yet, so it is set up before -1 is taken as the answer.
int vorn_method_get_vtable_slot(VornMethod *method)
{
    if (method->slot == -1) {
        vorn_class_setup_vtable(method->klass);
        if (method->klass->has_failure)
            return -1;
        if (method->slot == -1) {
            VornClass *klass = method->klass;
            if (!vorn_class_is_ginst(klass)) {
                // A method of metadata that never gets a slot (not virtual, or an interface method
                // that reabstracts another) has none to answer.
                if (!method->is_inflated)
                    return -1;
                // An instantiated generic method in a class that is not a generic instance shares
                // the slot of the method it was made from.
                return vorn_method_get_vtable_slot(reinterpret_cast<VornMethodInflated *>(method)->declaring);
            }
            VornClass *gklass = vorn_class_get_generic_class(klass)->container_class;
            vorn_class_setup_methods(klass);
            VornMethod **klass_methods = klass->methods;
            g_assert(klass_methods);
            uint32_t mcount = vorn_class_get_method_count(klass);
            uint32_t i = 0;
            // The method's position in the instance's table is also its position in the
            // definition's table, and the slot is taken from there. It is stored in the method, so
            // the scan is not repeated once a slot is known.
            for (; i < mcount; ++i)
                if (klass_methods[i] == method)
                    break;
            g_assert(i < mcount);
            g_assert(gklass->methods);
            method->slot = gklass->methods[i]->slot;
        }
    }
    return method->slot;
}

// An instance of a virtual generic method goes by the slot of its declaring method. Asking for its
// own slot could fail, since the search in vorn_method_get_vtable_slot expects to find the method
// itself in the class's table.
int vorn_method_get_vtable_index(VornMethod *method)
{
    if (method->is_inflated && (method->flags & METHOD_ATTRIBUTE_VIRTUAL)) {
        VornMethod *declaring = reinterpret_cast<VornMethodInflated *>(method)->declaring;
        if (declaring->is_generic)
            return vorn_method_get_vtable_slot(declaring);
    }
    return vorn_method_get_vtable_slot(method);
}

// Null stands for both failure and a class without interfaces, so callers need to check error. An
// array that is returned belongs to the caller, who must free it.
GPtrArray *vorn_class_get_implemented_interfaces(VornClass *klass, VornError *error)
{
    GPtrArray *result = vorneg_g_ptr_array_new();
    GPtrArray *seen = vorneg_g_ptr_array_new();
    bool ok = collect_interfaces(klass, result, seen, 0, error);
    vorneg_g_ptr_array_free(seen, true);
    if (!ok || result->len == 0) {
        vorneg_g_ptr_array_free(result, true);
        return nullptr;
    }
    return result;
}

// Gives the vtable offset at which klass's methods for itf begin, or -1. It sets nothing up: a
// class whose packed interface arrays are not filled yet also gives -1. Interfaces are compared by
// interface_id, not by pointer.
int vorn_class_interface_offset(VornClass *klass, VornClass *itf)
{
    if (!klass->interfaces_packed || !klass->interface_offsets_packed)
        return -1;
    for (int i = klass->interface_offsets_count - 1; i >= 0; --i)
        if (klass->interfaces_packed[i]->interface_id == itf->interface_id)
            return klass->interface_offsets_packed[i];
    return -1;
}

// Tries an exact match first, then a compatible one. non_exact_match becomes true only when an
// offset was found through a compatible interface; it is false for an exact match and for -1.
int vorn_class_interface_offset_with_variance(VornClass *klass, VornClass *itf, bool *non_exact_match)
{
    int exact = vorn_class_interface_offset(klass, itf);
    *non_exact_match = false;
    if (exact >= 0)
        return exact;
    if (!klass->interfaces_packed || !klass->interface_offsets_packed)
        return -1;
    int count = klass->interface_offsets_count;
    // The special array interfaces get two passes: an interface that is variant compatible with
    // itf is preferred, and failing that the first one with the same generic definition is taken,
    // whatever its argument.
    if (itf->is_array_special_interface && klass->rank < 2) {
        for (int i = 0; i < count; ++i) {
            if (vorn_class_is_variant_compatible(itf, klass->interfaces_packed[i], false)) {
                *non_exact_match = true;
                return klass->interface_offsets_packed[i];
            }
        }
        VornClass *gtd = vorn_class_get_generic_type_definition(itf);
        for (int i = 0; i < count; ++i) {
            if (vorn_class_get_generic_type_definition(klass->interfaces_packed[i]) == gtd) {
                *non_exact_match = true;
                return klass->interface_offsets_packed[i];
            }
        }
        return -1;
    }
    // Without variant type parameters only the exact match could have succeeded, so the costlier
    // comparison is skipped.
    if (!vorn_class_has_variant_generic_params(itf))
        return -1;
    for (int i = 0; i < count; ++i) {
        if (vorn_class_is_variant_compatible(itf, klass->interfaces_packed[i], false)) {
            *non_exact_match = true;
            return klass->interface_offsets_packed[i];
        }
    }
    return -1;
}

VornClass *vorn_class_get_generic_type_definition(VornClass *klass)
{
    VornGenericClass *gclass = vorn_class_try_get_generic_class(klass);
    return gclass ? gclass->container_class : klass;
}

// has_finalize is computed on first request, and has_finalize_inited tells whether it may be read.
bool vorn_class_has_finalizer(VornClass *klass)
{
    if (!klass->has_finalize_inited)
        vorn_class_setup_has_finalizer(klass);
    return klass->has_finalize;
}

// Reads the slot that Object's Finalize holds from this class's vtable, which gives the most
// derived override. Null means that there is no finalizer or that the vtable could not be built.
VornMethod *vorn_class_get_finalizer(VornClass *klass)
{
    if (!klass->inited)
        vorn_class_init_internal(klass);
    if (!vorn_class_has_finalizer(klass))
        return nullptr;
    vorn_class_setup_vtable(klass);
    int slot = vorn_class_get_object_finalize_slot();
    if (!klass->vtable || slot < 0 || slot >= klass->vtable_size)
        return nullptr;
    return klass->vtable[slot];
}

// Looks the static constructor up by name with any parameter count, since it takes none. An error
// during the lookup is fatal; null just means that the class has no static constructor.
VornMethod *vorn_class_get_cctor(VornClass *klass)
{
    VornError error;
    error_init(&error);
    if (klass->image && klass->image->dynamic) {
        VornMethod *result = vorn_class_get_method_from_name_checked(klass, ".cctor", -1, METHOD_ATTRIBUTE_SPECIAL_NAME,
                                                                     &error);
        if (!is_ok(&error))
            g_error("Could not lookup class cctor in dynamic image, due to %s", vorn_error_get_message(&error));
        return result;
    }
    vorn_class_init_internal(klass);
    // The flag is valid after initialisation and spares classes without a static constructor the
    // search by name.
    if (!klass->has_cctor)
        return nullptr;
    // The definition's static constructor is found first and then inflated, which avoids building
    // the instance's whole method table for one method.
    if (vorn_class_is_ginst(klass) && !klass->methods) {
        VornClass *gtd = vorn_class_get_generic_class(klass)->container_class;
        VornMethod *gtd_cctor = vorn_class_get_cctor(gtd);
        VornMethod *result = gtd_cctor ? vorn_class_get_inflated_method(klass, gtd_cctor, &error) : nullptr;
        if (!is_ok(&error))
            g_error("Could not lookup inflated class cctor, due to %s", vorn_error_get_message(&error));
        return result;
    }
    VornMethod *result = vorn_class_get_method_from_name_checked(klass, ".cctor", -1, METHOD_ATTRIBUTE_SPECIAL_NAME, &error);
    if (!is_ok(&error))
        g_error("Could not lookup class cctor, due to %s", vorn_error_get_message(&error));
    return result;
}

// False when the class has no static constructor or when the caller is that constructor, which is
// already running and must not start itself again.
bool vorn_class_needs_cctor_run(VornClass *klass, VornMethod *caller)
{
    VornMethod *method = vorn_class_get_cctor(klass);
    return method && method != caller;
}

// Without a runtime callback the answer is false and res is left untouched.
bool vorn_class_get_cached_class_info(VornClass *klass, VornCachedClassInfo *res)
{
    VornRuntimeCallbacks *callbacks = vorn_get_runtime_callbacks();
    if (!callbacks || !callbacks->get_cached_class_info)
        return false;
    return callbacks->get_cached_class_info(klass, res);
}

// Searches one class, not its parents. The order is: the definition for an instance, then raw
// metadata rows while no table exists, then the method table, then updates.
VornMethod *vorn_class_get_method_from_name_checked(VornClass *klass, const char *name, int param_count, int flags,
                                                   VornError *error)
{
    vorn_class_init_internal(klass);
    bool has_updates = klass->image && klass->image->has_updates;
    // An updated image sends even an instance with a table to its definition, because a method
    // added by the update would not be in a table built earlier.
    if (vorn_class_is_ginst(klass) && (!klass->methods || has_updates)) {
        VornGenericClass *gclass = vorn_class_get_generic_class(klass);
        VornMethod *m = vorn_class_get_method_from_name_checked(gclass->container_class, name, param_count, flags,
                                                                error);
        if (!m || !is_ok(error))
            return nullptr;
        return vorn_class_inflate_generic_method_full_checked(m, klass, &gclass->context, error);
    }
    // Scanning the rows loads only methods whose name matches, where building the table would load
    // all of the class's methods.
    if (!klass->methods && klass->type_token && klass->image && !klass->image->dynamic)
        return vorn_find_method_in_metadata(klass, name, param_count, flags);
    VornMethod *result = find_in_method_table(klass, name, param_count, flags, error);
    if (result || !is_ok(error))
        return result;
    return find_by_update_component(klass, name, param_count, flags, error);
}

// Entry point for outside callers. The search runs inside a GC unsafe region, whose enter and exit
// calls must stay paired on every path; a failed lookup looks the same as a missing method, as the
// error is dropped.
VornMethod *vorn_class_get_method_from_name(VornClass *klass, const char *name, int param_count)
{
    VORN_STACKDATA(stackdata);
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    VornError error;
    error_init(&error);
    VornMethod *result = vorn_class_get_method_from_name_checked(klass, name, param_count, 0, &error);
    vorn_error_cleanup(&error);
    vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
    return result;
}

VornMethod *vorn_find_method_in_metadata(VornClass *klass, const char *name, int param_count, int flags)
{
    VornImage *image = klass->image;
    const VornTableInfo *table = &image->tables[VORN_TABLE_METHOD];
    uint32_t first, count;
    if (!vorn_class_method_rows(klass, &first, &count))
        return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t name_idx = vorn_metadata_decode_row_col(table, static_cast<int>(first + i), VORN_METHOD_NAME);
        const char *row_name = vorn_metadata_string_heap(image, name_idx);
        if (!row_name || strcmp(row_name, name) != 0)
            continue;
        VornError error;
        error_init(&error);
        // Token rows count from one: with first 10 and i 2 the method is row 13.
        uint32_t token = (VORN_TABLE_METHOD << 24) | (first + i + 1);
        VornMethod *method = vorn_get_method_checked(image, token, klass, nullptr, &error);
        // A method that fails to load is passed over and the search goes on, so a later overload
        // of the same name can still be found.
        if (!is_ok(&error) || !method) {
            vorn_error_cleanup(&error);
            continue;
        }
        if (param_count == -1)
            return method;
        VornMethodSignature *sig = vorn_method_signature_checked_slow(method, &error);
        if (!is_ok(&error) || !sig) {
            vorn_error_cleanup(&error);
            continue;
        }
        if (sig->param_count == param_count)
            return method;
    }
    // Reached when no row matched; a method added by an update may still carry the name.
    VornError error;
    error_init(&error);
    VornMethod *result = find_by_update_component(klass, name, param_count, flags, &error);
    vorn_error_cleanup(&error);
    return result;
}

// Finds the method that this one overrides. With definition set it climbs to the topmost ancestor
// that still has the slot, otherwise it takes the nearest ancestor with a method there. A method
// that overrides nothing is returned itself, and null means an error.
VornMethod *vorn_method_get_base_method(VornMethod *method, bool definition, VornError *error)
{
    VornClass *mklass = method->klass;
    // Methods that are not virtual, belong to an interface or open a new slot have no base method
    // to look for.
    if (!mklass || !(method->flags & METHOD_ATTRIBUTE_VIRTUAL) || m_class_is_interface(mklass) ||
        (method->flags & METHOD_ATTRIBUTE_NEW_SLOT))
        return method;
    int slot = vorn_method_get_vtable_slot(method);
    if (slot == -1)
        return method;

    VornGenericContext *context = nullptr;
    VornClass *klass = base_walk_start(mklass, &context);
    for (int guard = 0; guard < 0x10000; ++guard) {
        if (definition) {
            // Climbs while the parent's vtable is large enough to hold the slot. For slot 5 and
            // ancestors with vtable sizes 12, 8 and 4, it stops at the one with 8, where the slot
            // was first introduced.
            for (;;) {
                // The parent is tried with a copy of the context; klass and context move on
                // together only once the parent is accepted, so they stay a matching pair.
                VornGenericContext *parent_context = context;
                VornClass *parent = definition_parent(klass, &parent_context, error);
                if (!is_ok(error))
                    return nullptr;
                if (!parent)
                    break;
                vorn_class_setup_vtable(parent);
                if (parent->vtable_size <= slot)
                    break;
                klass = parent;
                context = parent_context;
            }
        } else {
            VornClass *parent = definition_parent(klass, &context, error);
            if (!is_ok(error))
                return nullptr;
            if (!parent)
                return method;
            klass = parent;
        }
        // The walk works on definitions, so the class is closed again here to get the methods of
        // the actual instance.
        if (context) {
            klass = vorn_class_inflate_generic_class_checked(klass, context, error);
            if (!is_ok(error))
                return nullptr;
        }
        // Coming back to the method's own class, or to one too small for the slot, means that no
        // ancestor declares it and the method is its own base.
        if (klass == mklass || slot >= vorn_class_get_vtable_size(klass))
            return method;
        VornMethod *entry = klass->vtable ? klass->vtable[slot] : nullptr;
        if (entry)
            return entry;
        // The vtable entry can be empty, so the class's own methods are searched for one that
        // carries the slot.
        VornMethod *found = method_with_slot(klass, slot);
        if (found)
            return found;
        g_assert(!(definition && !found));
        // klass is a closed class at this point and its parent needs no further arguments, so the
        // next step starts without a context.
        context = nullptr;
    }
    return method;
}

// Looks for an instance constructor without parameters. A class that failed to load has none as
// far as this answer goes, and inherited constructors are not considered.
bool vorn_class_has_default_constructor(VornClass *klass, bool public_only)
{
    vorn_class_setup_methods(klass);
    if (klass->has_failure || !klass->methods)
        return false;
    uint32_t count = vorn_class_get_method_count(klass);
    for (uint32_t i = 0; i < count; ++i) {
        VornMethod *m = klass->methods[i];
        // Both special name bits must be set and the static bit clear, which the masked comparison
        // checks in one go.
        if (!m || (m->flags & (METHOD_ATTRIBUTE_SPECIAL_NAME | METHOD_ATTRIBUTE_RT_SPECIAL_NAME | METHOD_ATTRIBUTE_STATIC)) !=
                      (METHOD_ATTRIBUTE_SPECIAL_NAME | METHOD_ATTRIBUTE_RT_SPECIAL_NAME))
            continue;
        if (!m->name || strcmp(m->name, ".ctor") != 0)
            continue;
        if (public_only && (m->flags & METHOD_ATTRIBUTE_MEMBER_ACCESS_MASK) != METHOD_ATTRIBUTE_PUBLIC)
            continue;
        VornError error;
        error_init(&error);
        VornMethodSignature *sig = vorn_method_signature_checked_slow(m, &error);
        bool ok = is_ok(&error) && sig;
        vorn_error_cleanup(&error);
        // The implicit this is not part of param_count, so a constructor without arguments has a
        // count of 0. A signature that fails to load counts as no match.
        if (ok && sig->param_count == 0)
            return true;
    }
    return false;
}
