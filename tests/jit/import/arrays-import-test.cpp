// The array opcodes through the importer: an int32 index checked against the length word in
// memory, a native-int index at 64 bits against the zero-extended length,
// the unsafe option, constant-index folding, reference stores (plain for null, the stelemref
// method otherwise), ldlen, newarr, the exact-type check of ldelema and the invalid operands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "import-test-support.h"
#include "engine/compile/optimization-flags.h"
#include "jit/driver/jit-driver.h"
#include "jit/ir/jit-print.h"
#include "metadata/class/class-internals.h"

using namespace import_test;

namespace {

// The suite setup loads the fixture image once, before the first test, so each test can look its
// methods up by name.
struct ArrayImport : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

// Compiles one method of the ArrayOps fixture class and owns the resulting unit. Instructions
// returned by find belong to that unit and are valid only while the run is in scope. The
// destructor destroys the unit, so a run must not be copied.
struct ArrayRun {
    VornCfg *cfg;
    std::vector<std::string> ops;
    explicit ArrayRun(const char *method, uint32_t extra_opts = 0)
    {
        VornMethod *m = fixture_method("ArrayOps", method);
        EXPECT_NE(m, nullptr) << method;
        cfg = compile(m, extra_opts);
        // The names are a snapshot taken once after the compile: count searches this list, while
        // find walks the unit's instructions themselves.
        ops = opcode_names(cfg);
    }
    ~ArrayRun() { vorn_destroy_compile(cfg); }
    long count(const char *op) const { return std::count(ops.begin(), ops.end(), std::string(op)); }
    bool ok() const { return cfg->exception_type == VORN_EXCEPTION_NONE; }
    // Returns the nth match in block-list order, counting from 0, or null when there are fewer.
    // The countdown moves only on a matching opcode, because && skips nth-- otherwise; nth = 1
    // therefore passes over one match and returns the second.
    VornInst *find(int opcode, int nth = 0)
    {
        for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
            for (VornInst *ins = bb->code; ins; ins = ins->next)
                if (ins->opcode == opcode && nth-- == 0)
                    return ins;
        return nullptr;
    }
};

TEST_F(ArrayImport, Int32IndexIsComparedWithTheLengthWordInMemory)
{
    ArrayRun r("LdelemI4");
    ASSERT_TRUE(r.ok()) << failure_text(r.cfg);
    VornInst *sext = r.find(OP_SEXT_I4);
    VornInst *cmp = r.find(OP_AMD64_ICOMPARE_MEMBASE_REG);
    VornInst *lea = r.find(OP_X86_LEA);
    // The expectations below dereference all three, so a missing instruction has to end the test
    // here.
    ASSERT_TRUE(sext && cmp && lea);
    EXPECT_EQ(r.count("loadu4_membase"), 0);
    EXPECT_EQ(r.count("lcompare"), 0);
    EXPECT_EQ(cmp->inst_offset, 24);
    // The compare and the address computation must use the same sign-extended register, so that
    // the index checked is the index used.
    EXPECT_EQ(cmp->sreg2, sext->dreg);
    EXPECT_TRUE(cmp->flags & VORN_INST_FAULT);
    // The exception test consumes the compare's result and so follows it directly. It throws when
    // length <= index, unsigned: with length 3, index 3 throws, and index -1 does too because it
    // reads as 0xFFFFFFFF.
    EXPECT_EQ(cmp->next->opcode, OP_COND_EXC_LE_UN);
    EXPECT_EQ(std::string(r.find(OP_COND_EXC_LE_UN)->inst_exc_name), "IndexOutOfRangeException");
    EXPECT_EQ(lea->sreg2, sext->dreg);
    // Elements start 32 bytes into the array and the index is shifted left by 2 for 4-byte
    // elements: index 3 gives array + 32 + 12.
    EXPECT_EQ(lea->inst_imm, 32);
    EXPECT_EQ(lea->backend, 2u);
    EXPECT_TRUE(r.cfg->flags & CFG_HAS_ELEMENT_ADDRESS);
}

TEST_F(ArrayImport, NativeIndexIsComparedWhole)
{
    ArrayRun r("LdelemNative");
    ASSERT_TRUE(r.ok()) << failure_text(r.cfg);
    EXPECT_EQ(r.count("sext_i4"), 0);
    EXPECT_EQ(r.count("amd64_icompare_membase_reg"), 0);
    // The length is loaded zero-extended so that it can be compared at 64 bits. A 32-bit compare
    // would see index 0x100000000 as 0 and let it through.
    VornInst *length = r.find(OP_LOADU4_MEMBASE);
    VornInst *cmp = r.find(OP_LCOMPARE);
    VornInst *lea = r.find(OP_X86_LEA);
    ASSERT_TRUE(length && cmp && lea);
    EXPECT_EQ(length->inst_offset, 24);
    EXPECT_EQ(cmp->sreg1, length->dreg);
    EXPECT_EQ(cmp->sreg2, lea->sreg2);
}

TEST_F(ArrayImport, UnsafeDropsTheCheck)
{
    ArrayRun r("LdelemI4", VORN_OPT_UNSAFE);
    ASSERT_TRUE(r.ok()) << failure_text(r.cfg);
    EXPECT_EQ(r.count("cond_exc_le_un"), 0);
    // Only the check disappears; the element address is still computed.
    EXPECT_EQ(r.count("x86_lea"), 1);
}

TEST_F(ArrayImport, ConstantIndexFoldsIntoTheLoad)
{
    ArrayRun r("LdelemConst");
    ASSERT_TRUE(r.ok()) << failure_text(r.cfg);
    EXPECT_EQ(r.count("cond_exc_le_un"), 1);
    EXPECT_EQ(r.count("x86_lea"), 0);
    // The load carries the whole displacement: 32 for the start of the data plus 2 * 4 for the
    // constant index, which makes 40. The bounds check stays, since the index is constant but the
    // length is not.
    EXPECT_EQ(r.find(OP_LOADI4_MEMBASE)->inst_offset, 40);
}

TEST_F(ArrayImport, NullReferenceStoreIsPlainOthersCallStelemref)
{
    ArrayRun null("StelemRefNull");
    ASSERT_TRUE(null.ok()) << failure_text(null.cfg);
    // Null fits every reference array and creates no reference for the collector to track, so
    // neither a type-checking call nor a card-marking barrier is needed.
    EXPECT_EQ(null.count("call") + null.count("voidcall"), 0);
    EXPECT_EQ(null.count("card_table_wbarrier"), 0);
    EXPECT_EQ(null.find(OP_STORE_MEMBASE_REG)->inst_offset, 32);
    ArrayRun value("StelemRefValue");
    ASSERT_TRUE(value.ok()) << failure_text(value.cfg);
    // The store dispatches through the array's vtable slot of its stelemref wrapper.
    VornInst *call = value.find(OP_VOIDCALL_MEMBASE);
    ASSERT_NE(call, nullptr);
    VornMethod *callee = reinterpret_cast<VornCallInst *>(call)->method;
    ASSERT_NE(callee, nullptr);
    // No direct store may remain beside the call, as it would bypass the element type check.
    EXPECT_EQ(value.count("store_membase_reg"), 0);
}

TEST_F(ArrayImport, LengthAndAllocation)
{
    ArrayRun len("Length");
    ASSERT_TRUE(len.ok()) << failure_text(len.cfg);
    VornInst *ldlen = len.find(OP_LDLEN);
    ASSERT_NE(ldlen, nullptr);
    // The length read is still an abstract ldlen here, carrying the length's offset; the flag
    // checked below asks for the later decomposition.
    EXPECT_EQ(ldlen->inst_imm, 24);
    EXPECT_EQ(len.count("not_null"), 1);
    EXPECT_TRUE(len.cfg->flags & CFG_NEEDS_DECOMPOSE);
    ArrayRun arr("NewArr");
    ASSERT_TRUE(arr.ok()) << failure_text(arr.cfg);
    VornInst *newarr = arr.find(OP_NEWARR);
    ASSERT_NE(newarr, nullptr);
    // The instruction's class is the one-dimensional array class, not the element class.
    EXPECT_EQ(newarr->klass->rank, 1);
    EXPECT_EQ(newarr->type, EVAL_STACK_OBJECT);
}

TEST_F(ArrayImport, ReferenceElementAddressChecksTheExactType)
{
    ArrayRun ref("ElementAddressRef");
    ArrayRun ro("ElementAddressReadonly");
    ArrayRun triple("ElementAddressTriple");
    ASSERT_TRUE(ref.ok() && ro.ok() && triple.ok()) << failure_text(ref.cfg) << failure_text(ro.cfg)
                                                   << failure_text(triple.cfg);
    // Arrays of references are covariant, so an address taken as one element type could be used to
    // store an object the real array cannot hold. The exact-type check prevents that; a readonly
    // address and the 12-byte elements of the third method do without it.
    EXPECT_EQ(ref.count("cond_exc_ne_un"), 1);
    EXPECT_EQ(std::string(ref.find(OP_COND_EXC_NE_UN)->inst_exc_name), "ArrayTypeMismatchException");
    EXPECT_EQ(ro.count("cond_exc_ne_un"), 0);
    EXPECT_EQ(triple.count("cond_exc_ne_un"), 0);
    VornInst *mul = triple.find(OP_LONG_MUL_IMM);
    ASSERT_NE(mul, nullptr);
    // 12 is not a scale an x86 address can encode (1, 2, 4 or 8), so the index is multiplied
    // first: index 2 becomes byte offset 24.
    EXPECT_EQ(mul->inst_imm, 12);
}

TEST_F(ArrayImport, InvalidOperandsAreInvalidIL)
{
    for (const char *method : {"StelemFloatIntoInt", "FloatIndex", "LongLength", "LdlenOfInt", "StelemIntIntoRef"}) {
        ArrayRun r(method);
        std::string text = failure_text(r.cfg);
        // The message must name the method itself, so a failure of another kind does not pass.
        EXPECT_NE(text.find(std::string("Invalid IL code in Imp.ArrayOps:") + method), std::string::npos)
            << method << ": " << text;
    }
}

} // namespace

