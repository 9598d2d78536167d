// System V placement of signatures: scalars, hidden return buffers, managed and native struct
// rules, the vararg cookie, wide stack areas and the tail-call test. Struct types come from the
// IL fixture of this directory, loaded with our core library; signatures are built by hand over
// them.
#include "jit/amd64/amd64-sig-fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <iterator>

#include "eglib/garray.h"
#include "eglib/gmem.h"
#include "jit/amd64/amd64-call-info.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/mempool.h"
#include "utils/diagnostics/vorn-logger.h"

using namespace amd64_sig;

namespace {

// Hardware encoding numbers, not argument order: RDI is 7 but comes first. Xmm registers are
// compared as plain numbers from 0, so a register value of 0 means RAX or xmm0 depending on the
// storage kind beside it.
constexpr uint8_t RAX = 0, RCX = 1, RDX = 2, RSI = 6, RDI = 7, R8 = 8, R9 = 9;

// Owns the heap records the tests ask for through info(), so a test can hold several at once and
// need not free them when an expectation fails. Records made in a pool or a memory manager have
// another owner and must stay out of the owned list.
class CallInfoTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the bodies may take the loaded
    // types for granted.
    void SetUp() override { ASSERT_TRUE(prepare()); }
    CallInfo *info(VornMethodSignature *sig)
    {
        // The null pool makes the record a heap block of its own, which is why TearDown can
        // release it with vorneg_g_free.
        CallInfo *c = get_call_info(nullptr, sig);
        owned.push_back(c);
        return c;
    }
    void TearDown() override
    {
        for (CallInfo *c : owned)
            vorneg_g_free(c);
    }
    std::vector<CallInfo *> owned;
};

TEST_F(CallInfoTest, ScalarsTakeIntegerAndXmmRegistersInOrder)
{
    // The two register files are counted apart: the I4 is the third parameter but the second
    // integer, so it gets RSI, and the R4 gets xmm1 as the second floating-point value. That
    // leaves a usage of 2 in each file and nothing on the stack.
    CallInfo *c = info(sig(prim(VORN_TYPE_I8), {prim(VORN_TYPE_I8), prim(VORN_TYPE_R8), prim(VORN_TYPE_I4), prim(VORN_TYPE_R4)}));
    EXPECT_EQ(c->ret.storage, ArgInIReg);
    EXPECT_EQ(c->ret.reg, RAX);
    EXPECT_EQ(c->args[0].storage, ArgInIReg);
    EXPECT_EQ(c->args[0].reg, RDI);
    EXPECT_EQ(c->args[1].storage, ArgInDoubleReg);
    EXPECT_EQ(c->args[1].reg, 0);
    EXPECT_EQ(c->args[2].storage, ArgInIReg);
    EXPECT_EQ(c->args[2].reg, RSI);
    EXPECT_EQ(c->args[2].small_arg_size, 4);
    EXPECT_EQ(c->args[2].is_signed, 1u);
    EXPECT_EQ(c->args[3].storage, ArgInFloatReg);
    EXPECT_EQ(c->args[3].reg, 1);
    EXPECT_EQ(c->stack_usage, 0u);
    EXPECT_EQ(c->int_reg_usage, 2u);
    EXPECT_EQ(c->float_reg_usage, 2u);
}

TEST_F(CallInfoTest, SmallIntegersRecordSizeAndSign)
{
    struct Case {
        uint8_t kind;
        int size;
        // I8 is the boundary row: it fills the register, so it records size 0 and no sign, not 8
        // and true. A size is kept only for values narrower than a register.
        bool is_signed;
    } cases[] = {{VORN_TYPE_I1, 1, true},  {VORN_TYPE_U1, 1, false},     {VORN_TYPE_I2, 2, true},
                 {VORN_TYPE_U2, 2, false}, {VORN_TYPE_I4, 4, true},      {VORN_TYPE_U4, 4, false},
                 {VORN_TYPE_I8, 0, false}, {VORN_TYPE_BOOLEAN, 1, false}, {VORN_TYPE_CHAR, 2, false}};
    for (const Case &k : cases) {
        CallInfo *c = info(sig(prim(VORN_TYPE_VOID), {prim(k.kind)}));
        EXPECT_EQ(c->args[0].small_arg_size, k.size) << (int)k.kind;
        EXPECT_EQ(c->args[0].is_signed, k.is_signed ? 1u : 0u) << (int)k.kind;
    }
}

