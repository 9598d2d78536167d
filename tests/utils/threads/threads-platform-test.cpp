// Tests of the platform thread layer: thread creation and stack sizes, names, ids, joining,
// stack bounds, the process-wide barrier, the thread-local values and their offsets, and the
// conversions between the platform's register records and VornContext.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <ucontext.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "utils/threads/threads-doubles.h"
#include "utils/threads/vorn-context.h"
#include "utils/threads/vorn-thread-create.h"
#include "utils/threads/vorn-threads-mach.h"
#include "utils/threads/vorn-threads-posix.h"
#include "utils/threads/vorn-tls.h"

namespace {

// Checks the platform services against a second source where there is one, such as the pthread
// calls, raw reads through the fs register or a delivered signal. Creation tests start threads on
// note_ran, which sets the flag passed to it, and read that flag after the join. The creation
// callbacks are shared by the whole process, so a test that replaces them puts the counting double
// back before its assertions. The register tests give slots distinct values, so that a swapped
// register shows up as a wrong number.
void* note_ran(void* flag)
{
    static_cast<std::atomic<bool>*>(flag)->store(true);
    return nullptr;
}

// With pass_size false the creation gets a null size pointer, and requested and expected play no
// part in the checks. Otherwise the size goes in as requested and must read as expected after the
// call.
struct StackCase {
    bool pass_size;
    size_t requested;
    size_t expected;
};

class CreateThread : public testing::TestWithParam<StackCase> {};

TEST_P(CreateThread, StackSizeFollowsTheRequest)
{
    threads_test_init();
    const StackCase& c = GetParam();
    std::atomic<bool> ran{false};
    size_t size = c.requested;
    VornNativeThreadId tid = 0;
    // The counter is compared with its value before the call, since other tests in the same
    // process may have created threads too.
    int creates = thread_callback_counts.gc_pthread_create.load();
    ASSERT_TRUE(vorn_thread_platform_create_thread(note_ran, &ran, c.pass_size ? &size : nullptr, &tid));
    EXPECT_EQ(thread_callback_counts.gc_pthread_create.load(), creates + 1);
    // The join has to come before the reads: it shows that note_ran has finished, and the thread
    // writes to ran, which lives in this frame.
    EXPECT_TRUE(vorn_native_thread_join(tid));
    EXPECT_TRUE(ran.load());
    if (c.pass_size) {
        EXPECT_EQ(size, c.expected);
    }
}

// 4096 lies below the minimum and is raised to it, and 0 selects the default of 0x200000, which is
// 2 MiB. 100000 and 73729 come back unchanged although neither is a multiple of a 4096-byte page.
INSTANTIATE_TEST_SUITE_P(Sizes, CreateThread,
                         testing::Values(StackCase{true, 4096, vorn_thread_min_stack_size()},
                                         StackCase{true, 0, 0x200000}, StackCase{false, 0, 0},
                                         StackCase{true, 100000, 100000}, StackCase{true, 8193 + 65536, 8193 + 65536}));

// Covers both ways of having no wrapper, a null callback table and a table whose slot is null.
// Each must still create a running thread and leave the counter alone.
TEST(PlatformThreads, WithoutARegisteredWrapperThreadsArePlainPthreads)
{
    threads_test_init();
    vorn_thread_create_install_callbacks(nullptr);
    int creates = thread_callback_counts.gc_pthread_create.load();
    std::atomic<bool> ran{false};
    size_t size = 0;
    VornNativeThreadId tid = 0;
    bool created = vorn_thread_platform_create_thread(note_ran, &ran, &size, &tid);
    // Restored before the assertion, because a failed ASSERT returns from the test at once and
    // later tests would then run without the counting double.
    install_thread_create_double();
    ASSERT_TRUE(created);
    EXPECT_TRUE(vorn_native_thread_join(tid));
    EXPECT_TRUE(ran.load());
    // The default size is filled in without the wrapper's help, so it matches the value in the
    // zero case of CreateThread.
    EXPECT_EQ(size, static_cast<size_t>(0x200000));
    EXPECT_EQ(thread_callback_counts.gc_pthread_create.load(), creates);

    const VornThreadCreateCallbacks empty_slot = {nullptr};
    vorn_thread_create_install_callbacks(&empty_slot);
    ran = false;
    created = vorn_thread_platform_create_thread(note_ran, &ran, nullptr, &tid);
    install_thread_create_double();
    ASSERT_TRUE(created);
    EXPECT_TRUE(vorn_native_thread_join(tid));
    EXPECT_TRUE(ran.load());
    EXPECT_EQ(thread_callback_counts.gc_pthread_create.load(), creates);
}

// A creation the platform refuses is reported as false; nothing is handed back.
TEST(PlatformThreads, RefusedCreationAnswersFalse)
{
    threads_test_init();
    // Refuses every creation with EAGAIN without starting a thread, so the failure path runs
    // without using up system resources. The lambda captures nothing and therefore converts to the
    // plain function pointer of the slot.
    const VornThreadCreateCallbacks refusing = {
        [](pthread_t*, const pthread_attr_t*, VornThreadStart, void*) { return EAGAIN; }};
    vorn_thread_create_install_callbacks(&refusing);
    std::atomic<bool> ran{false};
    size_t size = 100000;
    // The 7 is a marker: finding it unchanged afterwards shows that the failed call stored no id.
    VornNativeThreadId tid = 7;
    bool created = vorn_thread_platform_create_thread(note_ran, &ran, &size, &tid);
    install_thread_create_double();
    EXPECT_FALSE(created);
    EXPECT_EQ(tid, 7u);
    EXPECT_EQ(size, 100000u);
    EXPECT_FALSE(ran.load());
}

// Answers of pthread_kill other than success, a gone thread or an unsupported signal end the
// process.
TEST(PlatformThreadsDeathTest, UnexpectedKillAnswerIsFatal)
{
    // In this style the child runs the test binary afresh up to the death statement, so it does
    // not inherit threads from earlier tests and needs its own threads_test_init.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // 100000 is outside the range of signal numbers, so pthread_kill answers EINVAL, which is the
    // 22 in the expected message.
    EXPECT_DEATH(
        {
            threads_test_init();
            vorn_threads_pthread_kill(vorn_thread_info_current(), 100000);
        },
        "vorn_threads_pthread_kill: pthread_kill failed with error 22 - potential kernel OOM or signal queue "
        "overflow");
}

// The expected text makes sure that the process ends at the explicit check of info; a plain fault
// on the null record would not print it.
TEST(PlatformThreadsDeathTest, SuspendingNoRecordFails)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            threads_test_init();
            vorn_threads_suspend_begin_async_suspend(nullptr, false);
        },
        "condition `info' not met");
}

