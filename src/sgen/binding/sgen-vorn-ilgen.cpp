// The IL bodies of the managed allocators and of the write-barrier nursery check, emitted through
// the method builder. The allocators reach the thread's collector record through the runtime's TLS
// key and its buffer fields by their pinned offsets; every value they keep is a native int, and
// the fast path stores nothing but the buffer pointer and the header fields (buffers are zeroed).
#include "sgen/binding/sgen-vorn-ilgen.h"

#include <cstddef>
#include <mutex>

#include "eglib/glib.h"
#include "icall/registry/jit-icall-reg.h"
#include "marshal/bodies/method-builder.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/il/opcodes.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/spaces/sgen-cardtable.h"
#include "sgen/core/sgen-client-thread.h"
#include "sgen/core/sgen-gc.h"
#include "vm/objects/object-layout.h"

namespace {

// Barrier operands for emit_critical_region_store: entering the region and leaving it for the
// runtime call use none, while the end of the fast path uses release.
constexpr int32_t BARRIER_NONE = 0;
constexpr int32_t BARRIER_RELEASE = 2;
constexpr int32_t MAX_VECTOR_COUNT = 0x7FFFFFFF;
// Bytes copied from CANARY_STRING behind each object; the size added to the buffer pointer and the
// length of the copy must both use this value.
constexpr int32_t CANARY_SIZE = 8;
// A string of n characters takes 2n bytes after its header, length and terminating character.
constexpr int32_t STRING_FIXED_SIZE = (int32_t)VORN_SIZEOF_VORN_STRING + 2;

// Callers of vorn_sgen_vorn_get_callbacks receive this table's address, so it must stay unchanged
// once cb_inited is set.
VornSgenVornCallbacks cb;
bool cb_inited;
// Serialises the lazy installation of two threads that both find nothing installed.
std::mutex lazy_install_mutex;

void emit_engine_op_i4(VornMethodBuilder *mb, int op, int32_t operand)
{
    vorn_mb_emit_engine_op(mb, op);
    vorn_mb_emit_i4(mb, operand);
}

// An engine opcode whose operand is a data item of the method.
void emit_engine_op_data(VornMethodBuilder *mb, int op, void *data)
{
    // The instruction is the internal prefix byte followed by the opcode's distance from
    // VORN_CEE_INTERNAL_FIRST, which must fit in one byte.
    vorn_mb_emit_byte(mb, VORN_CEE_PREFIX_INTERNAL);
    vorn_mb_emit_op(mb, (uint8_t)(op - VORN_CEE_INTERNAL_FIRST), data);
}

void emit_native_icon(VornMethodBuilder *mb, int32_t value)
{
    vorn_mb_emit_icon(mb, value);
    vorn_mb_emit_byte(mb, VORN_CEE_CONV_I);
}

// Pushes the address of a field of the thread record at a constant offset.
void emit_thread_field_addr(VornMethodBuilder *mb, int thread_var, size_t offset)
{
    vorn_mb_emit_ldloc(mb, thread_var);
    vorn_mb_emit_icon(mb, (int32_t)offset);
    vorn_mb_emit_byte(mb, VORN_CEE_ADD);
}

// in_critical_region = value, as an atomic store with the given barrier.
void emit_critical_region_store(VornMethodBuilder *mb, int thread_var, int32_t value, int32_t barrier)
{
    emit_thread_field_addr(mb, thread_var, offsetof(SgenClientThreadInfo, in_critical_region));
    vorn_mb_emit_icon(mb, value);
    emit_engine_op_i4(mb, VORN_CEE_VORN_ATOMIC_STORE_I4, barrier);
}

// Pushes a 32-bit unsigned field of the vtable's class (argument 0), widened to native int.
void emit_class_u4_field(VornMethodBuilder *mb, size_t offset)
{
    // With klass at offset 0, loading a pointer through the vtable address yields the class
    // directly. Moving that field would need an added offset here.
    static_assert(offsetof(VornVtable, klass) == 0);
    vorn_mb_emit_ldarg(mb, 0);
    vorn_mb_emit_no_nullcheck(mb);
    vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
    vorn_mb_emit_icon(mb, (int32_t)offset);
    vorn_mb_emit_byte(mb, VORN_CEE_ADD);
    vorn_mb_emit_no_nullcheck(mb);
    vorn_mb_emit_byte(mb, VORN_CEE_LDIND_U4);
    vorn_mb_emit_byte(mb, VORN_CEE_CONV_I);
}

// Negative counts and lengths raise OverflowException; counts above the largest array length
// raise OutOfMemoryException. Both paths are unlikely.
void emit_count_check(VornMethodBuilder *mb, bool check_upper)
{
    // With check_upper the argument is compared as an unsigned native int, so one branch catches
    // both bad cases. A count of -1 looks huge, fails, and is then found negative:
    // OverflowException. On 64-bit, 0x80000000 also fails but is positive: OutOfMemoryException.
    // Without check_upper, only the sign is tested.
    vorn_mb_emit_ldarg(mb, 1);
    vorn_mb_emit_icon(mb, check_upper ? MAX_VECTOR_COUNT : 0);
    if (check_upper)
        vorn_mb_emit_byte(mb, VORN_CEE_CONV_I);
    uint32_t pos_ok = vorn_mb_emit_short_branch(mb, check_upper ? VORN_CEE_BLE_UN_S : VORN_CEE_BGE_S);
    vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_NOT_TAKEN);
    if (check_upper) {
        vorn_mb_emit_ldarg(mb, 1);
        vorn_mb_emit_icon(mb, 0);
        vorn_mb_emit_byte(mb, VORN_CEE_CONV_I);
        uint32_t pos_positive = vorn_mb_emit_short_branch(mb, VORN_CEE_BGE_S);
        vorn_mb_emit_exception(mb, "OverflowException", nullptr);
        vorn_mb_patch_short_branch(mb, pos_positive);
        vorn_mb_emit_exception(mb, "OutOfMemoryException", nullptr);
    } else {
        vorn_mb_emit_exception(mb, "OverflowException", nullptr);
    }
    vorn_mb_patch_short_branch(mb, pos_ok);
}

