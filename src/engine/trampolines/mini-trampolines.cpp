// The generic trampolines by kind, the specific trampolines that carry an argument word to
// them, and the tables that remember those per memory manager (see mini-trampolines.h).
// Per-memory-manager tables are read and written under that manager's lock, but trampolines are
// created outside it: two threads may create one each for a key, and the later insertion wins.
// The vtable-trampoline array is read without a lock: a reader checks the published size, then
// indexes the published array; growth publishes the new array before the new size and keeps
// every replaced array allocated (on a retired list), since a reader may still be indexing it.
#include "engine/trampolines/mini-trampolines.h"

#include <cstring>

#include "eglib/glib.h"
#include "engine/aot/aot-trampolines.h"
#include "engine/diagnostics/code-buffer-event.h"
#include "engine/runtime/debug-options.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/debugger/native-debugger-records.h"
#include "engine/runtime/global-codeman.h"
#include "engine/generic-sharing/gsharedvt-adapters.h"
#include "engine/compile/jit-compile-on-demand.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/compile/jit-runtime.h"
#include "engine/trampolines/tramp-info.h"
#include "engine/trampolines/trampolines-amd64.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/image/mem-manager.h"
#include "utils/diagnostics/vorn-counters.h"
#include "utils/locks/vorn-os-mutex.h"
#include "vm/tables/jit-info.h"
#include "vm/threads/threads.h"
#include "vm/types/vtable.h"

// Builds a generic trampoline per kind at start-up, then hands out small trampolines that each
// carry one argument word into the generic code of their kind. vorn_trampolines_init has to run
// before other code here asks for generated trampolines, because specific trampolines are emitted
// against the addresses it publishes. Creation for a method goes through a lookup, an emit with
// the table unlocked, and an insert, so repeated requests normally share one trampoline.
// mini_add_method_trampoline works on finished code instead, wrapping its address in whatever
// extra entry layers the caller needs.
VornTrampolineCounters vorn_trampoline_counters;

namespace {

constexpr int kCounterCategoryJit = 256;
constexpr int kCounterCategoryGenerics = 2048;
constexpr int kFirstVtableTrampolines = 128;

// Indexed by trampoline kind. Entries stay null when vorn_aot_only is set, so only the
// code-generating paths may read them.
uint8_t *vorn_trampoline_code[VORN_TRAMPOLINE_NUM];
vorn_mutex_t trampolines_mutex;

// Indexed by VornTrampolineType, so the order here must follow that enumeration. A kind added
// there without an entry here would get a null handler.
const VornTrampolineHandler trampoline_handlers[VORN_TRAMPOLINE_NUM] = {
    vorn_magic_trampoline,   vorn_magic_trampoline,    vorn_rgctx_lazy_fetch_trampoline, vorn_aot_trampoline,
    vorn_aot_plt_trampoline, vorn_delegate_trampoline, vorn_vcall_trampoline,
};

void **vtable_trampolines;
// Zero until the first request. A reader loads this before the array pointer, so the array it then
// sees is at least as large as the size it checked.
int vtable_trampolines_size;
// Arrays replaced by growth, kept because lock-free readers may still be indexing them.
GSList *retired_vtable_trampolines;

void register_counters(void)
{
    VornTrampolineCounters &c = vorn_trampoline_counters;
    vorn_counters_register("Calls to trampolines", kCounterCategoryJit, &c.trampoline_calls);
    vorn_counters_register("JIT trampolines", kCounterCategoryJit, &c.jit_trampolines);
    vorn_counters_register("Unbox trampolines", kCounterCategoryJit, &c.unbox_trampolines);
    vorn_counters_register("Static rgctx trampolines", kCounterCategoryJit, &c.static_rgctx_trampolines);
    vorn_counters_register("RGCTX unmanaged lookups", kCounterCategoryGenerics, &c.rgctx_unmanaged_lookups);
    vorn_counters_register("RGCTX num lazy fetch trampolines", kCounterCategoryGenerics,
                           &c.rgctx_num_lazy_fetch_trampolines);
}

void *table_lookup(VornMemManager *mem_manager, GHashTable *table, const void *key)
{
    vorn_mem_manager_lock(mem_manager);
    void *value = vorneg_g_hash_table_lookup(table, key);
    vorn_mem_manager_unlock(mem_manager);
    return value;
}

// Inserting an existing key replaces its value. Nothing here frees the replaced trampoline, so a
// thread that already received it can go on using it.
void table_insert(VornMemManager *mem_manager, GHashTable *table, void *key, void *value)
{
    vorn_mem_manager_lock(mem_manager);
    g_hash_table_insert(table, key, value);
    vorn_mem_manager_unlock(mem_manager);
}

// A JIT info entry attributing [code, code + size) to method, so stack walks name the method.
void add_trampoline_jit_info(VornMemManager *mem_manager, VornMethod *method, void *code, int size)
{
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mem_manager);
    // The zeros passed to vorn_jit_info_size and to vorn_jit_info_init have to agree, since the
    // first set decides how much memory the second may fill.
    auto *ji = static_cast<VornJitInfo *>(mini_alloc_jinfo(jit_mm, (int)vorn_jit_info_size(0, 0, 0)));
    vorn_jit_info_init(ji, method, static_cast<uint8_t *>(code), size, 0, 0, 0);
    // Added last, because from here on lookups by other threads can find the entry and must see it
    // filled in.
    vorn_jit_info_table_add(ji);
}

