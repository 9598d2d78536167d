// Vtable construction (see vtable-setup.h). One build works on a heap slot array of the
// largest size the class can need, three address-keyed maps (declaration to implementation,
// declaration to the class that supplied it, interface declaration to competing defaults) and
// the class's virtual methods in reverse declaration order; all of it is freed at the end.
// Every slot index that comes from metadata is checked against the array before use, so
// malformed overrides become type-load failures.
#include "metadata/relations/vtable-setup.h"

#include <cstdlib>
#include <cstring>

#include "eglib/glib.h"
#include "metadata/relations/access-checks.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-members.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/attrs/custom-attrs-walk.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/relations/interface-offsets.h"
#include "metadata/class/loader.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-lookup.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/type-equality.h"
#include "metadata/types/type-names.h"
#include "metadata/relations/type-relations-services.h"
#include "utils/diagnostics/vorn-logger.h"
#include "utils/locks/vorn-os-mutex.h"
#include "metadata/types/method-full-name.h"
#include "metadata/hooks/metadata-upcalls.h"

namespace {

// Builds the slot table that virtual and interface dispatch on a class reads.
// vorn_class_setup_vtable_full takes the loader lock, reads the override pairs and hands them to
// vorn_class_setup_vtable_general, whose build() runs the phases over one shared VtableBuild. The
// parent, or the definition of a generic instance, is built first by recursion, and the
// in-progress list passed down ends cycles. Phases report trouble by returning false, often with a
// failure already set on the class, and the table becomes visible to other threads only through
// publish_vtable once the checks have passed.
constexpr int MAX_VTABLE_SLOTS = INT16_MAX; // method slots are 16-bit

// Classes whose vtables this thread is building. Slot lookups on malformed metadata can ask
// for the vtable of a class already being built by a caller that passed no in-progress list;
// this stops such a request instead of recursing.
thread_local GSList *building_here;

// Interface-method matching flags.
enum : int {
    // A slot that already holds a class method may be taken over only by a NewSlot method of a
    // class that qualifies for MATCH_EXPLICIT. The flag also opens the array-helper name match, so
    // the searches through parent and ancestors, which leave it out, never use that match.
    MATCH_NEW_SLOT_REQUIRED = 1,
    // The class itself declares the interface, possibly through a variant-compatible one, or has
    // no parent.
    MATCH_EXPLICIT = 2,
    // The slot holds nothing or just an interface's default method, so the NewSlot demand is
    // waived. It is worked out again for each candidate from the current content of the slot.
    MATCH_SLOT_EMPTY = 4,
    // Signatures that differ may still match if signature_is_subsumed_by accepts the return type.
    MATCH_VARIANT = 8,
};

// The working state of one build, shared by the phases and released by the destructor on success
// and failure alike. Nothing in it is visible to other threads: store_vtable copies the finished
// part out or reuses the parent's array.
struct VtableBuild {
    VornClass *klass = nullptr;
    // Indexed by slot, with room for max_vtsize entries. It stays null until the sizes are known,
    // so a dump after an early failure must cope with null.
    VornMethod **vtable = nullptr;
    int max_vtsize = 0;
    // The next free slot. It starts at the parent's vtable size, moves past the interface blocks
    // and then past new virtual methods. Its final value is the size of the published table.
    int cur_slot = 0;
    // Maps a declaration to its latest implementation. fill_interface_slot consults it by
    // interface method, and apply_override_map later uses it to replace overridden methods still
    // sitting in inherited slots.
    GHashTable *override_map = nullptr;
    // The class or interface that supplied the current override_map entry for an interface
    // declaration; apply_override uses it to cross-check the previous supplier.
    GHashTable *override_class_map = nullptr;
    GHashTable *conflict_map = nullptr; // VornMethod* -> GSList* of competing implementations
    // Prepending makes the last declared method come first, which decides both which candidate
    // wins an interface slot and how new slots are numbered.
    GSList *virt_methods = nullptr;
    bool failed = false;