// Leaves the unaligned byte size of the object in size_var.
void emit_size(VornMethodBuilder *mb, int atype, int size_var)
{
    switch (atype) {
    case ATYPE_NORMAL:
        emit_class_u4_field(mb, offsetof(VornClass, instance_size));
        break;
    case ATYPE_VECTOR:
        emit_count_check(mb, true);
        emit_class_u4_field(mb, offsetof(VornClass, sizes.element_size));
        vorn_mb_emit_ldarg(mb, 1);
        // Each remap applies to the checked operation emitted right after it, so overflow surfaces
        // as OutOfMemoryException. With a 32-bit native int, 0x40000000 elements of 8 bytes pass
        // the count check, but their 0x200000000 bytes overflow the multiplication.
        emit_engine_op_data(mb, VORN_CEE_VORN_REMAP_OVF_EXC, (void *)"OutOfMemoryException");
        vorn_mb_emit_byte(mb, VORN_CEE_MUL_OVF_UN);
        vorn_mb_emit_icon(mb, (int32_t)VORN_SIZEOF_VORN_ARRAY);
        emit_engine_op_data(mb, VORN_CEE_VORN_REMAP_OVF_EXC, (void *)"OutOfMemoryException");
        vorn_mb_emit_byte(mb, VORN_CEE_ADD_OVF_UN);
        break;
    case ATYPE_SMALL:
        // The caller supplies the byte size as argument 1; it is neither checked here nor compared
        // with the small-object limit later.
        vorn_mb_emit_ldarg(mb, 1);
        break;
    case ATYPE_STRING:
        // A negative length would give an object too small for a string header, whose length
        // store would land in the next object.
        emit_count_check(mb, false);
        vorn_mb_emit_ldarg(mb, 1);
        // Widening comes before the shift, so on 64-bit a length of 0x40000000 doubles to
        // 0x80000000 instead of turning negative. A length of 5 gives 10 plus STRING_FIXED_SIZE.
        vorn_mb_emit_byte(mb, VORN_CEE_CONV_I);
        vorn_mb_emit_icon(mb, 1);
        vorn_mb_emit_byte(mb, VORN_CEE_SHL);
        vorn_mb_emit_icon(mb, STRING_FIXED_SIZE);
        vorn_mb_emit_byte(mb, VORN_CEE_ADD);
        break;
    default:
        g_assert_not_reached();
    }
    vorn_mb_emit_stloc(mb, size_var);
}

