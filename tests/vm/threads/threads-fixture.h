// Shared set-up of the thread and monitor tests on the whole engine started as the host starts
// it (the core library, the thread layer, monitors and events come from start-up), and every
// test body runs on an attached managed thread. Exceptions the runtime makes are recorded by
// stand-in constructors in front of the engine's runtime invoke, so a test reads an exception's
// class and constructor texts.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "support/polling-wait.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-layout.h"
#include "vm/threads/threads.h"

namespace threads_test {

// What the runtime makes of a monitor operation by a thread that does not own the lock.
constexpr const char *kNotSynchronized =
    "System.Threading.SynchronizationLockException(Object synchronization method was called from an "
    "unsynchronized block of code.)";

// The process-wide count of pending interruption requests.
inline int32_t interruption_counter()
{
    return __atomic_load_n(&vorn_thread_interruption_request_flag, __ATOMIC_SEQ_CST);
}

// Once per process, after start-up: the stand-ins (exception recording, thread start and exit).
void start_runtime();

// "Namespace.Name(text|text)" of an exception the runtime made ("-" for a null text); "" for null.
std::string describe(VornObject *exc);
// Takes the calling thread's pending exception (consuming its interruption request).
VornObject *take_pending();

// An error record for one call after another; exception() describes what it holds (and clears it).
struct Error {
    VornError error;
    Error() { error_init(&error); }
    ~Error() { vorn_error_cleanup(&error); }
    VornError *get()
    {
        vorn_error_cleanup(&error);
        error_init(&error);
        return &error;
    }
    bool ok() const { return is_ok(&error); }
    std::string exception();
};

// Joins t from a GC-safe region of the calling thread (when it is a managed thread), so that a
// collection the joined thread starts can stop the joining one.
void join_gc_safe(std::thread &t);
void join_gc_safe(std::thread &&t);

// Wait loops of attached threads poll for a suspend request (support/polling-wait.h).
using test_wait::poll_and_sleep;
using test_wait::poll_and_yield;

// Waits until done() holds, at most 60 s (false then), polling between tries.
template <typename Done>
bool wait_bounded(Done &&done, std::chrono::seconds limit = std::chrono::seconds(60))
{
    return test_wait::polling_wait_bounded(done, limit);
}

// A fresh System.Object.
VornObject *new_object();

// Runs body on a new native thread attached as a managed thread, detached when body returns.
std::thread managed_thread(std::function<void()> body);

// A managed Thread object made as its constructor does (InitInternal), not started. Start runs
// body on the new thread (through the StartCallback stand-in).
VornThreadInternal *new_thread(std::function<void()> body);
// How many times OnThreadExiting ran for the thread.
int exit_callbacks(VornThreadInternal *thread);
// Runs the exit callbacks of the threads that exited, as the finalizer thread does, then waits
// (GC-safe, at most 20 s) until the thread's callback has run: every detach wakes the finalizer
// thread, which may have taken the list first and still be running the callback. Answers
// exit_callbacks(thread) then.
int exit_callbacks_once_run(VornThreadInternal *thread);

class ThreadsTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace threads_test
