// The managed allocators and write-barrier methods: choosing the allocator for a class, building
// a method through the method builder and the installed IL generators, and publishing it in its
// cache slot. Building happens outside the GC lock, so two threads may build the same method.
#include "sgen/binding/sgen-vorn-managed-alloc.h"

#include "eglib/glib.h"
#include "marshal/core/marshal-services.h"
#include "marshal/bodies/method-builder.h"
#include "marshal/wrappers/wrapper-caches.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/types/method-signature.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/core/sgen-gc.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/api/sgen-vorn-alloc.h"
#include "sgen/binding/sgen-vorn-ilgen.h"
#include "sgen/api/sgen-vorn-info.h"
#include "sgen/binding/sgen-vorn-init.h"
#include "metadata/profiler/profiler.h"

namespace {

// Stack depths declared for the built methods; the code the IL generators emit must stay within
// them.
constexpr int ALLOCATOR_MAX_STACK = 8;
constexpr int WRITE_BARRIER_MAX_STACK = 16;

// Indexed by variant, then kind. Null means not built yet, and only publish writes a slot.
VornMethod *alloc_method_cache[VORN_MANAGED_ALLOCATOR_VARIANT_NUM][ATYPE_NUM];
VornMethod *write_barrier_conc_method;
VornMethod *write_barrier_noconc_method;

// Rows follow the variant enum and columns the kind enum, so [1][2] is "SlowAllocSmall". A change
// to either enum needs the same change here.
const char *const allocator_names[VORN_MANAGED_ALLOCATOR_VARIANT_NUM][ATYPE_NUM] = {
    {"Alloc", "AllocVector", "AllocSmall", "AllocString"},
    {"SlowAlloc", "SlowAllocVector", "SlowAllocSmall", "SlowAllocString"},
    {"ProfilerAlloc", "ProfilerAllocVector", "ProfilerAllocSmall", "ProfilerAllocString"},
};

// Allocation tracking is on while some profiler listens for allocation events.
bool profiler_tracks_allocations(void) { return __atomic_load_n(&vorn_profiler_counters.gc_allocation_count, __ATOMIC_RELAXED) != 0; }

// The slow path is never chosen here; a caller gets it only by naming that variant itself. The
// counter is read on each request, so regular and profiler methods can both end up in the cache.
int allocator_variant(void)
{
    return profiler_tracks_allocations() ? VORN_MANAGED_ALLOCATOR_PROFILER : VORN_MANAGED_ALLOCATOR_REGULAR;
}

// ATYPE_NORMAL takes one int_class argument and the other kinds take two. Only ATYPE_STRING has an
// int32_class second argument and a string_class return type. The emitted code must agree with
// this shape.
VornMethodSignature *allocator_signature(int atype)
{
    VornDefaults &d = vorn_defaults;
    uint32_t nparams = atype == ATYPE_NORMAL ? 1 : 2;
    VornMethodSignature *sig = vorn_metadata_signature_alloc(d.corlib, nparams);
    sig->ret = m_class_get_byval_arg(atype == ATYPE_STRING ? d.string_class : d.object_class);
    sig->params[0] = m_class_get_byval_arg(d.int_class);
    if (nparams == 2)
        sig->params[1] = m_class_get_byval_arg(atype == ATYPE_STRING ? d.int32_class : d.int_class);
    return sig;
}

// Publishes built in *slot unless another thread got there first; answers the published method.
VornMethod *publish(VornMethod **slot, VornMethod *built)
{
    // The lock covers just the check and the store; the costly building is already done by now.
    sgen_gc_lock();
    VornMethod *res = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
    if (res) {
        // The loser's method was never visible to other threads, so it can be freed here. Callers
        // must go on with the returned method, not the one they passed in.
        vorn_free_method(built);
    } else {
        // The method's contents must be visible before its pointer is, because readers load the
        // slot without the lock.
        __atomic_thread_fence(__ATOMIC_SEQ_CST);
        __atomic_store_n(slot, built, __ATOMIC_RELEASE);
        res = built;
    }
    sgen_gc_unlock();
    return res;
}

VornMethod *build_allocator(int atype, int variant)
{
    VornMethodBuilder *mb =
        vorn_mb_new(vorn_defaults.object_class, vorn_managed_allocator_name(atype, variant), VORN_WRAPPER_ALLOC);
    // Locals are not zeroed on entry, so the emitted code must store to a local before reading it.
    mb->init_locals = false;
    // The variant becomes two flags; the regular one leaves both false.
    vorn_sgen_vorn_get_callbacks()->emit_managed_allocator(mb, variant == VORN_MANAGED_ALLOCATOR_SLOW_PATH,
                                                           variant == VORN_MANAGED_ALLOCATOR_PROFILER, atype);
    // The info records the kind but not the variant, which shows only in the method's name and
    // code.
    VornWrapperInfo *info = vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_NONE);
    info->d.alloc.gc_name = "sgen";
    info->d.alloc.alloc_type = atype;
    VornMethod *res = vorn_mb_create(mb, allocator_signature(atype), ALLOCATOR_MAX_STACK, info);
    vorn_mb_free(mb);
    return res;
}

