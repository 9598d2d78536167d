// Tests of the Mach-style thread control: stopping and restarting threads, nesting, register
// reads and writes, aborting a blocked system call, and a stress run over eight threads.
#include "platform/mach-thread.h"
#include "support/blocked-in-syscall.h"
#include "support/bounded-wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A thread that counts as fast as it can until told to stop.
struct Spinner {
    // MACH_PORT_NULL means that the thread has not published its port yet.
    std::atomic<thread_t> port{MACH_PORT_NULL};
    std::atomic<uint64_t> count{0};
    std::atomic<bool> stop{false};
    std::thread thread;

    // Starts the thread and returns once its port is published, so a test may suspend it straight
    // away. The thread has to fetch the port itself, because mach_thread_self answers for its
    // caller.
    Spinner()
    {
        thread = std::thread([this] {
            port.store(mach_thread_self());
            // Relaxed order is enough here, since neither the flag nor the count guards other
            // data.
            while (!stop.load(std::memory_order_relaxed))
                count.fetch_add(1, std::memory_order_relaxed);
        });
        test_wait::wait_or_abort([&] { return port.load() != MACH_PORT_NULL; });
    }
    // The thread must not be suspended at this point: a stopped thread would not see the flag, and
    // the join would wait forever.
    ~Spinner()
    {
        stop = true;
        thread.join();
    }
    // Returns as soon as the count differs from the first reading, and gives up after 2000 sleeps
    // of at least 1 ms, so a slow machine gets two seconds or more to schedule the thread.
    bool advances()
    {
        uint64_t before = count.load();
        for (int i = 0; i < 2000; i++) {
            std::this_thread::sleep_for(1ms);
            if (count.load() != before)
                return true;
        }
        return false;
    }
    // Compares two readings at least 20 ms apart. A thread that merely got no processor time looks
    // the same as a stopped one, so the tests check the result of the suspend as well.
    bool frozen()
    {
        uint64_t before = count.load();
        std::this_thread::sleep_for(20ms);
        return count.load() == before;
    }
};

TEST(MachThread, SuspendStopsAndResumeRestarts)
{
    Spinner s;
    ASSERT_TRUE(s.advances());
    ASSERT_EQ(thread_suspend(s.port), KERN_SUCCESS);
    EXPECT_TRUE(s.frozen());
    ASSERT_EQ(thread_resume(s.port), KERN_SUCCESS);
    EXPECT_TRUE(s.advances());
}

TEST(MachThread, SuspendsNest)
{
    Spinner s;
    ASSERT_EQ(thread_suspend(s.port), KERN_SUCCESS);
    ASSERT_EQ(thread_suspend(s.port), KERN_SUCCESS);
    ASSERT_EQ(thread_resume(s.port), KERN_SUCCESS);
    // Two suspends less one resume leave one outstanding, so the thread must still be stopped.
    EXPECT_TRUE(s.frozen());
    ASSERT_EQ(thread_resume(s.port), KERN_SUCCESS);
    EXPECT_TRUE(s.advances());
    // Both suspends are undone by now, and a resume with nothing to undo is a failure.
    EXPECT_EQ(thread_resume(s.port), KERN_FAILURE);
}

TEST(MachThread, BadPortsAndOwnPortAreRefused)
{
    EXPECT_EQ(thread_suspend(0xdead0000u), KERN_INVALID_ARGUMENT);
    EXPECT_EQ(thread_resume(0xdead0000u), KERN_INVALID_ARGUMENT);
    // If this were honoured, the test's own thread would stop with nothing here to resume it.
    EXPECT_EQ(thread_suspend(mach_thread_self()), KERN_INVALID_ARGUMENT);
    EXPECT_EQ(mach_thread_self(), mach_thread_self());
    EXPECT_EQ(vorn_mach_thread_port_tid(mach_thread_self()), gettid());
    EXPECT_EQ(mach_port_deallocate(mach_task_self(), mach_thread_self()), KERN_SUCCESS);
}