TEST(PlatformThreads, MinimumStackRespectsTheLibrary)
{
    EXPECT_GE(vorn_thread_min_stack_size(), static_cast<size_t>(8192));
    // pthread_attr_setstacksize rejects sizes below PTHREAD_STACK_MIN, so a smaller minimum could
    // not be used for a thread.
    EXPECT_GE(vorn_thread_min_stack_size(), static_cast<size_t>(PTHREAD_STACK_MIN));
}

TEST(PlatformThreads, NamesAreCutAndOnlyTheCallersChange)
{
    std::string long_name(100, 'n');
    // Runs on a thread of its own so that the name of the test's thread is not changed.
    std::thread t([&] {
        vorn_native_thread_set_name(vorn_native_thread_id_get(), long_name.c_str());
        char name[64] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        // Linux allows 16 bytes for a name with its terminator, and pthread_setname_np fails on a
        // longer one instead of cutting it. The 100 letters must therefore be shortened before
        // they reach it.
        EXPECT_EQ(std::string(name), long_name.substr(0, VORN_THREAD_NAME_MAX_BYTES));
        vorn_native_thread_set_name(vorn_native_thread_id_get(), nullptr);
        pthread_getname_np(pthread_self(), name, sizeof name);
        EXPECT_STREQ(name, "");
    });
    t.join();

    std::atomic<bool> stop{false}, named{false};
    std::thread other([&] {
        pthread_setname_np(pthread_self(), "other");
        named = true;
        // Keeps the thread alive until its name has been read, since its handle is used up to that
        // point.
        wait_or_abort([&] { return stop.load(); });
    });
    // Without this wait the thread could set "other" after the attempted change, and the test
    // would pass even if the change had gone through.
    wait_or_abort([&] { return named.load(); });
    vorn_native_thread_set_name(static_cast<VornNativeThreadId>(other.native_handle()), "changed");
    char name[64] = {};
    pthread_getname_np(other.native_handle(), name, sizeof name);
    stop = true;
    other.join();
    EXPECT_STREQ(name, "other");
}

