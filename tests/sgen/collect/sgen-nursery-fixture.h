// The fixture of the tests that run real nursery collections on the running engine: while a test
// runs the governor never asks for a major collection (the major collector's sweep reads as
// unfinished), so every collection a test starts or an allocation causes is a nursery collection;
// and the dead stack below the test body is zeroed, so the collecting thread's conservative scan
// finds only what the body's own frames hold.
#pragma once

#include <gtest/gtest.h>

#include "sgen/collect/sgen-collect-engine.h"
#include "sgen/collect/sgen-collect-support.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/core/sgen-gc.h"

namespace sgen_collect {

// A major collector's have_swept while its sweep is unfinished.
inline bool sweep_unfinished() { return false; }

class NurseryCollectionTest : public ::testing::Test {
protected:
    bool (*saved_have_swept)(void) = nullptr;
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        saved_have_swept = sgen_major_collector.have_swept;
        sgen_major_collector.have_swept = sweep_unfinished;
        scrub_stack_below();
    }
    void TearDown() override { sgen_major_collector.have_swept = saved_have_swept; }
    static void collect() { sgen_gc_collect(GENERATION_NURSERY); }
};

} // namespace sgen_collect
