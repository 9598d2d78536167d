// Whole methods through type-check expansion, value-type and array-access lowering and the
// branch optimisations: the methods of tests/jit/il/passes.il compiled and called through C
// function pointers. Objects and arrays are made by the runtime core; every expected result comes
// from the runtime core's own answer for the same object and class (vorn_object_isinst_checked).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "e2e-support.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object.h"
#include "vm/objects/string.h"

namespace {

struct JitE2ePasses : ::testing::Test {
    void SetUp() override { e2e::start(); }
};

template <typename F>
F code_in(const char *klass, const char *name, int params)
{
    return reinterpret_cast<F>(e2e::compile_in(klass, name, params));
}

using ObjFn = VornObject *(*)(VornObject *);
using I32Obj = int32_t (*)(VornObject *);

VornClass *fixture_class(const char *name) { return vorn_class_from_name(e2e::passes_image(), "", name); }

struct Sample {
    std::string name;
    VornObject *obj;
};

VornObject *instance(VornClass *klass)
{
    VornError error;
    error_init(&error);
    VornObject *obj = vorn_object_new_checked(klass, &error);
    EXPECT_TRUE(is_ok(&error)) << klass->name;
    vorn_error_cleanup(&error);
    return obj;
}

// A rank-1 array of a bounded class gets lower bound 1: with 0 the runtime core makes a vector.
VornObject *array_of(VornClass *array_class, bool bounded)
{
    uintptr_t lengths[2] = {2, 2};
    intptr_t lower[2] = {bounded ? 1 : 0, 0};
    VornError error;
    error_init(&error);
    VornArray *a = vorn_array_new_full_checked(array_class, lengths, lower, &error);
    EXPECT_TRUE(is_ok(&error)) << array_class->name << ": " << vorn_error_get_message(&error);
    vorn_error_cleanup(&error);
    return &a->object;
}

// The objects every check runs on: the class chain at several depths, an unrelated class,
// interface implementations, a sealed class, a string and arrays of each element kind (arrays of
// an enum are missing: the runtime core does not set up their vtables yet).
std::vector<Sample> samples()
{
    std::vector<Sample> out;
    for (const char *n : {"L1", "L2", "L5", "L6", "L7", "L8", "U3", "CI", "CV", "S"})
        out.push_back({n, instance(fixture_class(n))});
    out.push_back({"object", instance(vorn_defaults.object_class)});
    VornError error;
    error_init(&error);
    out.push_back({"string", reinterpret_cast<VornObject *>(vorn_string_new_size_checked(3, &error))});
    vorn_error_cleanup(&error);
    VornType *int_type = m_class_get_byval_arg(vorn_defaults.int_class);
    struct ArraySpec {
        const char *name;
        VornClass *element;
        int rank;
        bool bounded;
    };
    const ArraySpec arrays[] = {
        {"string[]", vorn_defaults.string_class, 1, false},
        {"object[]", vorn_defaults.object_class, 1, false},
        {"L2[]", fixture_class("L2"), 1, false},
        {"CI[]", fixture_class("CI"), 1, false},
        {"I[]", fixture_class("I"), 1, false},
        {"V[]", fixture_class("V"), 1, false},
        {"Enum[]", vorn_defaults.enum_class, 1, false},
        {"ValueType[]", vorn_defaults.enum_class->parent, 1, false},
        {"int[]", vorn_defaults.int_class, 1, false},
        {"int*[]", vorn_class_create_ptr(int_type), 1, false},
        {"string[*]", vorn_defaults.string_class, 1, true},
        {"string[,]", vorn_defaults.string_class, 2, false},
        {"int[,]", vorn_defaults.int_class, 2, false},
    };
    for (const ArraySpec &a : arrays)
        out.push_back({a.name, array_of(vorn_class_create_bounded_array(a.element, a.rank, a.bounded), a.bounded)});
    return out;
}

// IVarObj is a covariant target (CV : IVar<string> is an IVar<object>), checked through the caching
// wrappers: each site's cache word holds the last vtable it answered for.
const char *const cast_targets[] = {
    "L1", "L2", "L6", "L7", "L8", "U3", "I", "IOther", "S", "Str", "StrArr", "ObjArr", "L1Arr", "IArr",
    "IntArr", "VArr", "ValueTypeArr", "EnumArr", "StrArr2", "ValueType", "IVarObj",
};

bool runtime_isinst(VornObject *obj, VornClass *klass)
{
    VornError error;
    error_init(&error);
    VornObject *r = vorn_object_isinst_checked(obj, klass, &error);
    vorn_error_cleanup(&error);
    return r != nullptr;
}

// isinst from compiled code agrees with the runtime core for every sample and target, null
// included; castclass returns the object for every sample the runtime accepts. Two rounds: the
// second meets the cache words the first filled.
TEST_F(JitE2ePasses, IsinstAndCastclassAgreeWithTheRuntime)
{
    std::vector<Sample> objs = samples();
    for (const char *target : cast_targets) {
        std::string is = std::string("Is") + target, cast = std::string("Cast") + target;
        VornClass *klass = e2e::token_class_in("Casts", is.c_str(), 1, 2);
        ASSERT_NE(klass, nullptr) << target;
        auto isinst = code_in<ObjFn>("Casts", is.c_str(), 1);
        auto castclass = code_in<ObjFn>("Casts", cast.c_str(), 1);
        ASSERT_NE(isinst, nullptr) << target;
        ASSERT_NE(castclass, nullptr) << target;
        EXPECT_EQ(isinst(nullptr), nullptr) << target;
        EXPECT_EQ(castclass(nullptr), nullptr) << target;
        for (int round = 0; round < 2; ++round)
            for (const Sample &s : objs) {
                ASSERT_NE(s.obj, nullptr) << s.name;
                bool expected = runtime_isinst(s.obj, klass);
                EXPECT_EQ(isinst(s.obj), expected ? s.obj : nullptr) << s.name << " isinst " << target << " " << round;
                if (expected) {
                    EXPECT_EQ(castclass(s.obj), s.obj) << s.name << " castclass " << target << " " << round;
                }
            }
    }
    // The covariant target accepts an implementation over a derived argument: the cached answer
    // above is an acceptance, not two refusals that agree.
    VornObject *cv = instance(fixture_class("CV"));
    EXPECT_EQ(code_in<ObjFn>("Casts", "IsIVarObj", 1)(cv), cv);
    EXPECT_EQ(code_in<ObjFn>("Casts", "CastIVarObj", 1)(cv), cv);
}

// Checks chained in one method: the second one tests the first one's result.
TEST_F(JitE2ePasses, ChainedChecksInOneMethod)
{
    auto both = code_in<I32Obj>("Casts", "IsBoth", 1);
    auto cast_then_is = code_in<I32Obj>("Casts", "CastThenIs", 1);
    ASSERT_NE(both, nullptr);
    ASSERT_NE(cast_then_is, nullptr);
    VornObject *l2 = instance(fixture_class("L2")), *l1 = instance(fixture_class("L1"));
    EXPECT_EQ(both(l2) & 0xff, 0);
    EXPECT_EQ(both(nullptr) & 0xff, 0);
    EXPECT_EQ(cast_then_is(l2), 3);
    EXPECT_EQ(cast_then_is(l1), 2);
    EXPECT_EQ(cast_then_is(nullptr), 2);
}

} // namespace