// The call of the object model the slow-path variant consists of.
void emit_slowpath_body(VornMethodBuilder *mb, int atype)
{
    switch (atype) {
    case ATYPE_NORMAL:
    case ATYPE_SMALL:
        // Only the vtable is passed on; the size in argument 1 of the small variant is not used on
        // this path.
        vorn_mb_emit_ldarg(mb, 0);
        vorn_mb_emit_icall_id(mb, VORN_JIT_ICALL_ves_icall_object_new_specific);
        break;
    case ATYPE_VECTOR:
        vorn_mb_emit_ldarg(mb, 0);
        vorn_mb_emit_ldarg(mb, 1);
        vorn_mb_emit_icall_id(mb, VORN_JIT_ICALL_ves_icall_array_new_specific);
        break;
    case ATYPE_STRING:
        vorn_mb_emit_ldarg(mb, 1);
        vorn_mb_emit_icall_id(mb, VORN_JIT_ICALL_ves_icall_string_alloc);
        break;
    default:
        g_assert_not_reached();
    }
}

struct AllocatorLocals {
    int thread, size, real_size, p, new_next, tlab_next_addr;
};

// Buffer exhausted or object too large: the runtime entry point, which may collect.
void emit_runtime_alloc(VornMethodBuilder *mb, int atype, const AllocatorLocals &l)
{
    vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_NOT_TAKEN);
    // The region is left before the call, which may collect. Nothing has been written to the
    // buffer yet, so there is nothing to undo.
    emit_critical_region_store(mb, l.thread, 0, BARRIER_NONE);
    vorn_mb_emit_ldarg(mb, 0);
    // With canaries this is the size before rounding; without them real_size is the same local as
    // size and holds the rounded value.
    vorn_mb_emit_ldloc(mb, l.real_size);
    if (atype == ATYPE_VECTOR) {
        vorn_mb_emit_ldarg(mb, 1);
        vorn_mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_gc_alloc_vector);
    } else if (atype == ATYPE_STRING) {
        vorn_mb_emit_ldarg(mb, 1);
        vorn_mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_gc_alloc_string);
    } else {
        vorn_mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_gc_alloc_obj);
    }
    // The copy feeds the null test and the original stays on the stack. A non-null object is
    // returned at once, so the profiler event emitted after the fast path is not reached; on null
    // the leftover value is popped before the exception.
    vorn_mb_emit_byte(mb, VORN_CEE_DUP);
    uint32_t pos_null = vorn_mb_emit_short_branch(mb, VORN_CEE_BRFALSE_S);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
    vorn_mb_patch_short_branch(mb, pos_null);
    vorn_mb_emit_byte(mb, VORN_CEE_POP);
    vorn_mb_emit_exception(mb, "OutOfMemoryException", nullptr);
}

