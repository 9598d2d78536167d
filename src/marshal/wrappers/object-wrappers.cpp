// Object-model wrapper front ends. The cast wrappers are published by compare-and-swap, the
// array stores of the six kinds and the element-address cache under the marshalling mutex, the
// generic store and the gsharedvt placeholders by a plain store (either of two racing results
// is valid); the others go through the cache sets.
#include "marshal/wrappers/object-wrappers.h"
#include "metadata/image/metadata-flags.h"

#include <atomic>
#include <cstring>

#include "eglib/gmem.h"
#include "eglib/goutput.h"
#include "eglib/gstr.h"
#include "marshal/wrappers/delegate-wrappers.h"
#include "marshal/bodies/marshal-lightweight.h"
#include "marshal/core/marshal-services.h"
#include "marshal/bodies/method-builder.h"
#include "marshal/bodies/object-bodies.h"
#include "marshal/wrappers/wrapper-caches.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-create.h"
#include "metadata/class/class-lookup.h"
#include "metadata/types/method-desc.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/metadata-types.h"
#include "utils/locks/vorn-os-mutex.h"

namespace {

// Hands out the wrappers behind casts, array stores, element addresses, array accessors, unboxing
// entries and synchronized methods. Nearly every getter tries its cache, builds through the
// emitter table on a miss, then publishes and returns the published method. Building happens
// outside the marshalling mutex, so two threads may build the same wrapper; how the second result
// is treated depends on the cache. Callers that need an array-store wrapper first classify the
// array class, then ask for the wrapper of that kind.
constexpr int SMALL_IDEPTH = 7;
// Declared stack depth of the array-store, element-address and placeholder wrappers. An emitter
// change that holds more than four values on the stack at once must raise it.
constexpr int SMALL_WRAPPER_STACK = 4;

// Filled by compare-and-swap and read with acquire, so a thread that sees the pointer also sees
// the finished method behind it.
std::atomic<VornMethod *> cached_castclass{nullptr};
std::atomic<VornMethod *> cached_isinst{nullptr};
// Indexed by store kind and guarded by the marshalling mutex; a slot that has been filled is not
// replaced.
VornMethod *virtual_stelemref_wrappers[STELEMREF_KIND_COUNT];
// Shared by the wrappers of the different kinds, which differ only in their bodies. It is created
// once, under the marshalling mutex.
VornMethodSignature *virtual_stelemref_sig;
std::atomic<VornMethod *> stelemref_wrapper{nullptr};
std::atomic<VornMethod *> gsharedvt_in{nullptr};
std::atomic<VornMethod *> gsharedvt_out{nullptr};
GHashTable *array_accessor_wrappers;

// Rank and element size together form the key, as the emitter is given nothing else about the
// array. Two-dimensional arrays of two different 8-byte element types therefore share one wrapper.
struct ElementAddrEntry {
    int32_t rank, elem_size;
    VornMethod *wrapper;
};
// A growable array guarded by the marshalling mutex. Growth moves the entries, so do not keep a
// pointer to one after unlocking; the wrapper pointer itself stays valid.
ElementAddrEntry *elem_addr_cache;
int elem_addr_cache_count, elem_addr_cache_size;

// A non-null enter marks the whole record as filled, so it has to be the last field written.
struct SyncMethods {
    VornMethod *enter, *exit, *gettypefromhandle;
};
SyncMethods sync_methods;

VornType *type_of(VornClass *klass) { return m_class_get_byval_arg(klass); }

// A receiver is announced by hasthis and is not listed in params. The array-store signature, for
// example, names index and value and sets hasthis for the array.
VornMethodSignature *corlib_sig(VornClass *ret, std::initializer_list<VornClass *> params, bool hasthis = false)
{
    VornMethodSignature *sig = vorn_metadata_signature_alloc(vorn_defaults.corlib, static_cast<uint32_t>(params.size()));
    sig->ret = type_of(ret);
    sig->hasthis = hasthis;
    int i = 0;
    for (VornClass *p : params)
        sig->params[i++] = type_of(p);
    return sig;
}

// The slot, the subtype and the castclass flag must belong together, since the slot alone decides
// what later calls get. Both kinds of wrapper take an object and two int_class values and return
// an object.
VornMethod *build_cast_wrapper(std::atomic<VornMethod *> &slot, const char *name, int subtype, bool castclass)
{
    if (VornMethod *res = slot.load(std::memory_order_acquire))
        return res;
    VornDefaults &d = vorn_defaults;
    VornMethodSignature *sig = corlib_sig(d.object_class, {d.object_class, d.int_class, d.int_class});
    VornMethodBuilder *mb = vorn_mb_new(d.object_class, name, VORN_WRAPPER_CASTCLASS);
    VornMarshalLightweightCallbacks *cb = vorn_marshal_get_lightweight_callbacks();
    if (castclass)
        cb->emit_castclass(mb);
    else
        cb->emit_isinst(mb);
    VornMethod *res = vorn_mb_create(mb, sig, 8, vorn_wrapper_info_create(mb, subtype));
    vorn_mb_free(mb);
    VornMethod *expected = nullptr;
    // A failed exchange leaves the winner's pointer in expected. This thread's method has been
    // shown to nobody, so it can be freed and the winner returned.
    if (!slot.compare_exchange_strong(expected, res)) {
        vorn_free_method(res);
        return expected;
    }
    return res;
}

// The body is a bare return; what matters to users of the wrapper is the subtype recorded in its
// info.
VornMethod *build_placeholder(std::atomic<VornMethod *> &slot, const char *name, int subtype)
{
    if (VornMethod *res = slot.load(std::memory_order_acquire))
        return res;
    VornMethodBuilder *mb = vorn_mb_new(vorn_defaults.object_class, name, VORN_WRAPPER_OTHER);
    vorn_marshal_get_lightweight_callbacks()->emit_return(mb);
    VornMethod *res = vorn_mb_create(mb, corlib_sig(vorn_defaults.void_class, {}), SMALL_WRAPPER_STACK,
                                     vorn_wrapper_info_create(mb, subtype));
    vorn_mb_free(mb);
    // A racing thread may already have returned its own method, so an overwritten one is not
    // freed. Either result serves, because both have the same body and subtype.
    slot.store(res, std::memory_order_release);
    return res;
}

bool is_interface_or_generic_param(VornClass *klass)
{
    return m_class_is_interface(klass) || klass->class_kind == VORN_CLASS_GPARAM;
}

// When the bit is already clear the method's own signature comes back, not a copy, so callers must
// treat the result as read-only.
VornMethodSignature *copy_without_pinvoke(VornMethod *method)
{
    VornMethodSignature *sig = vorn_method_signature(method);
    if (!sig->pinvoke)
        return sig;
    sig = vorn_metadata_signature_dup_full(method->klass->image, sig);
    sig->pinvoke = 0;
    return sig;
}

// Returns null when the class has no match. The descriptor is needed only for the search and is
// freed either way.
VornMethod *find_by_desc(VornClass *klass, const char *desc_text)
{
    VornMethodDesc *desc = vorn_method_desc_new(desc_text, false);
    VornMethod *m = vorn_method_desc_search_in_class(desc, klass);
    vorn_method_desc_free(desc);
    return m;
}

// Finds the methods that synchronized bodies call. It must run before a synchronized wrapper is
// emitted; later runs find enter set and change nothing.
void init_sync_methods()
{
    vorn_marshal_lock();
    if (!sync_methods.enter) {
        VornClass *monitor = vorn_class_load_from_name(vorn_defaults.corlib, "System.Threading", "Monitor");
        VornMethod *enter = find_by_desc(monitor, "Monitor:Enter(object,bool&)");
        g_assert(enter);
        VornMethod *exit = find_by_desc(monitor, "Monitor:Exit");
        g_assert(exit);
        VornMethod *gettype = find_by_desc(vorn_defaults.systemtype_class, "Type:GetTypeFromHandle");
        g_assert(gettype);
        sync_methods.exit = exit;
        sync_methods.gettypefromhandle = gettype;
        // The barrier keeps the other two pointers from becoming visible after enter, which serves
        // as the sign that the record is complete.
        vorn_memory_barrier();
        sync_methods.enter = enter;
    }
    vorn_marshal_unlock();
}

VornMethod *lookup_in(GHashTable *cache, const void *key)
{
    vorn_marshal_lock();
    auto *res = static_cast<VornMethod *>(vorneg_g_hash_table_lookup(cache, key));
    vorn_marshal_unlock();
    return res;
}

// The caller must hold the marshalling mutex, because an insert can replace the array during the
// scan.
VornMethod *element_addr_lookup(int rank, int elem_size)
{
    for (int i = 0; i < elem_addr_cache_count; i++)
        if (elem_addr_cache[i].rank == rank && elem_addr_cache[i].elem_size == elem_size)
            return elem_addr_cache[i].wrapper;
    return nullptr;
}

// The caller must hold the marshalling mutex and have looked the key up under that same hold, as
// duplicates are not checked for here.
void element_addr_insert(int rank, int elem_size, VornMethod *wrapper)
{
    // Capacity grows by four: the first insert allocates 4 entries, and the fifth allocates 8,
    // copies the 4 old ones and frees their array.
    if (elem_addr_cache_count == elem_addr_cache_size) {
        int size = elem_addr_cache_size + 4;
        auto *grown = static_cast<ElementAddrEntry *>(vorneg_malloc0(sizeof(ElementAddrEntry) * static_cast<size_t>(size)));
        // Before the first growth there is no old array, and memcpy must not be given a null
        // source.
        if (elem_addr_cache_count)
            memcpy(grown, elem_addr_cache, sizeof(ElementAddrEntry) * static_cast<size_t>(elem_addr_cache_count));
        vorneg_g_free(elem_addr_cache);
        elem_addr_cache = grown;
        elem_addr_cache_size = size;
    }
    elem_addr_cache[elem_addr_cache_count++] = {rank, elem_size, wrapper};
}

} // namespace

