// Precompilation units of generic code over value types: every value-type instantiation of a
// method shares one gsharedvt method, which compiles to code that reads sizes, copy and clear
// routines from its gsharedvt runtime info and calls other shared code through out adapters; the
// locals area is dropped only when nothing of variable size lives in it; a construct such code
// cannot compile fails the unit as a sharing failure; the JIT never shares over value types.
// The compiled code, placed as a precompiled image would place it, is run through in adapters for
// int32, int64, 12- and 24-byte struct instantiations (boxing and casts also for a Nullable) and
// gives the unshared instantiations' results; its thread statics are the instantiation's own; its
// array elements lie at the instantiation's element size; a class instance over the parameter is
// returned as a reference.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <string>
#include <set>
#include <thread>
#include <vector>

#include "engine/generic-sharing/generic-sharing.h"
#include "engine/generic-sharing/gsharedvt-adapters.h"
#include "engine/compile/jit-compile-services.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/patch/jump-info.h"
#include "engine/compile/optimization-flags.h"
#include "gsharedvt-test-start.h"
#include "precompiled-unit.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-options.h"
#include "jit/codegen/jit-codegen.h"
#include "jit/driver/jit-driver.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "vm/objects/object.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/tables/jit-info.h"

// Named: the test files of this directory are built as one unit.
namespace gsharedvt_compile {
namespace {

constexpr uint32_t AOT_OPTS = VORN_OPT_BUILTIN_DEFAULT | VORN_OPT_GSHARED;

VornImage *image;

void start()
{
    image = gsharedvt_test::fixture_image();
    ASSERT_NE(image, nullptr);
    // Precompiled-only mode turns this on at start-up; it never turns off again.
    vorn_set_generic_sharing_vt_supported(true);
}

VornType *type_named(const char *name)
{
    VornClass *k = vorn_class_from_name(image, "", name);
    EXPECT_NE(k, nullptr) << name;
    return m_class_get_byval_arg(k);
}

// The four instantiations every shared method must agree on.
std::vector<VornType *> value_types()
{
    return {m_class_get_byval_arg(vorn_defaults.int32_class), m_class_get_byval_arg(vorn_defaults.int64_class),
            type_named("S12"), type_named("S24")};
}

VornMethod *definition(const char *name, int params, const char *klass = "Shared")
{
    VornMethod *m = vorn_class_get_method_from_name(vorn_class_from_name(image, "", klass), name, params);
    EXPECT_NE(m, nullptr) << name;
    return m;
}

using gsharedvt_test::instantiation;

VornMethod *gsharedvt_form(VornMethod *m)
{
    VornError error;
    VornMethod *shared = mini_get_shared_method_full(m, VORN_SHARE_MODE_GSHAREDVT, &error);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    return shared;
}

VornCfg *precompile(VornMethod *m, int parts = 0) { return mini_method_compile(m, AOT_OPTS, VORN_JIT_FLAG_AOT, parts, -1); }

int count_opcode(VornCfg *cfg, int opcode)
{
    int n = 0;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            n += ins->opcode == opcode;
    return n;
}

std::multiset<uint32_t> info_kinds(const VornGSharedMethodInfo *info)
{
    std::multiset<uint32_t> kinds;
    for (uint32_t i = 0; info && i < info->num_entries; ++i)
        kinds.insert(info->entries[i].info_type);
    return kinds;
}

class GsharedvtCompile : public ::testing::Test {
protected:
    void SetUp() override { start(); }
};

struct MethodCase {
    const char *name;
    int params;
    // The gsharedvt runtime info the code reads: the kinds of its entries after compilation.
    std::multiset<uint32_t> info;
    // Whether the locals area is still allocated in the final code.
    bool area;
};

const std::vector<MethodCase> &method_cases()
{
    static const std::vector<MethodCase> cases = {
        {"Count", 1, {}, false},
        // Arguments to a local and the local to the return buffer: variable-size copies (the
        // local's clearing is a dead store). The local has its offset in the area.
        {"Pick", 3, {VORN_RGCTX_INFO_VALUE_SIZE, VORN_RGCTX_INFO_MEMCPY, VORN_RGCTX_INFO_LOCAL_OFFSET}, true},
        {"Size", 0, {VORN_RGCTX_INFO_CLASS_SIZEOF}, false},
        {"Clear", 1, {VORN_RGCTX_INFO_VALUE_SIZE, VORN_RGCTX_INFO_BZERO}, false},
        // A local whose address is passed on: cleared at entry, its place in the area.
        {"AddressOnly", 0, {VORN_RGCTX_INFO_VALUE_SIZE, VORN_RGCTX_INFO_LOCAL_OFFSET, VORN_RGCTX_INFO_BZERO}, true},
    };
    return cases;
}

TEST_F(GsharedvtCompile, EveryValueTypeInstantiationSharesOneMethod)
{
    for (const MethodCase &c : method_cases()) {
        SCOPED_TRACE(c.name);
        VornMethod *def = definition(c.name, c.params);
        std::set<VornMethod *> shared;
        for (VornType *t : value_types())
            shared.insert(gsharedvt_form(instantiation(def, t)));
        ASSERT_EQ(shared.size(), 1u);
        VornMethod *m = *shared.begin();
        EXPECT_TRUE(mini_is_gsharedvt_sharable_method(m));
        EXPECT_TRUE(mini_is_gsharedvt_inst(vorn_method_get_context(m)->method_inst));
    }
}

TEST_F(GsharedvtCompile, PrecompiledUnitsCompileAsGsharedvtCode)
{
    for (const MethodCase &c : method_cases()) {
        SCOPED_TRACE(c.name);
        VornMethod *m = gsharedvt_form(instantiation(definition(c.name, c.params), type_named("S12")));
        VornCfg *cfg = precompile(m);
        EXPECT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE) << (cfg->exception_message ? cfg->exception_message : "");
        EXPECT_TRUE(cfg->gshared);
        EXPECT_TRUE(cfg->gsharedvt);
        EXPECT_GT(cfg->code_length, 0u);
        ASSERT_NE(cfg->gsharedvt_info, nullptr);
        EXPECT_EQ(info_kinds(cfg->gsharedvt_info), c.info);
        // The runtime info itself is an entry of the method context, filled at entry.
        EXPECT_EQ(info_kinds(cfg->gshared_info).count(VORN_RGCTX_INFO_METHOD_GSHAREDVT_INFO), 1u);
        EXPECT_EQ(count_opcode(cfg, OP_LOCALLOC), c.area ? 1 : 0);
        vorn_destroy_compile(cfg);
    }
}

// Before the passes the entry reads the runtime info from the method context and allocates the
// area at the size held in the info's first word.
TEST_F(GsharedvtCompile, TheEntryAllocatesTheLocalsAreaFromTheRuntimeInfo)
{
    VornMethod *m = gsharedvt_form(instantiation(definition("Pick", 3), type_named("S24")));
    VornCfg *cfg = precompile(m, 1);
    ASSERT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE);
    EXPECT_TRUE(cfg->flags & CFG_USES_ALLOCA);
    VornInst *area = cfg->gsharedvt_locals_var_ins;
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->opcode, OP_LOCALLOC);
    EXPECT_EQ(area->dreg, cfg->gsharedvt_locals_var->dreg);
    VornInst *size = cfg->gsharedvt_locals_size_ins;
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->opcode, OP_LOADI4_MEMBASE);
    EXPECT_EQ(size->inst_basereg, cfg->gsharedvt_info_var->dreg);
    EXPECT_EQ(size->inst_offset, 0);
    EXPECT_EQ(area->sreg1, size->dreg);
    vorn_destroy_compile(cfg);
}