// The buffer bump succeeded: publish the new next pointer and the header, then leave the region.
void emit_fast_path_stores(VornMethodBuilder *mb, int atype, const AllocatorLocals &l, bool canaries)
{
    // These stores must stay between the two critical-region stores: after the pointer moves and
    // before the vtable is written, the buffer holds an object without a header.
    vorn_mb_emit_ldloc(mb, l.tlab_next_addr);
    vorn_mb_emit_ldloc(mb, l.new_next);
    vorn_mb_emit_byte(mb, VORN_CEE_STIND_I);
    vorn_mb_emit_ldloc(mb, l.p);
    vorn_mb_emit_ldarg(mb, 0);
    vorn_mb_emit_byte(mb, VORN_CEE_STIND_I);
    if (canaries) {
        // The canary starts at the unrounded end, so it also covers the padding. With an alignment
        // of 8, an object of 20 bytes has its canary at offsets 20 to 27, and the next object
        // starts at 24 + 8 = 32.
        vorn_mb_emit_ldloc(mb, l.p);
        vorn_mb_emit_ldloc(mb, l.real_size);
        vorn_mb_emit_byte(mb, VORN_CEE_ADD);
        emit_engine_op_data(mb, VORN_CEE_VORN_LDPTR, (void *)CANARY_STRING);
        vorn_mb_emit_icon(mb, CANARY_SIZE);
        vorn_mb_emit_opcode(mb, VORN_CEE_CPBLK);
    }
    if (atype == ATYPE_STRING || atype == ATYPE_VECTOR) {
        vorn_mb_emit_ldloc(mb, l.p);
        vorn_mb_emit_icon(mb, atype == ATYPE_STRING ? (int32_t)offsetof(VornString, length)
                                                    : (int32_t)offsetof(VornArray, max_length));
        vorn_mb_emit_byte(mb, VORN_CEE_ADD);
        vorn_mb_emit_ldarg(mb, 1);
        // A vector's count arrives as a native int and is narrowed for the 32-bit field;
        // emit_count_check has already limited it to 0x7FFFFFFF, so no bits are lost. A string's
        // length is stored without conversion.
        if (atype == ATYPE_VECTOR)
            vorn_mb_emit_byte(mb, VORN_CEE_CONV_I4);
        vorn_mb_emit_byte(mb, VORN_CEE_STIND_I4);
    }
    // Release order keeps the header, length and canary stores ahead of the cleared flag, so
    // whoever sees the thread outside the region can also see a complete object.
    emit_critical_region_store(mb, l.thread, 0, BARRIER_RELEASE);
    vorn_mb_emit_ldloc(mb, l.p);
}

// Expects the new object on top of the stack and leaves it there: the duplicate is consumed by the
// event call, and both paths meet with one reference left for the return. The count is read on
// each run, so profiling can be switched on after the method was compiled.
void emit_profiler_event(VornMethodBuilder *mb)
{
    vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_LDPTR_PROFILER_ALLOCATION_COUNT);
    vorn_mb_emit_byte(mb, VORN_CEE_LDIND_U4);
    uint32_t pos_none = vorn_mb_emit_short_branch(mb, VORN_CEE_BRFALSE_S);
    vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_NOT_TAKEN);
    vorn_mb_emit_byte(mb, VORN_CEE_DUP);
    vorn_mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_profiler_raise_gc_allocation);
    vorn_mb_patch_short_branch(mb, pos_none);
}

