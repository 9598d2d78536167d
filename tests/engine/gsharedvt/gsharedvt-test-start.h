// The engine these tests share, started once per process as the host starts it, with the fixture
// assembly open; every test thread enters it as a managed thread.
#pragma once

#include <gtest/gtest.h>

#include <mutex>

#include "support/host-start.h"

namespace gsharedvt_test {

constexpr char FIXTURE[] = GSHAREDVT_FIXTURE_DIR "/GsharedvtFixture.dll";

inline VornImage *fixture_image()
{
    static std::once_flag once;
    static VornImage *image;
    std::call_once(once, [] {
        test_host_start::start_engine_as_host(GSHAREDVT_FIXTURE_DIR, FIXTURE);
        image = test_host_start::open_assembly_image(FIXTURE);
    });
    test_host_start::enter_managed_thread();
    return image;
}

} // namespace gsharedvt_test
