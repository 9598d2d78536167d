// The fixture of the tests that run real nursery collections: a fresh 4 MiB nursery, no pins
// or cemented objects left by earlier suites, and a governor that never asks for a major
// collection; afterwards the old generation is left with no reference into the nursery.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "sgen/sgen-cardtable.h"
#include "sgen/sgen-driver-double.h"
#include "sgen/sgen-fin-weak-hash.h"
#include "sgen/sgen-gc-requests.h"
#include "sgen/sgen-los.h"
#include "sgen/sgen-marksweep.h"
#include "sgen/sgen-nursery-allocator.h"
#include "sgen/sgen-pinning.h"
#include "sgen/sgen-alloc.h"
#include "support/sgen-object-model.h"
#include "utils/vorn-threads.h"

namespace sgen_test {

// Zeroes 16 KiB of dead stack below the caller's frame: the frames the test body makes next lie
// there, and the nursery's set-up left its addresses in it, which the collecting thread's own
// conservative scan would take for references.
__attribute__((noinline)) inline void scrub_stack_below()
{
    volatile uintptr_t words[2048];
    for (volatile uintptr_t &w : words)
        w = 0;
}

class NurseryCollectionTest : public ::testing::Test {
protected:
    bool (*saved_have_swept)(void) = nullptr;
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        init_collector_basics();
        reset_driver_state();
        reset_client_calls();
        sgen_nursery_clear_policy = CLEAR_AT_TLAB_CREATION;
        setup_nursery(NURSERY);
        // Earlier suites stage pins and cement objects of other nurseries without collecting.
        sgen_finish_pinning();
        sgen_cement_reset();
        sgen_degraded_mode = 0;
        // While a sweep is unfinished the governor never asks for a major collection, so every
        // collection here is a nursery collection.
        saved_have_swept = sgen_major_collector.have_swept;
        sgen_major_collector.have_swept = sweep_unfinished;
        scrub_stack_below();
    }
    // The next test resets the nursery under the old generation: one more collection moves what
    // dead old objects still reach out of it, and their cards are forgotten.
    // Finalizable objects are all finalized first, so no table entry outlives the nursery.
    void TearDown() override
    {
        sgen_finalize_all();
        sgen_gc_invoke_finalizers();
        collect();
        sgen_los_sweep();
        memset(sgen_cardtable, 0, CARD_COUNT_IN_BYTES);
        sgen_major_collector.have_swept = saved_have_swept;
    }
    static void collect() { sgen_gc_collect(GENERATION_NURSERY); }
    template <typename F> static void on_other_thread(F f)
    {
        std::thread([&] {
            register_test_thread();
            f();
            vorn_thread_info_detach();
        }).join();
    }
};

} // namespace sgen_test
