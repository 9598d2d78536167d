// Loads the core library and the fixture once for every test of this binary, through the shared
// test host (the finders are in icall-finders.cpp).
#include "icall-test-support.h"

#include <gtest/gtest.h>

#include "eglib/glib.h"
#include "icall/icall.h"
#include "icall/reflection-cache.h"
#include "metadata/assembly-load-context.h"
#include "metadata/assembly.h"
#include "support/test-host.h"

namespace icall_test {

VornImage *load_corlib()
{
#ifdef VORN_CORELIB_DLL
    static VornImage *corlib = test_host::load_corlib(VORN_CORELIB_DLL);
    EXPECT_NE(corlib, nullptr) << VORN_CORELIB_DLL;
    return corlib;
#else
    ADD_FAILURE() << "the core library is not built";
    return nullptr;
#endif
}

VornImage *load_fixture()
{
    load_corlib();
    static VornImage *image = [] {
        VornAssembly *assembly =
            test_host::open_assembly(vorn_alc_get_default(), std::string(ICALL_FIXTURE_DIR) + "/IcallFix.dll");
        return assembly ? vorn_assembly_get_image(assembly) : nullptr;
    }();
    EXPECT_NE(image, nullptr);
    return image;
}

void start_icall()
{
    static bool started = [] {
        load_corlib();
        vorn_icall_init();
        vorn_reflection_init();
        return true;
    }();
    (void)started;
}

} // namespace icall_test
