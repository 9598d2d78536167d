// The gsharedvt adapter cache and the code of the gsharedvt wrapper methods (see
// gsharedvt-adapters.h). The cache is read and written under the default memory manager's lock;
// two threads may build the same adapter and the later insertion wins (both are valid). The
// wrapper code addresses are published after a full fence.
#include "engine/generic-sharing/gsharedvt-adapters.h"

#include <atomic>
#include <mutex>

#include "eglib/ghashtable.h"
#include "eglib/glib.h"
#include "engine/aot/aot-trampolines.h"
#include "engine/generic-sharing/gsharedvt-call-info.h"
#include "engine/generic-sharing/gsharedvt-trampolines-amd64.h"
#include "engine/compile/jit-compile-on-demand.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/trampolines/tramp-info.h"
#include "engine/runtime/debug-options.h"
#include "engine/interp-glue/interp-switch.h"
#include "marshal/wrappers/object-wrappers.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/image/mem-manager.h"
#include "metadata/types/method-signature.h"
#include "utils/diagnostics/vorn-counters.h"
#include "utils/diagnostics/vorn-error.h"

namespace {

// Serves both as the stack-built lookup key and as the key stored in the table. Signatures are
// identified by pointer, so two equal signatures at different addresses get separate adapters.
struct AdapterKey {
    int32_t is_in;
    int32_t calli;
    int32_t vcall_offset;
    void *addr;
    VornMethodSignature *sig;
    VornMethodSignature *gsig;
};

uint32_t tramp_info_hash(const void *key)
{
    // Takes the low 32 bits of the target address alone. Keys that share a target but differ in
    // direction, offset or signature therefore collide and are told apart by tramp_info_equal.
    return (uint32_t)(uintptr_t) static_cast<const AdapterKey *>(key)->addr;
}

bool tramp_info_equal(const void *a, const void *b)
{
    auto *x = static_cast<const AdapterKey *>(a);
    auto *y = static_cast<const AdapterKey *>(b);
    // Fields are compared one by one because the three 32-bit members leave padding before addr,
    // whose bytes need not match between equal keys.
    return x->is_in == y->is_in && x->calli == y->calli && x->vcall_offset == y->vcall_offset && x->addr == y->addr &&
           x->sig == y->sig && x->gsig == y->gsig;
}

GHashTable *adapters;  // under the default memory manager's lock
// Counts trampolines built, not table entries: when two threads build the same adapter, both
// builds are counted.
std::atomic<int32_t> num_trampolines;
std::once_flag counter_once;

// The two gsharedvt trampolines, by direction (0 out, 1 in), made once each.
std::atomic<void *> wrapper_code[2];
std::mutex wrapper_code_mutex;
// The compiled wrapper methods' code, by direction.
std::atomic<void *> compiled_wrapper[2];

// Writes *in when it returns true and leaves it untouched otherwise, so a caller must test the
// result before using the direction.
bool is_gsharedvt_wrapper(VornMethod *method, bool *in)
{
    if (method->wrapper_type != VORN_WRAPPER_OTHER)
        return false;
    VornWrapperInfo *info = vorn_marshal_get_wrapper_info(method);
    if (!info || (info->subtype != WRAPPER_SUBTYPE_GSHAREDVT_IN && info->subtype != WRAPPER_SUBTYPE_GSHAREDVT_OUT))
        return false;
    *in = info->subtype == WRAPPER_SUBTYPE_GSHAREDVT_IN;
    return true;
}

// The compiled gsharedvt wrapper of a direction.
void *gsharedvt_wrapper_target(bool in, VornError *error)
{
    // The bool indexes the array directly: false reads slot 0 (out), true reads slot 1 (in).
    void *code = compiled_wrapper[in].load(std::memory_order_acquire);
    if (code)
        return code;
    VornMethod *wrapper = in ? vorn_marshal_get_gsharedvt_in_wrapper() : vorn_marshal_get_gsharedvt_out_wrapper();
    // No lock is held here, so two threads can both reach this point and store in turn. A failed
    // compile stores nothing, which lets a later request try again.
    code = vorn_jit_compile_method_jit_only(wrapper, error);
    if (!code)
        return nullptr;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    compiled_wrapper[in].store(code, std::memory_order_release);
    return code;
}

} // namespace