    ~VtableBuild()
    {
        vorneg_g_free(vtable);
        if (override_map)
            vorneg_g_hash_table_destroy(override_map);
        if (override_class_map)
            vorneg_g_hash_table_destroy(override_class_map);
        // The map owns its lists but is created without a way to free them, so they are walked and
        // freed before the table goes.
        if (conflict_map) {
            GHashTableIter it;
            void *key, *value;
            vorneg_g_hash_table_iter_init(&it, conflict_map);
            while (vorneg_g_hash_table_iter_next(&it, &key, &value))
                vorneg_g_slist_free(static_cast<GSList *>(value));
            vorneg_g_hash_table_destroy(conflict_map);
        }
        vorneg_g_slist_free(virt_methods);
    }
};

bool is_interface_method(VornMethod *m)
{
    return m && m->klass && m_class_is_interface(m->klass);
}

// Maps an inflated generic method back to the method it was made from; other methods map to
// themselves.
VornMethod *declaring_method(VornMethod *m)
{
    return m->is_inflated ? reinterpret_cast<VornMethodInflated *>(m)->declaring : m;
}

// Returns a heap string in every case, falling back to the short or an empty name, so callers free
// it without checking where it came from.
char *full_name(VornClass *klass)
{
    char *name = vorn_type_get_full_name(klass);
    return name ? name : vorneg_strdup(klass->name ? klass->name : "");
}

// A null method yields a heap copy of "none", so callers can format and free the result without a
// special case.
char *method_name(VornMethod *m, bool signature)
{
    if (!m)
        return vorneg_strdup("none");
    char *name = vorn_method_full_name(m, signature);
    return name ? name : vorneg_strdup(m->name ? m->name : "");
}

// Records the load failure with both names spelled out. Callers must still return false
// themselves.
void fail_not_accessible(VornClass *klass, VornMethod *impl, VornMethod *decl)
{
    char *impl_name = method_name(impl, true);
    char *decl_name = method_name(decl, true);
    vorn_class_set_type_load_failure(klass, "Method %s overrides method '%s' which is not accessible", impl_name,
                                     decl_name);
    vorneg_g_free(impl_name);
    vorneg_g_free(decl_name);
}

// Access is judged between the generic definitions, so the answer is the same for each
// instantiation of the two methods.
bool override_accessible(VornMethod *impl, VornMethod *decl)
{
    return vorn_method_can_access_method(declaring_method(impl), declaring_method(decl));
}

// Turns a signature that cannot be resolved into null and drops the error details. Callers decide
// whether that is a class failure or just a mismatch.
VornMethodSignature *load_signature(VornMethod *m)
{
    VornError error;
    error_init(&error);
    VornMethodSignature *sig = vorn_method_signature_checked_slow(m, &error);
    bool ok = is_ok(&error);
    vorn_error_cleanup(&error);
    return ok ? sig : nullptr;
}

// The result false has two meanings, so loaded tells them apart: true with a false result means
// the signatures really differ, false means at least one could not be loaded.
bool signatures_equal(VornMethod *a, VornMethod *b, bool *loaded)
{
    VornMethodSignature *sa = load_signature(a);
    VornMethodSignature *sb = load_signature(b);
    *loaded = sa && sb;
    return *loaded && vorn_metadata_signature_equal(sa, sb);
}

// Whether the implementation's signature may stand for the declaration's (covariant return).
bool signature_is_subsumed_by(VornMethod *impl, VornMethod *decl, VornError *error)
{
    // A signature that fails to load gives false without setting error, so a caller that sees
    // false with a clean error reports an incompatible signature.
    VornMethodSignature *isig = load_signature(impl);
    VornMethodSignature *dsig = load_signature(decl);
    if (!isig || !dsig)
        return false;
    if (vorn_metadata_signature_equal(isig, dsig))
        return true;
    // From here on the return type is the one permitted difference; a differing parameter list
    // ends the match.
    if (!vorn_metadata_signature_equal_no_ret(isig, dsig))
        return false;
    VornType *iret = isig->ret;
    VornType *dret = dsig->ret;
    if (impl->is_generic != decl->is_generic)
        return false;
    if (impl->is_generic) {
        if (isig->generic_param_count != dsig->generic_param_count)
            return false;
        VornGenericContainer *container = vorn_method_get_generic_container(impl);
        if (!container)
            return false;
        // The declaration's return type may mention its own method type parameters. Inflating it
        // with the implementation's context expresses both return types in the same parameters, so
        // that T of one can be compared with T of the other.
        dret = vorn_class_inflate_generic_type_checked(dret, &container->context, error);
        if (!is_ok(error) || !dret)
            return false;
    }
    if (iret->byref != dret->byref)
        return false;
    // By-reference returns take their own compatibility test, since the caller receives an address
    // and not a value that could be converted.
    if (iret->byref)
        return vorn_byref_type_is_assignable_from(dret, iret, true);
    VornClass *iclass = vorn_class_from_vorn_type_internal(iret);
    VornClass *dclass = vorn_class_from_vorn_type_internal(dret);
    if (!iclass || !dclass)
        return false;
    // A value type cannot stand in for a reference return, because that would need boxing. A
    // declaration returning object can therefore be overridden by one returning string, but not by
    // one returning int.
    if (iclass->valuetype && !dclass->valuetype)
        return false;
    // Nullable<T> and T have different layouts, so an implementation returning int cannot serve a
    // declaration returning int?, whatever general assignability would say.
    if (vorn_class_is_nullable(dclass) && vorn_class_get_nullable_param_internal(dclass) == iclass)
        return false;
    bool result = false;
    vorn_class_signature_is_assignable_from(dclass, iclass, &result, error);
    return is_ok(error) && result;
}

// Recognises five generic collection interfaces by name, but only when their definition lives in
// the core library, so a user type with the same name and namespace does not match. The null
// checks on the names are also what lets is_array_helper_name use them afterwards.
bool is_array_helper_interface(VornClass *iface)
{
    static const char *const names[] = {"IEnumerable`1", "ICollection`1", "IList`1", "IReadOnlyList`1",
                                        "IReadOnlyCollection`1"};
    VornClass *gtd = vorn_class_get_generic_type_definition(iface);
    if (!gtd->image || !vorn_is_corlib_image(gtd->image) || !gtd->name_space || !gtd->name ||
        strcmp(gtd->name_space, "System.Collections.Generic") != 0)
        return false;
    for (const char *name : names)
        if (strcmp(gtd->name, name) == 0)
            return true;
    return false;
}

// Array classes carry helper methods named after the interface they serve. For Contains of
// ICollection`1 the expected name is "System.Collections.Generic.ICollection`1.Contains". Call
// this after is_array_helper_interface has accepted the interface, because that test guarantees a
// non-null definition name.
bool is_array_helper_name(VornMethod *cm, VornMethod *im)
{
    VornClass *gtd = vorn_class_get_generic_type_definition(im->klass);
    char *expected = vorneg_g_strdup_printf("System.Collections.Generic.%s.%s", gtd->name, im->name);
    bool same = cm->name && strcmp(cm->name, expected) == 0;
    vorneg_g_free(expected);
    return same;
}

// Whether class method cm can fill the slot of interface method im under the flags; a class
// failure may be recorded (the caller checks).
bool check_interface_method_override(VornClass *klass, VornMethod *im, VornMethod *cm, int flags)
{
    if (!cm->name || !im->name)
        return false;
    if (strcmp(cm->name, im->name) == 0) {
        // Matching by name needs a public method. A non-public one can still fill the slot through
        // an explicit override, which never comes here.
        if ((cm->flags & METHOD_ATTRIBUTE_MEMBER_ACCESS_MASK) != METHOD_ATTRIBUTE_PUBLIC)
            return false;
        // For an occupied slot the candidate must be NewSlot and the class must qualify for
        // MATCH_EXPLICIT. Thus with flags 1 (interface inherited, slot filled by the parent) a
        // method of the same name is refused here, while with flags 3 a NewSlot method replaces
        // the inherited entry.
        if ((flags & MATCH_NEW_SLOT_REQUIRED) && !(flags & MATCH_SLOT_EMPTY) &&
            (!(cm->flags & METHOD_ATTRIBUTE_NEW_SLOT) || !(flags & MATCH_EXPLICIT)))
            return false;
        VornMethodSignature *cmsig = load_signature(cm);
        VornMethodSignature *imsig = load_signature(im);
        // An unreadable signature fails the whole class instead of counting as a mismatch;
        // otherwise the search would go on and could settle on a wrong method.
        if (!cmsig || !imsig) {
            vorn_class_set_type_load_failure(klass, "Could not resolve the signature of a virtual method");
            return false;
        }
        if (!vorn_metadata_signature_equal(cmsig, imsig)) {
            if (!(flags & MATCH_VARIANT))
                return false;
            VornError error;
            error_init(&error);
            bool subsumed = signature_is_subsumed_by(cm, im, &error);
            vorn_error_cleanup(&error);
            if (!subsumed)
                return false;
        }
        if (vorn_vtable_override_access_checks_enabled() && !override_accessible(cm, im)) {
            fail_not_accessible(klass, cm, im);
            return false;
        }
        return true;
    }
    // The names differ, so the one remaining way to match is an array class's helper method, and
    // only on a pass that set MATCH_NEW_SLOT_REQUIRED.
    if (!(flags & MATCH_NEW_SLOT_REQUIRED) || !cm->klass || !cm->klass->rank)
        return false;
    bool loaded;
    // The order matters: is_array_helper_name formats the definition's name and relies on the
    // interface test before it.
    if (!signatures_equal(cm, im, &loaded) || !is_array_helper_interface(im->klass) || !is_array_helper_name(cm, im))
        return false;
    if (vorn_vtable_override_access_checks_enabled() && !override_accessible(cm, im)) {
        fail_not_accessible(klass, cm, im);
        return false;
    }
    return true;
}

// Walks from klass itself upwards and compares generic definitions, so type arguments are ignored
// and klass counts as its own ancestor.
bool class_has_ancestor_definition(VornClass *klass, VornClass *definition)
{
    for (VornClass *p = klass; p; p = p->parent)
        if (vorn_class_get_generic_type_definition(p) == definition)
            return true;
    return false;
}

// Yields a flat array of onum pairs, with the declaration at index 2i and the implementation at 2i
// + 1. No rows leaves it null with onum 0. The caller frees the array, including after an error.
void read_overrides(VornClass *klass, VornMethod ***overrides, int32_t *onum, VornError *error)
{
    *overrides = nullptr;
    *onum = 0;
    if (klass->image && klass->image->dynamic) {
        vorn_metadata_upcalls()->get_dynamic_overrides(klass, overrides, onum, error);
        return;
    }
    // An instance has no rows of its own. Its definition's rows are read with the instance's
    // context, so the pairs come back in terms of the actual type arguments.
    if (vorn_class_is_ginst(klass)) {
        VornGenericClass *gclass = vorn_class_get_generic_class(klass);
        VornClass *gtd = gclass->container_class;
        if (gtd->type_token)
            vorn_class_get_overrides_full(gtd->image, gtd->type_token, overrides, onum, &gclass->context, error);
        return;
    }
    if (!klass->type_token || !klass->image)
        return;
    VornGenericContainer *container = vorn_class_try_get_generic_container(klass);
    vorn_class_get_overrides_full(klass->image, klass->type_token, overrides, onum,
                                  container ? &container->context : nullptr, error);
}

// ---- one build ----

void record_conflict(VtableBuild &b, VornMethod *decl, VornMethod *impl, VornMethod *prev)
{
    auto *list = static_cast<GSList *>(vorneg_g_hash_table_lookup(b.conflict_map, decl));
    // A declaration with a body is itself a candidate, while an abstract one offers nothing to
    // call.
    if (!(decl->flags & METHOD_ATTRIBUTE_ABSTRACT))
        list = vorneg_g_slist_prepend(list, decl);
    list = vorneg_g_slist_prepend(list, prev);
    list = vorneg_g_slist_prepend(list, impl);
    // Prepending changes the head of the list, so the map must be given the new head every time.
    vorneg_g_hash_table_insert_replace(b.conflict_map, decl, list, true);
}

// The vtable slot of a method named by (possibly malformed) override metadata, or -1. It never
// asks for the vtable of the class being built, and answers -1 instead of failing an assertion
// for a method that can have no slot.
int override_target_slot(VornClass *klass, VornMethod *method)
{
    // For a method of the class under construction the current slot is returned as it stands,
    // which can still be -1.
    if (method->slot >= 0 || method->klass == klass)
        return method->slot;
    if (!method->is_inflated && !vorn_class_is_ginst(method->klass))
        return -1;
    return vorn_method_get_vtable_slot(method);
}

// Called when a class method takes the slot. Without it, resolve_dim_conflicts would later
// overwrite that method with one of the competing defaults, or report an ambiguity that no longer
// exists.
void forget_conflict(VtableBuild &b, VornMethod *decl)
{
    auto *list = static_cast<GSList *>(vorneg_g_hash_table_lookup(b.conflict_map, decl));
    if (!list)
        return;
    vorneg_g_slist_free(list);
    vorneg_g_hash_table_remove(b.conflict_map, decl);
}

// Puts one override of an interface method in place, for a class (supplier is the class) or for a
// default supplied by an interface (supplier is that interface). The interface offsets must
// already be computed. A repeated declaration is recorded as a conflict instead of being refused.
bool apply_override(VtableBuild &b, VornMethod *decl, VornMethod *impl, VornClass *supplier)
{
    VornClass *klass = b.klass;
    int dslot = override_target_slot(klass, decl);
    if (dslot == -1) {
        vorn_class_set_type_load_failure(klass, "%s", "");
        return false;
    }
    int offset = vorn_class_interface_offset(klass, decl->klass);
    // An interface method's slot counts from the start of its interface's block. With slot 2 and a
    // block starting at 7, the entry is 9.
    int slot = dslot + (offset > 0 ? offset : 0);
    // A negative offset means the class does not implement the interface, and the upper bound
    // guards the write below. The implementation must also belong to the very type that supplied
    // the row.
    if (offset < 0 || slot >= b.max_vtsize || impl->klass != supplier) {
        vorn_class_set_type_load_failure(klass, "Method overrides a class or interface that is not extended or "
                                                "implemented by this type");
        return false;
    }
    VornMethod *held = b.vtable[slot];
    // A class method already in the slot, for instance one copied from the parent, outranks a
    // default from an interface and stays. In the other combinations the new implementation is
    // written.
    if (!(held && !is_interface_method(held) && is_interface_method(impl))) {
        b.vtable[slot] = impl;
        // A default method keeps its own slot number, which is relative to its interface and
        // shared by the classes that implement it.
        if (!is_interface_method(impl))
            impl->slot = static_cast<int16_t>(slot);
    }
    auto *prev = static_cast<VornMethod *>(vorneg_g_hash_table_lookup(b.override_map, decl));
    if (prev) {
        auto *prev_class = static_cast<VornClass *>(vorneg_g_hash_table_lookup(b.override_class_map, decl));
        g_assert(prev->klass == prev_class);
        record_conflict(b, decl, impl, prev);
    }
    vorneg_g_hash_table_insert_replace(b.override_map, decl, impl, true);
    vorneg_g_hash_table_insert_replace(b.override_class_map, decl, supplier, true);
    return true;
}

// Checks the pairs before anything is sized or written. Later phases dereference decl, impl and
// their classes without testing them again, so this must run first.
bool validate_overrides(VornClass *klass, VornMethod **overrides, int onum)
{
    VornClass *definition = vorn_class_get_generic_type_definition(klass);
    for (int i = 0; i < onum; ++i) {
        VornMethod *decl = overrides[i * 2];
        VornMethod *impl = overrides[i * 2 + 1];
        const char *message = nullptr;
        if (!decl || !impl || !decl->klass || !impl->klass)
            message = "Method belongs to a different class than the declared one";
        else if (vorn_class_get_generic_type_definition(impl->klass) != definition)
            message = "Method belongs to a different class than the declared one";
        else if ((decl->flags & METHOD_ATTRIBUTE_STATIC) != (impl->flags & METHOD_ATTRIBUTE_STATIC))
            message = "Static method can't override a non-static method and vice versa.";
        else if (!(impl->flags & METHOD_ATTRIBUTE_VIRTUAL) && !(decl->flags & METHOD_ATTRIBUTE_STATIC))
            message = "Method must be virtual to override a base type";
        else if (!(decl->flags & METHOD_ATTRIBUTE_VIRTUAL))
            message = "Cannot override a non virtual method in a base type";
        else if (!vorn_class_is_assignable_from_slow(decl->klass, klass))
            message = "Method overrides a class or interface that is not extended or implemented by this type";
        if (message) {
            vorn_class_set_type_load_failure(klass, "%s", message);
            return false;
        }
        if (vorn_vtable_override_access_checks_enabled() && !override_accessible(impl, decl)) {
            fail_not_accessible(klass, impl, decl);
            return false;
        }
    }
    return true;
}

// The largest vtable the class can need, and the first free slot.
bool compute_sizes(VtableBuild &b, GSList *in_setup)
{
    VornClass *klass = b.klass;
    VornError error;
    error_init(&error);
    // Fetches the interfaces whose methods may need slots; the array belongs to this function and
    // is freed below.
    GPtrArray *ifaces = vorn_class_get_implemented_interfaces(klass, &error);
    if (!is_ok(&error)) {
        char *name = full_name(klass);
        vorn_class_set_type_load_failure(klass, "Could not resolve %s interfaces due to %s", name,
                                         vorn_error_get_message(&error));
        vorneg_g_free(name);
        vorn_error_cleanup(&error);
        return false;
    }
    // The sum is an upper bound, not the final size, and is kept in 64 bits so that large counts
    // cannot wrap before the limit check. Interfaces with 3 and 2 methods, a parent of 10 slots
    // and 4 own methods give 19, and the first free slot is 10.
    int64_t size = 0;
    for (uint32_t i = 0; ifaces && i < ifaces->len; ++i)
        size += vorn_class_get_method_count(static_cast<VornClass *>(ifaces->pdata[i]));
    if (ifaces)
        vorneg_g_ptr_array_free(ifaces, true);
    VornClass *parent = klass->parent;
    if (parent) {
        vorn_class_init_internal(parent);
        vorn_class_setup_vtable_full(parent, in_setup);
        // The recursive call returns silently when the parent is already in progress, so a
        // circular parent chain shows up here as a parent without a vtable and ends as a load
        // failure.
        if (parent->has_failure || !parent->vtable) {
            vorn_class_set_type_load_failure_causedby_class(klass, parent, "Parent class failed to load");
            if (!klass->has_failure)
                vorn_class_set_type_load_failure(klass, "Parent class failed to load");
            return false;
        }
        size += parent->vtable_size;
        b.cur_slot = parent->vtable_size;
    }
    // An array's method count is known only once its methods exist: the first array of each
    // element category builds its vtable during class initialisation, before the count is stored,
    // and an array of an enum needs room for the helpers of its second set of interfaces that
    // match no interface slot (the two sets share names and, for some members, signatures).
    if (klass->rank)
        vorn_class_setup_methods(klass);
    size += vorn_class_get_method_count(klass);
    // Must agree with build(), which reserves a slot under the same condition.
    if (vorn_class_setup_need_stelemref_method(klass))
        ++size;
    // Slots are narrowed to int16_t throughout the build. Refusing anything above 32767 here is
    // what keeps those casts from changing a value.
    if (size > MAX_VTABLE_SLOTS) {
        char *name = full_name(klass);
        vorn_class_set_type_load_failure(klass, "VTable setup of type %s failed", name);
        vorneg_g_free(name);
        return false;
    }
    b.max_vtsize = static_cast<int>(size);
    return true;
}

// The barrier makes the entries visible before the pointer to them, since
// vorn_class_setup_vtable_full tests klass->vtable without a lock. The entries must be final by
// this point, and a non-null pointer is what marks the class as built.
void publish_vtable(VornClass *klass, VornMethod **entries, int size)
{
    vorn_memory_barrier();
    klass->vtable_size = size;
    klass->vtable = entries;
}

// Prints -1 as the slot when the class has interfaces but no offsets were stored, and just the
// header line when there is no packed array.
void dump_packed_table(VornClass *klass, const char *name)
{
    vorneg_g_print("Packed interface table for class %s has size %d\n", name, klass->interface_offsets_count);
    for (int i = 0; i < klass->interface_offsets_count && klass->interfaces_packed; ++i) {
        VornClass *ic = klass->interfaces_packed[i];
        vorneg_g_print("  [%03d][UUID %03d][SLOT %03d][SIZE  %03d] interface %s\n", i, ic->interface_id,
                       klass->interface_offsets_packed ? klass->interface_offsets_packed[i] : -1,
                       vorn_class_get_method_count(ic), ic->name);
    }
}

// One byte covers eight ids. Id 13 is bit 5 (mask 0x20) of byte 1. A missing bitmap or an id above
// the maximum reads as not implemented, which keeps the index in range.
bool bitmap_bit(VornClass *klass, uint32_t iid)
{
    return klass->interface_bitmap && iid <= klass->max_interface_id &&
           (klass->interface_bitmap[iid >> 3] & (1u << (iid & 7)));
}

void dump_interface_flags(VornClass *klass)
{
    vorneg_g_print("Interface flags: ");
    for (uint32_t iid = 0; iid <= klass->max_interface_id; ++iid)
        vorneg_g_print("(%d,%s)", static_cast<int>(iid), bitmap_bit(klass, iid) ? "T" : "F");
    vorneg_g_print("\n");
    vorneg_g_print("Dump interface flags:");
    // Rounds up to whole bytes for ids 0 to the maximum: a maximum of 7 gives 1 byte and a maximum
    // of 9 gives 2.
    for (uint32_t i = 0; klass->interface_bitmap && i < (klass->max_interface_id + 8) / 8; ++i)
        vorneg_g_print(" %02X", klass->interface_bitmap[i]);
    vorneg_g_print("\n");
}

void dump_implemented_by_level(VornClass *klass)
{
    int level = 0;
    for (VornClass *k = klass; k; k = k->parent, ++level) {
        char *kname = full_name(k);
        vorneg_g_print("[LEVEL %d] Implemented interfaces by class %s:\n", level, kname);
        vorneg_g_free(kname);
        VornError error;
        error_init(&error);
        GPtrArray *ifaces = vorn_class_get_implemented_interfaces(k, &error);
        // An ancestor whose interfaces cannot be resolved is reported and the dump goes on with
        // the next level.
        if (!is_ok(&error)) {
            vorneg_g_print("  Type failed due to %s\n", vorn_error_get_message(&error));
            vorn_error_cleanup(&error);
            continue;
        }
        for (uint32_t i = 0; ifaces && i < ifaces->len; ++i) {
            auto *ic = static_cast<VornClass *>(ifaces->pdata[i]);
            vorneg_g_print("  [UIID %d] interface %s\n", ic->interface_id, ic->name);
            // The offset is looked up in the class being dumped, not in the ancestor k, so the
            // slots shown are those of the dumped class's own layout.
            vorneg_g_print("  [%03d][UUID %03d][SLOT %03d][SIZE  %03d] interface %s.%s\n", i, ic->interface_id,
                           vorn_class_interface_offset(klass, ic), vorn_class_get_method_count(ic), ic->name_space,
                           ic->name);
        }
        if (ifaces)
            vorneg_g_ptr_array_free(ifaces, true);
    }
}

void dump_slots(VornClass *klass, const char *name, VornMethod **vtable, int size)
{
    vorneg_g_print("VTable %s (vtable entries = %d, interfaces = %d)\n", name, size, klass->interface_offsets_count);
    // A null vtable prints only the header, which happens when a build fails before its array
    // exists.
    for (int i = 0; vtable && i < size; ++i) {
        if (vtable[i]) {
            char *mname = method_name(vtable[i], true);
            // The two numbers may differ: the first is the position in this table, the second the
            // slot the method carries. They part when one method fills several slots, or when the
            // entry is an interface's default, whose slot is relative to its block.
            vorneg_g_print("  slot assigned: %03d, slot index: %03d %s\n", i, vtable[i]->slot, mname);
            vorneg_g_free(mname);
        } else {
            vorneg_g_print("  slot assigned: %03d, <null>\n", i);
        }
    }
}

// Needs the interface tables, so it prints nothing for a class without a bitmap. An interface
// declared again by an ancestor is listed once for each declaration.
void dump_interface_offsets(VornClass *klass)
{
    if (!klass->interface_bitmap)
        return;
    vorneg_g_print("Interfaces %s.%s (max_iid = %d)\n", klass->name_space, klass->name,
                   static_cast<int>(klass->max_interface_id));
    for (int i = 0; i < klass->interface_count; ++i) {
        VornClass *ic = klass->interfaces[i];
        char *iname = full_name(ic);
        vorneg_g_print("  slot offset: %03d, method count: %03d, iid: %03d %s\n", vorn_class_interface_offset(klass, ic),
                       vorn_class_setup_count_virtual_methods(ic), ic->interface_id, iname);
        vorneg_g_free(iname);
    }
    for (VornClass *k = klass->parent; k; k = k->parent) {
        for (int i = 0; i < k->interface_count; ++i) {
            VornClass *ic = k->interfaces[i];
            char *iname = full_name(ic);
            vorneg_g_print("  parent slot offset: %03d, method count: %03d, iid: %03d %s\n",
                           vorn_class_interface_offset(klass, ic), vorn_class_setup_count_virtual_methods(ic),
                           ic->interface_id, iname);
            vorneg_g_free(iname);
        }
    }
}

// The diagnostic dump of one build (vorn_print_vtable), on standard output.
void dump_vtable(VornClass *klass, VornMethod **vtable, int size)
{
    if (!vorn_print_vtable)
        return;
    char *name = full_name(klass);
    dump_packed_table(klass, name);
    dump_interface_flags(klass);
    dump_implemented_by_level(klass);
    dump_slots(klass, name, vtable, size);
    dump_interface_offsets(klass);
    vorneg_g_free(name);
}

// A generic instance does not go through the placement phases. It takes its definition's finished
// vtable and inflates every entry with the instance's context, so slot numbers are identical
// across instances. build() calls it after computing the instance's own interface offsets.
bool setup_generic_instance_vtable(VornClass *klass, GSList *in_setup)
{
    VornGenericClass *gclass = vorn_class_get_generic_class(klass);
    VornClass *gtd = gclass->container_class;
    vorn_class_setup_vtable_full(gtd, in_setup);
    // Also catches a definition that is still being built further up the stack, since that call
    // returns without a vtable.
    if (gtd->has_failure || !gtd->vtable) {
        vorn_class_set_type_load_failure_causedby_class(klass, gtd, "Could not load generic definition");
        return false;
    }
    int size = gtd->vtable_size;
    // Even an empty table gets one entry, because a null vtable would mean "not built yet".
    VornMethod **entries = static_cast<VornMethod **>(vorn_class_alloc0(klass, sizeof(VornMethod *) * (size ? size : 1)));
    for (int i = 0; i < size; ++i) {
        VornMethod *m = gtd->vtable[i];
        // Slots left empty in the definition, as an abstract class may have, stay null in the
        // zeroed array.
        if (!m)
            continue;
        VornError error;
        error_init(&error);
        VornMethod *inflated = vorn_class_inflate_generic_method_full_checked(m, klass, &gclass->context, &error);
        if (!is_ok(&error) || !inflated) {
            char *name = full_name(klass);
            vorn_class_set_type_load_failure(klass, "VTable setup of type %s failed due to: %s", name,
                                             is_ok(&error) ? "" : vorn_error_get_message(&error));
            vorneg_g_free(name);
            vorn_error_cleanup(&error);
            return false;
        }
        // The inflated method must carry the definition's slot, as calls through it are dispatched
        // by that number.
        inflated->slot = m->slot;
        entries[i] = inflated;
    }
    publish_vtable(klass, entries, size);
    // vorn_class_setup_vtable_full already holds this lock on the same thread, so the lock has to
    // allow nesting.
    vorn_loader_lock();
    klass->has_dim_conflicts = gtd->has_dim_conflicts;
    // Methods created before the definition had its slots still carry -1. The two arrays run in
    // parallel, so method i takes the slot of definition method i; slots already assigned are left
    // alone.
    if (klass->methods && gtd->methods) {
        uint32_t count = vorn_class_get_method_count(klass);
        for (uint32_t i = 0; i < count; ++i)
            if (klass->methods[i] && gtd->methods[i] && klass->methods[i]->slot == -1)
                klass->methods[i]->slot = gtd->methods[i]->slot;
    }
    vorn_loader_unlock();
    dump_vtable(klass, entries, size);
    return true;
}

// Default-interface overrides that interfaces declare through their own MethodImpl rows.
bool apply_interface_overrides(VtableBuild &b)
{
    VornClass *klass = b.klass;
    // Runs before the class's own overrides, so a row of the class that names the same declaration
    // replaces the default in both the slot and the override map.
    for (int i = 0; i < klass->interface_offsets_count; ++i) {
        VornClass *iface = klass->interfaces_packed[i];
        vorn_class_setup_methods(iface);
        if (iface->has_failure)
            return false;
        VornMethod **overrides = nullptr;
        int32_t onum = 0;
        VornError error;
        error_init(&error);
        read_overrides(iface, &overrides, &onum, &error);
        if (!is_ok(&error)) {
            vorn_class_set_type_load_failure(klass, "Could not load list of method overrides due to %s",
                                             vorn_error_get_message(&error));
            vorn_error_cleanup(&error);
            vorneg_g_free(overrides);
            return false;
        }
        // Non-null only for a generic interface, whose implementation may still be named by its
        // open definition and then has to be inflated below.
        VornGenericContext *context = vorn_class_is_ginst(iface) ? &vorn_class_get_generic_class(iface)->context
                                                                 : nullptr;
        bool ok = true;
        for (int k = 0; ok && k < onum; ++k) {
            VornMethod *decl = overrides[k * 2];
            VornMethod *impl = overrides[k * 2 + 1];
            if (!decl || !impl || !decl->klass || !impl->klass) {
                // Ends the build without a message of its own; vorn_class_setup_vtable_general
                // then records the general one. Leaving by break instead of return lets the array
                // be freed.
                ok = false;
                break;
            }
            vorn_class_setup_methods(decl->klass); // numbers the slots of an interface not yet packed
            // After inflation the implementation belongs to this interface instance, which
            // apply_override insists on when it compares impl->klass with the supplier.
            if (context && vorn_class_is_gtd(impl->klass)) {
                impl = vorn_class_inflate_generic_method_full_checked(impl, iface, context, &error);
                if (!is_ok(&error) || !impl) {
                    vorn_class_set_type_load_failure(klass, "Could not load list of method overrides due to %s",
                                                     is_ok(&error) ? "" : vorn_error_get_message(&error));
                    vorn_error_cleanup(&error);
                    ok = false;
                    break;
                }
            }
            ok = apply_override(b, decl, impl, iface);
        }
        vorneg_g_free(overrides);
        if (!ok)
            return false;
    }
    return true;
}

// Handles the pairs that name interface methods and skips the rest, which apply_class_overrides
// takes once the class's own methods have slots.
bool apply_class_interface_overrides(VtableBuild &b, VornMethod **overrides, int onum)
{
    for (int i = 0; i < onum; ++i) {
        VornMethod *decl = overrides[i * 2];
        VornMethod *impl = overrides[i * 2 + 1];
        if (!m_class_is_interface(decl->klass))
            continue;
        // Stricter than validate_overrides, which compares only generic definitions: here the
        // implementation must belong to exactly this class.
        if (impl->klass != b.klass) {
            vorn_class_set_type_load_failure(b.klass, "Method belongs to a different class than the declared one");
            return false;
        }
        if (!apply_override(b, decl, impl, b.klass))
            return false;
    }
    return true;
}

bool collect_virtual_methods(VtableBuild &b)
{
    void *iter = nullptr;
    while (VornMethod *m = vorn_class_get_virtual_methods(b.klass, &iter))
        b.virt_methods = vorneg_g_slist_prepend(b.virt_methods, m);
    // The enumeration may end early when the class's methods cannot be set up, so the failure flag
    // is what tells that from a class without virtual methods.
    return !b.klass->has_failure;
}

// Looks only at the interfaces the class lists itself, not at inherited ones. With variant set, a
// listed interface that is variant-compatible with iface counts as well.
bool declares_interface(VornClass *klass, VornClass *iface, bool variant)
{
    for (int i = 0; i < klass->interface_count; ++i) {
        VornClass *declared = klass->interfaces[i];
        if (declared == iface)
            return true;
        if (variant && declared && vorn_class_is_variant_compatible(iface, declared, false))
            return true;
    }
    return false;
}

bool holds_nothing_or_interface_method(VornMethod *m)
{
    return !m || is_interface_method(m);
}

// Fills slot S of interface method im from the class, its parent's vtable, its ancestors, or
// im's own default; false when a class failure was recorded.
bool fill_interface_slot(VtableBuild &b, VornMethod *im, int slot, int base_flags)
{
    VornClass *klass = b.klass;
    auto *override_im = static_cast<VornMethod *>(vorneg_g_hash_table_lookup(b.override_map, im));
    // An explicit override by the class itself is final; one supplied by an interface (a default)
    // can still be replaced by a class method below.
    if (override_im && !is_interface_method(override_im)) {
        // The slot may hold something else by now, such as an entry written through another slot
        // calculation, so the mapped method is put back.
        if (b.vtable[slot] != override_im)
            b.vtable[slot] = override_im;
        return true;
    }
    for (GSList *l = b.virt_methods; l; l = l->next) {
        auto *cm = static_cast<VornMethod *>(l->data);
        // Recomputed on every round because it depends on what the slot holds, and the held method
        // decides whether a candidate without NewSlot may enter.
        int flags = base_flags | (holds_nothing_or_interface_method(b.vtable[slot]) ? MATCH_SLOT_EMPTY : 0);
        bool matched = check_interface_method_override(klass, im, cm, flags);
        if (klass->has_failure)
            return false;
        if (matched) {
            b.vtable[slot] = cm;
            // A method that fills several interface slots keeps the number of the first one.
            // place_own_virtual_methods may later replace it with a slot of its own, while the
            // interface entries go on pointing to the method.
            if (cm->slot < 0)
                cm->slot = static_cast<int16_t>(slot);
            // The class has supplied the method itself, so competing defaults for it no longer
            // matter.
            forget_conflict(b, im);
            break;
        }
    }
    VornClass *parent = klass->parent;
    if (!b.vtable[slot] && parent && parent->vtable) {
        // Searches from the highest slot down, so methods with later slots are preferred when
        // several match. Only an empty slot is searched for; an inherited implementation is
        // already there from the copied parent table.
        for (int j = parent->vtable_size - 1; j >= 0; --j) {
            VornMethod *pm = parent->vtable[j];
            if (!pm)
                continue;
            bool matched = check_interface_method_override(klass, im, pm, MATCH_SLOT_EMPTY);
            if (klass->has_failure)
                return false;
            if (matched) {
                b.vtable[slot] = pm;
                if (pm->slot < 0)
                    pm->slot = static_cast<int16_t>(slot);
                break;
            }
        }
    }
    // A second chance for methods that the parent's table does not show. It walks the ancestors
    // from nearest to farthest and stops at the first match.
    for (VornClass *k = parent; !b.vtable[slot] && k; k = k->parent) {
        void *iter = nullptr;
        while (VornMethod *cm = vorn_class_get_virtual_methods(k, &iter)) {
            bool matched = check_interface_method_override(klass, im, cm, MATCH_SLOT_EMPTY);
            if (klass->has_failure)
                return false;
            if (matched) {
                // The method found may have been overridden further down. Its slot in the working
                // table, copied from the parent, holds the most derived version, so that entry is
                // taken if there is one. If the ancestor's method has slot 6 and slot 6 now holds
                // an override, the override fills the interface slot.
                VornMethod *at_slot = cm->slot >= 0 && cm->slot < b.max_vtsize ? b.vtable[cm->slot] : nullptr;
                b.vtable[slot] = at_slot ? at_slot : cm;
                break;
            }
        }
    }
    // Last resort: the interface method's own body. An abstract method leaves the slot null, which
    // check_interfaces_implemented reports for a concrete class.
    if (!b.vtable[slot] && !(im->flags & METHOD_ATTRIBUTE_ABSTRACT))
        b.vtable[slot] = im;
    return true;
}

// An inherited interface that is not declared again gives 1, a declared one 3, and a declared
// variant one on a class with a parent 11. A class without a parent gets 3 at most, as it has no
// inherited implementation whose return type could vary.
int interface_base_flags(VornClass *klass, VornClass *iface)
{
    bool variant = vorn_class_has_variant_generic_params(iface);
    bool explicit_impl = !klass->parent || declares_interface(klass, iface, variant);
    int flags = MATCH_NEW_SLOT_REQUIRED;
    if (explicit_impl)
        flags |= MATCH_EXPLICIT;
    if (explicit_impl && variant && klass->parent)
        flags |= MATCH_VARIANT;
    return flags;
}

bool fill_interface_slots(VtableBuild &b)
{
    VornClass *klass = b.klass;
    for (int i = 0; i < klass->interface_offsets_count; ++i) {
        VornClass *iface = klass->interfaces_packed[i];
        int offset = klass->interface_offsets_packed[i];
        // Gives the interface's methods their slot numbers, which the sum below needs.
        vorn_class_setup_methods(iface);
        if (iface->has_failure)
            return false;
        int base_flags = interface_base_flags(klass, iface);
        uint32_t count = vorn_class_get_method_count(iface);
        for (uint32_t k = 0; iface->methods && k < count; ++k) {
            VornMethod *im = iface->methods[k];
            // Non-virtual methods, and methods without a slot, take no part in dispatch.
            if (!im || !(im->flags & METHOD_ATTRIBUTE_VIRTUAL) || im->slot < 0)
                continue;
            int slot = offset + im->slot;
            // Guards the writes in fill_interface_slot and also the later read in
            // check_interfaces_implemented, which repeats the same sum without a test.
            if (slot >= b.max_vtsize) {
                vorn_class_set_type_load_failure(klass, "Error calculating interface offset of %s", iface->name);
                return false;
            }
            if (!fill_interface_slot(b, im, slot, base_flags))
                return false;
        }
    }
    return true;
}

// Purely diagnostic and costly, so it leaves at once unless type warnings are traced. It lists the
// known overrides, the missing method and then the methods of the class.
void log_missing_implementation(VtableBuild &b, VornClass *iface, VornMethod *im, int slot)
{
    if (!vorn_trace_is_traced(G_LOG_LEVEL_WARNING, VORN_TRACE_TYPE))
        return;
    GHashTableIter it;
    void *key, *value;
    vorneg_g_hash_table_iter_init(&it, b.override_map);
    while (vorneg_g_hash_table_iter_next(&it, &key, &value)) {
        auto *decl = static_cast<VornMethod *>(key);
        auto *impl = static_cast<VornMethod *>(value);
        vorn_trace(G_LOG_LEVEL_WARNING, VORN_TRACE_TYPE, " at slot %d: %s (%d) overrides %s (%d)", slot, impl->name,
                   impl->slot, decl->name, decl->slot);
    }
    char *klass_name = full_name(b.klass);
    char *sig = method_name(im, true);
    vorn_trace(G_LOG_LEVEL_WARNING, VORN_TRACE_TYPE, "no implementation for interface method %s::%s(%s) in class %s",
               iface->name, im->name, sig, klass_name);
    vorneg_g_free(sig);
    // The virtual methods may have been read straight from metadata rows, in which case the full
    // method array does not exist yet.
    vorn_class_setup_methods(b.klass);
    if (b.klass->has_failure || !b.klass->methods) {
        vorn_trace(G_LOG_LEVEL_WARNING, VORN_TRACE_TYPE, "CLASS %s failed to resolve methods", klass_name);
    } else {
        uint32_t count = vorn_class_get_method_count(b.klass);
        for (uint32_t i = 0; i < count; ++i) {
            char *mname = method_name(b.klass->methods[i], true);
            vorn_trace(G_LOG_LEVEL_WARNING, VORN_TRACE_TYPE, "METHOD %s", mname);
            vorneg_g_free(mname);
        }
    }
    vorneg_g_free(klass_name);
}

// An abstract class may leave interface methods open for its subclasses. For others an empty slot
// ends the build, unless the interface method is marked as reabstracted. It relies on
// fill_interface_slots having run, both for the entries and for the bounds.
bool check_interfaces_implemented(VtableBuild &b)
{
    VornClass *klass = b.klass;
    if (vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_ABSTRACT)
        return true;
    for (int i = 0; i < klass->interface_offsets_count; ++i) {
        VornClass *iface = klass->interfaces_packed[i];
        int offset = klass->interface_offsets_packed[i];
        uint32_t count = vorn_class_get_method_count(iface);
        for (uint32_t k = 0; iface->methods && k < count; ++k) {
            VornMethod *im = iface->methods[k];
            if (!im || !(im->flags & METHOD_ATTRIBUTE_VIRTUAL) || im->slot < 0 || vorn_method_get_is_reabstracted(im))
                continue;
            if (!b.vtable[offset + im->slot]) {
                log_missing_implementation(b, iface, im, offset + im->slot);
                return false;
            }
        }
    }
    return true;
}

// The ancestor method that a non-NewSlot virtual method overrides, by name and signature.
bool find_overridden(VtableBuild &b, VornMethod *cm, VornMethod **overridden)
{
    *overridden = nullptr;
    // The nearest ancestor wins. Finding nothing is a success with a null result; false is kept
    // for a signature that could not be loaded.
    for (VornClass *k = b.klass->parent; k; k = k->parent) {
        void *iter = nullptr;
        while (VornMethod *m1 = vorn_class_get_virtual_methods(k, &iter)) {
            if (!m1->name || !cm->name || strcmp(m1->name, cm->name) != 0)
                continue;
            bool loaded;
            bool equal = signatures_equal(cm, m1, &loaded);
            if (!loaded)
                return false;
            if (equal) {
                *overridden = m1;
                return true;
            }
        }
    }
    return true;
}

// Gives each virtual method of the class its slot. An override reuses the slot of the method it
// overrides; the others draw from cur_slot. As the list runs backwards, new methods A, B and C
// with cur_slot 5 get C = 5, B = 6 and A = 7.
bool place_own_virtual_methods(VtableBuild &b)
{
    VornClass *klass = b.klass;
    for (GSList *l = b.virt_methods; l; l = l->next) {
        auto *cm = static_cast<VornMethod *>(l->data);
        if (!(cm->flags & METHOD_ATTRIBUTE_NEW_SLOT)) {
            VornMethod *m1;
            if (!find_overridden(b, cm, &m1))
                return false;
            if (m1) {
                int slot = override_target_slot(klass, m1);
                if (slot < 0 || slot >= b.max_vtsize)
                    return false;
                // The mark passes to the new override, so check_covariant_returns also tests a
                // later override of a method whose return type was already narrowed. The slot must
                // be read before it is overwritten below.
                if (b.vtable[slot] && vorn_method_get_is_covariant_override_impl(b.vtable[slot]))
                    vorn_method_set_is_covariant_override_impl(cm);
                if (vorn_vtable_override_access_checks_enabled() && !override_accessible(cm, m1)) {
                    fail_not_accessible(klass, cm, m1);
                    return false;
                }
                // The parent may also have placed m1 in interface slots. If slots 4 and 7 both
                // hold m1 and cm takes 7, this entry lets apply_override_map switch slot 4 as
                // well.
                vorneg_g_hash_table_insert_replace(b.override_map, m1, cm, true);
                cm->slot = static_cast<int16_t>(slot);
            }
        }
        // Such a method may carry an interface slot from fill_interface_slot. Subclasses can
        // override it, so it needs a slot of its own; otherwise it would be tied to one
        // interface's entry. A final method cannot be overridden and keeps the interface slot.
        if ((cm->flags & METHOD_ATTRIBUTE_NEW_SLOT) && !(cm->flags & METHOD_ATTRIBUTE_FINAL) && cm->slot >= 0)
            cm->slot = -1;
        if (cm->slot < 0) {
            if (b.cur_slot >= b.max_vtsize)
                return false;
            cm->slot = static_cast<int16_t>(b.cur_slot++);
        }
        // The slot may come from an earlier phase and not from cur_slot, so it is checked again
        // before indexing.
        if (cm->slot >= b.max_vtsize)
            return false;
        // An abstract method gets a number but no entry: the slot keeps its inherited content or
        // stays null.
        if (!(cm->flags & METHOD_ATTRIBUTE_ABSTRACT))
            b.vtable[cm->slot] = cm;
    }
    return true;
}

// Tells whether methods that ancestors placed in this slot must also be redirected to impl. The
// attribute on the implementation settles it. Otherwise the previous occupant's attribute counts,
// provided it was itself an override (its class is not the declaring one) and its class's table
// reached that slot.
bool preserves_base_overrides(VornClass *klass, VornMethod *decl, VornMethod *impl, VornMethod *prev, int dslot)
{
    if (vorn_class_setup_method_has_preserve_base_overrides_attribute(impl))
        return true;
    if (!prev || prev->klass == decl->klass)
        return false;
    VornClass *impl_class = prev->klass;
    if (impl_class != klass && dslot >= impl_class->vtable_size)
        return false;
    return vorn_class_setup_method_has_preserve_base_overrides_attribute(prev);
}

// Applies the pairs that name class methods. It runs after place_own_virtual_methods, so an
// explicit override has the last word over one found by name.
bool apply_class_overrides(VtableBuild &b, VornMethod **overrides, int onum)
{
    VornClass *klass = b.klass;
    for (int i = 0; i < onum; ++i) {
        VornMethod *decl = overrides[i * 2];
        VornMethod *impl = overrides[i * 2 + 1];
        if (m_class_is_interface(decl->klass))
            continue;
        int dslot = override_target_slot(klass, decl);
        if (dslot < 0 || dslot >= b.max_vtsize)
            return false;
        VornMethod *prev = b.vtable[dslot];
        b.vtable[dslot] = impl;
        // A NewSlot implementation keeps the slot it was given and appears twice, there and in the
        // overridden slot. Without NewSlot it moves to the overridden slot.
        if (!(impl->flags & METHOD_ATTRIBUTE_NEW_SLOT))
            impl->slot = static_cast<int16_t>(dslot);
        vorneg_g_hash_table_insert_replace(b.override_map, decl, impl, true);
        bool preserve = preserves_base_overrides(klass, decl, impl, prev, dslot);
        if (prev) {
            bool loaded;
            // A differing signature is taken as a covariant return for now and only marked.
            // check_covariant_returns then decides whether the difference is allowed.
            if (vorn_method_get_is_covariant_override_impl(prev) || !signatures_equal(prev, impl, &loaded))
                vorn_method_set_is_covariant_override_impl(impl);
        }
        if (preserve) {
            // Each ancestor may have had a different method in this slot. Mapping all of them to
            // impl lets apply_override_map replace them wherever else they still appear.
            for (VornClass *k = klass->parent; k && k->vtable && dslot < k->vtable_size; k = k->parent)
                if (k->vtable[dslot])
                    vorneg_g_hash_table_insert_replace(b.override_map, k->vtable[dslot], impl, true);
        }
    }
    return true;
}

// Tests every marked override of this class against each method its ancestors had in the slot, not
// just the closest. If the ancestors return object and then a base class, the new return type must
// fit both. Slots from the parent's size upwards are new and have nothing to compare with.
bool check_covariant_returns(VtableBuild &b)
{
    VornClass *klass = b.klass;
    int parent_size = klass->parent ? klass->parent->vtable_size : 0;
    for (int slot = 0; slot < parent_size; ++slot) {
        VornMethod *m = b.vtable[slot];
        if (!m || m->klass != klass || !vorn_method_get_is_covariant_override_impl(m))
            continue;
        VornMethod *last_checked = nullptr;
        for (VornClass *k = klass->parent; k && k->vtable && slot < k->vtable_size; k = k->parent) {
            VornMethod *am = k->vtable[slot];
            // Ancestors that inherited the entry unchanged show the same method again, so
            // consecutive repeats are tested once.
            if (!am || am == m || am == last_checked)
                continue;
            last_checked = am;
            VornError error;
            error_init(&error);
            if (signature_is_subsumed_by(m, am, &error))
                continue;
            char *mname = method_name(m, true);
            char *aname = method_name(am, true);
            vorn_class_set_type_load_failure(klass, "Method '%s' overrides method '%s', %s", mname, aname,
                                             is_ok(&error) ? "but with an incompatible signature"
                                                           : vorn_error_get_message(&error));
            vorneg_g_free(mname);
            vorneg_g_free(aname);
            vorn_error_cleanup(&error);
            return false;
        }
    }
    return true;
}

// Replaces entries that were overridden through another slot, mostly inherited interface entries.
// Each slot gets one lookup, so a mapping is applied once and chains are not followed.
void apply_override_map(VtableBuild &b)
{
    for (int i = 0; i < b.max_vtsize; ++i) {
        if (!b.vtable[i])
            continue;
        auto *mapped = static_cast<VornMethod *>(vorneg_g_hash_table_lookup(b.override_map, b.vtable[i]));
        if (mapped)
            b.vtable[i] = mapped;
    }
}

// Drops every entry whose class another entry's class derives from or implements.
GSList *most_specific(GSList *list)
{
    GSList *result = nullptr;
    for (GSList *a = list; a; a = a->next) {
        auto *ma = static_cast<VornMethod *>(a->data);
        bool dominated = false;
        for (GSList *c = list; c && !dominated; c = c->next) {
            auto *mc = static_cast<VornMethod *>(c->data);
            // Methods of the same class never rule each other out. If IB and IC both override a
            // method of IA, the entry from IA is dropped because both implement IA, while IB and
            // IC stay as neither implements the other.
            if (mc->klass != ma->klass && vorn_class_is_assignable_from_slow(ma->klass, mc->klass))
                dominated = true;
        }
        // The list can name one method several times, and counting it twice would look like a
        // conflict.
        if (!dominated && !vorneg_g_slist_find(result, ma))
            result = vorneg_g_slist_append(result, ma);
    }
    return result;
}

// Settles each interface method that got more than one override. One remaining candidate takes the
// slot; with two or more the declaration goes on the class's conflict list. A class that adds an
// override of its own wins here, because it implements the interfaces the other candidates come
// from.
void resolve_dim_conflicts(VtableBuild &b)
{
    VornClass *klass = b.klass;
    GSList *conflicts = nullptr;
    GHashTableIter it;
    void *key, *value;
    vorneg_g_hash_table_iter_init(&it, b.conflict_map);
    while (vorneg_g_hash_table_iter_next(&it, &key, &value)) {
        auto *decl = static_cast<VornMethod *>(key);
        GSList *remaining = most_specific(static_cast<GSList *>(value));
        int offset = vorn_class_interface_offset(klass, decl->klass);
        int slot = offset + decl->slot;
        // Both parts must be non-negative on their own, since a bad offset and a slot could still
        // add up to a valid-looking index.
        bool slot_ok = offset >= 0 && decl->slot >= 0 && slot < b.max_vtsize;
        uint32_t count = vorneg_g_slist_length(remaining);
        if (count < 2) {
            if (slot_ok)
                b.vtable[slot] = remaining ? static_cast<VornMethod *>(remaining->data) : nullptr;
        } else {
            conflicts = vorneg_g_slist_prepend(conflicts, declaring_method(decl));
        }
        vorneg_g_slist_free(remaining);
    }
    if (!conflicts)
        return;
    // The flag is set under the loader lock, which the thread usually holds already. The list is
    // handed over with the generic definitions of the declarations.
    vorn_loader_lock();
    klass->has_dim_conflicts = 1;
    vorn_loader_unlock();
    vorn_class_set_dim_conflicts(klass, conflicts);
}

// A class that is not abstract must have a callable method in every slot below cur_slot. Null and
// abstract entries fail the class, except for a reabstracted method. It has to follow the override
// map and the conflict step, both of which still change entries.
bool check_concrete_slots(VtableBuild &b)
{
    VornClass *klass = b.klass;
    if (vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_ABSTRACT)
        return true;
    for (int i = 0; i < b.cur_slot; ++i) {
        VornMethod *m = b.vtable[i];
        if (m && (!(m->flags & METHOD_ATTRIBUTE_ABSTRACT) || vorn_method_get_is_reabstracted(m)))
            continue;
        char *name = full_name(klass);
        char *mname = m ? method_name(m, true) : vorneg_strdup("none");
        vorn_class_set_type_load_failure(klass, "Type %s has invalid vtable method slot %d with method %s", name, i,
                                         mname);
        vorneg_g_free(name);
        vorneg_g_free(mname);
        dump_vtable(klass, b.vtable, b.cur_slot);
        return false;
    }
    return true;
}

// Publishes the working table. A class whose entries all equal its parent's shares the parent's
// array instead of storing a copy, so a published array must not be changed or released on behalf
// of one class.
void store_vtable(VtableBuild &b)
{
    VornClass *klass = b.klass;
    VornClass *parent = klass->parent;
    VornMethod **entries;
    if (parent && parent->vtable && parent->vtable_size == b.cur_slot &&
        memcmp(parent->vtable, b.vtable, sizeof(VornMethod *) * b.cur_slot) == 0) {
        entries = parent->vtable;
    } else {
        entries = static_cast<VornMethod **>(vorn_class_alloc0(klass, sizeof(VornMethod *) * (b.cur_slot ? b.cur_slot : 1)));
        memcpy(entries, b.vtable, sizeof(VornMethod *) * b.cur_slot);
    }
    publish_vtable(klass, entries, b.cur_slot);
    dump_vtable(klass, entries, b.cur_slot);
}

// Runs the phases in an order they depend on: sizes before the array, interface offsets before any
// interface slot, defaults before the class's overrides, interface slots before the class's own
// methods. False means failure, with or without a message already set on the class.
bool build(VtableBuild &b, VornMethod **overrides, int onum, GSList *in_setup)
{
    VornClass *klass = b.klass;
    if (!validate_overrides(klass, overrides, onum) || !compute_sizes(b, in_setup))
        return false;
    int stelemref_slot = -1;
    // Reserved before the interface blocks. With a parent of 20 slots the helper takes slot 20 and
    // the interface layout starts from 21.
    if (vorn_class_setup_need_stelemref_method(klass))
        stelemref_slot = b.cur_slot++;
    // Returns the first slot after the interface blocks, or a negative value on failure. The upper
    // check protects later phases that index by cur_slot.
    b.cur_slot = vorn_class_setup_interface_offsets_internal(klass, b.cur_slot, VORN_INTERFACE_OFFSETS_OVERWRITE);
    if (b.cur_slot < 0 || b.cur_slot > b.max_vtsize)
        return false;
    if (vorn_class_is_ginst(klass))
        return setup_generic_instance_vtable(klass, in_setup);

    b.vtable = g_new0(VornMethod *, b.max_vtsize ? b.max_vtsize : 1);
    b.override_map = vorneg_g_hash_table_new(vorneg_g_direct_hash, vorneg_g_direct_equal);
    b.override_class_map = vorneg_g_hash_table_new(vorneg_g_direct_hash, vorneg_g_direct_equal);
    b.conflict_map = vorneg_g_hash_table_new(vorneg_g_direct_hash, vorneg_g_direct_equal);
    // Inherited methods start in the same slots as in the parent, so a call compiled against the
    // parent's slot finds the right entry in the subclass.
    if (klass->parent && klass->parent->vtable)
        memcpy(b.vtable, klass->parent->vtable, sizeof(VornMethod *) * klass->parent->vtable_size);
    if (stelemref_slot >= 0) {
        VornMethod *stelemref = vorn_metadata_upcalls()->get_virtual_stelemref(klass);
        if (stelemref) {
            // The helper may already carry a slot from an earlier array class. The assertion
            // demands that each class reserves the same one.
            if (stelemref->slot == -1)
                stelemref->slot = static_cast<int16_t>(stelemref_slot);
            g_assert(stelemref->slot == stelemref_slot);
            b.vtable[stelemref_slot] = stelemref;
        }
    }
    // The chain stops at the first phase that fails. Each phase relies on the ones to its left, so
    // the sequence must not be changed.
    if (!apply_interface_overrides(b) || !apply_class_interface_overrides(b, overrides, onum) ||
        !collect_virtual_methods(b) || !fill_interface_slots(b) || !check_interfaces_implemented(b) ||
        !place_own_virtual_methods(b) || !apply_class_overrides(b, overrides, onum) || !check_covariant_returns(b))
        return false;
    apply_override_map(b);
    // Comes after the map so that the winner of a conflict is not replaced again.
    resolve_dim_conflicts(b);
    g_assert(b.cur_slot <= b.max_vtsize);
    if (!check_concrete_slots(b))
        return false;
    // The size can be set before the vtable exists. Something may already depend on it, so a
    // different result is a failure and not a correction.
    if (klass->vtable_size && klass->vtable_size != b.cur_slot) {
        vorn_class_set_type_load_failure(klass, "VTable setup of type %s failed", klass->name);
        return false;
    }
    store_vtable(b);
    return true;
}

} // namespace