// Sets the flag on a copy, so the type that prim() returned stays as it was. The deque is needed
// because push_back leaves the addresses of its earlier elements valid, and signatures hold on to
// those pointers; a vector could move them.
VornType *byref_of(uint8_t kind)
{
    static std::deque<VornType> types;
    types.push_back(*prim(kind));
    types.back().byref = 1;
    return &types.back();
}

// Pointers, references, by-reference values and function pointers all take the general rule, as
// arguments and as return values.
TEST_F(CallInfoTest, PointerLikeKindsTakeIntegerRegisters)
{
    const uint8_t kinds[] = {VORN_TYPE_PTR, VORN_TYPE_FNPTR, VORN_TYPE_I, VORN_TYPE_U, VORN_TYPE_OBJECT,
                             VORN_TYPE_STRING, VORN_TYPE_SZARRAY, VORN_TYPE_CLASS, VORN_TYPE_U8};
    for (uint8_t kind : kinds) {
        CallInfo *c = info(sig(prim(kind), {prim(kind), byref_of(kind)}));
        EXPECT_EQ(c->ret.storage, ArgInIReg) << (int)kind;
        EXPECT_EQ(c->ret.reg, RAX) << (int)kind;
        EXPECT_EQ(c->args[0].reg, RDI) << (int)kind;
        EXPECT_EQ(c->args[1].reg, RSI) << (int)kind;
        EXPECT_EQ(c->args[0].small_arg_size, 0) << (int)kind;
    }
    // By reference, even a double travels as an address, so it takes an integer register and not
    // xmm0.
    CallInfo *c = info(sig(prim(VORN_TYPE_VOID), {byref_of(VORN_TYPE_R8), byref_of(VORN_TYPE_I4)}));
    EXPECT_EQ(c->args[0].storage, ArgInIReg);
    EXPECT_EQ(c->args[1].small_arg_size, 0);  // the address, not the int
}

TEST_F(CallInfoTest, RegistersRunOutOntoTheStack)
{
    // Seven ints against six integer registers: the last goes to stack offset 0 and takes a whole
    // 8-byte slot, although its value has 4 bytes.
    std::vector<VornType *> ints(7, prim(VORN_TYPE_I4));
    CallInfo *c = info(sig(prim(VORN_TYPE_VOID), ints));
    const uint8_t regs[6] = {RDI, RSI, RDX, RCX, R8, R9};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(c->args[i].reg, regs[i]) << i;
    EXPECT_EQ(c->args[6].storage, ArgOnStack);
    EXPECT_EQ(c->args[6].offset, 0);
    EXPECT_EQ(c->args[6].arg_size, 8);
    EXPECT_EQ(c->stack_usage, 8u);

    // Nine doubles against eight xmm registers. The double return value takes none of the argument
    // registers: the first argument still gets xmm0.
    std::vector<VornType *> doubles(9, prim(VORN_TYPE_R8));
    c = info(sig(prim(VORN_TYPE_R8), doubles));
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(c->args[i].storage, ArgInDoubleReg);
        EXPECT_EQ(c->args[i].reg, i);
    }
    EXPECT_EQ(c->args[8].storage, ArgOnStack);
    EXPECT_EQ(c->ret.storage, ArgInDoubleReg);
}

TEST_F(CallInfoTest, ReturnBufferFollowsThisOrAReferenceFirstParameter)
{
    // A struct returned in memory needs a hidden argument for the buffer address. With `this` in
    // RDI, the buffer takes RSI and the declared int moves on to RDX; args[0] is `this`, so the
    // int is args[1].
    VornType *s24 = fixture("S24");
    CallInfo *c = info(sig(s24, {prim(VORN_TYPE_I4)}, SIG_HASTHIS));
    EXPECT_EQ(c->args[0].reg, RDI);
    EXPECT_EQ(c->ret.storage, ArgValuetypeAddrInIReg);
    EXPECT_EQ(c->ret.reg, RSI);
    EXPECT_EQ(c->vret_arg_index, 1);
    EXPECT_EQ(c->args[1].reg, RDX);

    // Without `this`, a reference as first parameter keeps RDI in the same way, and the buffer
    // again comes second.
    c = info(sig(s24, {prim(VORN_TYPE_STRING), prim(VORN_TYPE_I4)}));
    EXPECT_EQ(c->args[0].reg, RDI);
    EXPECT_EQ(c->ret.reg, RSI);
    EXPECT_EQ(c->vret_arg_index, 1);
    EXPECT_EQ(c->args[1].reg, RDX);

    // An int in first place does not hold RDI: the buffer goes ahead of it, which vret_arg_index 0
    // records, and the int gets RSI.
    c = info(sig(s24, {prim(VORN_TYPE_I4)}));
    EXPECT_EQ(c->ret.reg, RDI);
    EXPECT_EQ(c->args[0].reg, RSI);
    EXPECT_EQ(c->vret_arg_index, 0);
}