TEST(PlatformThreads, IdsJoinYieldAndKill)
{
    EXPECT_TRUE(vorn_native_thread_id_equals(vorn_native_thread_id_get(), static_cast<VornNativeThreadId>(pthread_self())));
    // This id is the kernel's thread number, unlike the pthread_t value compared above.
    EXPECT_EQ(vorn_native_thread_os_id_get(), static_cast<uint64_t>(syscall(SYS_gettid)));
    std::atomic<bool> ran{false};
    VornNativeThreadId tid;
    ASSERT_TRUE(vorn_native_thread_create(&tid, note_ran, &ran));
    EXPECT_FALSE(vorn_native_thread_id_equals(tid, vorn_native_thread_id_get()));
    EXPECT_TRUE(vorn_native_thread_join(tid));
    EXPECT_TRUE(ran.load());
    EXPECT_TRUE(vorn_threads_platform_yield());
    threads_test_init();
    // Signal 0 delivers nothing and only runs the error checks, so the answer 0 means that the
    // thread can be signalled.
    EXPECT_EQ(vorn_threads_pthread_kill(vorn_thread_info_current(), 0), 0);
    EXPECT_FALSE(vorn_threads_platform_in_critical_region(vorn_thread_info_current()));
    EXPECT_FALSE(vorn_thread_platform_external_eventloop_keepalive_check());
    EXPECT_EQ(vorn_threads_suspend_get_suspend_signal(), -1);
    EXPECT_EQ(vorn_threads_suspend_get_restart_signal(), -1);
}

TEST(PlatformThreads, StackBoundsContainTheCaller)
{
    // The first pass checks the test's own thread and the second a newly created one, because the
    // two kinds of stack may be set up differently.
    for (int on_thread = 0; on_thread < 2; on_thread++) {
        auto check = [] {
            uint8_t* start = nullptr;
            size_t size = 0;
            vorn_threads_platform_get_stack_bounds(&start, &size);
            // A local variable lies in the current frame, so its address must fall between start,
            // the lowest address, and start + size.
            uint8_t here;
            EXPECT_GT(&here, start);
            EXPECT_LT(&here, start + size);
            EXPECT_GE(size, static_cast<size_t>(16384));
        };
        if (on_thread) {
            std::thread t(check);
            t.join();
        } else {
            check();
        }
    }
}