// A call of another shared method goes through the out adapter of the callee's instantiation,
// fetched from the method context, with the caller's view of the signature.
TEST_F(GsharedvtCompile, SharedCalleesAreCalledThroughOutAdapters)
{
    VornMethod *m = gsharedvt_form(instantiation(definition("Second", 2), type_named("S12")));
    VornCfg *cfg = precompile(m);
    ASSERT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE) << (cfg->exception_message ? cfg->exception_message : "");
    VornGSharedMethodInfo *info = cfg->gshared_info;
    ASSERT_NE(info, nullptr);
    VornMethod *callee = nullptr;
    for (uint32_t i = 0; i < info->num_entries; ++i)
        if (info->entries[i].info_type == VORN_RGCTX_INFO_METHOD_GSHAREDVT_OUT_TRAMPOLINE)
            callee = static_cast<VornMethod **>(info->entries[i].data)[1];
    ASSERT_NE(callee, nullptr);
    EXPECT_EQ(vorn_method_get_declaring_generic_method(callee), definition("Pick", 3));
    EXPECT_TRUE(mini_is_gsharedvt_inst(vorn_method_get_context(callee)->method_inst));
    vorn_destroy_compile(cfg);
}

TEST_F(GsharedvtCompile, UnsupportedConstructsFailAsSharingFailures)
{
    // Static interface members through the parameter (called, or loaded by ldftn) would need the
    // instantiation's implementation.
    for (auto [name, params] : {std::pair<const char *, int>{"Copy", 2}, {"Wide", 1}, {"UnboxAddress", 1},
                                {"MakeRef", 1}, {"OpenRef", 1}, {"RefType", 2}, {"KeyOf", 0},
                                {"KeyByPointer", 0}}) {
        SCOPED_TRACE(name);
        VornMethod *m = gsharedvt_form(instantiation(definition(name, params), type_named("S12")));
        VornCfg *cfg = precompile(m);
        EXPECT_EQ(cfg->exception_type, VORN_EXCEPTION_GENERIC_SHARING_FAILED);
        vorn_destroy_compile(cfg);
    }
    // Without sharing, precompilation has no code for an instantiation over shared parameters.
    VornMethod *pick = gsharedvt_form(instantiation(definition("Pick", 3), type_named("S12")));
    VornCfg *cfg = mini_method_compile(pick, VORN_OPT_BUILTIN_DEFAULT & ~VORN_OPT_GSHARED, VORN_JIT_FLAG_AOT, 0, -1);
    EXPECT_EQ(cfg->exception_type, VORN_EXCEPTION_GENERIC_SHARING_FAILED);
    EXPECT_FALSE(cfg->gsharedvt);
    vorn_destroy_compile(cfg);
}