TEST_F(CallInfoTest, ManagedStructRules)
{
    CallInfo *c = info(sig(fixture("S8"), {}));
    EXPECT_EQ(c->ret.storage, ArgValuetypeInReg);
    EXPECT_EQ(c->ret.nregs, 1);
    EXPECT_EQ(c->ret.pair_storage[0], ArgInIReg);
    EXPECT_EQ(c->ret.pair_regs[0], RAX);

    // In managed signatures returning and passing differ: S12 is returned through a buffer, yet as
    // an argument it travels in two registers. S8 above fits in RAX alone.
    c = info(sig(fixture("S12"), {}));
    EXPECT_EQ(c->ret.storage, ArgValuetypeAddrInIReg);

    c = info(sig(prim(VORN_TYPE_VOID), {fixture("S12")}));
    EXPECT_EQ(c->args[0].storage, ArgValuetypeInReg);
    EXPECT_EQ(c->args[0].pair_storage[0], ArgInIReg);
    EXPECT_EQ(c->args[0].pair_storage[1], ArgInIReg);
    EXPECT_EQ(c->args[0].pair_regs[0], RDI);
    EXPECT_EQ(c->args[0].pair_regs[1], RSI);
    EXPECT_EQ(c->args[0].pair_size[0], 8);
    // The second half counts as a full 8 bytes, not the 4 that remain of 12: managed structs are
    // passed in whole register-sized pieces.
    EXPECT_EQ(c->args[0].pair_size[1], 8);

    // Five longs leave only R9, and S12 needs two registers. It is not split between R9 and the
    // stack; all of it goes to memory as 16 bytes.
    std::vector<VornType *> params(5, prim(VORN_TYPE_I8));
    params.push_back(fixture("S12"));
    c = info(sig(prim(VORN_TYPE_VOID), params));
    EXPECT_EQ(c->args[5].storage, ArgOnStack);
    EXPECT_EQ(c->args[5].arg_size, 16);
    EXPECT_EQ(c->int_reg_usage, 5u);  // the one register left stays unused
    EXPECT_EQ(c->stack_usage, 16u);
}

TEST_F(CallInfoTest, NativeStructAfterFiveIntsGoesOnTheStackAndTheNextIntTakesR9)
{
    // The ints take RDI to R8, so LL finds one register where it needs two. A failed attempt must
    // not use up R9, because the int after the struct still has to get it. The stacked struct and
    // the later register argument are therefore out of order in memory terms, as the native
    // convention allows.
    std::vector<VornType *> params(5, prim(VORN_TYPE_I4));
    params.push_back(fixture("LL"));
    params.push_back(prim(VORN_TYPE_I4));
    CallInfo *c = info(sig(prim(VORN_TYPE_VOID), params, SIG_PINVOKE));
    EXPECT_EQ(c->args[5].storage, ArgOnStack);
    EXPECT_EQ(c->args[5].arg_size, 16);
    EXPECT_EQ(c->args[6].storage, ArgInIReg);
    EXPECT_EQ(c->args[6].reg, R9);
}

// One struct passed as the sole argument and also returned. The pair, register and size fields
// describe the argument; the ret_ fields describe the return value, whose registers are numbered
// from RAX and xmm0 on their own. The kinds of the two halves are written once, since only the
// registers differ.
struct NativeCase {
    const char *name;
    uint8_t storage;
    uint8_t pair0, pair1;
    uint8_t reg0, reg1;
    int size0, size1;
    uint8_t ret_storage;
    uint8_t ret_reg0, ret_reg1;
};

