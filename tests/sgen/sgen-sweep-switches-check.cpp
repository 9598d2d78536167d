// A check over the whole in-process suite: once the collector's basics are up, every test ends
// with the sweep switches the in-process suites run with (lazy sweeping on the collecting thread,
// no concurrent sweeping). A test that leaves concurrent sweeping on makes a later major
// collection, started by any test's allocations, meet blocks no thread has swept; the test that
// changed the switches fails here instead.
#include <gtest/gtest.h>

#include "sgen/sgen-driver-double.h"
#include "sgen/sgen-marksweep.h"

namespace {

class SweepSwitchesCheck : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &info) override
    {
        if (!sgen_test::collector_basics_ready())
            return;
        EXPECT_TRUE(lazy_sweep && !concurrent_sweep)
            << info.test_suite_name() << "." << info.name() << " left the sweep switches changed: lazy "
            << lazy_sweep << ", concurrent " << concurrent_sweep;
    }
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SweepSwitchesCheck);
    return true;
}();

} // namespace