VornMethod *vorn_marshal_get_castclass_with_cache(void)
{
    return build_cast_wrapper(cached_castclass, "__castclass_with_cache", WRAPPER_SUBTYPE_CASTCLASS_WITH_CACHE, true);
}

VornMethod *vorn_marshal_get_isinst_with_cache(void)
{
    return build_cast_wrapper(cached_isinst, "__isinst_with_cache", WRAPPER_SUBTYPE_ISINST_WITH_CACHE, false);
}

// Sorts an array class by how much work a store's type check needs. The order of the tests
// matters: the exact and special cases come first, and the depth test at the end only sees
// ordinary unsealed classes. The array must have rank 1.
int get_virtual_stelemref_kind(VornClass *array_class)
{
    g_assert(m_class_get_rank(array_class) == 1);
    VornClass *e = array_class->element_class;
    if (e == vorn_defaults.object_class)
        return STELEMREF_OBJECT;
    // Handles arrays whose elements are themselves one-dimensional arrays. For string[][] the
    // element is string[], whose own element is sealed, so the kind is SEALED_CLASS; object[][]
    // fails here and becomes COMPLEX at the rank test below.
    if (e->rank == 1 && e->element_class && e->element_class->byval_arg.type != VORN_TYPE_FNPTR &&
        ((vorn_class_get_flags(e->element_class) & TYPE_ATTRIBUTE_SEALED) || m_class_is_valuetype(e->element_class)))
        return STELEMREF_SEALED_CLASS;
    // An interface without variance gets the INTERFACE kind. One with variant parameters needs
    // COMPLEX, since a differently instantiated interface may still be assignable, and so do the
    // special interfaces that arrays implement.
    if (is_interface_or_generic_param(e)) {
        if (e->is_array_special_interface)
            return STELEMREF_COMPLEX;
        return vorn_class_has_variant_generic_params(e) ? STELEMREF_COMPLEX : STELEMREF_INTERFACE;
    }
    if (e->rank || vorn_class_has_variant_generic_params(e))
        return STELEMREF_COMPLEX;
    if (vorn_class_get_flags(e) & TYPE_ATTRIBUTE_SEALED)
        return STELEMREF_SEALED_CLASS;
    // idepth may be read only after the supertypes are set up. A depth of 6 gives the small kind
    // and a depth of 7 the general one.
    vorn_class_setup_supertypes(e);
    return e->idepth < SMALL_IDEPTH ? STELEMREF_CLASS_SMALL_IDEPTH : STELEMREF_CLASS;
}