TEST_F(CallInfoTest, NativeStructsAreClassifiedByEightbyte)
{
    const uint8_t N = ArgNone, I = ArgInIReg, F = ArgInFloatReg, D = ArgInDoubleReg, V = ArgValuetypeInReg;
    // Each half is classed separately. F3 fills xmm0 with 8 bytes, taken as a double, and leaves 4
    // bytes for xmm1, taken as a float. DL mixes the files: xmm0 and RDI as an argument, xmm0 and
    // RAX as a return value.
    const NativeCase cases[] = {
        {"DL", V, D, I, 0, RDI, 8, 8, V, 0, RAX},
        {"F3", V, D, F, 0, 1, 8, 4, V, 0, 1},
        {"FI", V, I, N, RDI, 0, 8, 0, V, RAX, 0},
        {"DF", V, D, D, 0, 1, 8, 8, V, 0, 1},  // the float repeats over the padding to 16
        {"DD", V, D, D, 0, 1, 8, 8, V, 0, 1},
        {"FixedInts", V, I, I, RDI, RSI, 8, 8, V, RAX, RDX},
        {"LongThenInner", V, I, I, RDI, RSI, 8, 8, V, RAX, RDX},
        {"Overlap", V, I, N, RDI, 0, 8, 0, V, RAX, 0},
        {"FloatsOverlap", V, D, N, 0, 0, 8, 0, V, 0, 0},  // the float listed last does not shrink it
        {"LongSize12", V, I, I, RDI, RSI, 8, 8, V, RAX, RDX},  // natively 16 bytes: 12 rounded to 8
        {"Unordered", V, I, D, RDI, 0, 4, 8, V, RAX, 0},  // the int listed last is not the tail
        {"NestedDouble", V, D, D, 0, 1, 8, 8, V, 0, 1},
        {"ByteThenShort", V, I, N, RDI, 0, 4, 0, V, RAX, 0},
        {"ObjAndInt", V, I, I, RDI, RSI, 8, 8, V, RAX, RDX},
    };
    for (const NativeCase &k : cases) {
        // None of these structs is returned through a buffer, so no hidden address takes RDI and
        // the argument starts at the first register of each file.
        CallInfo *c = info(sig(fixture(k.name), {fixture(k.name)}, SIG_PINVOKE));
        const ArgInfo &a = c->args[0];
        EXPECT_EQ(a.storage, k.storage) << k.name;
        EXPECT_EQ(a.pair_storage[0], k.pair0) << k.name;
        EXPECT_EQ(a.pair_storage[1], k.pair1) << k.name;
        EXPECT_EQ(a.pair_regs[0], k.reg0) << k.name;
        // With no second half its register has no meaning, and the 0 in the table is only a
        // filler, so it is not compared.
        if (k.pair1 != N) {
            EXPECT_EQ(a.pair_regs[1], k.reg1) << k.name;
        }
        EXPECT_EQ(a.pair_size[0], k.size0) << k.name;
        EXPECT_EQ(a.pair_size[1], k.size1) << k.name;
        EXPECT_EQ(c->ret.storage, k.ret_storage) << k.name;
        EXPECT_EQ(c->ret.pair_regs[0], k.ret_reg0) << k.name;
        if (k.pair1 != N) {
            EXPECT_EQ(c->ret.pair_regs[1], k.ret_reg1) << k.name;
        }
    }
}

TEST_F(CallInfoTest, NativeStructsInMemory)
{
    // The buffer address takes RDI and is the only register used, hence the usage of 1. Both
    // arguments lie in memory: Packed at offset 0 with 16 bytes, S20 after it at 16 with 24,
    // together 40.
    CallInfo *c = info(sig(fixture("S24"), {fixture("Packed"), fixture("S20")}, SIG_PINVOKE));
    EXPECT_EQ(c->ret.storage, ArgValuetypeAddrInIReg);
    EXPECT_EQ(c->ret.reg, RDI);
    EXPECT_EQ(c->vret_arg_index, 0);
    EXPECT_EQ(c->args[0].storage, ArgOnStack);  // b straddles the first eightbyte
    EXPECT_EQ(c->args[0].arg_size, 16);
    EXPECT_EQ(c->args[1].storage, ArgOnStack);
    EXPECT_EQ(c->args[1].arg_size, 24);
    EXPECT_EQ(c->args[1].offset, 16);
    EXPECT_EQ(c->stack_usage, 40u);
    EXPECT_EQ(c->int_reg_usage, 1u);
}