void *mini_gsharedvt_wrapper_code(VornMethod *method)
{
    bool in;
    if (!is_gsharedvt_wrapper(method, &in))
        return nullptr;
    // Fast path without the mutex; the acquire load pairs with the release store at the end.
    if (void *code = wrapper_code[in].load(std::memory_order_acquire))
        return code;
    std::lock_guard<std::mutex> guard(wrapper_code_mutex);
    // Another thread may have published the code while this one waited for the mutex. Relaxed
    // order is enough because taking the mutex already orders this read after that store.
    if (void *code = wrapper_code[in].load(std::memory_order_relaxed))
        return code;
    VornTrampInfo *info = nullptr;
    // Where code is not made at run time, both come from the core library's module by name.
    auto *code = static_cast<uint8_t *>(
        vorn_ee_features.use_aot_trampolines
            ? vorn_aot_get_trampoline_full(in ? "gsharedvt_trampoline" : "gsharedvt_out_trampoline", &info)
            : vorn_arch_get_gsharedvt_trampoline(&info, false));
    // The trampoline is tied to its wrapper method before it is registered, and registered before
    // its address is published. With no info there is nothing to register.
    if (info) {
        info->method = method;
        vorn_tramp_info_register(info, mini_get_default_mem_manager());
    }
    std::atomic_thread_fence(std::memory_order_seq_cst);
    wrapper_code[in].store(code, std::memory_order_release);
    return code;
}

void *mini_get_gsharedvt_wrapper(bool gsharedvt_in, void *addr, VornMethodSignature *normal_sig,
                                 VornMethodSignature *gsharedvt_sig, int32_t vcall_offset, bool calli,
                                 VornError *error)
{
    error_init(error);
    // Both signatures are dereferenced while the call info is computed, so a null one is turned
    // into an error here.
    if (!normal_sig || !gsharedvt_sig) {
        vorn_error_set_invalid_program(error, "gsharedvt adapter without a signature");
        return nullptr;
    }
    if (vorn_llvm_only) {
        vorn_error_set_not_supported(error, "gsharedvt signature wrappers");
        return nullptr;
    }
    std::call_once(counter_once, [] {
        vorn_counters_register("GSHAREDVT num trampolines", 256, &num_trampolines);
    });
    VornMemManager *mm = mini_get_default_mem_manager();
    AdapterKey key = {gsharedvt_in, calli, vcall_offset, addr, normal_sig, gsharedvt_sig};
    // The lock covers the table's lazy creation and the lookup, and is released before the record
    // is computed and the wrapper compiled.
    vorn_mem_manager_lock(mm);
    if (!adapters)
        adapters = vorneg_g_hash_table_new(tramp_info_hash, tramp_info_equal);
    void *found = vorneg_g_hash_table_lookup(adapters, &key);
    vorn_mem_manager_unlock(mm);
    if (found)
        return found;

    VornGSharedVtCallInfo *info = vorn_arch_get_gsharedvt_call_info(mm, addr, normal_sig, gsharedvt_sig,
                                                                    gsharedvt_in, vcall_offset, calli, error);
    // Failures here and below return before the insertion, so an error is not cached and the next
    // request repeats the work.
    if (!info)
        return nullptr;
    void *target = gsharedvt_wrapper_target(gsharedvt_in, error);
    if (!target)
        return nullptr;
    // The per-adapter trampoline binds this record to the shared wrapper code of its direction.
    void *tramp = vorn_aot_only ? vorn_aot_get_gsharedvt_arg_trampoline(info, target)
                                : vorn_arch_get_gsharedvt_arg_trampoline(info, target);
    num_trampolines.fetch_add(1);
    // The table keeps a pointer to its key, so the stack key is copied into memory that belongs to
    // the manager.
    auto *copy = static_cast<AdapterKey *>(vorn_mem_manager_alloc0(mm, sizeof(AdapterKey)));
    *copy = key;
    vorn_mem_manager_lock(mm);
    // The table exists by now, because the lookup above created it if it was missing.
    vorneg_g_hash_table_insert_replace(adapters, copy, tramp, true);
    vorn_mem_manager_unlock(mm);
    return tramp;
}

int32_t mini_gsharedvt_num_trampolines(void) { return num_trampolines.load(); }
