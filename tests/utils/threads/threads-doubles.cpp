// Doubles of the collector, runtime-core and engine services used by the thread layer.
// The state capture records the registers the way the engine would: the calling thread's own
// stack and return address for self captures, the stopped thread's registers read through the
// platform for outside captures; the domain word is marked non-null so that the thread counts
// as having managed code to run.
#include "utils/threads/threads-doubles.h"

#include <cstring>
#include <mutex>

#include "utils/threads/vorn-thread-create.h"
#include "utils/threads/vorn-thread-interrupt.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads-mach.h"

// Stands in for the services that the thread layer calls back into, and counts calls in one shared
// object of atomics that tests also use to steer answers. The first call of threads_test_init
// registers the callbacks, the record size, the state captures and the creation wrapper, in that
// order; the calling thread is then attached. The state captures fill a VornThreadUnwindState and
// set its valid field last, so a failed capture from a handle leaves it at 0.
ThreadCallbackCounts thread_callback_counts;

namespace {

void* const kDomain = reinterpret_cast<void*>(0xD0D0);

void* double_thread_attach(VornThreadInfo* info)
{
    thread_callback_counts.attach++;
    // The exchange reads and clears the flag in one step, so one setting refuses one attach even
    // when several threads attach at once. The refused call has been counted by then, but its
    // record stays untouched.
    if (thread_callback_counts.refuse_next_attach.exchange(false))
        return nullptr;
    // The cast holds because info is the first member of TestThreadInfo and threads_test_init
    // passes sizeof(TestThreadInfo) as the record size. With a smaller size the writes to client
    // would land past the block.
    auto* record = reinterpret_cast<TestThreadInfo*>(info);
    record->client.magic = TEST_CLIENT_MAGIC;
    record->client.attach_calls++;
    return info;
}

void double_thread_detach(VornThreadInfo*) { thread_callback_counts.detach++; }
void double_thread_detach_with_lock(VornThreadInfo*) { thread_callback_counts.detach_with_lock++; }
bool double_ip_in_critical_region(void*) { return false; }
bool double_thread_in_critical_region(VornThreadInfo*) { return thread_callback_counts.in_critical_region.load(); }
void double_flags_changing(uint32_t, uint32_t) { thread_callback_counts.flags_changing++; }
void double_flags_changed(uint32_t, uint32_t) { thread_callback_counts.flags_changed++; }

// Kept out of line so that it has a frame of its own: the return address taken below then lies in
// the caller, where an inlined body would yield an address one level further out.
__attribute__((noinline)) bool double_thread_state_init(VornThreadUnwindState* state)
{
    memset(&state->ctx, 0, sizeof state->ctx);
    state->ctx.gregs[VORN_AMD64_RSP] = reinterpret_cast<uint64_t>(__builtin_frame_address(0));
    state->ctx.gregs[VORN_AMD64_RIP] = reinterpret_cast<uint64_t>(__builtin_return_address(0));
    state->unwind_data[VORN_THREAD_UNWIND_DOMAIN] = kDomain;
    state->unwind_data[VORN_THREAD_UNWIND_LMF] = nullptr;
    state->unwind_data[VORN_THREAD_UNWIND_JIT_TLS] = nullptr;
    state->valid = 1;
    return true;
}

bool double_thread_state_init_from_handle(VornThreadUnwindState* state, VornThreadInfo* info, void*)
{
    // Cleared before anything can fail, so a state that is reused does not keep an old valid mark
    // on the early return.
    state->valid = 0;
    x86_thread_state64_t regs;
    x86_float_state64_t fpregs;
    mach_msg_type_number_t count, fpcount;
    kern_return_t ret;
    // Only KERN_ABORTED is tried again; any other failure leaves the loop and is reported as
    // false.
    do
        ret = vorn_mach_arch_get_thread_states(info->native_handle, reinterpret_cast<thread_state_t>(&regs), &count,
                                               reinterpret_cast<thread_state_t>(&fpregs), &fpcount);
    while (ret == KERN_ABORTED);
    if (ret != KERN_SUCCESS)
        return false;
    vorn_mach_arch_thread_states_to_vorn_context(reinterpret_cast<thread_state_t>(&regs),
                                                 reinterpret_cast<thread_state_t>(&fpregs), &state->ctx);
    state->unwind_data[VORN_THREAD_UNWIND_DOMAIN] = kDomain;
    state->valid = 1;
    return true;
}

bool double_thread_state_init_from_sigctx(VornThreadUnwindState*, void*) { return false; }

void double_setup_async_callback(VornContext* ctx, void (*async_cb)(void*), void* user_data)
{
    uint64_t sp = ctx->gregs[VORN_AMD64_RSP];
    // Both branches leave RSP at 8 modulo 16, as the System V ABI has it on entry to a function
    // after a call, and skip at least the 128-byte red zone. For example 0x1000 becomes 0xF78 and
    // 0x1008 becomes 0xF88.
    ctx->gregs[VORN_AMD64_RSP] = sp - ((sp % 16) == 0 ? 136 : 128);
    ctx->gregs[VORN_AMD64_RIP] = reinterpret_cast<uint64_t>(async_cb);
    // RDI carries the first integer or pointer argument, so async_cb starts with user_data as its
    // parameter.
    ctx->gregs[VORN_AMD64_RDI] = reinterpret_cast<uint64_t>(user_data);
}

// The initialisers are positional, so their order must follow the fields of the struct.
VornThreadInfoRuntimeCallbacks runtime_callbacks = {
    double_setup_async_callback,
    double_thread_state_init_from_sigctx,
    double_thread_state_init_from_handle,
    double_thread_state_init,
};

// The collector's creation wrapper, counted: registered by threads_test_init.
int double_pthread_create(pthread_t* new_thread, const pthread_attr_t* attr, VornThreadStart start_routine, void* arg)
{
    thread_callback_counts.gc_pthread_create++;
    VORN_STACKDATA_NAMED(stackdata, "vorn_gc_pthread_create");
    // The region is entered before the join lock is taken and left after it is released, so both
    // the wait for the lock and pthread_create run inside it.
    void* cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
    vorn_threads_join_lock();
    int res = pthread_create(new_thread, attr, start_routine, arg);
    vorn_threads_join_unlock();
    vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
    return res;
}

} // namespace

void install_thread_create_double(void)
{
    // Static, so the pointer handed over stays valid after this function returns.
    static const VornThreadCreateCallbacks callbacks = {double_pthread_create};
    vorn_thread_create_install_callbacks(&callbacks);
}

void threads_test_init(void)
{
    static std::once_flag once;
    // Threads that arrive during the first call wait here until the set-up is complete, so none
    // attaches to a half-initialised layer.
    std::call_once(once, [] {
        VornThreadInfoCallbacks callbacks = {
            double_thread_attach,           double_thread_detach,  double_thread_detach_with_lock,
            double_ip_in_critical_region,   double_thread_in_critical_region,
            double_flags_changing,          double_flags_changed,
        };
        vorn_thread_info_callbacks_init(&callbacks);
        vorn_thread_info_init(sizeof(TestThreadInfo));
        vorn_thread_info_runtime_init(&runtime_callbacks);
        install_thread_create_double();
    });
    // Outside the once block, because each thread that calls this needs its own attach.
    vorn_thread_info_attach();
}