// The static generic-context trampolines' key and its hash and equality.
struct RgctxTrampInfo {
    // The address is part of the key because one method entered at two addresses needs two
    // trampolines.
    VornMethod *m;
    void *addr;
};

// Mixes the low 32 bits of both pointers: 0x7f0000001000 and 0x7f0000002000 give 0x1000 ^ 0x2000 =
// 0x3000. Pairs that differ only in the high halves collide and are told apart by
// rgctx_tramp_info_equal.
uint32_t rgctx_tramp_info_hash(const void *key)
{
    auto *info = static_cast<const RgctxTrampInfo *>(key);
    return (uint32_t)(uintptr_t)info->m ^ (uint32_t)(uintptr_t)info->addr;
}

bool rgctx_tramp_info_equal(const void *a, const void *b)
{
    auto *x = static_cast<const RgctxTrampInfo *>(a);
    auto *y = static_cast<const RgctxTrampInfo *>(b);
    return x->m == y->m && x->addr == y->addr;
}

// Doubles the capacity until index fits. From an empty array, index 300 takes 128 to 256 to 512;
// index 128 with size 128 gives 256.
void grow_vtable_trampolines(int index)
{
    vorn_jit_lock();
    int size = vtable_trampolines_size;
    // The caller compared sizes without the lock, so another thread may have grown the array
    // meanwhile; the second check avoids replacing it again.
    if (index >= size) {
        int new_size = size ? size * 2 : kFirstVtableTrampolines;
        while (new_size <= index)
            new_size *= 2;
        // Zeroed memory matters: a null slot is how mini_get_vtable_trampoline recognises a
        // trampoline not made yet.
        void **grown = g_new0(void *, new_size);
        if (vtable_trampolines) {
            memcpy(grown, vtable_trampolines, sizeof(void *) * (size_t)size);
            retired_vtable_trampolines = vorneg_g_slist_prepend(retired_vtable_trampolines, vtable_trampolines);
        }
        __atomic_thread_fence(__ATOMIC_SEQ_CST);
        // With the two stores swapped, a reader could see size 256 while still holding the
        // 128-entry array and index past its end.
        __atomic_store_n(&vtable_trampolines, grown, __ATOMIC_RELEASE);
        __atomic_store_n(&vtable_trampolines_size, new_size, __ATOMIC_RELEASE);
    }
    vorn_jit_unlock();
}

// The callee behind a synchronized-inner or generic-array-helper wrapper (else m), and whether it
// is an array helper.
VornMethod *unwrap_callee(VornMethod *m, bool *is_array_helper)
{
    *is_array_helper = false;
    // Missing wrapper info or a different subtype falls through, so the method itself is returned
    // at the end.
    if (m->wrapper_type == VORN_WRAPPER_OTHER) {
        VornWrapperInfo *info = vorn_marshal_get_wrapper_info(m);
        if (info && info->subtype == WRAPPER_SUBTYPE_SYNCHRONIZED_INNER)
            return info->d.synchronized_inner.method;
    }
    // The flag is set only here. It tells the caller to look up JIT info even when the helper is
    // not inflated, and to decide on the context trampoline itself.
    if (m->wrapper_type == VORN_WRAPPER_MANAGED_TO_MANAGED) {
        VornWrapperInfo *info = vorn_marshal_get_wrapper_info(m);
        if (info && info->subtype == WRAPPER_SUBTYPE_GENERIC_ARRAY_HELPER) {
            *is_array_helper = true;
            return info->d.generic_array_helper.method;
        }
    }
    return m;
}

} // namespace

