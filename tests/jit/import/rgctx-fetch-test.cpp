// Fetches of shared code from the method context: entries keyed by kind and datum, the two
// load forms (inline words 4..9, then the overflow array in word 3), the growth of the entry
// list, and the constant forms outside shared code.
#include <gtest/gtest.h>

#include <string>

#include "eglib/glib.h"
#include "import-test-support.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "jit/codegen/jit-codegen.h"
#include "jit/opt/jit-decompose-typechecks.h"
#include "jit/front/jit-rgctx-fetch.h"
#include "marshal/core/marshal-init.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/image/image.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/mempool.h"
#include "utils/diagnostics/vorn-error-services.h"

namespace {

struct RgctxFetch : ::testing::Test {
    // The core library and the marshalling layer (the cast wrappers' bodies), once per process.
    static void SetUpTestSuite() { ASSERT_TRUE(import_test::load_fixture()); }
    void SetUp() override
    {
        VornCfg *cfg = unit.cfg;
        cfg->gshared = 1;
        cfg->rgctx_access = VORN_RGCTX_ACCESS_MRGCTX;
        cfg->method = cfg->current_method = owner();
        cfg->mem_manager = m_class_get_mem_manager(vorn_defaults.object_class);
        info.count_entries = 16;
        info.entries = static_cast<VornRuntimeGenericContextInfoTemplate *>(
            vorn_mempool_alloc0(cfg->mempool, 16 * sizeof(VornRuntimeGenericContextInfoTemplate)));
        cfg->gshared_info = &info;
        cfg->init_method_rgctx_ins = unit.ins(OP_NOP);
    }
    static VornMethod *owner()
    {
        VornError error;
        error_init(&error);
        VornMethod *m = vorn_class_get_method_from_name_checked(vorn_defaults.object_class, ".ctor", 0, 0, &error);
        EXPECT_NE(m, nullptr);
        return m;
    }
    // A distinct class per n: single-dimension arrays of string of rank n.
    static VornClass *nth_class(int n) { return vorn_class_create_array(vorn_defaults.string_class, uint32_t(n)); }
    ~RgctxFetch() override { vorn_destroy_compile(unit.cfg); }
    VornInst *fetch_class(VornClass *k, int kind = VORN_RGCTX_INFO_KLASS)
    {
        return mini_emit_get_rgctx_klass(unit.cfg, VORN_GENERIC_CONTEXT_USED_CLASS, k, kind);
    }
    struct Unit {
        VornCfg *cfg;
        Unit()
        {
            cfg = g_new0(VornCfg, 1);
            cfg->mempool = vorn_mempool_new();
            cfg->vreg_counter = 16;
            cfg->entry_bb = cfg->cbb = new_bb(cfg);
        }
        VornInst *ins(int opcode)
        {
            VornInst *i = vorn_inst_new(cfg, opcode);
            add_ins(cfg->cbb, i);
            return i;
        }
    } unit;
    VornGSharedMethodInfo info{};
};

TEST_F(RgctxFetch, SameClassAndKindIsOneEntryLoadedTwice)
{
    VornInst *a = fetch_class(vorn_defaults.string_class);
    VornInst *b = fetch_class(vorn_defaults.string_class);
    EXPECT_EQ(info.num_entries, 1u);
    for (VornInst *ins : {a, b}) {
        EXPECT_EQ(ins->opcode, OP_LOAD_MEMBASE);
        EXPECT_EQ(ins->inst_offset, 4 * 8);
    }
    EXPECT_NE(a->dreg, b->dreg);
    EXPECT_EQ(info.entries[0].info_type, uint32_t(VORN_RGCTX_INFO_KLASS));
    EXPECT_EQ(info.entries[0].data, m_class_get_byval_arg(vorn_defaults.string_class));
    // Another kind of the same class is another entry.
    VornInst *vt = fetch_class(vorn_defaults.string_class, VORN_RGCTX_INFO_VTABLE);
    EXPECT_EQ(info.num_entries, 2u);
    EXPECT_EQ(vt->inst_offset, 5 * 8);
    ASSERT_NE(unit.cfg->rgctx_var, nullptr);
    EXPECT_TRUE(unit.cfg->rgctx_var->flags & VORN_INST_VOLATILE);
}

TEST_F(RgctxFetch, LocalOffsetEntriesAreNeverShared)
{
    VornClass *k = vorn_defaults.string_class;
    fetch_class(k, VORN_RGCTX_INFO_LOCAL_OFFSET);
    fetch_class(k, VORN_RGCTX_INFO_LOCAL_OFFSET);
    EXPECT_EQ(info.num_entries, 2u);
}

TEST_F(RgctxFetch, InlineWordsThenTheOverflowArray)
{
    VornInst *last_inline = nullptr;
    for (int i = 1; i <= 6; ++i)
        last_inline = fetch_class(nth_class(i));
    EXPECT_EQ(last_inline->inst_offset, 9 * 8);
    VornInst *seventh = fetch_class(nth_class(7));
    ASSERT_EQ(seventh->opcode, OP_LOAD_MEMBASE);
    EXPECT_EQ(seventh->inst_offset, 0);
    // The element's base is the overflow array, loaded from word 3 of the context.
    VornInst *overflow = seventh->prev;
    ASSERT_NE(overflow, nullptr);
    EXPECT_EQ(overflow->opcode, OP_LOAD_MEMBASE);
    EXPECT_EQ(overflow->inst_offset, 3 * 8);
    EXPECT_EQ(seventh->sreg1, overflow->dreg);
    EXPECT_EQ(fetch_class(nth_class(8))->inst_offset, 8);
}

TEST_F(RgctxFetch, SeventeenthEntryGrowsTheListKeepingIndexes)
{
    for (int i = 1; i <= 16; ++i)
        fetch_class(nth_class(i));
    EXPECT_EQ(info.count_entries, 16u);
    VornRuntimeGenericContextInfoTemplate *before = info.entries;
    fetch_class(nth_class(17));
    EXPECT_EQ(info.count_entries, 32u);
    EXPECT_NE(info.entries, before);
    EXPECT_EQ(info.num_entries, 17u);
    for (int i = 1; i <= 17; ++i)
        EXPECT_EQ(info.entries[i - 1].data, m_class_get_byval_arg(nth_class(i))) << i;
    // Fetching the third class again still reads its original slot.
    VornInst *again = fetch_class(nth_class(3));
    EXPECT_EQ(again->inst_offset, (4 + 2) * 8);
    EXPECT_EQ(info.num_entries, 17u);
}

TEST_F(RgctxFetch, UnsharedValuesAreConstants)
{
    unit.cfg->gshared = 0;
    VornInst *k = mini_emit_get_rgctx_klass(unit.cfg, 0, vorn_defaults.string_class, VORN_RGCTX_INFO_KLASS);
    EXPECT_EQ(k->opcode, OP_I8CONST);
    EXPECT_EQ(k->inst_c0, reinterpret_cast<intptr_t>(vorn_defaults.string_class));
    EXPECT_EQ(info.num_entries, 0u);
    EXPECT_EQ(mini_class_check_context_used(unit.cfg, vorn_defaults.string_class), 0);
}

// Every instruction of every block reachable through next_bb from the entry.
template <typename F> void each_ins(VornCfg *cfg, F f)
{
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            f(ins);
}

VornInst *object_source(VornCfg *cfg)
{
    VornInst *src = vorn_inst_new(cfg, OP_MOVE);
    src->dreg = vorn_alloc_ireg_ref(cfg);
    src->type = EVAL_STACK_OBJECT;
    add_ins(cfg->cbb, src);
    return src;
}

// A type test in shared code compares the object's supertype with the class fetched from the
// context (one KLASS entry) instead of an immediate; a target whose test depends on its kind (a
// sealed class here) calls the caching wrapper with the instantiation's cache cell (CAST_CACHE)
// and the class read from the cell's second word.
void expect_shared_isinst(RgctxFetch *f, VornClass *klass, uint32_t kind, bool wrapper)
{
    VornCfg *cfg = f->unit.cfg;
    VornInst *src = object_source(cfg);
    ASSERT_NE(handle_isinst(cfg, klass, src, VORN_GENERIC_CONTEXT_USED_METHOD), nullptr);
    ASSERT_EQ(f->info.num_entries, 1u);
    EXPECT_EQ(f->info.entries[0].info_type, kind);
    EXPECT_EQ(f->info.entries[0].data, m_class_get_byval_arg(klass));
    int register_compares = 0, immediate_class_compares = 0, calls = 0, cell_class_loads = 0;
    each_ins(cfg, [&](VornInst *ins) {
        register_compares += ins->opcode == OP_COMPARE;
        immediate_class_compares += ins->opcode == OP_COMPARE_IMM && ins->inst_imm == reinterpret_cast<intptr_t>(klass);
        calls += ins->opcode == OP_CALL || ins->opcode == OP_VOIDCALL;
        cell_class_loads += ins->opcode == OP_LOAD_MEMBASE && ins->inst_offset == 8;
    });
    EXPECT_EQ(immediate_class_compares, 0);
    EXPECT_EQ(register_compares, wrapper ? 0 : 1);
    EXPECT_EQ(calls, wrapper ? 1 : 0);
    EXPECT_EQ(cell_class_loads, wrapper ? 1 : 0);
}

TEST_F(RgctxFetch, SharedTypeTestComparesWithTheFetchedClass)
{
    expect_shared_isinst(this, vorn_defaults.object_class, VORN_RGCTX_INFO_KLASS, false);
}

TEST_F(RgctxFetch, SharedTypeTestOfASealedClassCallsTheWrapperWithItsCacheCell)
{
    expect_shared_isinst(this, vorn_defaults.string_class, VORN_RGCTX_INFO_CAST_CACHE, true);
}

}  // namespace

