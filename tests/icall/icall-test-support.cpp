// Loads the core library once for every test of this binary.
#include "icall-test-support.h"

#include <gtest/gtest.h>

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

} // namespace icall_test
