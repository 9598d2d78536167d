// Inline costs, locals initialisation, runtime constants, very large bodies imported on a thread
// with a small stack, and several threads importing the core library at once.
#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/patch/jump-info.h"
#include "import-test-support.h"
#include "support/host-start.h"
#include "jit/driver/jit-driver.h"
#include "jit/front/jit-import.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/ir/jit-print.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"

using namespace import_test;

namespace {

// The fixture loads once, before the first test of the suite, so tests can look up their models
// with fixture_method and fixture_class without loading anything themselves.
struct JitImportLimits : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

// Returns what vorn_method_to_ir returns for m, or -2 without importing when the new compile unit
// already carries an exception. With out set, the unit is handed over and the caller must destroy
// it; otherwise it is destroyed here.
int import_cost(VornMethod *m, VornCfg **out = nullptr)
{
    VornCfg *cfg = mini_create_compile_unit(m, VORN_OPT_BUILTIN_DEFAULT, 0);
    int cost = cfg->exception_type ? -2 : vorn_method_to_ir(cfg, m, nullptr, nullptr, nullptr, nullptr, 0, false);
    if (out)
        *out = cfg;
    else
        vorn_destroy_compile(cfg);
    return cost;
}

TEST_F(JitImportLimits, BranchAndSwitchCosts)
{
    EXPECT_EQ(import_cost(fixture_method("Golden", "Costs")), 3 * 10 + 20);
}

// The expected cost is rebuilt step by step. While calls is at most 10, a constant costs 10 *
// (calls + 1) and adds 2 to calls; after that each costs a flat 100. Six constants see calls at 0,
// 2, 4, 6, 8 and 10 and cost 10 + 30 + 50 + 70 + 90 + 110 = 360.
TEST_F(JitImportLimits, CallCostStepOfPointerConstants)
{
    VornMethod *model = fixture_method("Bad", "NotTaken");
    for (int count : {1, 6, 12}) {
        Synthetic s;
        for (int i = 0; i < count; ++i)
            s.code.insert(s.code.end(), {0xF0, 0x15, 0x26}); // vorn_ldptr_card_table; pop
        s.code.push_back(0x2A);
        s.wrapper_type = VORN_WRAPPER_OTHER;
        s.dynamic = false;
        int want = 0, calls = 0;
        for (int i = 0; i < count; ++i) {
            want += calls <= 10 ? 10 * (calls + 1) : 100;
            calls += calls <= 10 ? 2 : 1;
        }
        EXPECT_EQ(import_cost(s.build(model)), want) << count;
    }
    // The literal pins the formula above for twelve constants: 360 for the first six, then six at
    // 100 each, giving 960.
    EXPECT_EQ([&] {
        Synthetic s;
        for (int i = 0; i < 12; ++i)
            s.code.insert(s.code.end(), {0xF0, 0x15, 0x26});
        s.code.push_back(0x2A);
        s.wrapper_type = VORN_WRAPPER_OTHER;
        s.dynamic = false;
        return import_cost(s.build(model));
    }(), 960);
}

// A class patch on a class whose layout fails (an untrusted image's broken class): the resolver's
// error fails the compile through its error record.
TEST_F(JitImportLimits, ResolverFailureFailsTheCompile)
{
    VornCfg *cfg = compile(fixture_method("Golden", "StlocConst"));
    // The compile has to succeed first, so that the failure checked below can only come from
    // emitting the constant.
    ASSERT_EQ(failure_text(cfg), "");
    // Emission is driven by hand after the import is over, so the current block is set explicitly,
    // here to the entry block.
    cfg->cbb = cfg->entry_bb;
    VornClass *broken = fixture_class("Imp", "Overlapped");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(mini_emit_runtime_constant(cfg, VORN_PATCH_INFO_VTABLE, broken), nullptr);
    EXPECT_EQ(cfg->exception_type, VORN_EXCEPTION_ERROR_RECORD);
    std::string text = failure_text(cfg);
    EXPECT_NE(text.find("System.InvalidProgramException: "), std::string::npos) << text;
    EXPECT_NE(text.find("Overlapped"), std::string::npos) << text;
    vorn_destroy_compile(cfg);
}

TEST_F(JitImportLimits, LocalsWithoutInitLocals)
{
    struct Case {
        uint32_t opts;
        const char *int_local;
    } cases[] = {{VORN_OPT_UNSAFE, "dummy_iconst"}, {0, "iconst"}};
    for (const Case &c : cases) {
        VornCfg *cfg = compile(fixture_method("Golden", "LocalsNoInit"), c.opts);
        ASSERT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE) << failure_text(cfg);
        std::vector<std::string> init;
        for (VornInst *ins = cfg->bb_init->code; ins; ins = ins->next)
            init.emplace_back(vorn_inst_name(ins->opcode));
        // This must stop the test on a wrong count, because the checks below dereference both the
        // first instruction and its next.
        ASSERT_EQ(init.size(), 2u);
        EXPECT_EQ(init[0], c.int_local);
        EXPECT_EQ(init[1], "i8const");
        EXPECT_EQ(cfg->bb_init->code->dreg, cfg->locals[0]->dreg);
        EXPECT_EQ(cfg->bb_init->code->next->inst_c0, 0);
        vorn_destroy_compile(cfg);
    }
}