TEST_F(CallInfoTest, EmptyStructTakesNoPlace)
{
    // The struct counts as passed in registers but both its halves are ArgNone, so it uses up
    // nothing and the int behind it still gets RDI.
    CallInfo *c = info(sig(prim(VORN_TYPE_VOID), {fixture("Empty"), prim(VORN_TYPE_I4)}, SIG_PINVOKE));
    EXPECT_EQ(c->args[0].storage, ArgValuetypeInReg);
    EXPECT_EQ(c->args[0].pair_storage[0], ArgNone);
    EXPECT_EQ(c->args[0].pair_storage[1], ArgNone);
    EXPECT_EQ(c->args[1].reg, RDI);
}

TEST_F(CallInfoTest, FlattenedFieldsNeverHoldAStruct)
{
    struct Case {
        const char *name;
        bool native;
        // Offsets are counted from the outermost struct: the inner struct of LongThenInner starts
        // at 8, so its fields appear at 8 and 12. FixedInts shows why native is a separate choice:
        // the native view lists four ints, the managed view only the one at offset 0.
        std::vector<std::pair<uint32_t, uint32_t>> fields;  // offset, size
    } cases[] = {
        {"FixedInts", true, {{0, 4}, {4, 4}, {8, 4}, {12, 4}}},
        {"FixedInts", false, {{0, 4}}},
        {"LongThenInner", true, {{0, 8}, {8, 4}, {12, 4}}},
        {"NestedDouble", false, {{0, 8}, {8, 4}}},
        {"LongSize12", true, {{0, 8}, {8, 8}}},
    };
    for (const Case &k : cases) {
        GArray *fields = vorneg_g_array_new(false, true, sizeof(FlatField));
        collect_field_info_nested(vorn_class_from_vorn_type(fixture(k.name)), fields, 0, k.native, false);
        // The lengths must agree before the loop, which indexes the expected list by the actual
        // count.
        ASSERT_EQ(fields->len, k.fields.size()) << k.name;
        for (uint32_t i = 0; i < fields->len; i++) {
            const FlatField &f = g_array_index(fields, FlatField, i);
            EXPECT_EQ(f.offset, k.fields[i].first) << k.name << " " << i;
            EXPECT_EQ(f.size, k.fields[i].second) << k.name << " " << i;
            // A nested struct has to be replaced by its own fields, since classification by
            // eightbyte works on scalars.
            EXPECT_NE(f.type->type, VORN_TYPE_VALUETYPE) << k.name << " " << i;
        }
        vorneg_g_array_free(fields, true);
    }
}

