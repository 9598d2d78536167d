// The cache of delegate virtual-invoke thunks, indexed by slot: entry (offset / 8) * 2 +
// load-IMT flag + 38, so the 19 interface slots (negative offsets) index from 0. Readers index
// the published array without a lock after checking the published size; growth happens under
// jit_mutex and publishes the new array (after a full fence) before its size. Replaced arrays
// stay allocated, since a reader may still be indexing one: they are kept on a list of retired
// arrays rather than dropped.
#include <cstring>
#include <vector>

#include "eglib/glib.h"
#include "engine/runtime/global-codeman.h"
#include "engine/trampolines/thunks-amd64.h"
#include "engine/trampolines/trampolines.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"
#include "vm/objects/object-layout.h"
#include "vm/types/vtable.h"

namespace {

constexpr int kIndexBias = 2 * VORN_IMT_SIZE;

void **virtual_invoke_cache;
int virtual_invoke_cache_size;

bool loads_imt_reg(VornMethod *method)
{
    if (m_class_is_interface(method->klass))
        return true;
    if (!method->is_inflated)
        return false;
    auto *inflated = reinterpret_cast<VornMethodInflated *>(method);
    return inflated->declaring && inflated->declaring->is_generic;
}

int slot_offset(VornMethod *method)
{
    if (m_class_is_interface(method->klass))
        return (vorn_method_get_imt_slot(method) - VORN_IMT_SIZE) * 8;
    return (int)offsetof(VornVtable, vtable) + vorn_method_get_vtable_index(method) * 8;
}

void grow_cache(int idx)
{
    vorn_jit_lock();
    if (idx >= virtual_invoke_cache_size) {
        int new_size = idx + 1;
        void **grown = g_new0(void *, new_size);
        if (virtual_invoke_cache) {
            memcpy(grown, virtual_invoke_cache, sizeof(void *) * (size_t)virtual_invoke_cache_size);
            static std::vector<void **> *retired = new std::vector<void **>();
            retired->push_back(virtual_invoke_cache);
        }
        __atomic_thread_fence(__ATOMIC_SEQ_CST);
        __atomic_store_n(&virtual_invoke_cache, grown, __ATOMIC_RELEASE);
        __atomic_store_n(&virtual_invoke_cache_size, new_size, __ATOMIC_RELEASE);
    }
    vorn_jit_unlock();
}

} // namespace

void *vorn_get_delegate_virtual_invoke_impl(VornMethodSignature *sig, VornMethod *method)
{
    if (!method || vorn_type_is_struct(sig->ret))
        return nullptr;
    bool load_imt_reg = loads_imt_reg(method);
    int offset = slot_offset(method);
    int idx = (offset / 8) * 2 + (load_imt_reg ? 1 : 0) + kIndexBias;
    g_assert(idx >= 0);
    if (idx >= __atomic_load_n(&virtual_invoke_cache_size, __ATOMIC_ACQUIRE))
        grow_cache(idx);
    void **cache = __atomic_load_n(&virtual_invoke_cache, __ATOMIC_ACQUIRE);
    void *cached = __atomic_load_n(&cache[idx], __ATOMIC_ACQUIRE);
    if (cached)
        return cached;
    void *impl = vorn_arch_get_delegate_virtual_invoke_impl(sig, method, offset, load_imt_reg);
    __atomic_store_n(&cache[idx], impl, __ATOMIC_RELEASE);
    return impl;
}

int vorn_delegate_virtual_invoke_cache_size(void)
{
    return __atomic_load_n(&virtual_invoke_cache_size, __ATOMIC_ACQUIRE);
}