void emit_buffer_allocator(VornMethodBuilder *mb, int atype)
{
    VornType *native_int = m_class_get_byval_arg(vorn_defaults.int_class);
    bool canaries = sgen_nursery_canaries_enabled();
    AllocatorLocals l;
    l.thread = vorn_mb_add_local(mb, native_int);
    l.size = vorn_mb_add_local(mb, native_int);
    // Without canaries both names share one local, which saves a copy; code that needs the
    // unrounded size can rely on real_size only when canaries are on.
    l.real_size = canaries ? vorn_mb_add_local(mb, native_int) : l.size;
    l.p = vorn_mb_add_local(mb, native_int);
    l.new_next = vorn_mb_add_local(mb, native_int);
    l.tlab_next_addr = vorn_mb_add_local(mb, native_int);

    emit_engine_op_i4(mb, VORN_CEE_VORN_TLS, TLS_KEY_SGEN_THREAD_INFO);
    vorn_mb_emit_stloc(mb, l.thread);
    // The size is computed before the region is entered, because its count checks can throw and an
    // exception from inside would leave in_critical_region set.
    emit_size(mb, atype, l.size);
    emit_critical_region_store(mb, l.thread, 1, BARRIER_NONE);
    if (canaries) {
        // Has to be saved before the rounding below overwrites size.
        vorn_mb_emit_ldloc(mb, l.size);
        vorn_mb_emit_stloc(mb, l.real_size);
    }
    // Rounds up by adding the alignment less one and masking. If the alignment is 8, 20 becomes 27
    // and then 24, while 24 becomes 31 and stays 24.
    vorn_mb_emit_ldloc(mb, l.size);
    emit_native_icon(mb, SGEN_ALLOC_ALIGN - 1);
    vorn_mb_emit_byte(mb, VORN_CEE_ADD);
    emit_native_icon(mb, -(int32_t)SGEN_ALLOC_ALIGN);
    vorn_mb_emit_byte(mb, VORN_CEE_AND);
    vorn_mb_emit_stloc(mb, l.size);

    uint32_t pos_too_large = 0;
    // The small variant has no size test, so its callers must keep within the limit. The
    // comparison is unsigned and a size exactly at the limit still uses the buffer.
    if (atype != ATYPE_SMALL) {
        vorn_mb_emit_ldloc(mb, l.size);
        emit_native_icon(mb, (int32_t)SGEN_MAX_SMALL_OBJ_SIZE);
        pos_too_large = vorn_mb_emit_branch(mb, VORN_CEE_BGT_UN);
    }
    // The field's address is kept in a local because it is used twice: to read the pointer now and
    // to store the new one after the fit test.
    emit_thread_field_addr(mb, l.thread, offsetof(SgenClientThreadInfo, tlab_next));
    vorn_mb_emit_stloc(mb, l.tlab_next_addr);
    vorn_mb_emit_ldloc(mb, l.tlab_next_addr);
    vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
    vorn_mb_emit_stloc(mb, l.p);
    vorn_mb_emit_ldloc(mb, l.p);
    vorn_mb_emit_ldloc(mb, l.size);
    vorn_mb_emit_byte(mb, VORN_CEE_ADD);
    if (canaries) {
        vorn_mb_emit_icon(mb, CANARY_SIZE);
        vorn_mb_emit_byte(mb, VORN_CEE_ADD);
    }
    vorn_mb_emit_stloc(mb, l.new_next);
    vorn_mb_emit_ldloc(mb, l.new_next);
    emit_thread_field_addr(mb, l.thread, offsetof(SgenClientThreadInfo, tlab_temp_end));
    vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
    // The test is strict: an object whose end equals tlab_temp_end goes to the runtime as well.
    // Only locals have changed so far, so a failed test leaves the buffer as it was.
    uint32_t pos_fits = vorn_mb_emit_branch(mb, VORN_CEE_BLT_UN);

    if (atype != ATYPE_SMALL)
        vorn_mb_patch_branch(mb, pos_too_large);
    // Reached by falling through when the buffer is too full and by the too-large branch. The
    // emitted code ends in a return or an exception, so it never runs on into the fast path
    // patched in below.
    emit_runtime_alloc(mb, atype, l);
    vorn_mb_patch_branch(mb, pos_fits);
    emit_fast_path_stores(mb, atype, l, canaries);
}

// Either body leaves the new object as the only value on the stack, which the optional profiler
// event preserves and the final return hands back.
void emit_managed_allocator_ilgen(VornMethodBuilder *mb, bool slowpath, bool profiler, int atype)
{
    if (slowpath)
        emit_slowpath_body(mb, atype);
    else
        emit_buffer_allocator(mb, atype);
    if (profiler)
        emit_profiler_event(mb);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}