// Looks under the mutex, builds without it, then looks again before storing, so that callers for
// one kind end up with the same method.
VornMethod *vorn_marshal_get_virtual_stelemref_wrapper(int kind)
{
    g_assert(kind >= 0 && kind < STELEMREF_KIND_COUNT);
    vorn_marshal_lock();
    VornMethod *res = virtual_stelemref_wrappers[kind];
    // Done during the first locked section so that the build below can use the shared signature
    // without taking the mutex again.
    if (!virtual_stelemref_sig) {
        VornDefaults &d = vorn_defaults;
        virtual_stelemref_sig = corlib_sig(d.void_class, {d.int_class, d.object_class}, true);
    }
    vorn_marshal_unlock();
    if (res)
        return res;
    static const char *param_names[] = {"index", "value"};
    char *name = vorneg_g_strdup_printf("virt_stelemref_%s", vorn_stelemref_kind_name(kind));
    VornMethodBuilder *mb = vorn_mb_new(vorn_defaults.object_class, name, VORN_WRAPPER_STELEMREF);
    vorneg_g_free(name);
    // The wrapper is entered through the array's method table, so it is marked as a public virtual
    // method.
    mb->method->flags = METHOD_ATTRIBUTE_VIRTUAL | METHOD_ATTRIBUTE_HIDE_BY_SIG | METHOD_ATTRIBUTE_PUBLIC;
    vorn_marshal_get_lightweight_callbacks()->emit_virtual_stelemref(mb, param_names, kind);
    VornWrapperInfo *info = vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_VIRTUAL_STELEMREF);
    info->d.virtual_stelemref.kind = kind;
    VornMethod *built = vorn_mb_create(mb, virtual_stelemref_sig, SMALL_WRAPPER_STACK, info);
    vorn_mb_free(mb);
    vorn_marshal_lock();
    if (!virtual_stelemref_wrappers[kind]) {
        // The method's contents must be written out before the pointer to it can be seen.
        vorn_memory_barrier();
        virtual_stelemref_wrappers[kind] = built;
        // Clearing the local pointer marks it as handed over; whatever is still in it after the
        // unlock lost the race and is freed.
        built = nullptr;
    }
    res = virtual_stelemref_wrappers[kind];
    vorn_marshal_unlock();
    if (built)
        vorn_free_method(built);
    return res;
}

