// Managed blocks' copy and dispose helpers and the block/delegate conversions (blocks.h). The
// delegate-creator cache maps {method, parameter} to the managed creator object; its values are
// collector roots, it is created on first use and entries are never removed. Managed creators
// are obtained outside the cache lock, so two threads that miss at once both ask managed code.
#include "bridge/blocks.h"

#include <Block.h>

#include <cstdlib>
#include <cstddef>
#include <mutex>

#include "bridge/delegate-calls.h"
#include "bridge/delegates.h"
#include "reflection/reflection-objects.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/tables/gc-handles-public.h"
#include "vm/tables/gc-services.h"

// The Block runtime and compiled code read the literal and descriptor by fixed offsets, so the
// fields up to the signature must stay where the Block ABI puts them. The two handles follow as
// captured data, and ref_count lies past the fields the runtime knows.
static_assert(sizeof(QuorvexBlockLiteral) == 48);
static_assert(offsetof(QuorvexBlockLiteral, flags) == 8);
static_assert(offsetof(QuorvexBlockLiteral, invoke) == 16);
static_assert(offsetof(QuorvexBlockLiteral, descriptor) == 24);
static_assert(offsetof(QuorvexBlockLiteral, local_handle) == 32);
static_assert(offsetof(QuorvexBlockLiteral, global_handle) == 40);
static_assert(offsetof(QuorvexBlockDescriptor, copy_helper) == 16);
static_assert(offsetof(QuorvexBlockDescriptor, dispose_helper) == 24);
static_assert(offsetof(QuorvexBlockDescriptor, signature) == 32);
static_assert(offsetof(QuorvexBlockDescriptor, ref_count) == 40);

// The shared static descriptor for blocks without a signature. Its count starts at 0 and never
// leads to a free, because quorvex_block_descriptor_release skips this address.
QuorvexBlockDescriptor quorvex_block_descriptor = {0, sizeof(QuorvexBlockLiteral), quorvex_copy_helper,
                                                   quorvex_dispose_helper, nullptr, 0};

namespace {

struct MethodAndParameter {
    VornMethod *method;
    int32_t parameter;
};

// Hashes only the low 32 bits of the method pointer. Parameters 0 and 1 of one method therefore
// collide, and method_and_par_compare tells them apart.
uint32_t method_and_par_hash(const void *key)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(static_cast<const MethodAndParameter *>(key)->method));
}

bool method_and_par_compare(const void *a, const void *b)
{
    auto *left = static_cast<const MethodAndParameter *>(a);
    auto *right = static_cast<const MethodAndParameter *>(b);
    return left->method == right->method && left->parameter == right->parameter;
}

// Guards both the creation of the table and every lookup and insertion in it.
std::mutex wrapper_hash_lock;
VornGHashTable *quorvex_wrapper_hash;

using UnsafeRegion = QuorvexUnsafeRegion;

// A new handle to the cached creator for {method, parameter}, or 0 on a miss.
GCHandle cached_creator(const MethodAndParameter &key)
{
    std::lock_guard<std::mutex> guard(wrapper_hash_lock);
    if (!quorvex_wrapper_hash)
        quorvex_wrapper_hash = vorn_g_hash_table_new_type(method_and_par_hash, method_and_par_compare,
                                                          VORN_HASH_VALUE_GC, VORN_ROOT_SOURCE_DOMAIN, nullptr,
                                                          "Block wrapper creators");
    auto *creator = static_cast<VornObject *>(vorn_g_hash_table_lookup(quorvex_wrapper_hash, &key));
    return creator ? quorvex_gchandle_new(creator, false) : 0;
}

// Asks managed code for the creator and caches it; a new handle to it, or 0 when that raised.
GCHandle new_creator(const MethodAndParameter &key, GCHandle *exception_gchandle)
{
    VornObject *method = vorn_method_get_object(key.method, nullptr);
    VornObject *creator = quorvex_get_block_wrapper_creator(method, key.parameter, exception_gchandle);
    // Tested before the insertion, so a failure is not cached and the next call asks managed code
    // again.
    if (*exception_gchandle)
        return 0;
    std::lock_guard<std::mutex> guard(wrapper_hash_lock);
    // The table keeps the key's address, so the caller's stack key is copied to the heap. The
    // table already exists here because creator_for runs cached_creator first.
    vorn_g_hash_table_insert(quorvex_wrapper_hash, new MethodAndParameter(key), creator);
    return quorvex_gchandle_new(creator, false);
}