// The pairs a unit makes for {class, method} entries live in its pool: the entries kept beyond
// the unit hold copies of their own, equal in content; entries of plain data keep their datum.
TEST_F(RgctxFetch, KeptEntriesOwnCopiesOfThePairsTheUnitMade)
{
    VornMethod *to_string = vorn_class_get_method_from_name(vorn_defaults.object_class, "ToString", 0);
    ASSERT_NE(to_string, nullptr);
    const int kinds[] = {VORN_RGCTX_INFO_VIRT_METHOD, VORN_RGCTX_INFO_VIRT_METHOD_CODE,
                         VORN_RGCTX_INFO_VIRT_METHOD_BOX_TYPE, VORN_RGCTX_INFO_GSHAREDVT_CONSTRAINED_CALL_INFO};
    for (int kind : kinds)
        emit_get_rgctx_virt_method(unit.cfg, VORN_GENERIC_CONTEXT_USED_CLASS, vorn_defaults.string_class, to_string,
                                   kind);
    fetch_class(vorn_defaults.string_class);
    ASSERT_EQ(info.num_entries, 5u);
    void *pooled[5];
    for (int i = 0; i < 5; ++i)
        pooled[i] = info.entries[i].data;
    mini_gshared_info_finish(unit.cfg);
    for (int i = 0; i < 4; ++i) {
        auto **kept = static_cast<void **>(info.entries[i].data);
        EXPECT_NE(static_cast<void *>(kept), pooled[i]) << i;
        EXPECT_EQ(kept[0], vorn_defaults.string_class) << i;
        EXPECT_EQ(kept[1], to_string) << i;
    }
    EXPECT_EQ(info.entries[4].data, pooled[4]);
}