// Every struct of the fixture, native and managed, as argument and return, after five integer
// and seven xmm arguments or with all registers free: a valid placement, never an abort.
TEST_F(CallInfoTest, EveryFixtureLayoutIsPlaced)
{
    const char *const names[] = {"S8", "S12", "S24", "LL", "DL", "F3", "FI", "DF", "Packed", "S20", "FixedInts", "Inner",
                                 "LongThenInner", "Overlap", "FloatsOverlap", "Empty", "LongSize12", "Unordered",
                                 "NestedDouble", "ByteThenShort", "DD", "ObjAndInt", "Big", "NestedBig", "IntOverDouble"};
    const uint8_t valid[] = {ArgValuetypeInReg, ArgOnStack, ArgValuetypeAddrInIReg};
    for (const char *name : names)
        for (uint32_t flags : {0u, (uint32_t)SIG_PINVOKE, (uint32_t)(SIG_PINVOKE | SIG_HASTHIS)})
            for (int crowded = 0; crowded < 2; crowded++) {
                std::vector<VornType *> params;
                // Five longs and seven doubles leave one register in each file, so a struct
                // needing two of the same kind no longer fits. With `this` added, no integer
                // register is left at all.
                for (int i = 0; crowded && i < 5; i++)
                    params.push_back(prim(VORN_TYPE_I8));
                for (int i = 0; crowded && i < 7; i++)
                    params.push_back(prim(VORN_TYPE_R8));
                params.push_back(fixture(name));
                // The second copy meets whatever the first one left, which covers the step from
                // registers to the stack within one signature.
                params.push_back(fixture(name));
                CallInfo *c = info(sig(fixture(name), params, flags));
                // Counted from the end, because `this` shifts the indexes: crowded with `this`,
                // nargs is 1 + 5 + 7 + 2 = 15 and the structs are 13 and 14.
                for (int i = c->nargs - 2; i < c->nargs; i++) {
                    const ArgInfo &a = c->args[i];
                    EXPECT_TRUE(a.storage == ArgValuetypeInReg || a.storage == ArgOnStack) << name << " " << i;
                    EXPECT_EQ(a.offset % 8, 0) << name;
                    if (a.storage == ArgOnStack) {
                        EXPECT_EQ(a.arg_size % 8, 0) << name;
                        EXPECT_GT(a.arg_size, 0) << name;
                    }
                    if (a.storage == ArgValuetypeInReg) {
                        // Each half has to be a width that one move can handle, up to 8 bytes; 0
                        // stands for a half that is not used.
                        for (int q = 0; q < a.nregs; q++) {
                            EXPECT_TRUE(a.pair_size[q] == 0 || a.pair_size[q] == 1 || a.pair_size[q] == 2 ||
                                        a.pair_size[q] == 4 || a.pair_size[q] == 8)
                                << name;
                        }
                    }
                }
                EXPECT_NE(std::find(std::begin(valid), std::end(valid), c->ret.storage), std::end(valid)) << name;
                // Usage must stop at the number of registers even when the arguments ask for more:
                // five longs, `this` and a return buffer would make seven.
                EXPECT_LE(c->int_reg_usage, 6u);
                EXPECT_LE(c->float_reg_usage, 8u);
            }
}

TEST_F(CallInfoTest, LargeAndOverlappingStructs)
{
    CallInfo *c = info(sig(fixture("Big"), {fixture("Big"), fixture("NestedBig")}, SIG_PINVOKE));
    EXPECT_EQ(c->ret.storage, ArgValuetypeAddrInIReg);
    EXPECT_EQ(c->args[0].storage, ArgOnStack);
    // Sizes this large also guard the width of the field: in eight bits, 4096 would become 0 and
    // 4104 would become 8.
    EXPECT_EQ(c->args[0].arg_size, 4096);
    EXPECT_EQ(c->args[1].arg_size, 4104);
    // An int and a float over a double: one INTEGER eightbyte of 8 bytes.
    c = info(sig(prim(VORN_TYPE_VOID), {fixture("IntOverDouble")}, SIG_PINVOKE));
    EXPECT_EQ(c->args[0].storage, ArgValuetypeInReg);
    EXPECT_EQ(c->args[0].pair_storage[0], ArgInIReg);
    EXPECT_EQ(c->args[0].pair_size[0], 8);
}

TEST_F(CallInfoTest, MergeOfEightbyteClasses)
{
    // The second argument is the class found so far for the eightbyte. NO_CLASS is neutral,
    // INTEGER wins over SSE whichever comes first, and MEMORY stays whatever is merged into it. A
    // reference such as a string counts as INTEGER.
    EXPECT_EQ(merge_argument_class_from_type(prim(VORN_TYPE_I4), ARG_CLASS_NO_CLASS), ARG_CLASS_INTEGER);
    EXPECT_EQ(merge_argument_class_from_type(prim(VORN_TYPE_R4), ARG_CLASS_NO_CLASS), ARG_CLASS_SSE);
    EXPECT_EQ(merge_argument_class_from_type(prim(VORN_TYPE_R4), ARG_CLASS_INTEGER), ARG_CLASS_INTEGER);
    EXPECT_EQ(merge_argument_class_from_type(prim(VORN_TYPE_I8), ARG_CLASS_SSE), ARG_CLASS_INTEGER);
    EXPECT_EQ(merge_argument_class_from_type(prim(VORN_TYPE_R8), ARG_CLASS_MEMORY), ARG_CLASS_MEMORY);
    EXPECT_EQ(merge_argument_class_from_type(prim(VORN_TYPE_STRING), ARG_CLASS_SSE), ARG_CLASS_INTEGER);
}