// Turns the accessibility checks on when the variable is present, whatever its value. It is read
// once, at the first call, so later changes to the environment have no effect.
bool vorn_vtable_override_access_checks_enabled(void)
{
    static const bool enabled = std::getenv("VORN_DISABLE_KXB_HACK") != nullptr;
    return enabled;
}

// True for one-dimensional arrays of reference elements, where storing an element needs a type
// check. Both compute_sizes and build() ask this and must get the same answer.
bool vorn_class_setup_need_stelemref_method(VornClass *klass)
{
    return klass->rank == 1 && klass->element_class && vorn_type_is_reference(&klass->element_class->byval_arg);
}

void vorn_class_setup_vtable(VornClass *klass)
{
    vorn_class_setup_vtable_full(klass, nullptr);
}

// Builds the vtable once and reports through the class: on return either klass->vtable is set,
// has_failure is set, or the class is still in progress further up the stack. Callers have to test
// for this, as nothing is returned.
void vorn_class_setup_vtable_full(VornClass *klass, GSList *in_setup)
{
    if (klass->vtable)
        return;
    // Interfaces get no vtable; numbering their methods is all that dispatch needs from them.
    if (m_class_is_interface(klass)) {
        vorn_class_setup_methods(klass);
        return;
    }
    if (klass->has_failure || vorneg_g_slist_find(in_setup, klass) || vorneg_g_slist_find(building_here, klass))
        return;
    vorn_loader_lock();
    // Another thread may have finished the build while this one waited for the lock.
    if (klass->vtable) {
        vorn_loader_unlock();
        return;
    }
    // The new node points into the caller's list, so the tail is shared. That is why just this one
    // node is freed at the end.
    GSList *here = vorneg_g_slist_prepend(in_setup, klass);
    building_here = vorneg_g_slist_prepend(building_here, klass);
    // For a generic instance the definition and the type arguments must load first. When that
    // check fails it has already recorded the reason, and the build is skipped.
    if (!vorn_class_is_ginst(klass) || vorn_class_check_vtable_constraints(klass, here)) {
        VornMethod **overrides = nullptr;
        int32_t onum = 0;
        VornError error;
        error_init(&error);
        read_overrides(klass, &overrides, &onum, &error);
        if (!is_ok(&error)) {
            vorn_class_set_type_load_failure(klass, "Could not load list of method overrides due to %s",
                                             vorn_error_get_message(&error));
            vorn_error_cleanup(&error);
        } else {
            vorn_class_setup_vtable_general(klass, overrides, onum, here);
        }
        vorneg_g_free(overrides);
    }
    // Both lists must be undone before returning, or a later request on this thread would take the
    // class for one still in progress.
    vorneg_g_slist_free_1(here);
    building_here = vorneg_g_slist_remove(building_here, klass);
    vorn_loader_unlock();
}