void vorn_trampolines_init(void)
{
    vorn_os_mutex_init_recursive(&trampolines_mutex);
    // Precompiled-only code enters the core library's precompiled generic trampolines instead.
    for (int kind = 0; !vorn_aot_only && kind < VORN_TRAMPOLINE_NUM; kind++) {
        auto tramp_type = (VornTrampolineType)kind;
        VornTrampInfo *info = nullptr;
        VornGenericTrampolineCalls calls = vorn_amd64_generic_trampoline_calls(trampoline_handlers[kind]);
        uint8_t *code = vorn_amd64_emit_generic_trampoline(tramp_type, calls, &info);
        vorn_tramp_info_register(info, nullptr);
        // The release store pairs with the acquire load in vorn_get_trampoline_code, so a thread
        // that sees the pointer also sees the code bytes written before it.
        __atomic_store_n(&vorn_trampoline_code[kind], code, __ATOMIC_RELEASE);
    }
    register_counters();
}

// Never returns null: a kind whose code has not been published, as with vorn_aot_only set, ends in
// the assertion.
uint8_t *vorn_get_trampoline_code(VornTrampolineType tramp_type)
{
    g_assert(tramp_type >= 0 && tramp_type < VORN_TRAMPOLINE_NUM);
    uint8_t *code = __atomic_load_n(&vorn_trampoline_code[tramp_type], __ATOMIC_ACQUIRE);
    if (!code)
        vorn_assertion_message(__FILE__, __LINE__, "vorn_trampoline_code [tramp_type]");
    return code;
}

// Reads the constant handler table, so unlike vorn_get_trampoline_code it also works when no
// generic trampoline was generated.
VornTrampolineHandler vorn_get_trampoline_func(VornTrampolineType tramp_type)
{
    if (tramp_type < 0 || tramp_type >= VORN_TRAMPOLINE_NUM)
        g_assert_not_reached();
    return trampoline_handlers[tramp_type];
}

void *vorn_create_specific_trampoline(VornMemManager *mem_manager, void *arg, VornTrampolineType tramp_type,
                                      uint32_t *code_len)
{
    uint32_t size = 0;
    // vorn_get_trampoline_code is evaluated only on the generating branch; in precompiled-only
    // mode its entries are null and the call would assert.
    auto *code = vorn_aot_only
                     ? static_cast<uint8_t *>(vorn_aot_create_specific_trampoline(arg, tramp_type, &size))
                     : vorn_amd64_emit_specific_trampoline(arg, vorn_get_trampoline_code(tramp_type), mem_manager, &size);
    vorn_raise_code_buffer_event(code, code + size, VORN_CODE_BUFFER_SPECIFIC_TRAMPOLINE,
                                 vorn_get_generic_trampoline_simple_name(tramp_type));
    vorn_lldb_save_specific_trampoline_info(arg, tramp_type, code, size);
    if (code_len)
        *code_len = size;
    return code;
}

// Compiles nothing: the method pointer is the argument word, and the result is remembered per
// method. The counter moves only when a trampoline is created, not when the table already has one.
void *vorn_create_jit_trampoline(VornMethod *method, VornError *error)
{
    error_init(error);
    VornMemManager *mem_manager = m_method_get_mem_manager(method);
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mem_manager);
    if (void *tramp = table_lookup(mem_manager, jit_mm->jit_trampoline_hash, method))
        return tramp;
    void *tramp = vorn_create_specific_trampoline(mem_manager, method, VORN_TRAMPOLINE_JIT, nullptr);
    table_insert(mem_manager, jit_mm->jit_trampoline_hash, method, tramp);
    vorn_trampoline_counters.jit_trampolines++;
    return tramp;
}

void *vorn_create_jump_trampoline(VornMethod *method, bool add_sync_wrapper, VornError *error)
{
    (void)add_sync_wrapper;
    error_init(error);
    VornJitInfo *ji = nullptr;
    void *code = vorn_jit_find_compiled_method_with_jit_info(method, &ji);
    // Finished code can replace the trampoline only when a plain jump to it is enough. Code with
    // generic JIT info and synchronized methods still go through the trampoline.
    if (code && ji && !ji->has_generic_jit_info && !(method->iflags & VORN_METHOD_IMPL_SYNCHRONIZED))
        return code;
    VornMemManager *mem_manager = m_method_get_mem_manager(method);
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mem_manager);
    if (void *tramp = table_lookup(mem_manager, jit_mm->jump_trampoline_hash, method))
        return tramp;
    // The length is requested here, unlike for JIT trampolines, because the JIT info entry below
    // needs the code range.
    uint32_t code_size = 0;
    void *tramp = vorn_create_specific_trampoline(mem_manager, method, VORN_TRAMPOLINE_JUMP, &code_size);
    if (code_size == 0)
        vorn_assertion_message(__FILE__, __LINE__, "code_size");
    // Registered before the table insert, so a thread that gets the trampoline from the table can
    // already have its address attributed to the method.
    add_trampoline_jit_info(mem_manager, method, tramp, (int)code_size);
    table_insert(mem_manager, jit_mm->jump_trampoline_hash, method, tramp);
    return tramp;
}

