// A check over the whole suite: once the engine runs, every test ends with the sweep switches its
// start-up left (lazy sweeping, concurrent sweeping or not as the options said). A test that
// leaves them changed makes a later major collection, started by any test's allocations, meet
// blocks swept under other rules (or by no thread); the test that changed the switches fails here
// instead.
#include <gtest/gtest.h>

#include "sgen/parts/sgen-parts-engine.h"
#include "sgen/core/sgen-gc-init.h"
#include "sgen/spaces/sgen-marksweep.h"

namespace {

class SweepSwitchesCheck : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &info) override
    {
        if (!sgen_gc_initialized())
            return;
        sgen_parts::SweepSwitches start = sgen_parts::sweep_switches_at_start();
        EXPECT_TRUE(lazy_sweep == start.lazy && concurrent_sweep == start.concurrent)
            << info.test_suite_name() << "." << info.name() << " left the sweep switches changed: lazy "
            << lazy_sweep << ", concurrent " << concurrent_sweep;
    }
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SweepSwitchesCheck);
    return true;
}();

} // namespace