// A sharing context is marked value-type shared exactly when a class or method argument of its
// generic context is a parameter shared over value types.
TEST_F(GsharedvtCompile, TheSharingContextIsMarkedByItsInstantiation)
{
    VornGenericInst *shared = vorn_method_get_context(gsharedvt_form(instantiation(definition("Pick", 3),
                                                                                   type_named("S12"))))->method_inst;
    VornGenericInst *exact = vorn_method_get_context(instantiation(definition("Pick", 3), type_named("S12")))->method_inst;
    struct Case {
        VornGenericInst *class_inst, *method_inst;
        bool marked;
    };
    const Case cases[] = {{nullptr, nullptr, false}, {exact, nullptr, false}, {nullptr, exact, false},
                          {shared, nullptr, true},   {nullptr, shared, true}, {exact, shared, true}};
    for (const Case &c : cases) {
        VornGenericContext context = {c.class_inst, c.method_inst};
        // Starts marked the other way: the flag is always written.
        VornGenericSharingContext gsctx = {};
        gsctx.is_gsharedvt = !c.marked;
        mini_init_gsctx(nullptr, &context, &gsctx);
        EXPECT_EQ(gsctx.is_gsharedvt != 0, c.marked);
    }
    VornGenericSharingContext gsctx = {};
    gsctx.is_gsharedvt = 1;
    mini_init_gsctx(nullptr, nullptr, &gsctx);
    EXPECT_EQ(gsctx.is_gsharedvt, 0);
}

TEST_F(GsharedvtCompile, TheJitCompilesEachInstantiationUnshared)
{
    for (VornType *t : value_types()) {
        VornCfg *cfg = mini_method_compile(instantiation(definition("Pick", 3), t), AOT_OPTS,
                                           VORN_JIT_FLAG_DISCARD_RESULT, 0, -1);
        EXPECT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE);
        EXPECT_FALSE(cfg->gsharedvt);
        EXPECT_EQ(cfg->gsharedvt_info, nullptr);
        vorn_destroy_compile(cfg);
    }
}

// --- running gsharedvt code through in adapters --------------------------------------------------

// The entry an ordinary caller of inst calls: gsharedvt code of the shared form, reached through
// an in adapter with inst's method context.
void *shared_entry(VornMethod *inst)
{
    VornMethod *shared = gsharedvt_form(inst);
    VornCfg *cfg = precompile(shared);
    EXPECT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE) << (cfg->exception_message ? cfg->exception_message : "");
    EXPECT_TRUE(cfg->gsharedvt);
    if (cfg->exception_type != VORN_EXCEPTION_NONE) {
        vorn_destroy_compile(cfg);
        return nullptr;
    }
    uint8_t *code = gsharedvt_test::link_unit(cfg);
    vorn_destroy_compile(cfg);
    if (!code)
        return nullptr;
    VornError error;
    void *adapter = mini_get_gsharedvt_wrapper(true, code, vorn_method_signature(inst), vorn_method_signature(shared),
                                               -1, false, &error);
    EXPECT_NE(adapter, nullptr) << vorn_error_get_message(&error);
    void *context = mini_method_get_rgctx(inst, &error);
    EXPECT_NE(context, nullptr) << vorn_error_get_message(&error);
    return adapter && context ? gsharedvt_test::context_thunk(context, adapter) : nullptr;
}