TEST(MachThread, EndedThreadIsUnknown)
{
    thread_t port = MACH_PORT_NULL;
    std::thread t([&] { port = mach_thread_self(); });
    // The join makes sure that the thread has ended, and it also makes the plain port variable
    // readable here without a race.
    t.join();
    EXPECT_EQ(thread_suspend(port), KERN_INVALID_ARGUMENT);
    EXPECT_EQ(vorn_mach_thread_port_tid(port), 0);
}

TEST(MachThread, StateIsReadableOnlyWhileStopped)
{
    Spinner s;
    x86_thread_state64_t state;
    mach_msg_type_number_t count = x86_THREAD_STATE64_COUNT;
    // The spinner is still running, so its registers have no settled value and the read is
    // refused.
    EXPECT_EQ(thread_get_state(s.port, x86_THREAD_STATE64, reinterpret_cast<thread_state_t>(&state), &count),
              KERN_FAILURE);
    ASSERT_EQ(thread_suspend(s.port), KERN_SUCCESS);
    count = x86_THREAD_STATE64_COUNT - 1;
    EXPECT_EQ(thread_get_state(s.port, x86_THREAD_STATE64, reinterpret_cast<thread_state_t>(&state), &count),
              KERN_INVALID_ARGUMENT);
    count = 99;
    // An unknown flavor gets the same code as a count that is one word short.
    EXPECT_EQ(thread_get_state(s.port, 77, reinterpret_cast<thread_state_t>(&state), &count),
              KERN_INVALID_ARGUMENT);
    // Room to spare is accepted, and the count comes back reduced to the words of the structure.
    count = x86_THREAD_STATE64_COUNT + 5;
    ASSERT_EQ(thread_get_state(s.port, x86_THREAD_STATE64, reinterpret_cast<thread_state_t>(&state), &count),
              KERN_SUCCESS);
    EXPECT_EQ(count, x86_THREAD_STATE64_COUNT);
    EXPECT_NE(state.__rip, 0u);
    EXPECT_NE(state.__rsp, 0u);
    // The spinner's destructor joins its thread, so the suspend has to be undone before the scope
    // ends.
    ASSERT_EQ(thread_resume(s.port), KERN_SUCCESS);
}

// Spins in registers the test reads and writes: r13 and xmm5 carry values in, r12 is the
// exit flag the test sets from outside, and r14/xmm6 hand the values seen back.
struct RegisterThread {
    std::atomic<thread_t> port{MACH_PORT_NULL};
    std::atomic<bool> ready{false};
    // This and seen_xmm6 are plain memory written by the thread, so they may be read only after it
    // is joined.
    uint64_t seen_r14 = 0;
    uint8_t seen_xmm6[16] = {};
    std::thread thread;