// Checks only that overlapping calls all return: 4 threads with 50 calls each give 200. The
// ordering itself is the subject of the next barrier test.
TEST(PlatformThreads, ProcessWideBarrierFromManyThreads)
{
    std::atomic<int> completed{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; i++)
        threads.emplace_back([&completed] {
            for (int k = 0; k < 50; k++) {
                vorn_memory_barrier_process_wide();
                completed.fetch_add(1);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(completed.load(), 200);
}

// Waits until the predicate holds or a generous deadline passes; false on the deadline.
template <typename Predicate>
bool spin_until(Predicate done)
{
    // Answers false instead of ending the process, so that the fast thread can set stuck and leave
    // its loop.
    return test_wait::wait_bounded(done, std::chrono::seconds(10));
}

// The asymmetric store-then-load pattern the barrier serves: one thread stores its flag and
// reads the other's with only a compiler barrier between; the other stores, runs the
// process-wide barrier and reads. Never may both read the other's flag as unset.
TEST(PlatformThreads, ProcessWideBarrierOrdersTheOtherThreadsStoreBeforeItsLoad)
{
    constexpr int rounds = 500;
    // Both round counters start at -1, so round 0 counts as neither begun nor finished until a
    // thread stores it.
    std::atomic<int> round{-1}, finished{-1}, fast_flag{0}, slow_flag{0};
    std::atomic<bool> stuck{false};
    int fast_saw[rounds], slow_saw[rounds];
    std::thread fast([&] {
        for (int r = 0; r < rounds; r++) {
            if (!spin_until([&] { return round.load(std::memory_order_acquire) == r; })) {
                stuck = true;
                return;
            }
            fast_flag.store(1, std::memory_order_relaxed);
            // Stops the compiler from moving the load above the store but emits no instruction.
            // The processor may still let the load overtake the store, which the barrier on the
            // other side has to make up for.
            asm volatile("" ::: "memory");
            fast_saw[r] = slow_flag.load(std::memory_order_relaxed);
            // The release store publishes fast_saw[r] and tells the other thread that the flags
            // are no longer in use for this round.
            finished.store(r, std::memory_order_release);
        }
    });
    for (int r = 0; r < rounds && !stuck; r++) {
        // The fast thread is waiting for the next round number here, so neither flag is in use.
        // The release store of round makes both zeros visible to it before it starts.
        fast_flag.store(0);
        slow_flag.store(0);
        round.store(r, std::memory_order_release);
        slow_flag.store(1, std::memory_order_relaxed);
        vorn_memory_barrier_process_wide();
        slow_saw[r] = fast_flag.load(std::memory_order_relaxed);
        ASSERT_TRUE(spin_until([&] { return finished.load(std::memory_order_acquire) == r; }));
    }
    fast.join();
    ASSERT_FALSE(stuck.load());
    // The pairs 1/0, 0/1 and 1/1 are all allowed; only 0/0 means that both loads missed the
    // other's store.
    for (int r = 0; r < rounds; r++)
        EXPECT_TRUE(fast_saw[r] || slow_saw[r]) << "round " << r;
}

// On x86-64 Linux the fs base is the thread pointer. The offset is widened with its sign, since
// thread-local variables can lie below that pointer: -16 reads the word 16 bytes under it.
uintptr_t read_at_thread_pointer(int32_t offset)
{
    uintptr_t value;
    asm volatile("mov %%fs:(%1), %0" : "=r"(value) : "r"(static_cast<intptr_t>(offset)));
    return value;
}

TEST(PlatformThreads, ThreadLocalValuesLiveAtTheirPublishedOffsets)
{
    vorn_tls_init_gc_keys();
    vorn_tls_init_runtime_keys();
    EXPECT_EQ(vorn_tls_offsets[TLS_KEY_SGEN_THREAD_INFO], vorn_tls_key_sgen_thread_info);
    EXPECT_EQ(vorn_tls_offsets[TLS_KEY_DOMAIN], vorn_tls_key_domain);
    // A separate thread keeps these made-up pointers out of the slots of the test's own thread.
    std::thread t([] {
        // The integers are never read; only their addresses serve, as distinct values for the
        // keys.
        int values[TLS_KEY_NUM];
        for (int k = 0; k < TLS_KEY_NUM; k++)
            vorn_tls_set(static_cast<VornTlsKey>(k), &values[k]);
        // Reads the slots without the accessors, so a wrong offset shows even if vorn_tls_set and
        // vorn_tls_get agree with each other.
        for (int k = 0; k < TLS_KEY_NUM; k++)
            EXPECT_EQ(read_at_thread_pointer(vorn_tls_offsets[k]), reinterpret_cast<uintptr_t>(&values[k])) << k;
        EXPECT_EQ(vorn_tls_get_domain_extern(), &values[TLS_KEY_DOMAIN]);
        EXPECT_EQ(vorn_tls_get_jit_tls_extern(), &values[TLS_KEY_JIT_TLS]);
        EXPECT_EQ(vorn_tls_get_lmf_addr_extern(), &values[TLS_KEY_LMF_ADDR]);
        EXPECT_EQ(vorn_tls_get_sgen_thread_info_extern(), &values[TLS_KEY_SGEN_THREAD_INFO]);
        EXPECT_EQ(vorn_tls_get_thread_extern(), &values[TLS_KEY_THREAD]);
    });
    t.join();
    EXPECT_EQ(vorn_tls_get(TLS_KEY_DOMAIN), nullptr) << "values are per thread";
}

TEST(RegisterRecords, SizesAndConversionOrder)
{
    // 168 is 21 words of 8 bytes, the number filled below. The machine context has 16 bytes ahead
    // of the two states: 16 + 168 + 524 = 708, rounded up to 712 for 8-byte alignment.
    EXPECT_EQ(vorn_mach_arch_get_thread_state_size(), 168);
    EXPECT_EQ(vorn_mach_arch_get_thread_fpstate_size(), 524);
    EXPECT_EQ(vorn_mach_arch_get_mcontext_size(), 712);

    x86_thread_state64_t state;
    // Word i holds 0x100 + i, so a value found later tells which slot it was copied from.
    uint64_t* words = reinterpret_cast<uint64_t*>(&state);
    for (int i = 0; i < 21; i++)
        words[i] = 0x100 + static_cast<uint64_t>(i);
    x86_float_state64_t fpstate;
    memset(&fpstate, 0, sizeof fpstate);
    // All 16 bytes of register r hold 0x10 + r, which is why register 7 reads as repeated 0x17
    // below.
    for (int r = 0; r < 16; r++)
        memset(fpstate.__fpu_xmm[r], 0x10 + r, 16);
    VornContext ctx;
    vorn_mach_arch_thread_states_to_vorn_context(reinterpret_cast<thread_state_t>(&state),
                                                 reinterpret_cast<thread_state_t>(&fpstate), &ctx);
    // rax rbx rcx rdx rdi rsi rbp rsp r8..r15 rip in the platform's order, regrouped.
    const uint64_t expected[17] = {0x100, 0x102, 0x103, 0x101, 0x107, 0x106, 0x105, 0x104, 0x108,
                                   0x109, 0x10a, 0x10b, 0x10c, 0x10d, 0x10e, 0x10f, 0x110};
    // For example rsp is word 7 of the platform's record, so gregs[4] must hold 0x107.
    for (int i = 0; i < 17; i++)
        EXPECT_EQ(ctx.gregs[i], expected[i]) << i;
    EXPECT_EQ(ctx.fregs[7].low, 0x1717171717171717u);

    // Through the machine context of the thread stand-in: the states land at bytes 16 and 184.
    VornMachMcontext mctx;
    memset(&mctx, 0, sizeof mctx);
    vorn_mach_arch_thread_states_to_mcontext(reinterpret_cast<thread_state_t>(&state),
                                             reinterpret_cast<thread_state_t>(&fpstate), &mctx);
    // rflags is word 17 and gs word 20, hence 0x111 and 0x114. Neither is among the 17 registers
    // compared above, so this shows that the record is copied beyond them.
    EXPECT_EQ(mctx.thread_state.__rflags, 0x111u);
    EXPECT_EQ(mctx.thread_state.__gs, 0x114u);
    x86_thread_state64_t state_back;
    x86_float_state64_t fpstate_back;
    vorn_mach_arch_mcontext_to_thread_states(&mctx, reinterpret_cast<thread_state_t>(&state_back),
                                             reinterpret_cast<thread_state_t>(&fpstate_back));
    // The two records start out uninitialised, so a full match needs the conversion to write them
    // from end to end.
    EXPECT_EQ(memcmp(&state_back, &state, sizeof state), 0);
    EXPECT_EQ(memcmp(&fpstate_back, &fpstate, sizeof fpstate), 0);
}

// A signal handler's context: each general register from its own machine-context slot, the
// vector registers from the saved floating-point state; back again, rflags and the segment word
// stay as they were.
TEST(RegisterRecords, SignalContextConversion)
{
    ucontext_t uc;
    memset(&uc, 0, sizeof uc);
    for (int i = 0; i < NGREG; i++)
        uc.uc_mcontext.gregs[i] = 0x200 + i;
    _libc_fpstate fp;
    memset(&fp, 0, sizeof fp);
    for (int r = 0; r < 16; r++)
        memset(&fp._xmm[r], 0x30 + r, 16);
    // The signal context holds only a pointer to the floating-point state, so the test has to
    // supply the storage.
    uc.uc_mcontext.fpregs = &fp;
    VornContext ctx;
    vorn_sigctx_to_vornctx(&uc, &ctx);
    const int slots[17] = {REG_RAX, REG_RCX, REG_RDX, REG_RBX, REG_RSP, REG_RBP, REG_RSI, REG_RDI, REG_R8,
                           REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15, REG_RIP};
    // slots gives the machine-context index for each VornContext index. REG_RAX is 13 on x86-64
    // Linux, so gregs[0] must hold 0x20d.
    for (int i = 0; i < 17; i++)
        EXPECT_EQ(ctx.gregs[i], 0x200u + (uint64_t)slots[i]) << i;
    EXPECT_EQ(ctx.fregs[9].high, 0x3939393939393939u);

    ctx.gregs[VORN_AMD64_RIP] = 0xabc;
    ctx.gregs[VORN_AMD64_RSP] = 0xdef;
    ctx.fregs[0].high = 42;
    vorn_vornctx_to_sigctx(&ctx, &uc);
    EXPECT_EQ(uc.uc_mcontext.gregs[REG_RIP], 0xabc);
    EXPECT_EQ(uc.uc_mcontext.gregs[REG_RSP], 0xdef);
    EXPECT_EQ(uc.uc_mcontext.gregs[REG_EFL], 0x200 + REG_EFL);
    EXPECT_EQ(uc.uc_mcontext.gregs[REG_CSGSFS], 0x200 + REG_CSGSFS);
    // The elements are 32 bits wide, so the high 64-bit half of the register begins at element 2,
    // and 42 fits in that element.
    EXPECT_EQ(fp._xmm[0].element[2], 42u);
    VornContext back;
    vorn_sigctx_to_vornctx(&uc, &back);
    EXPECT_EQ(memcmp(&back, &ctx, sizeof ctx), 0);

    // Without a saved floating-point state the vector registers read as zero and are not written.
    uc.uc_mcontext.fpregs = nullptr;
    // back still holds the 0x39 pattern in register 9 from the previous conversion, so a zero
    // shows that the registers are cleared and not just left alone.
    vorn_sigctx_to_vornctx(&uc, &back);
    EXPECT_EQ(back.fregs[9].low, 0u);
    EXPECT_EQ(back.gregs[VORN_AMD64_RIP], 0xabcu);
    // Nothing is compared after this call; the test passes if it returns without following the
    // null pointer.
    vorn_vornctx_to_sigctx(&ctx, &uc);
}

// A real signal: the handler's context names the registers the interrupted code held.
thread_local uint64_t seen_rip;

// Runs inside the signal handler, so it works on a context on its own stack and leaves just the
// instruction pointer in a thread-local for the interrupted thread to read.
void record_rip(int, siginfo_t *, void *context)
{
    VornContext ctx;
    vorn_sigctx_to_vornctx(context, &ctx);
    seen_rip = ctx.gregs[VORN_AMD64_RIP];
}

TEST(RegisterRecords, SignalContextOfARealSignal)
{
    struct sigaction sa {}, old {};
    sa.sa_sigaction = record_rip;
    // SA_SIGINFO selects the three-argument handler; without it the context would not be passed.
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR2, &sa, &old), 0);
    seen_rip = 0;
    // An unblocked signal that a thread sends to itself is handled before the call returns, so
    // seen_rip can be read without waiting.
    ASSERT_EQ(pthread_kill(pthread_self(), SIGUSR2), 0);
    // The earlier handler is put back before the checks, so record_rip does not stay installed for
    // later tests.
    sigaction(SIGUSR2, &old, nullptr);
    // The signal arrived inside the C library's kill path: a code address, not zero.
    EXPECT_NE(seen_rip, 0u);
    Dl_info info;
    // dladdr answers 0 for an address outside the loaded objects, so this rules out a value taken
    // from the wrong register slot, such as a stack address.
    EXPECT_NE(dladdr(reinterpret_cast<void *>(seen_rip), &info), 0);
}

} // namespace