struct Value {
    VornType *type;
    const char *suffix;
    std::vector<uint8_t> a, b;
};

std::vector<uint8_t> bytes_of(const void *p, size_t n)
{
    auto *b = static_cast<const uint8_t *>(p);
    return std::vector<uint8_t>(b, b + n);
}

std::vector<Value> values()
{
    int32_t i4a = -7, i4b = 123456;
    int64_t i8a = int64_t(1) << 40, i8b = -5;
    int32_t s12a[3] = {1, 2, 3}, s12b[3] = {-10, 20, -30};
    int64_t s24a[3] = {100, 200, 300}, s24b[3] = {-1, int64_t(1) << 50, 7};
    std::vector<VornType *> types = value_types();
    return {{types[0], "I4", bytes_of(&i4a, 4), bytes_of(&i4b, 4)},
            {types[1], "I8", bytes_of(&i8a, 8), bytes_of(&i8b, 8)},
            {types[2], "S12", bytes_of(s12a, 12), bytes_of(s12b, 12)},
            {types[3], "S24", bytes_of(s24a, 24), bytes_of(s24b, 24)}};
}

std::vector<uint8_t> result_of(VornMethod *m, void **params, size_t size)
{
    VornError error;
    VornObject *boxed = vorn_runtime_invoke_checked(m, nullptr, params, &error);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    if (!boxed)
        return {};
    return bytes_of(vorn_object_unbox_internal(boxed), size);
}

VornMethod *caller(const std::string &name, int params, const char *klass = "Callers")
{
    VornMethod *m = vorn_class_get_method_from_name(vorn_class_from_name(image, "", klass), name.c_str(), params);
    EXPECT_NE(m, nullptr) << name;
    return m;
}

// Pick (variable-size arguments, local and return) and Second (which calls Pick through an out
// adapter into Pick's own instantiation) give the unshared instantiations' results.
TEST_F(GsharedvtCompile, SharedCodeGivesTheResultsOfTheUnsharedInstantiations)
{
    for (Value v : values()) {
        SCOPED_TRACE(v.suffix);
        size_t size = v.a.size();
        VornMethod *pick = instantiation(definition("Pick", 3), v.type);
        void *pick_entry = shared_entry(pick);
        ASSERT_NE(pick_entry, nullptr);
        for (bool first : {true, false}) {
            void *direct[] = {v.a.data(), v.b.data(), &first};
            std::vector<uint8_t> expected = result_of(pick, direct, size);
            EXPECT_EQ(expected, first ? v.a : v.b);
            void *through[] = {&pick_entry, v.a.data(), v.b.data(), &first};
            EXPECT_EQ(result_of(caller(std::string("Pick") + v.suffix, 4), through, size), expected);
        }
        VornMethod *second = instantiation(definition("Second", 2), v.type);
        void *second_entry = shared_entry(second);
        ASSERT_NE(second_entry, nullptr);
        void *direct[] = {v.a.data(), v.b.data()};
        std::vector<uint8_t> expected = result_of(second, direct, size);
        EXPECT_EQ(expected, v.a);  // Pick (b, a, false)
        void *through[] = {&second_entry, v.a.data(), v.b.data()};
        EXPECT_EQ(result_of(caller(std::string("Second") + v.suffix, 3), through, size), expected);
    }
}

// Element addresses scale the index by the element size read from the runtime info (stores at
// constant and computed indexes, a load at a computed one): element 1 of (a, b, a) is b, whatever
// the element's size; the compile-time size of the shared parameter would overlap the elements.
TEST_F(GsharedvtCompile, ElementAddressesUseTheInstantiationsElementSize)
{
    VornMethod *m = gsharedvt_form(instantiation(definition("Third", 2), type_named("S12")));
    VornCfg *cfg = precompile(m);
    ASSERT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE) << (cfg->exception_message ? cfg->exception_message : "");
    EXPECT_EQ(info_kinds(cfg->gsharedvt_info).count(VORN_RGCTX_INFO_ARRAY_ELEMENT_SIZE), 1u);
    vorn_destroy_compile(cfg);
    for (Value v : values()) {
        SCOPED_TRACE(v.suffix);
        VornMethod *third = instantiation(definition("Third", 2), v.type);
        void *entry = shared_entry(third);
        ASSERT_NE(entry, nullptr);
        void *through[] = {&entry, v.a.data(), v.b.data()};
        EXPECT_EQ(result_of(caller(std::string("Second") + v.suffix, 3), through, v.a.size()), v.b);
    }
}