TEST_F(CallInfoTest, VarargCookieGoesOnTheStackBeforeTheVariableArguments)
{
    // The trailing 2 is the number of fixed parameters. Those two go to RDI and xmm0 as usual;
    // then the cookie takes stack offset 0 and the variable int offset 8, although RSI is still
    // free.
    VornMethodSignature *s = sig(prim(VORN_TYPE_VOID), {prim(VORN_TYPE_I4), prim(VORN_TYPE_R8), prim(VORN_TYPE_I4)},
                                 SIG_VARARG, 2);
    CallInfo *c = info(s);
    EXPECT_EQ(c->args[0].reg, RDI);
    EXPECT_EQ(c->args[1].storage, ArgInDoubleReg);
    EXPECT_EQ(c->sig_cookie.storage, ArgOnStack);
    EXPECT_EQ(c->sig_cookie.offset, 0);
    EXPECT_EQ(c->args[2].storage, ArgOnStack);
    EXPECT_EQ(c->args[2].offset, 8);
    // Not a count of registers really filled, which is one in each file: both are marked as full
    // at the cookie, and that is what sends the arguments after it to the stack.
    EXPECT_EQ(c->int_reg_usage, 6u);
    EXPECT_EQ(c->float_reg_usage, 8u);

    // The cookie is present even with no parameters, and below also when the signature ends right
    // at the fixed ones, with no variable argument to follow.
    c = info(sig(prim(VORN_TYPE_VOID), {}, SIG_VARARG, 0));
    EXPECT_EQ(c->sig_cookie.storage, ArgOnStack);
    EXPECT_EQ(c->sig_cookie.offset, 0);
    c = info(sig(prim(VORN_TYPE_VOID), {prim(VORN_TYPE_I4)}, SIG_VARARG, 1));
    EXPECT_EQ(c->args[0].reg, RDI);
    EXPECT_EQ(c->sig_cookie.storage, ArgOnStack);
}

TEST_F(CallInfoTest, FiveThousandLongParametersKeepTheirOffsets)
{
    // Six longs go to registers and 4994 to the stack, so the last one lies at (4999 - 6) * 8 =
    // 39944. That is beyond 32767, so an offset kept in a signed 16-bit field would turn negative.
    std::vector<VornType *> params(5000, prim(VORN_TYPE_I8));
    CallInfo *c = info(sig(prim(VORN_TYPE_VOID), params));
    EXPECT_EQ(c->args[4999].storage, ArgOnStack);
    EXPECT_EQ(c->args[4999].offset, 39944);
    EXPECT_EQ(c->stack_usage, 4994u * 8);
    // Asserts rather than expects, so one wrong offset does not produce thousands of messages.
    for (int i = 6; i < 5000; i++)
        ASSERT_EQ(c->args[i].offset, (i - 6) * 8) << i;
}

TEST_F(CallInfoTest, PoolAllocationAndInterpreterCopy)
{
    VornMemPool *mp = vorn_mempool_new();
    // This record lives in the pool and goes with it, so it must not pass through info(), and it
    // has to be read before the pool is destroyed. Its nargs of 3 includes `this`.
    CallInfo *c = get_call_info(mp, sig(prim(VORN_TYPE_I4), {prim(VORN_TYPE_I4), prim(VORN_TYPE_I4)}, SIG_HASTHIS));
    EXPECT_EQ(c->nargs, 3);
    EXPECT_EQ(c->args[2].reg, RDX);
    vorn_mempool_destroy(mp);
    // Without a memory manager the caller owns the record and gives it back through the matching
    // free function.
    CallInfo *h = vorn_arch_get_interp_native_call_info(nullptr, sig(prim(VORN_TYPE_R4), {prim(VORN_TYPE_R4)}));
    EXPECT_EQ(h->ret.storage, ArgInFloatReg);
    vorn_arch_free_interp_native_call_info(h);
    // With a memory manager the record is a copy in its arena, arguments included.
    VornAssemblyLoadContext *alc = vorn_alc_get_default();
    VornMemManager *mm = vorn_mem_manager_new(&alc, 1, false);
    std::vector<VornType *> params(8, prim(VORN_TYPE_I8));
    CallInfo *m = vorn_arch_get_interp_native_call_info(mm, sig(prim(VORN_TYPE_I4), params, SIG_PINVOKE));
    EXPECT_EQ(m->nargs, 8);
    // Reads the last argument to show that the copy covers the whole array and not just the
    // header: of eight longs two are on the stack, at 0 and 8, which makes a usage of 16.
    EXPECT_EQ(m->args[7].storage, ArgOnStack);
    EXPECT_EQ(m->args[7].offset, 8);
    EXPECT_EQ(m->stack_usage, 16u);
}

