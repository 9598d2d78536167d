// Suspend policy, safepoint poll and GC-safe/GC-unsafe regions (see the header). Every
// operation acts on the calling thread's own record; initiators change its state word only
// through their transitions, and may set async_target while it is stopped.
#include "utils/threads/vorn-threads-coop.h"

#include <climits>
#include <cstddef>
#include <cstring>

#include "eglib/genv.h"
#include "eglib/glib.h"
#include "utils/diagnostics/vorn-counters.h"
#include "utils/threads/vorn-threads-current.h"
#include "utils/threads/vorn-threads-state-machine.h"
#include "utils/threads/vorn-threads-suspend.h"

uint8_t vorn_threads_suspend_policy_hidden_dont_modify;
uint8_t vorn_threads_is_runtime_startup_finished_hidden_do_not_modify;
int64_t vorn_polling_required;

int32_t coop_reset_blocking_count;
int32_t coop_try_blocking_count;
int32_t coop_do_blocking_count;
int32_t coop_do_polling_count;
int32_t coop_save_count;

// A caller's registers as a call into a region entry found them: the callee-saved ones and the
// return address, as the entry pushed them; the caller's stack pointer after the return is the
// address just past the record.
struct VornCallSiteRegisters {
    uint64_t rbx, rbp, r12, r13, r14, r15;
    uint64_t return_address;
};

static_assert(sizeof(VornCallSiteRegisters) == 56);