// Runs one build with overrides the caller supplies and still owns. It takes no lock at this
// level. On failure it makes sure the class is marked as failed, even if the failing phase gave no
// reason.
void vorn_class_setup_vtable_general(VornClass *klass, VornMethod **overrides, int onum, GSList *in_setup)
{
    if (klass->vtable)
        return;
    VtableBuild b;
    b.klass = klass;
    if (build(b, overrides, onum, in_setup))
        return;
    char *name = full_name(klass);
    // An earlier message is wrapped in the new one, so the cause survives next to the name of the
    // class.
    VornErrorBoxed *pending = klass->has_failure ? vorn_class_get_exception_data(klass) : nullptr;
    if (pending)
        vorn_class_set_type_load_failure(klass, "VTable setup of type %s failed due to: %s", name,
                                         pending->error.full_message ? pending->error.full_message : "");
    else
        vorn_class_set_type_load_failure(klass, "VTable setup of type %s failed", name);
    vorneg_g_free(name);
    // Shows how far the build got; the working array is still alive here because the destructor
    // runs at the end of the function.
    dump_vtable(klass, b.vtable, b.cur_slot);
}

// Checks that the generic definition and any type arguments that are generic instances can build
// their vtables. It recurses through nested arguments, and false means a failure is recorded on
// klass.
bool vorn_class_check_vtable_constraints(VornClass *klass, GSList *in_setup)
{
    if (!vorn_class_is_ginst(klass)) {
        vorn_class_setup_vtable_full(klass, in_setup);
        return !klass->has_failure;
    }
    VornGenericClass *gclass = vorn_class_get_generic_class(klass);
    VornClass *gtd = gclass->container_class;
    vorn_class_setup_vtable_full(gtd, in_setup);
    if (gtd->has_failure) {
        vorn_class_set_type_load_failure(klass, "Failed to load generic definition vtable");
        return false;
    }
    VornGenericInst *ginst = gclass->context.class_inst;
    for (uint32_t i = 0; ginst && i < ginst->type_argc; ++i) {
        VornType *arg = ginst->type_argv[i];
        if (!arg || arg->type != VORN_TYPE_GENERICINST)
            continue;
        VornClass *arg_class = vorn_class_from_vorn_type_internal(arg);
        if (!arg_class)
            continue;
        VornClass *arg_def = vorn_class_get_generic_type_definition(arg_class);
        // Ends recursion for self-referring types. With D<T> deriving from B<D<T>>, checking
        // B<D<int>> meets the argument D<int>, whose ancestors include B, so it is skipped;
        // following it would lead back to B<D<int>>.
        if (class_has_ancestor_definition(arg_class, gtd) || class_has_ancestor_definition(klass, arg_def))
            continue;
        if (!vorn_class_check_vtable_constraints(arg_class, in_setup)) {
            vorn_class_set_type_load_failure(klass, "Failed to load generic parameter %d", static_cast<int>(i));
            return false;
        }
    }
    return true;
}