TEST_F(CallInfoTest, ArgumentInfoOffsets)
{
    VornJitArgumentInfo ai[4] = {};
    // `this` and the two ints are spaced 8 bytes apart, although an I4 is smaller. The returned
    // usage is 0 because all three arguments fit in registers.
    int usage = vorn_arch_get_argument_info(sig(prim(VORN_TYPE_VOID), {prim(VORN_TYPE_I4), prim(VORN_TYPE_I4)}, SIG_HASTHIS),
                                            2, ai);
    EXPECT_EQ(usage, 0);
    EXPECT_EQ(ai[0].offset, 0);
    EXPECT_EQ(ai[1].offset, 8);
    EXPECT_EQ(ai[2].offset, 16);
}

TEST_F(CallInfoTest, TailCallsNeedNoMoreStackAndTheSameReturnKind)
{
    // Beyond the six registers, eight longs need two stack slots (16 bytes) and nine need three
    // (24). A tail call reuses the caller's incoming argument area, so 24 bytes cannot replace 16,
    // while the reverse fits.
    std::vector<VornType *> two_stack(8, prim(VORN_TYPE_I8));
    std::vector<VornType *> three_stack(9, prim(VORN_TYPE_I8));
    struct Case {
        VornMethodSignature *caller, *callee;
        bool supported;
        const char *refused;
    } cases[] = {
        {sig(prim(VORN_TYPE_VOID), two_stack), sig(prim(VORN_TYPE_VOID), three_stack), false,
         "callee_info->stack_usage <= caller_info->stack_usage"},
        {sig(prim(VORN_TYPE_VOID), three_stack), sig(prim(VORN_TYPE_VOID), two_stack), true, nullptr},
        {sig(prim(VORN_TYPE_R8), {}), sig(prim(VORN_TYPE_I4), {}), false,
         "callee_info->ret.storage == caller_info->ret.storage"},
        {sig(prim(VORN_TYPE_I8), {}), sig(prim(VORN_TYPE_I4), {prim(VORN_TYPE_I4)}), true, nullptr},
    };
    // The refusing condition is traced at debug level under the "tailcall" category.
    int32_t level = vorn_internal_current_level;
    // Level and mask are global to the process, so both are saved here and put back after the
    // loop; otherwise later tests would run with debug tracing on.
    uint32_t mask = vorn_internal_current_mask;
    vorn_internal_current_level = G_LOG_LEVEL_DEBUG;
    vorn_internal_current_mask = VORN_TRACE_TAILCALL;
    for (const Case &k : cases) {
        // The print goes to standard output, or to the host's print sink when the test host set one.
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        bool supported = vorn_arch_tailcall_supported(nullptr, k.caller, k.callee, false);
        fflush(stdout);
        fflush(stderr);
        std::string trace = ::testing::internal::GetCapturedStdout();
        trace += ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(supported, k.supported);
        // The match includes the wording of the refused condition, so rephrasing it in the helper
        // makes this test fail. An empty string would be found in any trace, so supported cases
        // check instead that the helper's name is absent.
        std::string expected = k.refused ? std::string("vorn_is_supported_tailcall_helper ") + k.refused + "\n" : "";
        if (k.refused) {
            EXPECT_NE(trace.find(expected), std::string::npos) << trace;
        } else {
            EXPECT_EQ(trace.find("vorn_is_supported_tailcall_helper"), std::string::npos) << trace;
        }
    }
    vorn_internal_current_level = level;
    vorn_internal_current_mask = mask;
}

using CallInfoDeathTest = CallInfoTest;

TEST_F(CallInfoDeathTest, UnplaceableReturnKindIsFatal)
{
    // The engine runs threads of its own: the child starts afresh instead of forking them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Calls get_call_info directly, as a call that ends the process returns no record to own. The
    // kind appears in the message in hex: 0x41 is the sentinel, which marks a place in a vararg
    // signature and is no type of a value.
    EXPECT_DEATH(get_call_info(nullptr, sig(prim(VORN_TYPE_SENTINEL), {})), "Can't handle as return value 0x41");
}

} // namespace