VornMethod *build_write_barrier(bool is_concurrent)
{
    VornDefaults &d = vorn_defaults;
    VornMethodSignature *sig = vorn_metadata_signature_alloc(d.corlib, 1);
    sig->ret = m_class_get_byval_arg(d.void_class);
    sig->params[0] = m_class_get_byval_arg(d.int_class);
    VornMethodBuilder *mb =
        vorn_mb_new(d.object_class, is_concurrent ? "wbarrier_conc" : "wbarrier_noconc", VORN_WRAPPER_WRITE_BARRIER);
    vorn_sgen_vorn_get_callbacks()->emit_nursery_check(mb, is_concurrent);
    VornMethod *res = vorn_mb_create(mb, sig, WRITE_BARRIER_MAX_STACK, vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_NONE));
    vorn_mb_free(mb);
    return res;
}

}  // namespace

const char *vorn_managed_allocator_name(int atype, int variant)
{
    g_assert(variant >= 0 && variant < VORN_MANAGED_ALLOCATOR_VARIANT_NUM);
    g_assert(atype >= 0 && atype < ATYPE_NUM);
    return allocator_names[variant][atype];
}

// Answers the number of kinds, 4; variants are not counted.
int vorn_gc_get_managed_allocator_types(void) { return ATYPE_NUM; }

VornMethod *vorn_gc_get_managed_allocator_by_type(int atype, int variant)
{
    // The debugging switch withholds the regular and profiler variants but not the slow path, so
    // callers asking for the first two must cope with null.
    if (variant != VORN_MANAGED_ALLOCATOR_SLOW_PATH && !vorn_gc_managed_allocator_enabled)
        return nullptr;
    g_assert(variant >= 0 && variant < VORN_MANAGED_ALLOCATOR_VARIANT_NUM);
    g_assert(atype >= 0 && atype < ATYPE_NUM);
    VornMethod **slot = &alloc_method_cache[variant][atype];
    if (VornMethod *res = __atomic_load_n(slot, __ATOMIC_ACQUIRE))
        return res;
    // Two threads can both reach this point with an empty slot; publish lets one method win and
    // both callers get that one.
    return publish(slot, build_allocator(atype, variant));
}

// Null means no managed allocator suits the class and the caller must allocate another way. The
// tests run on each request, before the cache is consulted.
VornMethod *vorn_gc_get_managed_allocator(VornClass *klass, bool for_box, bool known_instance_size)
{
    (void)for_box;
    if (sgen_collect_before_allocs)
        return nullptr;
    uint32_t instance_size = (uint32_t)klass->instance_size;
    // An object larger than a whole thread buffer could not be bumped out of one.
    if (instance_size > (uint32_t)sgen_tlab_size)
        return nullptr;
    // The size is rounded up to the alignment first: with an alignment of 8, 20 counts as 24.
    // Subtracting one from the limit means a rounded size equal to SGEN_MAX_SMALL_OBJ_SIZE is
    // refused too.
    if (known_instance_size && ((instance_size + SGEN_ALLOC_ALIGN - 1) & ~(SGEN_ALLOC_ALIGN - 1)) > SGEN_MAX_SMALL_OBJ_SIZE - 1)
        return nullptr;
    if (vorn_class_has_finalizer(klass) || klass->has_weak_fields || m_class_get_rank(klass))
        return nullptr;
    int atype = ATYPE_NORMAL;
    // The string test comes first, so a string gets ATYPE_STRING even when its instance size is
    // said to be known.
    if (klass == vorn_defaults.string_class)
        atype = ATYPE_STRING;
    else if (known_instance_size)
        atype = ATYPE_SMALL;
    return vorn_gc_get_managed_allocator_by_type(atype, allocator_variant());
}

VornMethod *vorn_gc_get_managed_array_allocator(VornClass *klass)
{
    // Only one-dimensional arrays qualify; a class of rank 0 or of rank 2 and above gets null.
    if (m_class_get_rank(klass) != 1 || sgen_has_per_allocation_action)
        return nullptr;
    g_assertf(!vorn_class_has_finalizer(klass), "%s", "!vorn_class_has_finalizer (klass)");
    return vorn_gc_get_managed_allocator_by_type(ATYPE_VECTOR, allocator_variant());
}

bool vorn_gc_is_critical_method(VornMethod *method)
{
    // Unfilled slots hold null, so without this test a null method would match the first of them.
    if (!method)
        return false;
    // Compares against the twelve allocator slots without taking the GC lock. The write-barrier
    // methods are not looked at, so they answer false.
    for (auto &variant : alloc_method_cache)
        for (VornMethod *&slot : variant)
            if (__atomic_load_n(&slot, __ATOMIC_ACQUIRE) == method)
                return true;
    return false;
}

VornMethod *vorn_gc_get_specific_write_barrier(bool is_concurrent)
{
    // Each flavour has its own slot, so asking for one never replaces the other.
    VornMethod **slot = is_concurrent ? &write_barrier_conc_method : &write_barrier_noconc_method;
    if (VornMethod *res = __atomic_load_n(slot, __ATOMIC_ACQUIRE))
        return res;
    return publish(slot, build_write_barrier(is_concurrent));
}

VornMethod *vorn_gc_get_write_barrier(void)
{
    return vorn_gc_get_specific_write_barrier(sgen_major_collector.is_concurrent);
}