// The non-virtual store takes the array as an explicit first argument, followed by index and
// value. Racing threads may each build one, and neither is freed, as both may already be in use.
VornMethod *vorn_marshal_get_stelemref(void)
{
    if (VornMethod *res = stelemref_wrapper.load(std::memory_order_acquire))
        return res;
    VornDefaults &d = vorn_defaults;
    VornMethodBuilder *mb = vorn_mb_new(d.object_class, "stelemref", VORN_WRAPPER_STELEMREF);
    vorn_marshal_get_lightweight_callbacks()->emit_stelemref(mb);
    VornMethod *res = vorn_mb_create(mb, corlib_sig(d.void_class, {d.object_class, d.int_class, d.object_class}),
                                     SMALL_WRAPPER_STACK, vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_NONE));
    vorn_mb_free(mb);
    stelemref_wrapper.store(res, std::memory_order_release);
    return res;
}

VornMethod *vorn_marshal_get_gsharedvt_in_wrapper(void)
{
    return build_placeholder(gsharedvt_in, "gsharedvt_in", WRAPPER_SUBTYPE_GSHAREDVT_IN);
}

VornMethod *vorn_marshal_get_gsharedvt_out_wrapper(void)
{
    return build_placeholder(gsharedvt_out, "gsharedvt_out", WRAPPER_SUBTYPE_GSHAREDVT_OUT);
}