// A shared method returning a class instance over its parameter returns a reference in a
// register, as any class.
TEST_F(GsharedvtCompile, ClassInstancesOverTheParameterAreReturnedAsReferences)
{
    VornMethod *m = gsharedvt_form(instantiation(definition("Make", 0, "BagUser"), type_named("S24")));
    VornCfg *cfg = precompile(m);
    EXPECT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE) << (cfg->exception_message ? cfg->exception_message : "");
    EXPECT_TRUE(cfg->gsharedvt);
    EXPECT_FALSE(mini_is_gsharedvt_variable_signature(vorn_method_signature(m)));
    vorn_destroy_compile(cfg);
}

// Boxing, isinst, castclass and unbox.any of the parameter (Boxes), a box straight back out
// (Rebox), statics of a class over the parameter (Stash) and constrained calls on it (Same) give
// the unshared instantiations' results: the box is an instance of T, a plain object is not, the
// value comes back unchanged, a static stored after a variable-size one does not overwrite it,
// Equals through the constraint tells a's box from b's, and a generic virtual call over the
// parameter (Choose) reaches the override.
TEST_F(GsharedvtCompile, BoxesCastsStaticsAndCallsOnTheParameterGiveTheUnsharedResults)
{
    for (Value v : values()) {
        for (const char *name : {"Boxes", "Rebox", "Stash", "Same", "Choose"}) {
            SCOPED_TRACE(std::string(name) + " " + v.suffix);
            VornMethod *m = instantiation(definition(name, 2), v.type);
            void *entry = shared_entry(m);
            ASSERT_NE(entry, nullptr);
            size_t size = v.a.size();
            void *direct[] = {v.a.data(), v.b.data()};
            std::vector<uint8_t> expected = result_of(m, direct, size);
            EXPECT_EQ(expected, v.a);
            void *through[] = {&entry, v.a.data(), v.b.data()};
            EXPECT_EQ(result_of(caller(std::string("Second") + v.suffix, 3), through, size), expected);
        }
    }
}

// A thread static of a class over the parameter: the shared code reaches the instantiation's own
// field in the calling thread, where the unshared code finds the value; another thread's field
// keeps its default.
TEST_F(GsharedvtCompile, ThreadStaticsReachTheInstantiationsFieldInTheCallingThread)
{
    for (Value v : values()) {
        SCOPED_TRACE(v.suffix);
        VornMethod *local = instantiation(definition("Local", 2), v.type);
        void *entry = shared_entry(local);
        ASSERT_NE(entry, nullptr);
        size_t size = v.a.size();
        void *through[] = {&entry, v.a.data(), v.b.data()};
        EXPECT_EQ(result_of(caller(std::string("Second") + v.suffix, 3), through, size), v.a);
        VornMethod *peek = instantiation(definition("Peek", 0), v.type);
        EXPECT_EQ(result_of(peek, nullptr, size), v.a);
        std::vector<uint8_t> elsewhere;
        std::thread other([&] {
            gsharedvt_test::fixture_image();
            elsewhere = result_of(peek, nullptr, size);
            test_host_start::leave_managed_thread();
        });
        test_host_start::in_gc_safe([&] { other.join(); });
        EXPECT_EQ(elsewhere, std::vector<uint8_t>(size, 0));
    }
}

// A constrained call whose parameter and result are shared by value goes through the helper's
// slow form, with the arguments by address and the result unboxed: b with a's first field, as
// unshared.
TEST_F(GsharedvtCompile, ConstrainedCallsWithSharedParametersGiveTheUnsharedResults)
{
    for (Value v : values()) {
        if (v.type->type != VORN_TYPE_VALUETYPE)
            continue;
        SCOPED_TRACE(v.suffix);
        VornMethod *m = instantiation(definition("Mixed", 2), v.type);
        void *entry = shared_entry(m);
        ASSERT_NE(entry, nullptr);
        size_t size = v.a.size();
        void *direct[] = {v.a.data(), v.b.data()};
        std::vector<uint8_t> expected = result_of(m, direct, size);
        std::vector<uint8_t> mixed = v.b;
        size_t first = size / 3;
        std::copy(v.a.begin(), v.a.begin() + first, mixed.begin());
        EXPECT_EQ(expected, mixed);
        void *through[] = {&entry, v.a.data(), v.b.data()};
        EXPECT_EQ(result_of(caller(std::string("Second") + v.suffix, 3), through, size), expected);
    }
}

