// The engine of the trace tests, started once per process as the host starts it, with the trace
// filter "T:Alpha.Traced" configured first (so start-up installs the SIGUSR2 toggle) and
// VORN_LLDB set (so the native debugger records are kept), and the fixture's lookups those tests
// share.
#pragma once

#include <gtest/gtest.h>

#include "engine/diagnostics/call-trace.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "support/host-start.h"

namespace trace_test {

inline VornImage *fixture_image()
{
    static VornImage *image = [] {
        char *bad_term = nullptr;
        EXPECT_TRUE(vorn_trace_set_options("T:Alpha.Traced", &bad_term));
        setenv("VORN_LLDB", "", 1);
        test_host_start::start_engine_as_host(TRACE_FIXTURE_DIR, TRACE_FIXTURE);
        test_host_start::enter_managed_thread();
        return test_host_start::open_assembly_image(TRACE_FIXTURE);
    }();
    return image;
}

inline VornClass *fixture_class(const char *name_space, const char *name)
{
    return vorn_class_from_name(fixture_image(), name_space, name);
}

inline VornMethod *fixture_method(const char *name_space, const char *klass, const char *name, int params)
{
    VornClass *owner = fixture_class(name_space, klass);
    return owner ? vorn_class_get_method_from_name(owner, name, params) : nullptr;
}

}  // namespace trace_test