// Keeps no table, so two calls with the same image and token produce two records and two
// trampolines.
void *vorn_create_jit_trampoline_from_token(VornImage *image, uint32_t token)
{
    VornMemManager *mem_manager = mini_get_default_mem_manager();
    // The trampoline carries the record's address and outlives this call, so the record comes from
    // the memory manager and not the stack. Whoever decodes it must read the image from word 0 and
    // the zero-extended token from word 1.
    auto *record = static_cast<void **>(vorn_mem_manager_alloc0(mem_manager, 2 * sizeof(void *)));
    record[0] = image;
    record[1] = reinterpret_cast<void *>((uintptr_t)token);
    vorn_trampoline_counters.jit_trampolines++;
    return vorn_create_specific_trampoline(mem_manager, record, VORN_TRAMPOLINE_AOT, nullptr);
}

void *vorn_create_static_rgctx_trampoline(VornMethod *method, void *addr)
{
    // The context shared code reads: the method context when the method needs one, else its
    // class's vtable.
    VornError error;
    void *ctx = mini_method_get_rgctx(method, &error);
    // Failing to obtain the context is treated as fatal; callers get no error to check.
    g_assert(is_ok(&error));
    VornMemManager *mem_manager = m_method_get_mem_manager(method);
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mem_manager);
    // The lock is taken directly, not through table_lookup, because creating the table on first
    // use and searching it must be one step. Otherwise two threads could each install a table and
    // lose the entries of one.
    vorn_mem_manager_lock(mem_manager);
    if (!jit_mm->static_rgctx_trampoline_hash)
        jit_mm->static_rgctx_trampoline_hash = vorneg_g_hash_table_new(rgctx_tramp_info_hash, rgctx_tramp_info_equal);
    // The context is left out of the key because it is derived from the method.
    RgctxTrampInfo key = {method, addr};
    void *res = vorneg_g_hash_table_lookup(jit_mm->static_rgctx_trampoline_hash, &key);
    vorn_mem_manager_unlock(mem_manager);
    if (res)
        return res;
    res = vorn_aot_only ? vorn_aot_get_static_rgctx_trampoline(ctx, addr)
                        : vorn_arch_get_static_rgctx_trampoline(mem_manager, ctx, addr);
    add_trampoline_jit_info(mem_manager, method, res, 4);
    // The table keeps the key pointer, so the stack key used for the lookup is copied to memory
    // that survives the return.
    auto *copy = static_cast<RgctxTrampInfo *>(vorn_mem_manager_alloc0(mem_manager, sizeof(RgctxTrampInfo)));
    *copy = key;
    table_insert(mem_manager, jit_mm->static_rgctx_trampoline_hash, copy, res);
    vorn_trampoline_counters.static_rgctx_trampolines++;
    return res;
}

// Has no method to take a memory manager from, so it uses the default one. It also consults no
// table here and adds no JIT info.
void *vorn_create_ftnptr_arg_trampoline(void *arg, void *addr)
{
    return vorn_arch_get_static_rgctx_trampoline(mini_get_default_mem_manager(), arg, addr);
}

// A null sharing context means the code was not shared and counts as false.
static bool gsharedvt_code(VornJitInfo *ji)
{
    VornGenericSharingContext *gsctx = vorn_jit_info_get_generic_sharing_context(ji);
    return gsctx && gsctx->is_gsharedvt;
}