// Steps through the virtual methods, one per call, until null. The caller starts with a null
// iterator and passes it back untouched. It has two modes: an odd value holds a metadata row as
// (row << 1) | 1, an even one points into klass->methods. Array entries are aligned, so their
// addresses never have the low bit set.
VornMethod *vorn_class_get_virtual_methods(VornClass *klass, void **iter)
{
    // Row mode loads just the virtual methods and leaves the full method array uncreated. The
    // choice is made at the first call and kept in the low bit, so an array that appears midway
    // does not disturb the iteration.
    if (!*iter && !klass->methods && vorn_class_has_static_metadata(klass) && klass->image) {
        *iter = reinterpret_cast<void *>((uintptr_t(vorn_class_get_first_method_idx(klass)) << 1) | 1);
    }
    if (*iter && (reinterpret_cast<uintptr_t>(*iter) & 1)) {
        VornImage *image = klass->image;
        const VornTableInfo *table = &image->tables[VORN_TABLE_METHOD];
        uint32_t rows = table_info_get_rows(table);
        uint32_t first = vorn_class_get_first_method_idx(klass);
        uint32_t end = first + vorn_class_get_method_count(klass);
        // Keeps the range within the table when the count is too large or the sum wraps.
        if (end > rows || end < first)
            end = rows;
        // Row 20 is stored as 41, and after returning it the iterator holds 43, that is row 21. At
        // the end it holds the end row, so further calls give null again.
        for (uintptr_t row = reinterpret_cast<uintptr_t>(*iter) >> 1; row < end; ++row) {
            uint32_t flags = vorn_metadata_decode_row_col(table, static_cast<int>(row), VORN_METHOD_FLAGS);
            if (!(flags & METHOD_ATTRIBUTE_VIRTUAL))
                continue;
            VornError error;
            error_init(&error);
            // Rows are counted from 0 here but from 1 in tokens, hence row + 1.
            VornMethod *m = vorn_get_method_checked(image, (VORN_TABLE_METHOD << 24) | uint32_t(row + 1), klass,
                                                    nullptr, &error);
            vorn_error_cleanup(&error);
            if (!m)
                continue;
            *iter = reinterpret_cast<void *>(((row + 1) << 1) | 1);
            return m;
        }
        *iter = reinterpret_cast<void *>((uintptr_t(end) << 1) | 1);
        return nullptr;
    }
    VornMethod **cursor;
    if (!*iter) {
        vorn_class_setup_methods(klass);
        // Setting up the methods can fail, and that looks like a class without virtual methods.
        // Callers that care must check has_failure, as collect_virtual_methods does.
        if (!klass->methods)
            return nullptr;
        cursor = klass->methods;
    } else {
        cursor = static_cast<VornMethod **>(*iter);
        // Catches an iterator that was not produced here, such as a small counter, before it is
        // dereferenced.
        g_assert(reinterpret_cast<uintptr_t>(*iter) > 0x100);
    }
    VornMethod **end = klass->methods + vorn_class_get_method_count(klass);
    for (; cursor < end; ++cursor) {
        VornMethod *m = *cursor;
        if (m && (m->flags & METHOD_ATTRIBUTE_VIRTUAL)) {
            *iter = cursor + 1;
            return m;
        }
    }
    *iter = end;
    return nullptr;
}

