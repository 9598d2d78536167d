// Tests of the entries compiled code and native callers use to run interpreted methods: the
// wrapper each signature gets (thunk or general form, shared by signatures of the same shape),
// and calls through the entry addresses of Itp.Entry from C++ as a native caller makes them,
// over every parameter count to 10 (static, instance and void) and each kind of result; the
// llvm-only entry over an argument array and the llvm-only descriptors; structs sharing wrappers
// through their tuple forms; the child-frame blocks of a run the dispatcher jumps past, and one
// LMF wrapper for racing threads.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "interp-test-support.h"
#include "engine/interp-glue/interp-switch.h"
#include "engine/interp-glue/interp-wrappers.h"
#include "engine/generic-sharing/wrapper-shared-sigs.h"
#include "engine/runtime/llvmonly-ftndesc.h"
#include "engine/trampolines/mini-trampolines.h"
#include "engine/compile/jit-compile-on-demand.h"
#include "interp/entry/interp-entry-thunks.h"
#include "interp/entry/interp-entry.h"
#include "interp/core/interp-records.h"
#include "interp/core/interp-startup.h"
#include "icall/registry/icall-signatures.h"
#include "icall/registry/jit-icall-reg.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/image/image.h"
#include "metadata/image/mempool.h"
#include "metadata/types/method-signature.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/field-values.h"
#include "vm/objects/object.h"
#include "vm/types/vtable.h"

using namespace interp_test;