// The wrapper takes the array and one int32 index per dimension, and returns the element's address
// as an int_class value. Rank 2 gives the parameters (object, int32, int32).
VornMethod *vorn_marshal_get_array_address(int rank, int elem_size)
{
    vorn_marshal_lock();
    VornMethod *res = element_addr_lookup(rank, elem_size);
    vorn_marshal_unlock();
    if (res)
        return res;
    VornMethodSignature *sig = vorn_metadata_signature_alloc(vorn_defaults.corlib, static_cast<uint32_t>(rank + 1));
    sig->ret = type_of(vorn_defaults.int_class);
    sig->params[0] = type_of(vorn_defaults.object_class);
    for (int i = 0; i < rank; i++)
        sig->params[i + 1] = type_of(vorn_defaults.int32_class);
    // The name carries only the element size, so rank 2 and rank 3 with 8-byte elements are both
    // ElementAddr_8. The info below is what tells them apart.
    char *name = vorneg_g_strdup_printf("ElementAddr_%d", elem_size);
    VornMethodBuilder *mb = vorn_mb_new(vorn_defaults.object_class, name, VORN_WRAPPER_MANAGED_TO_MANAGED);
    vorneg_g_free(name);
    vorn_marshal_get_lightweight_callbacks()->emit_array_address(mb, rank, elem_size);
    VornWrapperInfo *info = vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_ELEMENT_ADDR);
    info->d.element_addr.rank = rank;
    info->d.element_addr.elem_size = elem_size;
    VornMethod *built = vorn_mb_create(mb, sig, SMALL_WRAPPER_STACK, info);
    vorn_mb_free(mb);
    vorn_marshal_lock();
    // Another thread may have inserted the same pair while the mutex was free for building, so the
    // table is searched again before inserting.
    res = element_addr_lookup(rank, elem_size);
    if (!res) {
        element_addr_insert(rank, elem_size, built);
        res = built;
        built = nullptr;
    }
    vorn_marshal_unlock();
    if (built)
        vorn_free_method(built);
    return res;
}

VornMethod *vorn_marshal_get_array_accessor_wrapper(VornMethod *method)
{
    // The table is created on first use, under the mutex, so that two threads cannot each install
    // one. It is keyed by the accessor method's address.
    vorn_marshal_lock();
    if (!array_accessor_wrappers)
        array_accessor_wrappers = vorneg_g_hash_table_new(vorneg_g_direct_hash, vorneg_g_direct_equal);
    vorn_marshal_unlock();
    if (VornMethod *res = lookup_in(array_accessor_wrappers, method))
        return res;
    VornMethodSignature *sig = copy_without_pinvoke(method);
    int max_stack = vorn_marshal_wrapper_max_stack(sig->param_count);
    // A method with too many parameters gets a throwing wrapper, and this function does not enter
    // that one in its own table.
    if (max_stack < 0)
        return vorn_marshal_throwing_wrapper(method, VORN_WRAPPER_OTHER, sig, "InvalidProgramException", "Too many parameters.");
    VornMethodBuilder *mb = vorn_mb_new(method->klass, method->name, VORN_WRAPPER_OTHER);
    vorn_marshal_get_lightweight_callbacks()->emit_array_accessor_wrapper(mb, method, sig, nullptr);
    VornWrapperInfo *info = vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_ARRAY_ACCESSOR);
    info->d.array_accessor.method = method;
    VornMethod *res = vorn_mb_create_and_cache_full(array_accessor_wrappers, method, mb, sig, max_stack, info, nullptr);
    vorn_mb_free(mb);
    return res;
}