    // Returns when ready is set, which happens just before the assembly runs, so the registers may
    // not hold their values yet.
    RegisterThread()
    {
        thread = std::thread([this] {
            port.store(mach_thread_self());
            // movdqa faults on an address that is not a multiple of 16, hence the alignment.
            alignas(16) static const uint8_t pattern[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
            alignas(16) uint8_t out[16];
            uint64_t r14 = 0;
            ready.store(true);
            // Once in the loop the thread only tests r12, so it spins until another thread writes
            // a nonzero value there. Nothing in the loop changes r14 or xmm6, so a value written
            // to them from outside survives to the stores at the end. The clobber list keeps the
            // compiler from holding its own values in these registers.
            asm volatile(
                "movdqa (%[pattern]), %%xmm5\n\t"
                "pxor %%xmm6, %%xmm6\n\t"
                "movabsq $0x1122334455667788, %%r13\n\t"
                "xorq %%r12, %%r12\n\t"
                "xorq %%r14, %%r14\n\t"
                "1: pause\n\t"
                "testq %%r12, %%r12\n\t"
                "jz 1b\n\t"
                "movq %%r14, %[r14]\n\t"
                "movdqu %%xmm6, (%[out])\n\t"
                : [r14] "=m"(r14)
                : [pattern] "r"(pattern), [out] "r"(out)
                : "r12", "r13", "r14", "xmm5", "xmm6", "memory", "cc");
            seen_r14 = r14;
            memcpy(seen_xmm6, out, 16);
        });
        test_wait::wait_or_abort([&] { return ready.load(); });
    }
};

TEST(MachThread, RegistersAreReadAndRewritten)
{
    RegisterThread t;
    x86_thread_state64_t state;
    x86_float_state64_t fstate;
    // The thread may not have loaded its registers yet: retry until r13 shows the value.
    bool seen = false;
    for (int i = 0; i < 5000 && !seen; i++) {
        ASSERT_EQ(thread_suspend(t.port), KERN_SUCCESS);
        mach_msg_type_number_t count = x86_THREAD_STATE64_COUNT;
        ASSERT_EQ(thread_get_state(t.port, x86_THREAD_STATE64, reinterpret_cast<thread_state_t>(&state), &count),
                  KERN_SUCCESS);
        seen = state.__r13 == 0x1122334455667788u && state.__r12 == 0;
        // Only a failed attempt resumes the thread. On success it stays suspended, which the
        // register reads and writes below depend on.
        if (!seen) {
            ASSERT_EQ(thread_resume(t.port), KERN_SUCCESS);
            std::this_thread::sleep_for(1ms);
        }
    }
    ASSERT_TRUE(seen);
    mach_msg_type_number_t fcount = x86_FLOAT_STATE64_COUNT;
    ASSERT_EQ(thread_get_state(t.port, x86_FLOAT_STATE64, reinterpret_cast<thread_state_t>(&fstate), &fcount),
              KERN_SUCCESS);
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(fstate.__fpu_xmm[5][i], i + 1);

    // The state just read is the starting point, so the other registers, such as rip and rsp, go
    // back as they were. Setting r12 to 1 is what lets the loop end after the resume.
    state.__r14 = 0xabcdef;
    state.__r12 = 1;
    ASSERT_EQ(thread_set_state(t.port, x86_THREAD_STATE64, reinterpret_cast<thread_state_t>(&state),
                               x86_THREAD_STATE64_COUNT),
              KERN_SUCCESS);
    // Byte i becomes 0xA0 + i, from 0xA0 up to 0xAF, so a shifted or swapped byte would show in
    // the comparison.
    for (int i = 0; i < 16; i++)
        fstate.__fpu_xmm[6][i] = static_cast<uint8_t>(0xA0 + i);
    ASSERT_EQ(thread_set_state(t.port, x86_FLOAT_STATE64, reinterpret_cast<thread_state_t>(&fstate),
                               x86_FLOAT_STATE64_COUNT),
              KERN_SUCCESS);
    ASSERT_EQ(thread_resume(t.port), KERN_SUCCESS);
    t.thread.join();
    EXPECT_EQ(t.seen_r14, 0xabcdefu);
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(t.seen_xmm6[i], 0xA0 + i);
}

TEST(MachThread, AbortMakesABlockedReadAnswerEintr)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::atomic<thread_t> port{MACH_PORT_NULL};
    std::atomic<pid_t> tid{0};
    // An answer of 1 stands for a read that has not returned. A read that gets its byte also
    // leaves 1, so both cases fail the check for -1 below.
    std::atomic<int> answer{1}, error{0};
    std::thread reader([&] {
        tid.store(static_cast<pid_t>(syscall(SYS_gettid)));
        port.store(mach_thread_self());
        char c;
        ssize_t n = read(fds[0], &c, 1);
        // errno belongs to each thread, so the reader copies its own for the test to look at.
        error.store(errno);
        answer.store(static_cast<int>(n));
    });
    // The port is needed for the calls below, and the reader must already be blocked or there
    // would be no read to abort.
    test_wait::wait_or_abort([&] { return port.load() != MACH_PORT_NULL && test_wait::blocked_in_read(tid.load()); });
    ASSERT_EQ(thread_suspend(port), KERN_SUCCESS);
    // The abort is asked for while the thread is stopped; its effect shows after the resume, when
    // the read returns.
    ASSERT_EQ(thread_abort_safely(port), KERN_SUCCESS);
    ASSERT_EQ(thread_resume(port), KERN_SUCCESS);
    for (int i = 0; i < 2000 && answer.load() == 1; i++)
        std::this_thread::sleep_for(1ms);
    if (answer.load() == 1) { // unblock before failing, so the test cannot hang
        ASSERT_EQ(write(fds[1], "x", 1), 1);
    }
    reader.join();
    EXPECT_EQ(answer.load(), -1);
    EXPECT_EQ(error.load(), EINTR);
    close(fds[0]);
    close(fds[1]);
}