// A Nullable instantiation boxes and unboxes through the Nullable's own routines, reached from
// the runtime info: a value boxes to its payload's box and comes back with the value, an empty
// one boxes to null and comes back empty.
TEST_F(GsharedvtCompile, NullableParametersBoxThroughTheirOwnRoutines)
{
    VornClass *nullable = vorn_class_from_name(vorn_defaults.corlib, "System", "Nullable`1");
    ASSERT_NE(nullable, nullptr);
    VornType *args[] = {m_class_get_byval_arg(vorn_defaults.int32_class)};
    VornGenericContext ctx = {};
    ctx.class_inst = vorn_metadata_get_generic_inst(1, args);
    VornError error;
    VornClass *of_int = vorn_class_inflate_generic_class_checked(nullable, &ctx, &error);
    ASSERT_NE(of_int, nullptr) << vorn_error_get_message(&error);
    VornMethod *rebox = instantiation(definition("Rebox", 2), m_class_get_byval_arg(of_int));
    void *entry = shared_entry(rebox);
    ASSERT_NE(entry, nullptr);
    // Nullable<int32>: the flag, padding, then the payload.
    struct NullableInt {
        bool has_value;
        int32_t value;
    };
    for (int32_t value : {42, 0}) {
        bool has_value = value != 0;
        SCOPED_TRACE(has_value);
        NullableInt a, b;
        memset(&a, 0, sizeof a);
        memset(&b, 0, sizeof b);
        a.has_value = has_value;
        a.value = value;
        b.has_value = true;
        b.value = -1;
        // Run unshared, the Nullable result comes back boxed as its payload, or null.
        void *direct[] = {&a, &b};
        VornError error;
        VornObject *boxed = vorn_runtime_invoke_checked(rebox, nullptr, direct, &error);
        ASSERT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
        int32_t expected = boxed ? *static_cast<int32_t *>(vorn_object_unbox_internal(boxed)) : -99;
        EXPECT_EQ(expected, has_value ? value : -99);
        void *through[] = {&entry, &a, &b};
        EXPECT_EQ(result_of(caller("SecondN", 3), through, 4), bytes_of(&expected, 4));
    }
}

// List-like code: Fill allocates a Bag<T>, adds a, b, a and reads element 1 back, calling the
// bag's methods through out adapters; the bag's own methods compile shared too (fields at offsets
// from the runtime info, elements of run-time size).
TEST_F(GsharedvtCompile, ListLikeCodeGivesTheResultsOfTheUnsharedInstantiations)
{
    VornClass *bag = vorn_class_from_name(image, "", "Bag`1");
    ASSERT_NE(bag, nullptr);
    for (Value v : values()) {
        SCOPED_TRACE(v.suffix);
        VornType *args[] = {v.type};
        VornGenericContext ctx = {};
        ctx.class_inst = vorn_metadata_get_generic_inst(1, args);
        for (const char *name : {"Add", "Get", ".ctor"}) {
            VornError error;
            VornMethod *m = vorn_class_inflate_generic_method_checked(
                vorn_class_get_method_from_name(bag, name, 1), &ctx, &error);
            ASSERT_NE(m, nullptr) << name;
            VornCfg *cfg = precompile(gsharedvt_form(m));
            EXPECT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE)
                << name << " " << (cfg->exception_message ? cfg->exception_message : "");
            EXPECT_TRUE(cfg->gsharedvt) << name;
            vorn_destroy_compile(cfg);
        }
        VornMethod *fill = instantiation(definition("Fill", 2, "BagUser"), v.type);
        void *entry = shared_entry(fill);
        ASSERT_NE(entry, nullptr);
        size_t size = v.a.size();
        void *direct[] = {v.a.data(), v.b.data()};
        std::vector<uint8_t> expected = result_of(fill, direct, size);
        EXPECT_EQ(expected, v.b);
        void *through[] = {&entry, v.a.data(), v.b.data()};
        EXPECT_EQ(result_of(caller(std::string("Fill") + v.suffix, 3, "BagCallers"), through, size), expected);
    }
}

} // namespace
} // namespace gsharedvt_compile