// The fetch's consistency checks stop the process with their own texts: a context variable that
// lost its volatile mark (a register copy of it would go stale across calls), an entry keyed by
// nothing, and a value-type info slot asked of a unit that has no such info.
TEST_F(RgctxFetch, InconsistentUnitsStopWithTheirChecks)
{
    VornCfg *cfg = unit.cfg;
    EXPECT_DEATH(
        {
            vorn_create_rgctx_var(cfg)->flags &= ~VORN_INST_VOLATILE;
            emit_get_rgctx(cfg, VORN_GENERIC_CONTEXT_USED_CLASS);
        },
        "mrgctx_loc->flags & VORN_INST_VOLATILE");
    auto fetch_keyed_by_nothing = [cfg] {
        VornJumpInfo ji{};
        ji.type = VORN_PATCH_INFO_FIELD;
        VornRgctxEntry entry{cfg->method, true, &ji, VORN_RGCTX_INFO_CLASS_FIELD};
        emit_rgctx_fetch(cfg, VORN_GENERIC_CONTEXT_USED_CLASS, &entry);
    };
    EXPECT_DEATH(fetch_keyed_by_nothing(), "not met, function:[a-z_]+, data");
    EXPECT_DEATH(get_gsharedvt_info_slot(cfg, vorn_defaults.string_class, VORN_RGCTX_INFO_VALUE_SIZE),
                 "function:get_gsharedvt_info_slot, info");
}

std::string printed_by_unit;

struct FailureReportCase {
    bool vt; // the value-type sharing report, else the reference-type one (jmp)
    int verbose;
    bool printed;
};

// Both reports fail the unit for a retry without sharing; the value-type one also keeps its text
// as the unit's message, and each prints from its own verbosity on.
TEST_F(RgctxFetch, SharingFailuresAreReportedForARetryUnshared)
{
    const FailureReportCase cases[] = {{true, 1, false}, {true, 2, true}, {false, 2, false}, {false, 3, true}};
    const std::string vt_text = "gsharedvt failed for method System.Object..ctor/0 opcode unbox probe.cpp:12";
    const std::string jmp_text = "sharing failed for method System.Object..ctor/0 opcode jmp line 34\n";
    VornCfg *cfg = unit.cfg;
    for (const FailureReportCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.vt) + "/" + std::to_string(c.verbose));
        cfg->exception_type = VORN_EXCEPTION_NONE;
        cfg->verbose = c.verbose;
        printed_by_unit.clear();
        GPrintFunc saved = vorneg_set_print_handler([](const char *text) { printed_by_unit += text; });
        if (c.vt)
            gsharedvt_failure(cfg, VORN_CEE_UNBOX, "probe.cpp", 12);
        else
            gshared_failure(cfg, VORN_CEE_JMP, 34);
        vorneg_set_print_handler(saved);
        EXPECT_EQ(cfg->exception_type, VORN_EXCEPTION_GENERIC_SHARING_FAILED);
        if (c.vt) {
            ASSERT_NE(cfg->exception_message, nullptr);
            EXPECT_EQ(cfg->exception_message, vt_text);
        }
        std::string expected = c.printed ? (c.vt ? vt_text + "\n" : jmp_text) : "";
        EXPECT_EQ(printed_by_unit, expected);
    }
    cfg->verbose = 0;
}