// Searches the custom-attribute rows directly, without creating attribute objects. Inflated
// methods, methods of dynamic images and methods without a token give false.
bool vorn_class_setup_method_has_preserve_base_overrides_attribute(VornMethod *method)
{
    VornImage *image = method->klass ? method->klass->image : nullptr;
    if (!image || image->dynamic || !method->token || method->is_inflated)
        return false;
    uint32_t method_row = method->token & 0xffffff;
    // The parent column holds a coded token: the row shifted left by 5 with the kind in the low
    // bits, which is 0 for a method. Method row 3 becomes 96.
    uint32_t parent = (method_row << 5) | 0; // HasCustomAttribute: MethodDef
    const VornTableInfo *table = &image->tables[VORN_TABLE_CUSTOMATTRIBUTE];
    uint32_t rows = table_info_get_rows(table);
    // The lookup gives a row counted from 1, with 0 for none, while decoding counts from 0, hence
    // row - 1 below.
    for (uint32_t row = vorn_metadata_custom_attrs_from_index(image, parent); row && row <= rows; ++row) {
        // The table is sorted by parent, so the first row with another parent ends this method's
        // attributes.
        if (vorn_metadata_decode_row_col(table, static_cast<int>(row - 1), VORN_CUSTOMATTRIBUTE_PARENT) != parent)
            break;
        const char *nspace = nullptr, *name = nullptr;
        uint32_t ctor = vorn_metadata_decode_row_col(table, static_cast<int>(row - 1), VORN_CUSTOMATTRIBUTE_TYPE);
        if (custom_attr_ctor_class_name(image, ctor, &nspace, &name) && nspace && name &&
            strcmp(nspace, "System.Runtime.CompilerServices") == 0 && strcmp(name, "PreserveBaseOverridesAttribute") == 0)
            return true;
    }
    return false;
}
