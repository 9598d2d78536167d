// sizeof through the importer: classes are pointer-sized, structs and primitives their own size,
// and a TypeSpec token is decoded on the spot.
#include <gtest/gtest.h>

#include "import-test-support.h"
#include "jit/driver/jit-driver.h"

using namespace import_test;

namespace {

struct SizeCase {
    const char *method;
    int64_t size;
};

TEST(VtypeImport, SizeofPushesTheTypeSize)
{
    ASSERT_TRUE(load_fixture());
    const SizeCase cases[] = {{"OfClass", 8}, {"OfPair", 8}, {"OfTriple", 12}, {"OfByte", 1}, {"OfPairArray", 8}};
    for (const SizeCase &c : cases) {
        SCOPED_TRACE(c.method);
        VornMethod *m = fixture_method("SizeOps", c.method);
        ASSERT_NE(m, nullptr);
        VornCfg *cfg = compile(m);
        EXPECT_EQ(failure_text(cfg), "");
        int found = 0;
        for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
            for (VornInst *ins = bb->code; ins; ins = ins->next)
                if (ins->opcode == OP_ICONST) {
                    EXPECT_EQ(ins->inst_c0, c.size);
                    ++found;
                }
        EXPECT_EQ(found, 1);
        vorn_destroy_compile(cfg);
    }
}

} // namespace