// Runs fn on a thread whose stack is 256 KB.
void on_small_stack(const std::function<void()> &fn)
{
    // fn is passed to the new thread by address, so the thread is joined before this function
    // returns.
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    // pthread_create takes a plain function pointer, which only a lambda without captures converts
    // to; fn therefore travels through the void pointer and gets its const back inside.
    auto body = [](void *arg) -> void * {
        run_attached(*static_cast<const std::function<void()> *>(arg));
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, body, const_cast<std::function<void()> *>(&fn)), 0);
    join_gc_safe(thread);
    pthread_attr_destroy(&attr);
}

TEST_F(JitImportLimits, LargeBodiesOnASmallStack)
{
    VornMethod *void_model = fixture_method("Bad", "NotTaken");
    VornMethod *int_model = fixture_method("Golden", "Switch0");
    // min_blocks is a lower bound on the blocks left after the compile, which shows that the body
    // was really imported at its size or cut down as expected.
    struct Body {
        const char *what;
        VornMethod *model;
        std::vector<uint8_t> code;
        uint32_t min_blocks;
    };
    std::vector<Body> bodies;
    // Only the first of the rets is reachable; block ordering drops the other blocks.
    bodies.push_back({"40000 rets", void_model, std::vector<uint8_t>(40000, 0x2A), 4});
    // The body starts with ldarg.0 and the switch opcode; the loop below appends the case count as
    // four little-endian bytes, so 40000 becomes 40 9C 00 00 in hex.
    Body sw{"40000-case switch", int_model, {0x02, 0x45}, 3};
    uint32_t n = 40000;
    for (int i = 0; i < 4; ++i)
        sw.code.push_back(static_cast<uint8_t>(n >> (8 * i)));
    // Switch displacements count from the end of the table, so 40000 zero entries send every case
    // to the single ret that the default also falls into.
    sw.code.insert(sw.code.end(), 4 * n, 0);
    sw.code.push_back(0x2A);
    bodies.push_back(std::move(sw));
    Body chain{"100000-block chain", void_model, {}, 100000};
    // Each br.s with displacement 0 jumps to the instruction right after it, so every pair of
    // bytes forms a block of its own.
    for (int i = 0; i < 100000; ++i)
        chain.code.insert(chain.code.end(), {0x2B, 0x00});
    chain.code.push_back(0x2A);
    bodies.push_back(std::move(chain));
    for (Body &b : bodies) {
        Synthetic s;
        s.code = b.code;
        VornMethod *m = s.build(b.model);
        std::string failure;
        uint32_t blocks = 0;
        // Only the compile runs on the small stack. The failure text and block count are copied
        // out before the unit is destroyed, and are checked on the test's own thread.
        on_small_stack([&] {
            VornCfg *cfg = compile(m);
            failure = failure_text(cfg);
            blocks = cfg->num_bblocks;
            vorn_destroy_compile(cfg);
        });
        EXPECT_EQ(failure, "") << b.what;
        EXPECT_GE(blocks, b.min_blocks) << b.what;
    }
}

// Every method of the core library imports: a failure here is a core-library body the engine
// would refuse at run time (a private field reached from another class, say).
TEST_F(JitImportLimits, EveryCoreLibraryMethodImports)
{
    std::vector<VornMethod *> methods = corelib_methods();
    // Guards against an empty or truncated method list, with which the final check would pass
    // without importing much.
    ASSERT_GT(methods.size(), 100u);
    // Failures are gathered instead of stopping at the first, so one run names each method that
    // failed to import.
    std::string failures;
    for (VornMethod *m : methods) {
        VornCfg *cfg = mini_create_compile_unit(m, VORN_OPT_BUILTIN_DEFAULT, 0);
        if (!cfg->exception_type && vorn_method_to_ir(cfg, m, nullptr, nullptr, nullptr, nullptr, 0, false) < 0)
            failures += std::string(m->klass->name) + "." + m->name + ": " + failure_text(cfg) + "\n";
        vorn_destroy_compile(cfg);
    }
    EXPECT_EQ(failures, "");
}

TEST_F(JitImportLimits, ThreadsImportTheCoreLibraryAlike)
{
    std::vector<VornMethod *> methods = corelib_methods();
    ASSERT_GT(methods.size(), 100u);
    auto dump_all = [&] {
        std::string all;
        for (VornMethod *m : methods) {
            VornCfg *cfg = compile(m);
            all += failure_text(cfg);
            all += dump_blocks(cfg);
            vorn_destroy_compile(cfg);
        }
        return all;
    };
    // Built before any worker starts, so the concurrent results are compared with a dump made by
    // one thread alone.
    const std::string reference = dump_all();
    constexpr int threads = 8, rounds = 20;
    // Each worker adds only to its own, already allocated element, so the counts need no lock.
    std::vector<int> mismatches(threads, 0);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            // The worker index is captured by value because the loop variable changes while
            // threads run; the method list, dump_all and the reference are shared by reference and
            // outlive the joins.
            run_attached([&] {
                for (int r = 0; r < rounds; ++r)
                    mismatches[t] += dump_all() != reference;
            });
        });
    test_host_start::in_gc_safe([&] {
        for (std::thread &t : pool)
            t.join();
    });
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(mismatches[t], 0) << t;
}

} // namespace
