// The engine these tests share, started once per process as the host starts it, with the fixture
// assembly open; every test thread enters it as a managed thread.
#pragma once

#include <gtest/gtest.h>

#include <mutex>

#include "metadata/class/class-lookup.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "support/host-start.h"
#include "utils/diagnostics/vorn-error.h"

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

// A class of the fixture assembly by name; a missing one fails the calling test.
inline VornClass *fixture_class_of(VornImage *image, const char *name)
{
    VornClass *k = vorn_class_from_name(image, "", name);
    EXPECT_NE(k, nullptr) << name;
    return k;
}

// A generic method instantiated over one type argument.
inline VornMethod *instantiation(VornMethod *def, VornType *arg)
{
    VornType *args[] = {arg};
    VornGenericContext ctx = {};
    ctx.method_inst = vorn_metadata_get_generic_inst(1, args);
    VornError error;
    VornMethod *m = vorn_class_inflate_generic_method_checked(def, &ctx, &error);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    return m;
}

} // namespace gsharedvt_test