namespace {

constexpr const char UNBALANCED_ENTRY_NAME[] = "vorn_threads_enter_gc_safe_region_unbalanced";

uint8_t policy_byte() { return __atomic_load_n(&vorn_threads_suspend_policy_hidden_dont_modify, __ATOMIC_RELAXED); }

// vorn_threads_is_blocking_transition_enabled, inline for the region operations.
__attribute__((always_inline)) inline bool transitions_enabled()
{
    switch (policy_byte()) {
    case VORN_THREADS_SUSPEND_FULL_PREEMPTIVE:
        return false;
    case VORN_THREADS_SUSPEND_FULL_COOP:
    case VORN_THREADS_SUSPEND_HYBRID:
        return true;
    default:
        g_assert_not_reached();
    }
}

void check_policy_known()
{
    uint8_t policy = policy_byte();
    if (policy < VORN_THREADS_SUSPEND_FULL_PREEMPTIVE || policy > VORN_THREADS_SUSPEND_HYBRID)
        g_assert_not_reached();
}

void capture_own_state(VornThreadInfo* info)
{
    ++coop_save_count;
    if (vorn_runtime_callbacks && vorn_runtime_callbacks->thread_state_init)
        vorn_runtime_callbacks->thread_state_init(&info->thread_saved_state[SELF_SUSPEND_STATE_INDEX]);
}

void run_async_target(VornThreadInfo* info)
{
    if (!info->async_target)
        return;
    void (*target)(void*) = info->async_target;
    void* user_data = info->user_data;
    target(user_data);
    info->async_target = nullptr;
    info->user_data = nullptr;
}

void* return_stack_ptr(void** local) { return local; }

// Markers come from callers: one at a misaligned address is reported, not read as a record.
const char* marker_name(const VornStackData* marker)
{
    const char* name;
    memcpy(&name, reinterpret_cast<const char*>(marker) + offsetof(VornStackData, function_name), sizeof name);
    return name;
}

char* marker_position(const VornStackData* marker)
{
    char* position;
    memcpy(&position, reinterpret_cast<const char*>(marker) + offsetof(VornStackData, stackpointer), sizeof position);
    return position;
}

// Copies the stack between here and the caller's marker; ignores the sanitizer's red zones,
// which lie inside the frames it copies (so no library copy, which the sanitizer checks). Word
// by word while both sides are aligned: every GC-safe transition pays for this copy.
__attribute__((no_sanitize_address, noinline)) void copy_stack_bytes(uint8_t* dest, const uint8_t* src, int32_t size)
{
    int32_t i = 0;
    if (((reinterpret_cast<uintptr_t>(dest) | reinterpret_cast<uintptr_t>(src)) & 7) == 0) {
        for (; i + 8 <= size; i += 8)
            *reinterpret_cast<uint64_t*>(dest + i) = *reinterpret_cast<const uint64_t*>(src + i);
    }
    for (; i < size; i++)
        dest[i] = src[i];
}

__attribute__((noinline)) void copy_stack_data(VornThreadInfo* info, VornStackData* stackdata_begin)
{
    void* local;
    void* stackdata_end = return_stack_ptr(&local);
    const char* name = marker_name(stackdata_begin);
    if (reinterpret_cast<uintptr_t>(stackdata_begin) % 8 != 0)
        g_error("%s stackdata_begin (%p) must be %d-byte aligned", name, static_cast<void*>(stackdata_begin), 8);
    // A distance that does not fit 32 bits is as wrong as a negative one.
    ptrdiff_t distance = marker_position(stackdata_begin) - static_cast<char*>(stackdata_end);
    int32_t size = static_cast<int32_t>(distance);
    if (distance <= 0 || distance > INT32_MAX)
        g_error("%s stackdata_size = %d, but must be > 0, stackdata_begin = %p, stackdata_end = %p", name, size,
                static_cast<void*>(stackdata_begin), stackdata_end);
    vorneg_g_byte_array_set_size(info->stackdata, size);
    VornThreadUnwindState* state = &info->thread_saved_state[SELF_SUSPEND_STATE_INDEX];
    state->gc_stackdata = info->stackdata->data;
    copy_stack_bytes(reinterpret_cast<uint8_t*>(info->stackdata->data), static_cast<uint8_t*>(stackdata_end), size);
    state->gc_stackdata_size = size;
}

// The caller of a region entry keeps every object it still uses either in its frame and those
// of its callers (at or above its stack pointer after the call) or in its callee-saved
// registers, which the entry kept before it changed any. Recording those registers, that stack
// pointer and the return address therefore gives the collector the whole frame without copying
// the entry's own frames: it scans upward from the recorded stack pointer, and a walk starts in
// the caller. The unwind words are the record's copies of the thread's values. The caller keeps
// nothing in its caller-saved registers across the call, so their slots are left as they are.
void record_call_site_state(VornThreadInfo* info, const VornCallSiteRegisters* at_call)
{
    ++coop_save_count;
    VornThreadUnwindState* state = &info->thread_saved_state[SELF_SUSPEND_STATE_INDEX];
    uint64_t* gregs = state->ctx.gregs;
    gregs[VORN_AMD64_RBX] = at_call->rbx;
    gregs[VORN_AMD64_RBP] = at_call->rbp;
    gregs[VORN_AMD64_R12] = at_call->r12;
    gregs[VORN_AMD64_R13] = at_call->r13;
    gregs[VORN_AMD64_R14] = at_call->r14;
    gregs[VORN_AMD64_R15] = at_call->r15;
    gregs[VORN_AMD64_RSP] = reinterpret_cast<uintptr_t>(at_call + 1);
    gregs[VORN_AMD64_RIP] = at_call->return_address;
    auto** lmf_addr = static_cast<void**>(info->tls[TLS_KEY_LMF_ADDR]);
    state->unwind_data[VORN_THREAD_UNWIND_DOMAIN] = info->tls[TLS_KEY_DOMAIN];
    state->unwind_data[VORN_THREAD_UNWIND_LMF] = lmf_addr ? *lmf_addr : nullptr;
    state->unwind_data[VORN_THREAD_UNWIND_JIT_TLS] = info->tls[TLS_KEY_JIT_TLS];
    state->valid = 1;
    state->gc_stackdata = nullptr;
    state->gc_stackdata_size = 0;
}

// The stack position a caller passes lies in its own frame; one below its stack pointer is as
// wrong as a marker below the region operation.
void check_call_site_marker(void** stackpointer, const VornCallSiteRegisters* at_call)
{
    const char* name = UNBALANCED_ENTRY_NAME;
    const void* caller_sp = at_call + 1;
    ptrdiff_t distance = reinterpret_cast<char*>(stackpointer) - static_cast<const char*>(caller_sp);
    if (distance < 0 || distance > INT32_MAX)
        g_error("%s stackdata_size = %d, but must be > 0, stackdata_begin = %p, stackdata_end = %p", name,
                static_cast<int32_t>(distance), static_cast<void*>(stackpointer), caller_sp);
}

} // namespace

