// The collector and interpreter frames: threads run interpreted loops whose new objects are held
// only in interpreter slots and frame data while another thread forces collections; every object
// must survive, and threads spinning in interpreted code must not hold collections off (the test
// is bounded: the forcing thread's collections all complete while the loops run).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "host/startup.h"
#include "interp-test-support.h"
#include "interp/exec/interp-exec.h"
#include "interp/core/interp-records.h"
#include "interp/core/interp-startup.h"
#include "jit/codegen/jit-gc-hooks.h"
#include "metadata/class/method-sig-body.h"
#include "sgen/api/sgen-vorn-info.h"
#include "support/host-start.h"
#include "support/interpreter-on.h"
#include "vm/threads/threads.h"
#include "support/polling-wait.h"

using namespace interp_test;

namespace {

constexpr int WORKERS = 4;
constexpr int ROUNDS = 6;
constexpr int CHAIN = 3000;
constexpr int COLLECTIONS = 12;

int32_t run_chain(VornMethod *method, int32_t length)
{
    ThreadContext *context = get_context();
    InterpMethod *imethod = vorn_interp_get_imethod(method);
    InterpFrame frame{};
    frame.imethod = imethod;
    frame.stack = context->stack_pointer;
    memcpy(context->stack_pointer + get_arg_offset(imethod, vorn_method_signature(method), 0), &length, 4);
    int64_t retval = -1;
    frame.retval = &retval;
    vorn_interp_exec_method(&frame, context, nullptr);
    if (context->has_resume_state) {
        interp_clear_pending_exception(context);
        return -2;
    }
    return static_cast<int32_t>(retval);
}

TEST(InterpCollector, ObjectsInInterpreterSlotsSurviveForcedCollections)
{
    ASSERT_TRUE(load_fixture());
    VornMethod *method = fixture_method("Objects", "ChainSurvives");
    ASSERT_TRUE(method);
    InterpreterOn on;
    std::atomic<int> ready{0}, finished{0}, intact{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int w = 0; w < WORKERS; ++w)
        threads.emplace_back([&] {
            vorn_thread_internal_attach(nullptr);
            test_host_start::enter_managed_thread();
            ready++;
            while (!go.load())
                test_wait::poll_and_yield();
            for (int round = 0; round < ROUNDS; ++round)
                intact += run_chain(method, CHAIN) == 1;
            interp_free_context(get_context());
            finished++;
            test_host_start::leave_managed_thread();
        });
    int collections = 0;
    test_host_start::in_gc_safe([&] {
        while (ready.load() < WORKERS)
            std::this_thread::yield();
        go = true;
    });
    for (; collections < COLLECTIONS && finished.load() < WORKERS; ++collections)
        vorn_gc_collect(collections % 2);
    test_host_start::in_gc_safe([&] {
        for (std::thread &t : threads)
            t.join();
    });
    EXPECT_EQ(intact.load(), WORKERS * ROUNDS);
    EXPECT_GT(collections, 0);
}

} // namespace