// A value-type method reached through a boxed object is given the object, while its body expects
// the address of the data inside; the wrapper bridges the two. A method without a receiver has
// nothing to unbox and gets a wrapper that throws.
VornMethod *vorn_marshal_get_unbox_wrapper(VornMethod *method)
{
    VornMethodSignature *sig = vorn_method_signature(method);
    int max_stack = vorn_marshal_wrapper_max_stack(sig->param_count);
    if (!sig->hasthis || max_stack < 0)
        return vorn_marshal_throwing_wrapper(method, VORN_WRAPPER_UNBOX, sig, "InvalidProgramException",
                                             "Unboxing entry of a method without a value-type receiver.");
    VornWrapperCaches *set = vorn_method_get_wrapper_cache(method);
    GHashTable *cache = vorn_marshal_get_cache(&set->tables[VORN_CACHE_UNBOX], vorneg_g_direct_hash, vorneg_g_direct_equal);
    if (VornMethod *res = lookup_in(cache, method))
        return res;
    VornMethodBuilder *mb = vorn_mb_new(method->klass, method->name, VORN_WRAPPER_UNBOX);
    vorn_marshal_get_lightweight_callbacks()->emit_unbox_wrapper(mb, method);
    VornWrapperInfo *info = vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_NONE);
    info->d.method.method = method;
    VornMethod *res = vorn_mb_create_and_cache_full(cache, method, mb, sig, max_stack, info, nullptr);
    vorn_mb_free(mb);
    return res;
}

// A method that is already a synchronized wrapper is returned unchanged, so that wrapping twice
// does not take the lock twice.
VornMethod *vorn_marshal_get_synchronized_wrapper(VornMethod *method)
{
    if (method->wrapper_type == VORN_WRAPPER_SYNCHRONIZED)
        return method;
    VornMethodSignature *sig = copy_without_pinvoke(method);
    int max_stack = vorn_marshal_wrapper_max_stack(sig->param_count);
    if (max_stack < 0)
        return vorn_marshal_throwing_wrapper(method, VORN_WRAPPER_SYNCHRONIZED, sig, "InvalidProgramException",
                                             "Too many parameters.");
    VornWrapperCaches *set = vorn_method_get_wrapper_cache(method);
    GHashTable *cache =
        vorn_marshal_get_cache(&set->tables[VORN_CACHE_SYNCHRONIZED], vorneg_g_direct_hash, vorneg_g_direct_equal);
    if (VornMethod *res = lookup_in(cache, method))
        return res;
    // The three methods must be known before emission, because they are passed to the emitter by
    // value.
    init_sync_methods();
    VornMethodBuilder *mb = vorn_mb_new(method->klass, method->name, VORN_WRAPPER_SYNCHRONIZED);
    // Set so that the wrapper's call to the wrapped method is not refused when that method is not
    // public.
    mb->skip_visibility = 1;
    vorn_marshal_get_lightweight_callbacks()->emit_synchronized_wrapper(
        mb, method, nullptr, nullptr, sync_methods.enter, sync_methods.exit, sync_methods.gettypefromhandle);
    VornWrapperInfo *info = vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_NONE);
    info->d.method.method = method;
    VornMethod *res = vorn_mb_create_and_cache_full(cache, method, mb, sig, max_stack, info, nullptr);
    vorn_mb_free(mb);
    return res;
}

VornMethod *vorn_marshal_get_synchronized_inner_wrapper(VornMethod *method)
{
    VornMethodBuilder *mb = vorn_mb_new(method->klass, method->name, VORN_WRAPPER_OTHER);
    vorn_mb_emit_exception(mb, "ExecutionEngineException", "Shouldn't be called.");
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
    VornWrapperInfo *info = vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_SYNCHRONIZED_INNER);
    info->d.synchronized_inner.method = method;
    VornMethod *res = vorn_mb_create(mb, vorn_method_signature(method), 0, info);
    vorn_mb_free(mb);
    return res;
}