void vorn_threads_suspend_policy_init(void)
{
    uint8_t policy = VORN_THREADS_SUSPEND_HYBRID;
    if (vorneg_g_hasenv("VORN_THREADS_SUSPEND")) {
        char* value = vorneg_g_getenv("VORN_THREADS_SUSPEND");
        if (value && !strcmp(value, "coop"))
            policy = VORN_THREADS_SUSPEND_FULL_COOP;
        else if (value && !strcmp(value, "hybrid"))
            policy = VORN_THREADS_SUSPEND_HYBRID;
        else if (value && !strcmp(value, "preemptive"))
            policy = VORN_THREADS_SUSPEND_FULL_PREEMPTIVE;
        else
            g_error("VORN_THREADS_SUSPEND environment variable set to '%s', must be one of coop, hybrid, preemptive.",
                    value ? value : "");
        vorneg_g_free(value);
    }
    vorn_threads_suspend_policy_hidden_dont_modify = policy;
}

VornThreadsSuspendPolicy vorn_threads_suspend_policy(void)
{
    return static_cast<VornThreadsSuspendPolicy>(policy_byte());
}

void vorn_threads_suspend_override_policy(VornThreadsSuspendPolicy policy)
{
    __atomic_store_n(&vorn_threads_suspend_policy_hidden_dont_modify, policy, __ATOMIC_SEQ_CST);
}

bool vorn_threads_is_blocking_transition_enabled(void)
{
    return transitions_enabled();
}

bool vorn_threads_are_safepoints_enabled(void)
{
    return vorn_threads_is_blocking_transition_enabled();
}

bool vorn_threads_is_cooperative_suspension_enabled(void)
{
    check_policy_known();
    return policy_byte() == VORN_THREADS_SUSPEND_FULL_COOP;
}

bool vorn_threads_is_hybrid_suspension_enabled(void)
{
    check_policy_known();
    return policy_byte() == VORN_THREADS_SUSPEND_HYBRID;
}

void vorn_threads_coop_init(void)
{
    if (!vorn_threads_is_blocking_transition_enabled())
        return;
    vorn_counters_register("Coop Reset Blocking", 512, &coop_reset_blocking_count);
    vorn_counters_register("Coop Try Blocking", 512, &coop_try_blocking_count);
    vorn_counters_register("Coop Do Blocking", 512, &coop_do_blocking_count);
    vorn_counters_register("Coop Do Polling", 512, &coop_do_polling_count);
    vorn_counters_register("Coop Save Count", 512, &coop_save_count);
}

void vorn_threads_coop_begin_global_suspend(void)
{
    if (vorn_threads_is_blocking_transition_enabled())
        __atomic_store_n(&vorn_polling_required, 1, __ATOMIC_SEQ_CST);
}

void vorn_threads_coop_end_global_suspend(void)
{
    if (vorn_threads_is_blocking_transition_enabled())
        __atomic_store_n(&vorn_polling_required, 0, __ATOMIC_SEQ_CST);
}

void vorn_threads_set_runtime_startup_finished(void)
{
    vorn_threads_is_runtime_startup_finished_hidden_do_not_modify = 1;
}

void vorn_threads_state_poll(void)
{
    vorn_threads_state_poll_with_info(vorn_thread_info_current_unchecked());
}

void vorn_threads_state_poll_with_info(VornThreadInfo* info)
{
    g_assert(vorn_threads_is_blocking_transition_enabled ());
    ++coop_do_polling_count;
    if (!info)
        return;
    if (vorn_thread_info_will_not_safepoint(info))
        vorn_assertion_message(__FILE__, __LINE__, "!info->thread_state.no_safepoints");
    if ((info->thread_state & THREAD_STATE_MASK) != STATE_ASYNC_SUSPEND_REQUESTED)
        return;
    capture_own_state(info);
    if (vorn_threads_transition_state_poll(info) == SelfSuspendNotifyAndWait) {
        vorn_threads_notify_initiator_of_suspend(info);
        vorn_thread_info_wait_for_resume(info);
    }
    run_async_target(info);
}