// Wraps from the inside out: unbox trampoline, then in adapter, then static context trampoline. A
// call through the result therefore meets them in reverse, with the context trampoline first and
// the compiled code last. A null result means an exception is pending.
void *mini_add_method_trampoline(VornMethod *m, void *compiled_method, bool add_static_rgctx_tramp,
                                 bool add_unbox_tramp)
{
    void *addr = compiled_method;
    bool is_array_helper = false;
    VornMethod *callee = unwrap_callee(m, &is_array_helper);
    VornJitInfo *ji = nullptr;
    // Looked up before addr is wrapped, so the entry describes the compiled code and not a
    // trampoline in front of it. For other methods ji stays null and the adapter step is skipped.
    if (callee->is_inflated || is_array_helper)
        ji = vorn_jit_info_table_find_internal(addr, true, true);
    if (add_unbox_tramp) {
        if (vorn_aot_only) {
            addr = vorn_aot_get_unbox_trampoline(callee, addr);
        } else {
            vorn_trampoline_counters.unbox_trampolines++;
            addr = vorn_arch_get_unbox_trampoline(callee, addr);
        }
    }
    if (ji && !ji->is_trampoline && gsharedvt_code(ji)) {
        // Code shared over value types takes its variable-size values by reference: ordinary
        // callers enter it through an in adapter. A signature no adapter can move leaves the
        // error pending and no code.
        VornMethodSignature *compiled_sig = vorn_method_signature(vorn_jit_info_get_method(ji));
        if (mini_is_gsharedvt_variable_signature(compiled_sig)) {
            VornError error;
            addr = mini_get_gsharedvt_wrapper(true, addr, vorn_method_signature(callee), compiled_sig, -1, false,
                                              &error);
            if (!addr) {
                vorn_error_set_pending_exception(&error);
                return nullptr;
            }
        }
    }
    if (is_array_helper) {
        if (!ji)
            return addr;
        // Overrides the caller's choice: for an array helper the answer depends on the method
        // actually compiled at the address, not on the wrapper that was passed in.
        add_static_rgctx_tramp = vorn_method_needs_static_rgctx_invoke(vorn_jit_info_get_method(ji), true);
    }
    if (add_static_rgctx_tramp)
        return vorn_create_static_rgctx_trampoline(callee, addr);
    return addr;
}

// The trampoline depends only on the slot number, so all vtables share one per slot. Interface
// slots are negative, down to -VORN_IMT_SIZE.
void *mini_get_vtable_trampoline(VornVtable *vtable, int slot_index)
{
    (void)vtable;
    if (slot_index < -VORN_IMT_SIZE)
        vorn_assertion_message(__FILE__, __LINE__, "slot_index >= - VORN_IMT_SIZE");
    // Shifts the range to start at zero: slot -VORN_IMT_SIZE maps to entry 0, and slot 0 to entry
    // VORN_IMT_SIZE.
    int index = slot_index + VORN_IMT_SIZE;
    if (index >= __atomic_load_n(&vtable_trampolines_size, __ATOMIC_ACQUIRE))
        grow_vtable_trampolines(index);
    // Loaded after the size check and any growth; an array pointer fetched earlier might be the
    // shorter, replaced one.
    void **slots = __atomic_load_n(&vtable_trampolines, __ATOMIC_ACQUIRE);
    void *tramp = __atomic_load_n(&slots[index], __ATOMIC_ACQUIRE);
    if (!tramp) {
        // The argument word is the original slot number, sign-extended so that negative slots
        // survive, and not the shifted index.
        tramp = vorn_create_specific_trampoline(mini_get_default_mem_manager(), (void *)(intptr_t)slot_index,
                                                VORN_TRAMPOLINE_VCALL, nullptr);
        // Two threads may both find the slot empty and store; the later one stays, and both
        // trampolines carry the same slot number.
        __atomic_store_n(&slots[index], tramp, __ATOMIC_RELEASE);
    }
    return tramp;
}

// Reports capacity, not how many trampolines exist: 0 before the first request, then 128 or a
// larger doubling. The count includes the VORN_IMT_SIZE entries for negative slots.
int vorn_vtable_trampolines_size(void)
{
    return __atomic_load_n(&vtable_trampolines_size, __ATOMIC_ACQUIRE);
}

void mini_add_waiting_jump_cell(VornMethod *method, void **cell)
{
    VornMemManager *mem_manager = m_method_get_mem_manager(method);
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mem_manager);
    // Held across the whole read, prepend and write back. With table_lookup and table_insert,
    // which lock separately, two threads could extend the same old list and one cell would be
    // lost.
    vorn_mem_manager_lock(mem_manager);
    // Null hash and equality functions make the table compare keys by pointer.
    if (!jit_mm->jump_target_got_slot_hash)
        jit_mm->jump_target_got_slot_hash = vorneg_g_hash_table_new(nullptr, nullptr);
    auto *list = static_cast<GSList *>(vorneg_g_hash_table_lookup(jit_mm->jump_target_got_slot_hash, method));
    // Prepending changes the list head, so the new head must be stored again. The first cell
    // starts from a null list; adding A and then B leaves B, A. Repeated cells are not filtered
    // out.
    g_hash_table_insert(jit_mm->jump_target_got_slot_hash, method, vorneg_g_slist_prepend(list, cell));
    vorn_mem_manager_unlock(mem_manager);
}