// Yields a handle that the caller must free. A valid token goes straight to managed code,
// bypassing the cache and ignoring the parameter; otherwise the cache is tried first.
GCHandle creator_for(VornMethod *method, uint32_t token, int32_t parameter, GCHandle *exception_gchandle)
{
    if (token != QUORVEX_INVALID_TOKEN)
        return quorvex_call_slot(quorvex_delegates.get_method_from_token, exception_gchandle, token);
    MethodAndParameter key{method, parameter};
    UnsafeRegion region;
    GCHandle creator = cached_creator(key);
    return creator ? creator : new_creator(key, exception_gchandle);
}

}  // namespace

const QuorvexBlockDescriptor *quorvex_get_block_descriptor(void) { return &quorvex_block_descriptor; }

// Called by _Block_copy after it has copied the literal's bytes. The copy gets its own handle to
// the delegate, so it no longer depends on local_handle, which must still be live at this point.
void quorvex_copy_helper(void *destination, void *source)
{
    auto *copy = static_cast<QuorvexBlockLiteral *>(destination);
    auto *original = static_cast<QuorvexBlockLiteral *>(source);
    {
        UnsafeRegion region;
        copy->global_handle = quorvex_gchandle_new(quorvex_gchandle_get_target(original->local_handle), false);
    }
    // Each copy holds one reference: a count of 1 becomes 2 here, returns to 1 when the copy is
    // disposed of, and the release that reaches 0 frees the descriptor.
    __atomic_add_fetch(&original->descriptor->ref_count, 1, __ATOMIC_ACQ_REL);
    copy->descriptor = original->descriptor;
}

// Undoes quorvex_copy_helper. Only global_handle is freed, since local_handle is merely a bytewise
// duplicate of the original's.
void quorvex_dispose_helper(void *block)
{
    auto *copy = static_cast<QuorvexBlockLiteral *>(block);
    quorvex_gchandle_free(copy->global_handle);
    copy->global_handle = 0;
    quorvex_block_descriptor_release(copy->descriptor);
    copy->descriptor = nullptr;
}

void quorvex_block_descriptor_release(QuorvexBlockDescriptor *descriptor)
{
    // The static descriptor was not allocated with malloc. Without this test, one copy and its
    // disposal would take its count from 0 to 1 and back, then pass static memory to free.
    if (!descriptor || descriptor == &quorvex_block_descriptor)
        return;
    if (__atomic_sub_fetch(&descriptor->ref_count, 1, __ATOMIC_ACQ_REL) == 0)
        free(descriptor);
}

VornObject *quorvex_get_delegate_for_block_parameter(VornMethod *method, uint32_t token, int32_t parameter,
                                                     void *block, GCHandle *exception_gchandle)
{
    *exception_gchandle = 0;
    // A null block maps to a null delegate with no exception set.
    if (!block)
        return nullptr;
    GCHandle creator = creator_for(method, token, parameter, exception_gchandle);
    if (*exception_gchandle) {
        quorvex_gchandle_free(creator);
        return nullptr;
    }
    // Moves a stack block to the heap, or retains one already there, so the delegate can outlive
    // the caller's frame. This reference is dropped here only if the conversion raises.
    void *copy = _Block_copy(block);
    GCHandle delegate = quorvex_call_slot(quorvex_delegates.create_delegate_for_block, exception_gchandle, creator, copy);
    quorvex_gchandle_free(creator);
    if (*exception_gchandle) {
        _Block_release(copy);
        quorvex_gchandle_free(delegate);
        return nullptr;
    }
    return quorvex_take_object(delegate);
}

void *quorvex_get_block_for_delegate(VornMethod *method, VornObject *delegate, const void *descriptor, uint32_t token,
                                     GCHandle *exception_gchandle)
{
    GCHandle method_handle;
    {
        // The region covers just the raw method object; once a handle holds it, the region can end
        // before the managed call.
        UnsafeRegion region;
        method_handle = quorvex_gchandle_new(vorn_method_get_object(method, nullptr), false);
    }
    QuorvexObjectArgument delegate_argument(delegate);
    void *block = quorvex_call_slot(quorvex_delegates.create_block_for_delegate, exception_gchandle, method_handle,
                                    delegate_argument.handle, descriptor, token);
    quorvex_gchandle_free(method_handle);
    return block;
}