namespace {

using I64Unary = int64_t (*)(int64_t);
using I32I64 = int64_t (*)(int32_t, int64_t);

// Mirrors of the fixture's structs.
struct P {
    int32_t x, y;
    int64_t z;
};

TEST_F(JitE2ePasses, StructsAsLocalsArgumentsAndReturns)
{
    auto copy_sum = code_in<I32I64>("VT", "CopySum", 2);
    auto by_value = code_in<I32I64>("VT", "PassByValue", 2);
    auto ret16 = code_in<I32I64>("VT", "Ret16", 2);
    auto ret3 = code_in<int32_t (*)(int32_t)>("VT", "Ret3", 1);
    auto ret24 = code_in<I64Unary>("VT", "Ret24", 1);
    ASSERT_TRUE(copy_sum && by_value && ret16 && ret3 && ret24);
    for (int32_t a : {0, 1, -7, 1000}) {
        for (int64_t b : {int64_t(0), int64_t(5), int64_t(1) << 40}) {
            EXPECT_EQ(copy_sum(a, b), int64_t(a) + int64_t(a) * 3 + b) << a << " " << b;
            EXPECT_EQ(by_value(a, b), int64_t(a) - 7 + b) << a << " " << b;
            EXPECT_EQ(ret16(a, b), int64_t(a) * 1000 - a + b) << a << " " << b;
        }
        uint8_t u = static_cast<uint8_t>(a);
        EXPECT_EQ(ret3(a), u * 100 + uint8_t(u + 1) * 10 + uint8_t(u + 2)) << a;
        EXPECT_EQ(ret24(a), int64_t(a) + int64_t(a) * 20 + int64_t(a) * 300) << a;
    }
}

VornArray *new_array(VornClass *element, uintptr_t n)
{
    VornError error;
    error_init(&error);
    VornArray *a = vorn_array_new_checked(element, n, &error);
    EXPECT_TRUE(is_ok(&error));
    vorn_error_cleanup(&error);
    return a;
}

TEST_F(JitE2ePasses, ArraysOfIntsAndStructs)
{
    auto sum = code_in<int32_t (*)(VornArray *)>("VT", "ArrSum", 1);
    auto len = code_in<int32_t (*)(VornArray *)>("VT", "ArrLen", 1);
    auto struct_sum = code_in<int64_t (*)(VornArray *)>("VT", "StructArrSum", 1);
    auto struct_copy = code_in<int64_t (*)(VornArray *, int32_t, int32_t)>("VT", "StructArrCopy", 3);
    ASSERT_TRUE(sum && len && struct_sum && struct_copy);
    for (uintptr_t n : {0u, 1u, 7u, 100u}) {
        VornArray *ints = new_array(vorn_defaults.int_class, n);
        auto *data = reinterpret_cast<int32_t *>(ints->vector);
        int32_t expected = 0;
        for (uintptr_t i = 0; i < n; ++i)
            expected += data[i] = static_cast<int32_t>(i * 3 - 5);
        EXPECT_EQ(len(ints), static_cast<int32_t>(n));
        EXPECT_EQ(sum(ints), expected) << n;
        VornArray *ps = new_array(fixture_class("P"), n);
        auto *pdata = reinterpret_cast<P *>(ps->vector);
        int64_t pexpected = 0;
        for (uintptr_t i = 0; i < n; ++i) {
            pdata[i] = {int32_t(i), int32_t(i * 2), int64_t(i) << 33};
            pexpected += pdata[i].z + pdata[i].y;
        }
        EXPECT_EQ(struct_sum(ps), pexpected) << n;
        if (n > 2) {
            EXPECT_EQ(struct_copy(ps, 1, 2), pdata[1].z);
            EXPECT_EQ(pdata[2].x, pdata[1].x);
            EXPECT_EQ(pdata[2].y, pdata[1].y);
        }
    }
}

TEST_F(JitE2ePasses, TwoDimensionsAndStringLength)
{
    auto get = code_in<int32_t (*)(VornArray *, int32_t, int32_t)>("VT", "Get2D", 3);
    auto strlen_of = code_in<int32_t (*)(VornObject *)>("VT", "StrLen", 1);
    ASSERT_TRUE(get && strlen_of);
    uintptr_t lengths[2] = {3, 4};
    intptr_t lower[2] = {0, 0};
    VornError error;
    error_init(&error);
    VornArray *a = vorn_array_new_full_checked(vorn_class_create_array(vorn_defaults.int_class, 2), lengths, lower, &error);
    ASSERT_TRUE(is_ok(&error));
    auto *data = reinterpret_cast<int32_t *>(a->vector);
    for (int i = 0; i < 12; ++i)
        data[i] = i * 11;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(get(a, i, j), (i * 4 + j) * 11) << i << "," << j;
    for (int32_t n : {0, 1, 17}) {
        VornString *s = vorn_string_new_size_checked(n, &error);
        ASSERT_TRUE(is_ok(&error));
        EXPECT_EQ(strlen_of(reinterpret_cast<VornObject *>(s)), n);
    }
}

} // namespace