// Argument 0 is the address of a reference slot just written. Slots inside the nursery need no
// card; with a non-concurrent major collector neither do stores of references outside it.
void emit_nursery_check_ilgen(VornMethodBuilder *mb, bool is_concurrent)
{
    // An address is in the nursery when its bits above the nursery size equal those of the start.
    // With 22 bits and a start of 0x10000000, the start shifts to 0x40; 0x103FFFFF also gives
    // 0x40, but 0x10400000 gives 0x41 and is outside.
    int shifted_nursery_start = vorn_mb_add_local(mb, m_class_get_byval_arg(vorn_defaults.int_class));
    vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_LDPTR_NURSERY_START);
    vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_LDPTR_NURSERY_BITS);
    vorn_mb_emit_byte(mb, VORN_CEE_SHR_UN);
    vorn_mb_emit_stloc(mb, shifted_nursery_start);

    vorn_mb_emit_ldarg(mb, 0);
    vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_LDPTR_NURSERY_BITS);
    vorn_mb_emit_byte(mb, VORN_CEE_SHR_UN);
    vorn_mb_emit_ldloc(mb, shifted_nursery_start);
    uint32_t pos_slot_in_nursery = vorn_mb_emit_branch(mb, VORN_CEE_BEQ);

    uint32_t pos_value_outside = 0;
    if (!is_concurrent) {
        // Reads the value back from the slot, so the store must come before this check. With a
        // concurrent collector the test is left out, and every store to a slot outside the nursery
        // marks its card.
        vorn_mb_emit_ldarg(mb, 0);
        vorn_mb_emit_no_nullcheck(mb);
        vorn_mb_emit_byte(mb, VORN_CEE_LDIND_I);
        vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_LDPTR_NURSERY_BITS);
        vorn_mb_emit_byte(mb, VORN_CEE_SHR_UN);
        vorn_mb_emit_ldloc(mb, shifted_nursery_start);
        pos_value_outside = vorn_mb_emit_branch(mb, VORN_CEE_BNE_UN);
    }

    // The card's address is the table base plus (slot >> CARD_BITS) & CARD_MASK. The mask keeps
    // the index inside the table, so distant addresses can share a card. The base is pushed first
    // and stays on the stack until the index is added.
    vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_LDPTR_CARD_TABLE);
    vorn_mb_emit_ldarg(mb, 0);
    vorn_mb_emit_icon(mb, CARD_BITS);
    vorn_mb_emit_byte(mb, VORN_CEE_SHR_UN);
    emit_native_icon(mb, (int32_t)CARD_MASK);
    vorn_mb_emit_byte(mb, VORN_CEE_AND);
    vorn_mb_emit_byte(mb, VORN_CEE_ADD);
    vorn_mb_emit_icon(mb, 1);
    vorn_mb_emit_byte(mb, VORN_CEE_STIND_I1);

    vorn_mb_patch_branch(mb, pos_slot_in_nursery);
    if (!is_concurrent)
        vorn_mb_patch_branch(mb, pos_value_outside);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}

}  // namespace

// Can succeed once per process: a second table, or one with a different version number, stops at
// an assertion.
void vorn_install_sgen_vorn_callbacks(VornSgenVornCallbacks *callbacks)
{
    g_assertf(!cb_inited, "%s", "!cb_inited");
    g_assertf(callbacks->version == VORN_SGEN_VORN_CALLBACKS_VERSION, "%s",
              "cb->version == VORN_SGEN_VORN_CALLBACKS_VERSION");
    __atomic_store_n(&cb.emit_managed_allocator, callbacks->emit_managed_allocator, __ATOMIC_RELEASE);
    cb = *callbacks;
    // Set last and with release order, so a thread that reads true through the acquire load in
    // vorn_sgen_vorn_callbacks_installed also sees the whole copied table.
    __atomic_store_n(&cb_inited, true, __ATOMIC_RELEASE);
}

// Must not run after a table has been installed, by this function or otherwise, since the install
// function asserts on the second one.
void vorn_sgen_vorn_ilgen_init(void)
{
    VornSgenVornCallbacks callbacks;
    callbacks.version = VORN_SGEN_VORN_CALLBACKS_VERSION;
    callbacks.emit_nursery_check = emit_nursery_check_ilgen;
    callbacks.emit_managed_allocator = emit_managed_allocator_ilgen;
    vorn_install_sgen_vorn_callbacks(&callbacks);
}

bool vorn_sgen_vorn_callbacks_installed(void) { return __atomic_load_n(&cb_inited, __ATOMIC_ACQUIRE); }

VornSgenVornCallbacks *vorn_sgen_vorn_get_callbacks(void)
{
    if (!vorn_sgen_vorn_callbacks_installed()) {
        std::lock_guard<std::mutex> guard(lazy_install_mutex);
        // Tested again under the lock, because another thread may have installed the table while
        // this one waited, and a second installation would assert. A table installed earlier by a
        // direct call is kept.
        if (!vorn_sgen_vorn_callbacks_installed())
            vorn_sgen_vorn_ilgen_init();
    }
    return &cb;
}
