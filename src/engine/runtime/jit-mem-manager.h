// The engine's per-memory-manager record (VornJitMemManager): the tables of compiled code,
// trampolines and patch sites that live exactly as long as one memory manager, hung on it
// through its `runtime_info` word by init_jit_mem_manager or its first lookup. `jit_code_hash` is guarded by its own
// recursive mutex; `runtime_invoke_hash` is read without a lock and written under the memory
// manager's lock; every other table is guarded by the memory manager's lock.
#pragma once

#include <cstdint>

#include "eglib/ghashtable.h"
#include "eglib/gptrarray.h"
#include "utils/lock-free/vorn-conc-hashtable.h"
#include "utils/data/vorn-internal-hash.h"
#include "utils/locks/vorn-os-mutex.h"

struct VornJitInfo;
struct VornMemManager;
struct VornMethod;

struct VornJitMemManager {
    VornMemManager *mem_manager;
    GHashTable *jump_target_got_slot_hash;
    GHashTable *jump_target_hash;
    GHashTable *jump_trampoline_hash;
    GHashTable *jit_trampoline_hash;
    GHashTable *delegate_trampoline_hash;
    GHashTable *delegate_pairs_hash;
    GHashTable *static_rgctx_trampoline_hash;
    GHashTable *dynamic_code_hash;
    VornConcurrentHashTable *runtime_invoke_hash;
    GHashTable *seq_points;
    void *debugger_data;
    GHashTable *arch_seq_points;
    GHashTable *rgctx_lazy_fetch_trampoline_hash;
    void *llvm_got[17];
    void *llvm_plt[17];
    void *llvm_module;
    GHashTable *llvm_jit_callees;
    VornInternalHashTable interp_code_hash;
    GHashTable *mrgctx_hash;
    GHashTable *method_rgctx_hash;
    VornInternalHashTable jit_code_hash;
    vorn_mutex_t jit_code_hash_lock;
    GPtrArray *jit_infos;
};

// The key of delegate_trampoline_hash: a class, a method and whether the call is virtual.
struct VornDelegateTrampKey {
    void *klass;
    VornMethod *method;
    bool is_virtual;
};

// The record of a memory manager, made on first use; null only for a null manager.
VornJitMemManager *jit_mm_for_mem_manager(VornMemManager *mem_manager);
// The memory manager a method's compiled code belongs to, and the default load context's.
VornMemManager *m_method_get_mem_manager(VornMethod *method);
VornMemManager *mini_get_default_mem_manager(void);
// Zeroed memory for a VornJitInfo that lives as long as the memory manager; a collectible
// manager's records are remembered so free_jit_mem_manager can take them out of the JIT info table.
void *mini_alloc_jinfo(VornJitMemManager *jit_mm, int size);
struct VornDomain;
// Attaches a foreign thread to domain (the root domain when null) and leaves it GC-safe; a thread
// that already has engine data is left as it is. Returns null.
VornDomain *vorn_jit_thread_attach(VornDomain *domain);
// The memory manager that owns what compiled code of method refers to (it lives as long as the code).
VornMemManager *vorn_jit_mem_manager(VornMethod *method);
// Records compiled code of a method in its memory manager's method-code table.
void vorn_jit_code_hash_add(VornJitMemManager *jit_mm, VornJitInfo *ji);

struct VornCodeManager;
// A dynamic method's JIT info and the code manager that owns its code (dynamic_code_hash values).
struct VornJitDynamicMethodInfo {
    VornJitInfo *ji;
    VornCodeManager *code_mp;
};
// The private code manager of a dynamic method's latest code, or null.
VornCodeManager *vorn_dynamic_code_manager(VornMethod *method);
