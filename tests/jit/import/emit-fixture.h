// The set-up the emitter tests share: the fixture's compiled unit with a fresh empty block to emit
// into, write barriers on for the x86-64 back end, over the started collector's card table and
// nursery. Each test starts from that state; the unit is destroyed after it.
#pragma once

#include <gtest/gtest.h>

#include "import-test-support.h"
#include "jit/driver/jit-driver.h"
#include "jit/ir/jit-options.h"

namespace import_test {

struct EmitIntoFreshBlock : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }

    VornCfg *cfg = nullptr;
    VornBasicBlock *first = nullptr;

    void SetUp() override
    {
        cfg = compile(fixture_method("Golden", "StlocConst"));
        ASSERT_NE(cfg, nullptr);
        ASSERT_EQ(failure_text(cfg), "");
        first = new_bb(cfg);
        cfg->cbb = first;
        cfg->gen_write_barriers = 1;
        cfg->backend.caps = VORN_BACKEND_AMD64;
    }
    void TearDown() override
    {
        if (cfg)
            vorn_destroy_compile(cfg);
    }
};

} // namespace import_test