TEST(MachThread, SuspendWithoutAbortLetsReadGoOn)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::atomic<thread_t> port{MACH_PORT_NULL};
    std::atomic<pid_t> tid{0};
    std::atomic<int> answer{1};
    std::thread reader([&] {
        tid.store(static_cast<pid_t>(syscall(SYS_gettid)));
        port.store(mach_thread_self());
        char c;
        ssize_t n;
        // An interrupted read is simply tried again, because this test only asks that the reader
        // ends up waiting once more.
        do
            n = read(fds[0], &c, 1);
        while (n < 0 && errno == EINTR);
        answer.store(static_cast<int>(n));
    });
    test_wait::wait_or_abort([&] { return port.load() != MACH_PORT_NULL && test_wait::blocked_in_read(tid.load()); });
    ASSERT_EQ(thread_suspend(port), KERN_SUCCESS);
    ASSERT_EQ(thread_resume(port), KERN_SUCCESS);
    // Resumed, the reader goes back to its read (restarted after any interruption).
    test_wait::wait_or_abort([&] { return test_wait::blocked_in_read(tid.load()); });
    EXPECT_EQ(answer.load(), 1) << "the read must still be waiting";
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    reader.join();
    EXPECT_EQ(answer.load(), 1);
    close(fds[0]);
    close(fds[1]);
}

TEST(MachThread, StressEightThreadsManyRounds)
{
    constexpr int kThreads = 8;
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer slows the run down, so fewer rounds are made under it.
    constexpr int kRounds = 300;
#else
    constexpr int kRounds = 1000;
#endif
    // Each spinner needs a fixed address, since its thread holds a pointer to it and its atomics
    // cannot be moved when the vector grows.
    std::vector<std::unique_ptr<Spinner>> spinners;
    for (int i = 0; i < kThreads; i++)
        spinners.push_back(std::make_unique<Spinner>());
    // Bounded in time as well: on a loaded machine the spinners compete with the suspender.
    auto deadline = std::chrono::steady_clock::now() + 20s;
    for (int round = 0; round < kRounds && std::chrono::steady_clock::now() < deadline; round++) {
        for (auto& s : spinners)
            ASSERT_EQ(thread_suspend(s->port), KERN_SUCCESS);
        // Readings start only after all eight suspends have returned. A count that still moves
        // between the two passes means that a suspend answered before its thread had stopped.
        uint64_t snapshot[kThreads];
        for (int i = 0; i < kThreads; i++)
            snapshot[i] = spinners[i]->count.load();
        for (int i = 0; i < kThreads; i++)
            ASSERT_EQ(spinners[i]->count.load(), snapshot[i]);
        for (auto& s : spinners)
            ASSERT_EQ(thread_resume(s->port), KERN_SUCCESS);
    }
    // Each round undoes its own suspends, so after the last one all the spinners must be counting
    // again.
    for (auto& s : spinners)
        EXPECT_TRUE(s->advances());
}

} // namespace