namespace {

struct InitCase {
    const char *method;
    // True when the call becomes a memcpy from the initial data, false when InitializeArray is
    // still called.
    bool folded;
};

TEST_F(ArrayImport, InitializeArrayFoldsOnlyWholeDataInsideItsSection)
{
    const InitCase cases[] = {
        {"Ints", true}, {"Bools", false}, {"ShortField", false}, {"PastSection", false}, {"LabelOnLdtoken", false},
    };
    for (const InitCase &c : cases) {
        SCOPED_TRACE(c.method);
        VornCfg *cfg = compile(fixture_method("InitOps", c.method));
        std::string text = failure_text(cfg);
        std::vector<std::string> ops = opcode_names(cfg);
        // Both outcomes contain exactly one void call, so the count alone cannot tell them apart;
        // the callee's name does.
        long calls = std::count(ops.begin(), ops.end(), std::string("voidcall"));
        if (c.folded) {
            ASSERT_EQ(text, "");
            ASSERT_EQ(calls, 1);
            VornInst *call = nullptr;
            VornInst *count = nullptr;
            for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
                for (VornInst *ins = bb->code; ins; ins = ins->next) {
                    if (ins->opcode == OP_VOIDCALL)
                        call = ins;
                    // Three int32 elements of 4 bytes make 12. Another constant could have the
                    // same value, so the third argument is later compared with this very
                    // instruction.
                    if (ins->opcode == OP_ICONST && ins->inst_c0 == 12)
                        count = ins;
                }
            ASSERT_TRUE(call && count);
            auto *c3 = reinterpret_cast<VornCallInst *>(call);
            EXPECT_STREQ(c3->method->name, "memcpy");
            EXPECT_EQ(c3->args[2], count);
            // The source argument is a constant holding the address of the initial data, which
            // lets the test read the elements directly.
            auto *data = reinterpret_cast<const int32_t *>(c3->args[1]->inst_c0);
            EXPECT_EQ(data[0], 1);
            EXPECT_EQ(data[2], 3);
        } else {
            // Imported as written: ldtoken builds the field handle and InitializeArray is called.
            EXPECT_EQ(text, "");
            VornInst *call = nullptr;
            for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
                for (VornInst *ins = bb->code; ins; ins = ins->next)
                    if (ins->opcode == OP_VOIDCALL)
                        call = ins;
            // Exactly one call also guarantees that the search above found it before it is
            // dereferenced.
            ASSERT_EQ(calls, 1);
            EXPECT_STREQ(reinterpret_cast<VornCallInst *>(call)->method->name, "InitializeArray");
        }
        vorn_destroy_compile(cfg);
    }
}

} // namespace