void* vorn_threads_enter_gc_safe_region_unbalanced_with_info(VornThreadInfo* info, VornStackData* stackdata)
{
    if (!transitions_enabled() || !info)
        return nullptr;
    ++coop_do_blocking_count;
    const char* function_name = marker_name(stackdata);
    copy_stack_data(info, stackdata);
    for (;;) {
        capture_own_state(info);
        if (vorn_threads_transition_do_blocking(info, function_name) == DoBlockingContinue)
            return info;
        vorn_threads_state_poll_with_info(info);
    }
}

void* vorn_threads_enter_gc_safe_region_with_info(VornThreadInfo* info, VornStackData* stackdata)
{
    return vorn_threads_enter_gc_safe_region_unbalanced_with_info(info, stackdata);
}

void* vorn_threads_enter_gc_safe_region_internal(VornStackData* stackdata)
{
    return vorn_threads_enter_gc_safe_region_unbalanced_with_info(vorn_thread_info_current_unchecked(), stackdata);
}

void* vorn_threads_enter_gc_safe_region_unbalanced_internal(VornStackData* stackdata)
{
    return vorn_threads_enter_gc_safe_region_unbalanced_with_info(vorn_thread_info_current_unchecked(), stackdata);
}

// The body of vorn_threads_enter_gc_safe_region_unbalanced (below): the region entry of
// vorn_threads_enter_gc_safe_region_unbalanced_with_info, with the caller's state recorded at
// the call instead of captured and copied here.
extern "C" __attribute__((visibility("hidden"))) void* vorn_threads_enter_gc_safe_at_call_site(
    void** stackpointer, const VornCallSiteRegisters* at_call)
{
    VornThreadInfo* info = vorn_thread_info_current_inline();
    if (!transitions_enabled() || !info)
        return nullptr;
    ++coop_do_blocking_count;
    check_call_site_marker(stackpointer, at_call);
    for (;;) {
        record_call_site_state(info, at_call);
        if (vorn_threads_transition_store_own_plain_word(info, STATE_RUNNING, STATE_BLOCKING) ||
            vorn_threads_transition_do_blocking(info, UNBALANCED_ENTRY_NAME) == DoBlockingContinue)
            return info;
        vorn_threads_state_poll_with_info(info);
    }
}

// The entry compiled wrappers call around every native call. It keeps the caller's callee-saved
// registers and return address on its own stack, in the order of VornCallSiteRegisters, before
// anything can change them, and hands them to vorn_threads_enter_gc_safe_at_call_site.
__asm__(".pushsection .text\n"
        ".globl vorn_threads_enter_gc_safe_region_unbalanced\n"
        ".type vorn_threads_enter_gc_safe_region_unbalanced, @function\n"
        "vorn_threads_enter_gc_safe_region_unbalanced:\n"
        ".cfi_startproc\n"
        "pushq %r15\n"
        ".cfi_adjust_cfa_offset 8\n"
        "pushq %r14\n"
        ".cfi_adjust_cfa_offset 8\n"
        "pushq %r13\n"
        ".cfi_adjust_cfa_offset 8\n"
        "pushq %r12\n"
        ".cfi_adjust_cfa_offset 8\n"
        "pushq %rbp\n"
        ".cfi_adjust_cfa_offset 8\n"
        "pushq %rbx\n"
        ".cfi_adjust_cfa_offset 8\n"
        "movq %rsp, %rsi\n"
        "subq $8, %rsp\n"
        ".cfi_adjust_cfa_offset 8\n"
        "call vorn_threads_enter_gc_safe_at_call_site@PLT\n"
        "addq $56, %rsp\n"
        ".cfi_adjust_cfa_offset -56\n"
        "ret\n"
        ".cfi_endproc\n"
        ".size vorn_threads_enter_gc_safe_region_unbalanced, .-vorn_threads_enter_gc_safe_region_unbalanced\n"
        ".popsection\n");