namespace {

struct EntryContextScope {
    EntryContextScope() { mini_install_interp_callbacks(&vorn_interp_callbacks); }
    ~EntryContextScope()
    {
        // The thread's context goes while the real table is installed, so the thread's exit
        // finds none to free.
        interp_free_context(get_context());
        mini_install_interp_callbacks(&vorn_interp_stub_callbacks);
    }
};

void *entry_address_of(const std::string &name)
{
    VornMethod *method = fixture_method("Entry", name.c_str());
    if (!method)
        return nullptr;
    VornError error;
    void *entry = interp_create_method_pointer(method, true, &error);
    return is_ok(&error) ? entry : nullptr;
}

template <size_t>
using EntryWord = int64_t;

// Calls entry with the n = sizeof...(I) arguments a[0..n), after 'this' when one is given.
template <typename R, size_t... I>
R call_entry_static(void *entry, const int64_t *a, std::index_sequence<I...>)
{
    return reinterpret_cast<R (*)(EntryWord<I>...)>(entry)(a[I]...);
}

template <typename R, size_t... I>
R call_entry_instance(void *entry, void *self, const int64_t *a, std::index_sequence<I...>)
{
    return reinterpret_cast<R (*)(void *, EntryWord<I>...)>(entry)(self, a[I]...);
}

template <size_t N>
struct EntryArityCall {
    static int64_t statics(void *e, const int64_t *a) { return call_entry_static<int64_t>(e, a, std::make_index_sequence<N>()); }
    static int64_t instance(void *e, void *self, const int64_t *a)
    {
        return call_entry_instance<int64_t>(e, self, a, std::make_index_sequence<N>());
    }
    static void voids(void *e, const int64_t *a) { call_entry_static<void>(e, a, std::make_index_sequence<N>()); }
};

struct EntryArity {
    int n;
    int64_t (*statics)(void *, const int64_t *);
    int64_t (*instance)(void *, void *, const int64_t *);
    void (*voids)(void *, const int64_t *);
};

template <size_t... N>
constexpr auto entry_arity_table(std::index_sequence<N...>)
{
    return std::array<EntryArity, sizeof...(N)>{
        EntryArity{static_cast<int>(N), &EntryArityCall<N>::statics, &EntryArityCall<N>::instance, &EntryArityCall<N>::voids}...};
}

int64_t entry_static_field(const char *name)
{
    VornClass *klass = fixture_class("Entry");
    VornClassField *field = vorn_class_get_field_from_name_full(klass, name, nullptr);
    VornError error;
    VornVtable *vtable = vorn_class_vtable_checked(klass, &error);
    int64_t value = 0;
    vorn_field_static_get_value_checked(vtable, field, &value, nullptr, &error);
    EXPECT_TRUE(is_ok(&error));
    return value;
}

// A new Entry object whose bias field holds bias_value; null when it cannot be made.
VornObject *entry_object(int64_t bias_value)
{
    VornError error;
    VornObject *self = vorn_object_new_checked(fixture_class("Entry"), &error);
    if (!is_ok(&error)) {
        vorn_error_cleanup(&error);
        return nullptr;
    }
    VornClassField *bias = vorn_class_get_field_from_name_full(fixture_class("Entry"), "bias", nullptr);
    memcpy(reinterpret_cast<uint8_t *>(self) + bias->offset, &bias_value, sizeof bias_value);
    return self;
}

TEST(InterpEntry, EveryArityStaticInstanceAndVoid)
{
    ASSERT_TRUE(load_fixture());
    EntryContextScope scope;
    const int64_t bias_value = 1000003;
    VornObject *self = entry_object(bias_value);
    ASSERT_NE(self, nullptr);
    int64_t args[10];
    for (int i = 0; i < 10; i++)
        args[i] = 7 + 13 * i;
    uint8_t *sp_before = get_context()->stack_pointer;
    for (const EntryArity &arity : entry_arity_table(std::make_index_sequence<11>())) {
        SCOPED_TRACE(arity.n);
        int64_t expected = 0;
        for (int i = 0; i < arity.n; i++)
            expected += (i + 1) * args[i];
        void *s = entry_address_of("S" + std::to_string(arity.n));
        void *inst = entry_address_of("I" + std::to_string(arity.n));
        void *v = entry_address_of("V" + std::to_string(arity.n));
        ASSERT_TRUE(s && inst && v);
        EXPECT_EQ(arity.statics(s, args), expected);
        EXPECT_EQ(arity.instance(inst, self, args), expected + bias_value);
        arity.voids(v, args);
        EXPECT_EQ(entry_static_field("last"), expected);
        EXPECT_EQ(get_context()->stack_pointer, sp_before);
    }
}

// The llvm-only entry (slot 36): the argument addresses in one array, the address of 'this' first
// for an instance method, any parameter count; the result stored in its own layout (an int32
// result writes four bytes and leaves the rest of the buffer).
TEST(InterpEntry, LlvmOnlyEntryTakesAnArgumentArray)
{
    ASSERT_TRUE(load_fixture());
    EntryContextScope scope;
    const int64_t bias_value = 5000011;
    VornObject *self = entry_object(bias_value);
    ASSERT_NE(self, nullptr);
    int64_t args[10];
    void *statics[10], *instance[11];
    instance[0] = &self;
    for (int i = 0; i < 10; i++) {
        args[i] = 3 + 11 * i;
        statics[i] = &args[i];
        instance[i + 1] = &args[i];
    }
    auto entry = vorn_interp_callbacks.entry_llvmonly;
    uint8_t *sp_before = get_context()->stack_pointer;
    for (int n : {0, 1, 3, 8, 9, 10}) {
        SCOPED_TRACE(n);
        int64_t expected = 0;
        for (int i = 0; i < n; i++)
            expected += (i + 1) * args[i];
        VornMethod *s = fixture_method("Entry", ("S" + std::to_string(n)).c_str());
        VornMethod *inst = fixture_method("Entry", ("I" + std::to_string(n)).c_str());
        ASSERT_TRUE(s && inst);
        int64_t result = 0;
        entry(&result, statics, vorn_interp_get_imethod(s));
        EXPECT_EQ(result, expected);
        entry(&result, instance, vorn_interp_get_imethod(inst));
        EXPECT_EQ(result, expected + bias_value);
        EXPECT_EQ(get_context()->stack_pointer, sp_before);
    }
    int32_t minus_one = -1;
    void *narrow[] = {&minus_one};
    uint8_t buffer[8];
    memset(buffer, 0xAA, sizeof buffer);
    entry(buffer, narrow, vorn_interp_get_imethod(fixture_method("Entry", "RetI4")));
    int32_t low;
    memcpy(&low, buffer, sizeof low);
    EXPECT_EQ(low, -1);
    for (int i = 4; i < 8; i++)
        EXPECT_EQ(buffer[i], 0xAA) << i;
}

// The llvm-only descriptor of a method: the compiled signature wrapper with, as its argument, a
// descriptor of the entry function and the record (with the unbox bit for the unboxing kind), made
// once per kind. Called with the descriptor's argument (last, for the shared-signature wrapper of
// up to 8 parameters; in the generic-context register for the interp-in wrapper beyond), it runs
// the method.
TEST(InterpEntry, LlvmOnlyDescriptorRunsTheMethod)
{
    ASSERT_TRUE(load_fixture());
    EntryContextScope scope;
    VornError error;
    VornMethod *s2 = fixture_method("Entry", "L2");
    ASSERT_NE(s2, nullptr);
    auto *outer = static_cast<VornFtnDesc *>(vorn_interp_callbacks.create_method_pointer_llvmonly(s2, false, &error));
    ASSERT_NE(outer, nullptr);
    EXPECT_TRUE(is_ok(&error));
    EXPECT_EQ(interp_create_method_pointer_llvmonly(s2, false, &error), outer);
    auto *inner = static_cast<VornFtnDesc *>(outer->arg);
    EXPECT_EQ(inner->addr, interp_entry_function(vorn_method_signature(s2)));
    InterpMethod *record = vorn_interp_get_imethod(s2);
    EXPECT_EQ(inner->arg, record);
    auto *unboxing = static_cast<VornFtnDesc *>(interp_create_method_pointer_llvmonly(s2, true, &error));
    ASSERT_NE(unboxing, nullptr);
    EXPECT_NE(unboxing, outer);
    EXPECT_EQ(static_cast<VornFtnDesc *>(unboxing->arg)->arg, reinterpret_cast<uint8_t *>(record) + 1);
    EXPECT_EQ(record->llvmonly_unbox_entry, unboxing);
    EXPECT_EQ(reinterpret_cast<int64_t (*)(int64_t, int64_t, void *)>(outer->addr)(5, 7, outer->arg), 19);

    VornMethod *s10 = fixture_method("Entry", "L10");
    auto *wide = static_cast<VornFtnDesc *>(interp_create_method_pointer_llvmonly(s10, false, &error));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(static_cast<VornFtnDesc *>(wide->arg)->addr, reinterpret_cast<void *>(&interp_entry_general));
    using Ten = int64_t (*)(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t);
    int64_t expected = 0;
    for (int i = 0; i < 10; i++)
        expected += (i + 1) * (i + 2);
    // The interp-in wrapper takes its record in the generic-context register, as the trampoline
    // that appends an argument passes it.
    void *call = vorn_create_ftnptr_arg_trampoline(wide->arg, wide->addr);
    EXPECT_EQ(reinterpret_cast<Ten>(call)(2, 3, 4, 5, 6, 7, 8, 9, 10, 11), expected);
}

// A result read as the whole return register: integer-like results come widened by their type.
TEST(InterpEntry, ResultsByKind)
{
    ASSERT_TRUE(load_fixture());
    EntryContextScope scope;
    struct Case {
        const char *method;
        int64_t arg;
        int64_t expected;
    };
    const Case cases[] = {
        {"RetI1", 255, -1},       {"RetU1", -1, 255},      {"RetI2", 65535, -1},
        {"RetU2", -1, 65535},     {"RetChar", -1, 65535},  {"RetBool", 7, 1},
        {"RetI4", -1, -1},        {"RetU4", -1, 0xFFFFFFFFll},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        void *entry = entry_address_of(c.method);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(reinterpret_cast<int64_t (*)(int64_t)>(entry)(c.arg), c.expected);
    }
    EXPECT_EQ(reinterpret_cast<double (*)(double)>(entry_address_of("RetR8"))(1.5), 1.75);
    EXPECT_EQ(reinterpret_cast<float (*)(float)>(entry_address_of("RetR4"))(1.5f), 2.0f);
    VornError error;
    VornObject *obj = vorn_object_new_checked(fixture_class("Entry"), &error);
    EXPECT_EQ(reinterpret_cast<VornObject *(*)(VornObject *)>(entry_address_of("RetObject"))(obj), obj);
    struct Triple {
        int64_t x, y, z;
    };
    Triple t = reinterpret_cast<Triple (*)(int64_t, int64_t, int64_t)>(entry_address_of("RetTriple"))(-1, 2, -3);
    EXPECT_EQ(t.x, -1);
    EXPECT_EQ(t.y, 2);
    EXPECT_EQ(t.z, -3);
    auto mixed = reinterpret_cast<double (*)(int32_t, double, int8_t, float, int64_t, uint16_t, intptr_t, double,
                                             int32_t)>(entry_address_of("Mixed9"));
    EXPECT_EQ(mixed(1, 2, 3, 4, 5, 6, 7, 8, 9), 285.0);
    int64_t n = 21;
    reinterpret_cast<void (*)(int64_t *)>(entry_address_of("Twice"))(&n);
    EXPECT_EQ(n, 42);
}

// Up to 8 parameters the wrapper passes the arguments to a thunk of the signature's family and
// parameter count; from 9 it passes an array to the general entry. Integer-like and reference
// types travel as native ints, so signatures of one shape share a wrapper.
TEST(InterpEntry, WrapperFormAndSharing)
{
    ASSERT_TRUE(load_fixture());
    auto sig = [](const char *name) { return vorn_method_signature(fixture_method("Entry", name)); };
    struct Case {
        const char *method;
        const char *wrapper;
        void *entry_function;
    };
    const Case cases[] = {
        {"S0", "interp_in_static", entry_funcs_static_ret[0]},
        {"S8", "interp_in_static", entry_funcs_static_ret[8]},
        {"V8", "interp_in_static", entry_funcs_static[8]},
        {"I8", "interp_in", entry_funcs_instance_ret[8]},
        {"S9", "interp_in_generic", reinterpret_cast<void *>(&interp_entry_general)},
        {"I10", "interp_in_generic", reinterpret_cast<void *>(&interp_entry_general)},
        {"V10", "interp_in_generic", reinterpret_cast<void *>(&interp_entry_general)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        VornMethod *wrapper = mini_get_interp_in_wrapper(sig(c.method));
        ASSERT_NE(wrapper, nullptr);
        EXPECT_STREQ(wrapper->name, c.wrapper);
        EXPECT_EQ(vorn_marshal_get_wrapper_info(wrapper)->subtype, WRAPPER_SUBTYPE_INTERP_IN);
        VornError error;
        EXPECT_NE(vorn_jit_compile_method_jit_only(wrapper, &error), nullptr);
        EXPECT_TRUE(is_ok(&error)) << error_text(&error);
        EXPECT_EQ(interp_entry_function(sig(c.method)), c.entry_function);
        EXPECT_NE(c.entry_function, nullptr);
    }
    EXPECT_EQ(mini_get_interp_in_wrapper(sig("RetI1")), mini_get_interp_in_wrapper(sig("S1")));
    EXPECT_EQ(mini_get_interp_in_wrapper(sig("RetObject")), mini_get_interp_in_wrapper(sig("S1")));
    EXPECT_NE(mini_get_interp_in_wrapper(sig("RetR8")), mini_get_interp_in_wrapper(sig("S1")));
    EXPECT_NE(mini_get_interp_in_wrapper(sig("Twice")), mini_get_interp_in_wrapper(sig("V1")));
}

// Structs of one shape share a wrapper through their tuple form: two int32 fields become
// Vorn.ValueTuple`2<Int32, Int32>, whatever the fields' names; an explicit layout, a packing
// size and eight fields keep the struct. The entries still pass the values through.
TEST(InterpEntry, StructsShareWrappersThroughTupleForms)
{
    ASSERT_TRUE(load_fixture());
    EntryContextScope scope;
    auto sig = [](const char *name) { return vorn_method_signature(fixture_method("Entry", name)); };
    VornType *pair = get_wrapper_shared_type_full(sig("SumPairA")->params[0]);
    ASSERT_EQ(pair->type, VORN_TYPE_GENERICINST);
    VornClass *tuple = vorn_class_from_vorn_type(pair);
    EXPECT_STREQ(m_class_get_name_space(tuple), "Vorn");
    EXPECT_STREQ(m_class_get_name(tuple), "ValueTuple`2");
    VornGenericInst *items = pair->data.generic_class->context.class_inst;
    ASSERT_EQ(items->type_argc, 2u);
    EXPECT_EQ(items->type_argv[0]->type, VORN_TYPE_I4);
    EXPECT_EQ(items->type_argv[1]->type, VORN_TYPE_I4);
    EXPECT_EQ(get_wrapper_shared_type_full(sig("SumPairB")->params[0]), pair);
    EXPECT_EQ(mini_get_interp_in_wrapper(sig("SumPairA")), mini_get_interp_in_wrapper(sig("SumPairB")));
    for (const char *name : {"SumExplicit", "SumPacked", "SumWide8"}) {
        SCOPED_TRACE(name);
        VornType *own = sig(name)->params[0];
        EXPECT_EQ(get_wrapper_shared_vtype(own), nullptr);
        EXPECT_EQ(get_wrapper_shared_type_full(own), own);
    }
    EXPECT_NE(mini_get_interp_in_wrapper(sig("SumExplicit")), mini_get_interp_in_wrapper(sig("SumPairA")));
    struct Pair {
        int32_t first, second;
    };
    EXPECT_EQ(reinterpret_cast<int32_t (*)(Pair)>(entry_address_of("SumPairA"))(Pair{40, 2}), 42);
    EXPECT_EQ(reinterpret_cast<int32_t (*)(Pair)>(entry_address_of("SumPairB"))(Pair{-7, 3}), -10);
    EXPECT_EQ(reinterpret_cast<int32_t (*)(Pair)>(entry_address_of("SumExplicit"))(Pair{5, 6}), 5);
}

// The entry of a delegate type's Invoke, called natively with a delegate, runs the invoke wrapper
// made for that delegate (the runtime method has no body of its own).
TEST(InterpEntry, DelegateInvokeEntryRunsTheInvokeWrapper)
{
    ASSERT_TRUE(load_fixture());
    EntryContextScope scope;
    VornError error;
    VornObject *exc = nullptr;
    VornObject *del = interp_runtime_invoke(fixture_method("Entry", "MakeTripler"), nullptr, nullptr, &exc, &error);
    ASSERT_TRUE(is_ok(&error));
    ASSERT_EQ(exc, nullptr);
    ASSERT_NE(del, nullptr);
    void *invoke = interp_create_method_pointer(fixture_method("Fn", "Invoke"), false, &error);
    ASSERT_TRUE(is_ok(&error));
    ASSERT_NE(invoke, nullptr);
    EXPECT_EQ(reinterpret_cast<int32_t (*)(VornObject *, int32_t)>(invoke)(del, 14), 42);
}

// An interpreted catch of what an entry's run lets out through compiled code: the run, nested
// deeper than one block of child frames, is jumped past; its extra blocks are given back when
// the catching invocation returns.
TEST(InterpEntry, RunJumpedPastGivesBackItsFrameBlocks)
{
    ASSERT_TRUE(load_fixture());
    EntryContextScope scope;
    vorn_interp_get_imethod(fixture_method("Entry", "CallEntry"))->code_type = IMETHOD_CODE_COMPILED;
    void *deep = entry_address_of("DeepThrow");
    ASSERT_NE(deep, nullptr);
    uint8_t *sp_before = get_context()->stack_pointer;
    for (int32_t depth : {0, INTERP_FRAME_BLOCK_FRAMES - 2, 3 * INTERP_FRAME_BLOCK_FRAMES}) {
        SCOPED_TRACE(depth);
        intptr_t entry = reinterpret_cast<intptr_t>(deep);
        void *params[2] = {&depth, &entry};
        VornObject *exc = nullptr;
        VornError error;
        VornObject *boxed = interp_runtime_invoke(fixture_method("Entry", "CatchAcross"), nullptr, params, &exc, &error);
        ASSERT_TRUE(is_ok(&error));
        ASSERT_EQ(exc, nullptr);
        ASSERT_NE(boxed, nullptr);
        int32_t result;
        memcpy(&result, vorn_object_unbox_internal(boxed), sizeof result);
        EXPECT_EQ(result, -1);
        EXPECT_EQ(interp_listed_frame_blocks(get_context()), 0);
        EXPECT_EQ(get_context()->stack_pointer, sp_before);
    }
}

void lmf_transition(void *, void *) {}
void lmf_other_transition(void *, void *) {}

// Both transitions registered as this test's functions for its length.
struct TransitionsRegistered {
    VornJitICallInfo saved[2];
    const VornJitICallId ids[2] = {VORN_JIT_ICALL_vorn_interp_entry_from_trampoline,
                                   VORN_JIT_ICALL_vorn_interp_to_native_trampoline};
    TransitionsRegistered()
    {
        vorn_create_icall_signatures();
        void (*funcs[2])(void *, void *) = {lmf_transition, lmf_other_transition};
        for (int i = 0; i < 2; i++) {
            VornJitICallInfo *info = vorn_find_jit_icall_info(ids[i]);
            saved[i] = *info;
            vorn_register_jit_icall_info(info, reinterpret_cast<void *>(funcs[i]), "transition",
                                         vorn_icall_sig_void_ptr_ptr, true, nullptr);
        }
    }
    ~TransitionsRegistered()
    {
        for (int i = 0; i < 2; i++)
            *vorn_find_jit_icall_info(ids[i]) = saved[i];
    }
};

// Threads racing for the wrapper around a transition all get the first one made, and the
// image's arena grows by what one wrapper takes: no thread makes a copy only to lose it.
TEST(InterpEntry, RacingForTheLmfWrapperMakesOneCopy)
{
    ASSERT_TRUE(load_fixture());
    TransitionsRegistered registered;
    VornMemPool *arena = vorn_defaults.corlib->mempool;
    // Whatever attaching racing threads first makes in the arena is made before it is measured.
    run_racing(8, [](int) {});
    uint32_t before = vorn_mempool_get_allocated(arena);
    VornMethod *single = mini_get_interp_lmf_wrapper("single", reinterpret_cast<void *>(lmf_other_transition));
    ASSERT_NE(single, nullptr);
    uint32_t one_wrapper = vorn_mempool_get_allocated(arena) - before;
    constexpr int racers = 8;
    VornMethod *got[racers] = {};
    before = vorn_mempool_get_allocated(arena);
    run_racing(racers, [&](int i) {
        got[i] = mini_get_interp_lmf_wrapper("racing", reinterpret_cast<void *>(lmf_transition));
    });
    uint32_t grown = vorn_mempool_get_allocated(arena) - before;
    for (VornMethod *wrapper : got)
        EXPECT_EQ(wrapper, got[0]);
    EXPECT_NE(got[0], single);
    // The names differ in length by a byte: allow the arena's rounding of it.
    EXPECT_LE(grown, one_wrapper + 16);
}

} // namespace
