// Exception-to-branch: a conditional exception inside a try block whose catch clause takes the
// exception and ignores the object becomes a branch to the handler (a BB patch instead of EXC);
// every condition that forbids it leaves the throw stub.
#include <gtest/gtest.h>

#include <vector>

#include "amd64int-support.h"
#include "eglib/glib.h"
#include "engine/patch/jump-info.h"
#include "jit/amd64/amd64-emit-int.h"
#include "jit/amd64/amd64-lower-branch.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "metadata/il/method-header.h"

namespace {

// Start-up loaded the core library before the first test.
bool corlib_ready() { return vorn_defaults.corlib != nullptr; }

// The lookup goes through vorn_defaults.corlib, so a test has to assert corlib_ready() before it
// builds an EhUnit with a catch class name.
VornClass *system_class(const char *name) { return vorn_class_load_from_name(vorn_defaults.corlib, "System", name); }

// IL 0..20: a try block 2..10, its handler at 10..16; blocks at 2 (in the try) and 10, 12.
struct EhUnit : EmitUnit {
    uint8_t il[20] = {};
    // Indexed by IL offset. A null entry means no block starts there, so the handler at offset 10
    // is reachable only through blocks[10].
    VornBasicBlock *blocks[20] = {};
    VornBasicBlock *in_try, *handler, *handler_tail;
    VornMethodHeader *header;
    // header->clauses points at this member, so a unit must stay where it was built. A test can
    // still change the clause through u.clause after construction.
    VornExceptionClause clause{};
    explicit EhUnit(const char *catch_name, uint32_t flags = VORN_EXCEPTION_CLAUSE_NONE)
    {
        header = static_cast<VornMethodHeader *>(vorneg_malloc0(sizeof(VornMethodHeader)));
        clause.flags = flags;
        // The ranges are half open: the try block covers 2 to 9 (2 + 8 = 10) and the handler 10 to
        // 15. So il + 4 lies in the try block and il + 12 does not.
        clause.try_offset = 2;
        clause.try_len = 8;
        clause.handler_offset = 10;
        clause.handler_len = 6;
        clause.data.catch_class = catch_name ? system_class(catch_name) : nullptr;
        header->clauses = &clause;
        header->num_clauses = 1;
        cfg->method_header = header;
        cfg->il_code_start = il;
        cfg->block_at_il_offset = blocks;
        // An offset of 20 or more has no entry in the table; the row with handler offset 400
        // depends on this length.
        cfg->block_at_il_offset_len = 20;
        cfg->opt |= VORN_OPT_EXCEPTION;
        in_try = bb;
        in_try->cil_code = il + 4;
        in_try->region = (1 << 8) | VORN_EH_REGION_TRY;
        handler = blocks[10] = new_bb(cfg);
        handler_tail = blocks[12] = new_bb(cfg);
        handler->region = handler_tail->region = (1 << 8) | VORN_EH_REGION_CATCH;
        // The link lets a walk over the handler's blocks reach the tail, which the row with an
        // unsafe later block needs.
        handler->next_bb = handler_tail;
        handler->flags = BB_HANDLER_DROPS_EXCEPTION;
    }
    // The header is heap memory, but its clauses pointer leads to a member of this unit and must
    // not be freed with it.
    ~EhUnit() { vorneg_g_free(header); }
};

TEST(ExceptionTarget, CatchingHandlerTakesTheBranch)
{
    ASSERT_TRUE(corlib_ready());
    EhUnit u("SystemException");
    // IndexOutOfRangeException derives from SystemException, so the clause catches it although the
    // names differ.
    VornInst *br = vorn_branch_optimize_exception_target(u.cfg, u.in_try, "IndexOutOfRangeException");
    ASSERT_NE(br, nullptr);
    EXPECT_EQ(br->opcode, OP_BR);
    EXPECT_EQ(br->inst_target_bb, u.handler);
    VornInst *exc = u.ins(OP_COND_EXC_EQ);
    exc->inst_p1 = const_cast<char *>("IndexOutOfRangeException");
    // 0F 84 is je with a 32-bit displacement. The four zero bytes are filled in later through the
    // patch, which must name the handler block.
    EXPECT_EQ(u.emit(exc), (std::vector<uint8_t>{0x0F, 0x84, 0, 0, 0, 0}));
    ASSERT_NE(u.cfg->patches, nullptr);
    EXPECT_EQ(u.cfg->patches->type, VORN_PATCH_INFO_BB);
    EXPECT_EQ(u.cfg->patches->data.bb, u.handler);
}

TEST(ExceptionTarget, EveryObstacleKeepsTheThrow)
{
    ASSERT_TRUE(corlib_ready());
    struct Case {
        const char *what;
        const char *catch_name;
        uint32_t clause_flags;
        void (*adjust)(EhUnit &);
    };
    // Each row departs from the accepted setup of the previous test in one respect, so a failure
    // points at a single condition. The adjustments run after the constructor and therefore
    // override what it set.
    const Case cases[] = {
        {"catch class unrelated", "ArgumentException", VORN_EXCEPTION_CLAUSE_NONE, [](EhUnit &) {}},
        {"no catch class", nullptr, VORN_EXCEPTION_CLAUSE_NONE, [](EhUnit &) {}},
        {"finally clause", "SystemException", VORN_EXCEPTION_CLAUSE_FINALLY, [](EhUnit &) {}},
        {"optimisation off", "SystemException", VORN_EXCEPTION_CLAUSE_NONE,
         [](EhUnit &u) { u.cfg->opt &= ~VORN_OPT_EXCEPTION; }},
        {"block outside any try", "SystemException", VORN_EXCEPTION_CLAUSE_NONE, [](EhUnit &u) { u.in_try->region = -1; }},
        {"block in a catch region", "SystemException", VORN_EXCEPTION_CLAUSE_NONE,
         [](EhUnit &u) { u.in_try->region = (1 << 8) | VORN_EH_REGION_CATCH; }},
        {"offset outside the clause", "SystemException", VORN_EXCEPTION_CLAUSE_NONE,
         [](EhUnit &u) { u.in_try->cil_code = u.il + 12; }},
        {"handler uses the object", "SystemException", VORN_EXCEPTION_CLAUSE_NONE,
         [](EhUnit &u) { u.handler->flags = 0; }},
        {"handler unsafe", "SystemException", VORN_EXCEPTION_CLAUSE_NONE,
         [](EhUnit &u) { u.handler->flags |= BB_UNSAFE_HANDLER; }},
        {"later handler block unsafe", "SystemException", VORN_EXCEPTION_CLAUSE_NONE,
         [](EhUnit &u) { u.handler_tail->flags = BB_UNSAFE_HANDLER; }},
        {"no handler block", "SystemException", VORN_EXCEPTION_CLAUSE_NONE, [](EhUnit &u) { u.blocks[10] = nullptr; }},
        {"handler offset beyond the table", "SystemException", VORN_EXCEPTION_CLAUSE_NONE,
         [](EhUnit &u) { u.clause.handler_offset = 400; }},
    };
    for (const Case &c : cases) {
        EhUnit u(c.catch_name, c.clause_flags);
        c.adjust(u);
        // A null result means no branch was made and the caller keeps the throw.
        EXPECT_EQ(vorn_branch_optimize_exception_target(u.cfg, u.in_try, "IndexOutOfRangeException"), nullptr) << c.what;
    }
}

} // namespace