namespace {

// The region exit for a record's cookie. The full transition's reports name the caller's marker,
// or `name` when there is none. Inline into both exits, as compiled wrappers run one after every
// native call.
__attribute__((always_inline)) inline void exit_gc_safe_region(void* cookie, const VornStackData* marker,
                                                                const char* name)
{
    if (!transitions_enabled() || !cookie)
        return;
    auto* info = static_cast<VornThreadInfo*>(cookie);
    VornDoneBlockingResult done = vorn_threads_transition_store_own_plain_word(info, STATE_BLOCKING, STATE_RUNNING)
                                      ? DoneBlockingOk
                                      : vorn_threads_transition_done_blocking(info, marker ? marker_name(marker) : name);
    switch (done) {
    case DoneBlockingOk:
        info->thread_saved_state[SELF_SUSPEND_STATE_INDEX].valid = 0;
        break;
    case DoneBlockingWait:
        vorn_thread_info_wait_for_resume(info);
        break;
    default:
        g_error("Unknown thread state");
    }
    run_async_target(info);
}

} // namespace

void vorn_threads_exit_gc_safe_region_internal(void* cookie, VornStackData* stackdata)
{
    exit_gc_safe_region(cookie, stackdata, nullptr);
}

// The exit's marker would only be named, so none is built: the name is passed as it stands.
void vorn_threads_exit_gc_safe_region_unbalanced(void* cookie, void**)
{
    exit_gc_safe_region(cookie, nullptr, "vorn_threads_exit_gc_safe_region_unbalanced");
}

void* vorn_threads_enter_gc_unsafe_region_unbalanced_with_info(VornThreadInfo* info, VornStackData* stackdata)
{
    if (!transitions_enabled() || !info)
        return nullptr;
    ++coop_reset_blocking_count;
    const char* function_name = marker_name(stackdata);
    copy_stack_data(info, stackdata);
    switch (vorn_threads_transition_abort_blocking(info, function_name)) {
    case AbortBlockingIgnore:
        info->thread_saved_state[SELF_SUSPEND_STATE_INDEX].valid = 0;
        return nullptr;
    case AbortBlockingIgnoreAndPoll:
        vorn_threads_state_poll_with_info(info);
        return nullptr;
    case AbortBlockingOk:
        info->thread_saved_state[SELF_SUSPEND_STATE_INDEX].valid = 0;
        break;
    case AbortBlockingWait:
        vorn_thread_info_wait_for_resume(info);
        break;
    default:
        g_error("Unknown thread state %s", function_name);
    }
    run_async_target(info);
    return info;
}

void* vorn_threads_enter_gc_unsafe_region_internal(VornStackData* stackdata)
{
    return vorn_threads_enter_gc_unsafe_region_unbalanced_with_info(vorn_thread_info_current_unchecked(), stackdata);
}

void* vorn_threads_enter_gc_unsafe_region_unbalanced_internal(VornStackData* stackdata)
{
    return vorn_threads_enter_gc_unsafe_region_unbalanced_with_info(vorn_thread_info_current_unchecked(), stackdata);
}

void* vorn_threads_enter_gc_unsafe_region_unbalanced(void** stackpointer)
{
    VORN_STACKDATA_NAMED(stackdata, "vorn_threads_enter_gc_unsafe_region_unbalanced");
    stackdata.stackpointer = stackpointer;
    return vorn_threads_enter_gc_unsafe_region_unbalanced_internal(&stackdata);
}

void* vorn_threads_enter_gc_unsafe_region_cookie(void)
{
    g_assert(vorn_threads_is_blocking_transition_enabled ());
    return vorn_thread_info_current_unchecked();
}

void vorn_threads_exit_gc_unsafe_region_unbalanced_internal(void* cookie, VornStackData* stackdata)
{
    if (!transitions_enabled() || !cookie)
        return;
    vorn_threads_enter_gc_safe_region_unbalanced_with_info(vorn_thread_info_current_unchecked(), stackdata);
}

void vorn_threads_exit_gc_unsafe_region_internal(void* cookie, VornStackData* stackdata)
{
    vorn_threads_exit_gc_unsafe_region_unbalanced_internal(cookie, stackdata);
}

void vorn_threads_exit_gc_unsafe_region_unbalanced(void* cookie, void** stackpointer)
{
    VORN_STACKDATA_NAMED(stackdata, "vorn_threads_exit_gc_unsafe_region_unbalanced");
    stackdata.stackpointer = stackpointer;
    vorn_threads_exit_gc_unsafe_region_unbalanced_internal(cookie, &stackdata);
}
