// The dynamic-call buffer filler and result reader over the fixture's structs and generic
// instances: each argument lands in the buffer word its placement names, value-type copies stop
// at the value's end (the bytes after it never reach a register or stack word), and a result of
// a generic reference type is read back from rax.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "jit/amd64/amd64-call-info.h"
#include "jit/amd64/amd64-dyncall.h"
#include "jit/amd64/amd64-sig-fixture.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"
#include "metadata/class/method-sig-body.h"

namespace {

using amd64_sig::DF;
using amd64_sig::DL;
using amd64_sig::fixture;
using amd64_sig::LL;
using amd64_sig::prim;
using amd64_sig::S24;
using amd64_sig::SIG_PINVOKE;

// Exercises the argument filler and the result reader without making a native call. A signature is
// prepared into call info, fill() runs the filler over a buffer preset to MARK, and the test then
// reads the register and stack words directly. Because the leftovers are nonzero, a word expected
// to be zero proves the clearing as well as the placement. For the result path the test plays the
// callee: it writes the result slot itself and then calls the finishing function.
constexpr uint64_t MARK = 0x5A5A5A5A5A5A5A5AULL;

// A filled buffer: start_dyn_call over a buffer left dirty by an earlier use (every word MARK),
// which the filler clears first.
struct Filled {
    // Held as 64-bit words so the storage is aligned for the word-wise view that a() gives.
    // Returning a Filled moves or elides the vector, so the heap block keeps its address.
    std::vector<uint64_t> words;
    DynCallArgs *a() { return reinterpret_cast<DynCallArgs *>(words.data()); }
    uint64_t *stack() { return dyn_call_args_stack(a()); }
};

// Entries of args are addresses of values, not the values. The return address is passed as null,
// so a test that wants a result must set ret in the buffer before finishing.
Filled fill(ArchDynCallInfo *info, std::vector<void *> args)
{
    Filled f;
    // The size is in bytes; dividing by 8 relies on it being a whole number of words.
    f.words.assign((size_t)vorn_arch_dyn_call_get_buf_size(info) / 8, MARK);
    vorn_arch_start_dyn_call(info, args.data(), nullptr, reinterpret_cast<uint8_t *>(f.words.data()));
    return f;
}

struct FillCase {
    const char *name;
    VornMethodSignature *sig;
    std::vector<int> storages;  // expected placement of each argument
    std::vector<void *> args;
    std::function<void(Filled &)> check;
};

TEST(Amd64DynCallFill, ValueTypesLandWhereTheirPlacementSays)
{
    ASSERT_TRUE(amd64_sig::prepare());
    LL ll{0x1111, -2};
    // The fourth int is a guard: a copy of 16 bytes would make the second register
    // 0x0777777700000003 instead of 3. The sixth int of s20 does the same for the third stack
    // word.
    int32_t s12[4] = {1, 2, 3, 0x7777777};  // the value is the first 12 bytes
    S24 s24{10, -20, 30};
    int32_t s20[6] = {1, 2, 3, 4, 5, 0x6666666};  // the value is the first 20 bytes
    DL dl{2.5, 99};
    DF df{-1.25, 0.5f};
    int32_t i4 = -7;
    int64_t i8 = 1LL << 40;
    // Nonzero bytes, so a copy from the empty struct would show up in a register expected to be
    // zero.
    uint8_t empty[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    VornType *v = prim(VORN_TYPE_VOID), *int32 = prim(VORN_TYPE_I4), *int64 = prim(VORN_TYPE_I8);
    const FillCase cases[] = {
        {"16-byte managed struct in two registers, then an int", amd64_sig::sig(v, {fixture("LL"), int32}),
         {ArgValuetypeInReg, ArgInIReg}, {&ll, &i4},
         [](Filled &f) {
             EXPECT_EQ(f.a()->regs[0], 0x1111u);
             EXPECT_EQ(f.a()->regs[1], (uint64_t)-2);
             EXPECT_EQ(f.a()->regs[2], (uint64_t)(int64_t)-7);
         }},
        {"12-byte managed struct: the second register holds 4 bytes only", amd64_sig::sig(v, {fixture("S12"), int64}),
         {ArgValuetypeInReg, ArgInIReg}, {s12, &i8},
         [](Filled &f) {
             EXPECT_EQ(f.a()->regs[0], 0x0000000200000001u);
             EXPECT_EQ(f.a()->regs[1], 3u);
             EXPECT_EQ(f.a()->regs[2], (uint64_t)(1LL << 40));
         }},
        {"24-byte managed struct on the stack", amd64_sig::sig(v, {fixture("S24"), int32}),
         {ArgOnStack, ArgInIReg}, {&s24, &i4},
         [](Filled &f) {
             // The struct fills three words but the count is 4. It uses no integer register, so
             // the int after it still gets regs[0].
             EXPECT_EQ(f.a()->nstack_args, 4u);
             EXPECT_EQ(f.stack()[0], 10u);
             EXPECT_EQ(f.stack()[1], (uint64_t)-20);
             EXPECT_EQ(f.stack()[2], 30u);
             EXPECT_EQ(f.a()->regs[0], (uint64_t)(int64_t)-7);
         }},
        {"20-byte managed struct on the stack: the last word holds 4 bytes only", amd64_sig::sig(v, {fixture("S20")}),
         {ArgOnStack}, {s20},
         [](Filled &f) {
             EXPECT_EQ(f.stack()[0], 0x0000000200000001u);
             EXPECT_EQ(f.stack()[1], 0x0000000400000003u);
             EXPECT_EQ(f.stack()[2], 5u);
         }},
        {"native double and long: xmm0 and rdi", amd64_sig::sig(v, {fixture("DL")}, SIG_PINVOKE),
         {ArgValuetypeInReg}, {&dl},
         [](Filled &f) {
             EXPECT_EQ(f.a()->fregs[0], 2.5);
             EXPECT_EQ(f.a()->regs[0], 99u);
             EXPECT_NE(f.a()->has_fp, 0u);
         }},
        {"native double and float: xmm0 and the low lane of xmm1", amd64_sig::sig(v, {fixture("DF")}, SIG_PINVOKE),
         {ArgValuetypeInReg}, {&df},
         [](Filled &f) {
             EXPECT_EQ(f.a()->fregs[0], -1.25);
             // The float is taken from the raw bits of the slot, since reading the slot as a
             // double would mix in the unspecified upper half.
             uint64_t lane;
             std::memcpy(&lane, &f.a()->fregs[1], 8);
             float low;
             std::memcpy(&low, &lane, 4);
             EXPECT_EQ(low, 0.5f); // the lane's upper half is the struct's padding: unspecified
             EXPECT_NE(f.a()->has_fp, 0u);
         }},
        {"native empty struct takes no word", amd64_sig::sig(v, {fixture("Empty"), int32}, SIG_PINVOKE),
         {ArgValuetypeInReg, ArgInIReg}, {empty, &i4},
         [](Filled &f) {
             EXPECT_EQ(f.a()->regs[0], (uint64_t)(int64_t)-7);
             for (int r = 1; r < 6; r++)
                 EXPECT_EQ(f.a()->regs[r], 0u) << r;
             EXPECT_EQ(f.a()->has_fp, 0u);
         }},
    };
    for (const FillCase &c : cases) {
        SCOPED_TRACE(c.name);
        ArchDynCallInfo *info = vorn_arch_dyn_call_prepare(c.sig);
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->cinfo->nargs, (int)c.storages.size());
        // Placement is asserted before filling, so a wrong classification is reported as such and
        // not as a wrong word.
        for (size_t i = 0; i < c.storages.size(); i++)
            ASSERT_EQ(info->cinfo->args[i].storage, c.storages[i]) << i;
        Filled f = fill(info, c.args);
        c.check(f);
        vorn_arch_dyn_call_free(info);
    }
}

TEST(Amd64DynCallFill, GenericInstancesOfAClassAndOfAStruct)
{
    ASSERT_TRUE(amd64_sig::prepare());
    VornMethod *method = amd64_sig::fixture_method("Methods", "Generic");
    ASSERT_NE(method, nullptr);
    VornMethodSignature *sig = vorn_method_signature(method);
    ASSERT_NE(sig, nullptr);
    ArchDynCallInfo *info = vorn_arch_dyn_call_prepare(sig);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->cinfo->args[0].storage, ArgInIReg);
    ASSERT_EQ(info->cinfo->args[1].storage, ArgValuetypeInReg);

    void *box = reinterpret_cast<void *>(0x7000'1234'5678ULL);
    LL pair{-5, 6};
    // A reference argument is passed as the address of the variable holding it. It takes one
    // register, which leaves regs[1] and regs[2] for the two halves of the struct.
    Filled f = fill(info, {&box, &pair});
    EXPECT_EQ(f.a()->regs[0], reinterpret_cast<uint64_t>(box));
    EXPECT_EQ(f.a()->regs[1], (uint64_t)-5);
    EXPECT_EQ(f.a()->regs[2], 6u);

    // The reference result comes back from rax whole.
    void *result = nullptr;
    // The value needs more than 32 bits, so a result cut to its low half would not compare equal.
    f.a()->res = 0x7000'ABCD'EF01ULL;
    f.a()->ret = reinterpret_cast<uint64_t>(&result);
    vorn_arch_finish_dyn_call(info, reinterpret_cast<uint8_t *>(f.words.data()));
    EXPECT_EQ(reinterpret_cast<uint64_t>(result), 0x7000'ABCD'EF01ULL);
    vorn_arch_dyn_call_free(info);
}

} // namespace
