// Shared marshalling IL: the helper of each conversion code, structure conversion of the layout
// fixture's types in both directions (structural check and the field conversions they must
// contain), and the per-parameter emitters for structures, classes and SafeHandles inside whole
// managed-to-native bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "checker-support.h"
#include "marshal-fixture.h"
#include "icall/registry/icall-signatures.h"
#include "marshal/ilgen/marshal-conv.h"
#include "marshal/ilgen/marshal-ilgen.h"
#include "marshal/bodies/marshal-lightweight.h"
#include "marshal/core/marshal-services.h"
#include "marshal/ilgen/marshal-shared.h"
#include "marshal/wrappers/native-wrappers.h"
#include "marshal/wrappers/structure-wrappers.h"
#include "marshal/bodies/method-builder.h"
#include "marshal/ilgen/native-layout.h"
#include "marshal/wrappers/runtime-invoke.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "marshal/bodies/boundary-bodies.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/il/opcodes.h"
#include "metadata/hooks/component-interfaces.h"
#include "support/bounded-wait.h"

namespace {

// Builds marshalling IL through the production emitters and inspects the resulting methods as
// data: opcode sequences, internal-call helper ids, loaded strings and signatures. None of the
// generated bodies is run. Structure conversions go through struct_conv_method, which supplies the
// three locals the emitter addresses by index, while parameter marshalling goes through
// pinvoke_wrapper, which wraps a native method of the fixture. Structure copy wrappers are
// requested from the runtime instead, which keeps one per class and direction, so those tests also
// check identity and racing creation. The fixture must be started before runtime defaults or
// classes are touched, so the building helpers each start it themselves.
TEST(MarshalShared, ConversionCodeHelpersAndStores)
{
    struct Case {
        int conv;
        uint32_t id;
        int store;
    };
    // Rows whose result is a native pointer expect STIND_I, and rows whose result is a managed
    // object expect STIND_REF. Two codes may share a helper: 4 and 35 both give
    // vorn_string_to_utf8str, 5 and 37 both give ves_icall_string_new_wrapper.
    const Case cases[] = {
        {3, VORN_JIT_ICALL_vorn_string_to_bstr, VORN_CEE_STIND_I},
        {4, VORN_JIT_ICALL_vorn_string_to_utf8str, VORN_CEE_STIND_I},
        {5, VORN_JIT_ICALL_ves_icall_string_new_wrapper, VORN_CEE_STIND_REF},
        {7, VORN_JIT_ICALL_vorn_marshal_string_to_utf16, VORN_CEE_STIND_I},
        {8, VORN_JIT_ICALL_ves_icall_vorn_string_from_utf16, VORN_CEE_STIND_REF},
        {16, VORN_JIT_ICALL_vorn_string_builder_to_utf16, VORN_CEE_STIND_I},
        {19, VORN_JIT_ICALL_vorn_string_utf16_to_builder, VORN_CEE_STIND_REF},
        {23, VORN_JIT_ICALL_vorn_array_to_lparray, VORN_CEE_STIND_I},
        {29, VORN_JIT_ICALL_vorn_delegate_to_ftnptr, VORN_CEE_STIND_I},
        {30, VORN_JIT_ICALL_vorn_ftnptr_to_delegate, VORN_CEE_STIND_REF},
        {32, VORN_JIT_ICALL_vorn_string_from_bstr_icall, VORN_CEE_STIND_REF},
        {35, VORN_JIT_ICALL_vorn_string_to_utf8str, VORN_CEE_STIND_I},
        {37, VORN_JIT_ICALL_ves_icall_string_new_wrapper, VORN_CEE_STIND_REF},
        {41, VORN_JIT_ICALL_vorn_string_from_tbstr, VORN_CEE_STIND_REF},
    };
    for (const Case &c : cases) {
        // Starts at a value that is neither expected opcode, so a lookup that returns the right
        // helper but leaves the store opcode unwritten still fails.
        int store = -1;
        EXPECT_EQ(vorn_marshal_shared_conv_to_icall(c.conv, &store), c.id) << c.conv;
        EXPECT_EQ(store, c.store) << c.conv;
    }
}

// Absent attributes mean both directions. Only a lone flag rules one out: attrs 0 and 3 are both
// in and out, 1 is in only, 2 is out only. Testing just the matching bit would get the 0 row
// wrong.
TEST(MarshalShared, InAndOutAttributes)
{
    struct Case {
        uint16_t attrs;
        bool in, out;
    };
    const Case cases[] = {{0, true, true}, {1, true, false}, {2, false, true}, {3, true, true}};
    for (const Case &c : cases) {
        // Zero-initialised so that attrs is the only thing that can influence the two answers.
        VornType t{};
        t.attrs = c.attrs;
        EXPECT_EQ(vorn_marshal_shared_is_in(&t), c.in) << c.attrs;
        EXPECT_EQ(vorn_marshal_shared_is_out(&t), c.out) << c.attrs;
    }
}

// A void method whose locals 0 and 1 are the source and destination pointers and local 2 the
// delete-old flag, with the given body between their set-up and the return.
VornMethod *struct_conv_method(const std::function<void(VornMethodBuilder *)> &emit)
{
    // Has to come first, because the next line already reads vorn_defaults.
    marshal_fixture::start();
    VornMethodBuilder *mb = vorn_mb_new(vorn_defaults.object_class, "conv", VORN_WRAPPER_OTHER);
    // Locals are numbered in the order they are added, and the emitter refers to them by number
    // (LDLOC_0, LDLOC_1, LDLOC_2). Reordering these three calls would swap source, destination and
    // flag without any error here.
    vorn_mb_add_local(mb, vorn_get_int_type());
    vorn_mb_add_local(mb, vorn_get_int_type());
    vorn_mb_add_local(mb, m_class_get_byval_arg(vorn_defaults.boolean_class));
    // Nothing stores an address into locals 0 and 1 beforehand, so the finished method is fit for
    // inspection only.
    emit(mb);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
    // No parameters and a void result, so the conversion has to leave the evaluation stack empty
    // by the time it reaches the RET added above.
    VornMethodSignature *sig = vorn_metadata_signature_alloc(vorn_defaults.corlib, 0);
    sig->ret = m_class_get_byval_arg(vorn_defaults.void_class);
    VornMethod *m = vorn_mb_create_method(mb, sig, 16);
    // The builder is released once the method exists; callers go on reading the returned method,
    // which does not depend on the builder.
    vorn_mb_free(mb);
    return m;
}

// Starts the fixture itself, so a test may call it as its first statement. Most callers assert
// that the result is not null before converting it.
VornClass *layout(const char *name)
{
    marshal_fixture::start();
    return marshal_fixture::fixture_class("Layout", name);
}

// Looks for the run as adjacent opcodes anywhere in the body. Operands are not compared, so a
// match on LDC_I4_S says that a short constant is loaded there, not which one.
bool contains(const std::vector<int> &ops, std::initializer_list<int> run)
{
    return std::search(ops.begin(), ops.end(), run.begin(), run.end()) != ops.end();
}

long count_op(const std::vector<int> &ops, int op) { return std::count(ops.begin(), ops.end(), op); }

// Tests presence only. Where the order of helpers matters, a test has to search the id list
// itself, as DeleteOldFreesTheOldNativeStringFirst does.
bool has_helper(VornMethod *m, uint32_t id)
{
    std::vector<uint32_t> ids = il_check::helper_ids(m);
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

TEST(MarshalShared, StructConversionOfEveryLayoutIsWellFormed)
{
    // AutoCls is in the list on purpose: its conversion is a throw, and that body has to be
    // structurally valid as well.
    const char *classes[] = {"ByteInt", "ByteIntPack1", "Explicit16", "WithBool", "WithVariantBool", "ByValStr",
                             "Nested", "WithString", "DerivedCls", "Pointers", "AutoCls"};
    for (const char *name : classes) {
        for (bool to_object : {false, true}) {
            VornClass *klass = layout(name);
            ASSERT_NE(klass, nullptr) << name;
            VornMethod *m = struct_conv_method(
                [&](VornMethodBuilder *mb) { vorn_marshal_shared_emit_struct_conv(mb, klass, to_object); });
            // The last argument lets a body contain a throw without requiring one. It is true for
            // the whole list because AutoCls throws, while ByteInt, which converts without a
            // throw, must pass with the same setting.
            il_check::Result r = il_check::check(m, marshal_fixture::helper_effect, true);
            EXPECT_TRUE(r.ok()) << name << (to_object ? " to managed\n" : " to native\n") << r.text();
        }
    }
}

TEST(MarshalShared, FieldConversionsByCode)
{
    struct Case {
        const char *klass;
        bool to_object;
        // Opcodes that must appear next to each other somewhere in the body; whatever surrounds
        // them is ignored, which lets WithString have one row for its string field and another for
        // its integer field.
        std::vector<int> run;
        uint32_t helper;  // 0: none expected
    };
    // Each run loads the destination (local 1) before the source (local 0), as the indirect stores
    // and CPBLK need. WithBool widens one managed byte to four native ones. WithVariantBool
    // negates the byte, so 1 becomes -1, stored in 16 bits as 0xFFFF. On the way back a branch
    // normalises the value: -1 or 2 gives 1, and 0 gives 0, so a managed boolean never receives
    // another bit pattern. WithString to native tests local 2 before it reads the old pointer out
    // of the destination.
    const std::vector<Case> cases = {
        {"ByteInt", false, {VORN_CEE_LDLOC_1, VORN_CEE_LDLOC_0, VORN_CEE_LDC_I4_S, VORN_CEE_CPBLK}, 0},
        {"WithBool", false, {VORN_CEE_LDLOC_1, VORN_CEE_LDLOC_0, VORN_CEE_LDIND_U1, VORN_CEE_STIND_I4}, 0},
        {"WithVariantBool", false, {VORN_CEE_LDIND_U1, VORN_CEE_NEG, VORN_CEE_STIND_I2}, 0},
        {"WithVariantBool", true,
         {VORN_CEE_LDIND_I2, VORN_CEE_BRFALSE_S, VORN_CEE_LDC_I4_1, VORN_CEE_BR_S, VORN_CEE_LDC_I4_0, VORN_CEE_STIND_I1},
         0},
        {"WithBool", true, {VORN_CEE_LDIND_I4, VORN_CEE_BRFALSE_S}, 0},
        {"ByValStr", false, {VORN_CEE_LDIND_REF, VORN_CEE_LDC_I4_S}, VORN_JIT_ICALL_vorn_string_to_byvalstr},
        {"ByValStr", true, {VORN_CEE_LDLOC_1, VORN_CEE_LDLOC_0, VORN_CEE_LDC_I4_S},
         VORN_JIT_ICALL_vorn_string_from_byvalstr},
        {"WithString", false, {VORN_CEE_LDLOC_2, VORN_CEE_BRFALSE_S, VORN_CEE_LDLOC_1, VORN_CEE_LDIND_I},
         VORN_JIT_ICALL_vorn_string_to_utf8str},
        {"WithString", true, {VORN_CEE_LDLOC_1, VORN_CEE_LDLOC_0, VORN_CEE_LDIND_I},
         VORN_JIT_ICALL_ves_icall_string_new_wrapper},
        {"Pointers", false, {VORN_CEE_LDLOC_1, VORN_CEE_LDLOC_0, VORN_CEE_LDC_I4_S, VORN_CEE_CPBLK}, 0},
        {"WithString", false, {VORN_CEE_LDLOC_1, VORN_CEE_LDLOC_0, VORN_CEE_LDIND_I4, VORN_CEE_STIND_I4}, 0},
    };
    for (const Case &c : cases) {
        VornClass *klass = layout(c.klass);
        ASSERT_NE(klass, nullptr) << c.klass;
        VornMethod *m =
            struct_conv_method([&](VornMethodBuilder *mb) { vorn_marshal_shared_emit_struct_conv(mb, klass, c.to_object); });
        std::vector<int> ops = il_check::opcodes(m);
        EXPECT_TRUE(std::search(ops.begin(), ops.end(), c.run.begin(), c.run.end()) != ops.end())
            << c.klass << (c.to_object ? " to managed" : " to native");
        if (c.helper) {
            EXPECT_TRUE(has_helper(m, c.helper)) << c.klass << (c.to_object ? " to managed" : " to native");
        }
        // A throw would mean the emitter refused a field, which could otherwise go unnoticed if
        // the expected run was still emitted for another one.
        EXPECT_EQ(std::count(ops.begin(), ops.end(), VORN_CEE_THROW), 0) << c.klass;
    }
}

// The old native pointer lives in the same destination slot the converted string is written to.
// Freeing after the store would lose the old pointer and release the new string, so the free must
// be emitted ahead of the conversion.
TEST(MarshalShared, DeleteOldFreesTheOldNativeStringFirst)
{
    VornMethod *m = struct_conv_method(
        [&](VornMethodBuilder *mb) { vorn_marshal_shared_emit_struct_conv(mb, layout("WithString"), false); });
    std::vector<uint32_t> ids = il_check::helper_ids(m);
    auto free_old = std::find(ids.begin(), ids.end(), VORN_JIT_ICALL_vorneg_g_free);
    auto convert = std::find(ids.begin(), ids.end(), VORN_JIT_ICALL_vorn_string_to_utf8str);
    // Both helpers must be found before positions are compared; an end iterator would otherwise
    // turn a missing conversion into a passing "later" position.
    ASSERT_NE(free_old, ids.end());
    ASSERT_NE(convert, ids.end());
    EXPECT_LT(free_old - ids.begin(), convert - ids.begin());
}

// The refusal replaces the conversion instead of preceding it: exactly one throw, and no block
// copy left behind it.
TEST(MarshalShared, AutoLayoutClassThrows)
{
    VornMethod *m = struct_conv_method(
        [&](VornMethodBuilder *mb) { vorn_marshal_shared_emit_struct_conv(mb, layout("AutoCls"), false); });
    std::vector<int> ops = il_check::opcodes(m);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), VORN_CEE_THROW), 1);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), VORN_CEE_CPBLK), 0);
}

// A blittable structure holding a blittable structure is one block copy; one holding a string
// converts field by field.
TEST(MarshalShared, BlittableStructuresAreOneBlockCopy)
{
    VornMethod *nested = struct_conv_method(
        [&](VornMethodBuilder *mb) { vorn_marshal_shared_emit_struct_conv(mb, layout("Nested"), false); });
    std::vector<int> ops = il_check::opcodes(nested);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), VORN_CEE_CPBLK), 1);
    // Pins the operand order CPBLK requires, which is destination, source, then size. The size
    // itself is not compared, only that it is loaded as a short constant.
    EXPECT_TRUE(contains(ops, {VORN_CEE_LDLOC_1, VORN_CEE_LDLOC_0, VORN_CEE_LDC_I4_S, VORN_CEE_CPBLK}));
    VornMethod *with_string = struct_conv_method(
        [&](VornMethodBuilder *mb) { vorn_marshal_shared_emit_struct_conv(mb, layout("WithString"), false); });
    // Zero also covers the integer field of WithString: once one field needs conversion, even the
    // plain ones are copied with their own load and store.
    EXPECT_EQ(count_op(il_check::opcodes(with_string), VORN_CEE_CPBLK), 0);
}

// Works on the bare builder without creating a method. The growth of data_count shows that the
// emitter attached data for the exception; the exact wording is checked by
// AutoLayoutExceptionText.
TEST(MarshalShared, AutoLayoutExceptionMessageNamesTheType)
{
    marshal_fixture::start();
    VornMethodBuilder *mb = vorn_mb_new(vorn_defaults.object_class, "auto", VORN_WRAPPER_OTHER);
    uint32_t before = mb->data_count;
    vorn_mb_emit_auto_layout_exception(mb, layout("AutoCls"));
    EXPECT_GT(mb->data_count, before);
    vorn_mb_free(mb);
}

}  // namespace

namespace {

// Builds the whole managed-to-native body for one method of Layout.Native, with runtime
// marshalling enabled. Returns null if the class or the method is not found, so callers assert on
// the result before inspecting it.
VornMethod *pinvoke_wrapper(const char *name)
{
    marshal_fixture::start();
    VornClass *klass = marshal_fixture::fixture_class("Layout", "Native");
    VornMethod *m = klass ? vorn_class_get_method_from_name(klass, name, -1) : nullptr;
    if (!m)
        return nullptr;
    // Stands for the native entry point. Only its address is used, and being static it keeps that
    // address valid after this function returns.
    static char fake_native;
    VornMethodSignature *sig = vorn_method_signature(m);
    VornMethodBuilder *mb = vorn_mb_new(m->klass, m->name, VORN_WRAPPER_MANAGED_TO_NATIVE);
    vorn_marshal_get_lightweight_callbacks()->emit_native_wrapper(m->klass->image, mb, sig,
                                                                  reinterpret_cast<VornMethodPInvoke *>(m), nullptr,
                                                                  &fake_native,
                                                                  VORN_NATIVE_WRAPPER_RUNTIME_MARSHALLING_ENABLED);
    // The wrapper is itself a managed method, so its signature must not be marked pinvoke. The
    // flag is cleared on a copy, because sig belongs to the fixture method and changing it there
    // would alter that method for later tests.
    VornMethodSignature *own = vorn_metadata_signature_dup_full(m->klass->image, sig);
    own->pinvoke = 0;
    VornMethod *w = vorn_mb_create_method(mb, own, sig->param_count + 16);
    vorn_mb_free(mb);
    return w;
}

TEST(MarshalParameters, EachKindInAWholeBody)
{
    struct Case {
        const char *method;
        // Helpers that must appear; others may be present too, so an empty list, as for Sh, checks
        // nothing about helpers.
        std::vector<uint32_t> helpers;
        // Used twice: it tells the checker whether a throw is acceptable, and it must equal
        // whether the body contains one. A missing throw fails a true row just as an unexpected
        // one fails a false row.
        bool throws;
    };
    // Several rows pair an allocation with its release, so dropping the clean-up half of an
    // emitter is noticed. In Arr, vorn_array_to_lparray goes with vorn_free_lparray and
    // vorn_string_to_utf8str with vorn_marshal_free; in Vt, the string converted inside the
    // structure goes with vorn_struct_delete_old. VtRet covers the other direction, where a native
    // string in the returned structure becomes a managed one.
    const std::vector<Case> cases = {
        {"Vt", {VORN_JIT_ICALL_vorn_string_to_utf8str, VORN_JIT_ICALL_vorn_struct_delete_old}, false},
        {"Cls", {VORN_JIT_ICALL_vorn_string_builder_to_utf8, VORN_JIT_ICALL_vorn_marshal_free}, false},
        {"Sh", {}, true},
        {"Bools", {VORN_JIT_ICALL_vorn_delegate_to_ftnptr}, false},
        {"Arr", {VORN_JIT_ICALL_vorn_array_to_lparray, VORN_JIT_ICALL_vorn_free_lparray,
                 VORN_JIT_ICALL_vorn_string_to_utf8str, VORN_JIT_ICALL_vorn_marshal_free}, false},
        {"VtRet", {VORN_JIT_ICALL_ves_icall_string_new_wrapper}, false},
    };
    for (const Case &c : cases) {
        VornMethod *w = pinvoke_wrapper(c.method);
        ASSERT_NE(w, nullptr) << c.method;
        il_check::Result r = il_check::check(w, marshal_fixture::helper_effect, c.throws);
        EXPECT_TRUE(r.ok()) << c.method << "\n" << r.text();
        for (uint32_t id : c.helpers)
            EXPECT_TRUE(has_helper(w, id)) << c.method << " helper " << id;
        EXPECT_EQ(count_op(il_check::opcodes(w), VORN_CEE_THROW) > 0, c.throws) << c.method;
    }
}

// The getters return the address of a method slot, not the method, so the slot contents are
// checked before the names are read through them.
TEST(MarshalParameters, SafeHandleIsAddRefedAndReleased)
{
    VornMethod *w = pinvoke_wrapper("Sh");
    ASSERT_NE(w, nullptr);
    VornMethod **add_ref = vorn_marshal_shared_get_sh_dangerous_add_ref();
    VornMethod **release = vorn_marshal_shared_get_sh_dangerous_release();
    ASSERT_NE(*add_ref, nullptr);
    ASSERT_NE(*release, nullptr);
    EXPECT_STREQ((*add_ref)->name, "DangerousAddRef");
    EXPECT_STREQ((*release)->name, "DangerousRelease");
    std::vector<int> ops = il_check::opcodes(w);
    // A lower bound only: one call to take the reference and one to give it back. The body may
    // contain other calls.
    EXPECT_GE(count_op(ops, VORN_CEE_CALL), 2);
}

}  // namespace

namespace {

// Picks the copy direction: to_ptr copies a managed structure out to native memory, otherwise
// native memory is read into an object. The set-up is repeated on each call, so any test can use
// this first.
VornMethod *struct_copy_wrapper(VornClass *klass, bool to_ptr)
{
    marshal_fixture::start();
    vorn_create_icall_signatures();  // the pointer-to-structure signature copies one of them
    return to_ptr ? vorn_marshal_get_struct_to_ptr(klass) : vorn_marshal_get_ptr_to_struct(klass);
}

TEST(StructureCopies, EachClassHasOneWrapperOfEachKindNamedAndTypedForItsInternalCall)
{
    const char *classes[] = {"ByteInt", "WithString", "DerivedCls"};
    for (const char *name : classes) {
        VornClass *klass = layout(name);
        ASSERT_NE(klass, nullptr) << name;
        for (bool to_ptr : {true, false}) {
            VornMethod *m = struct_copy_wrapper(klass, to_ptr);
            ASSERT_NE(m, nullptr) << name;
            // A second request must give back the same method object, not an equal one, which
            // shows that the wrapper is kept per class and direction.
            EXPECT_EQ(struct_copy_wrapper(klass, to_ptr), m) << name;
            EXPECT_EQ(m->klass, klass);
            EXPECT_EQ(m->wrapper_type, VORN_WRAPPER_OTHER);
            EXPECT_STREQ(m->name, to_ptr ? "StructureToPtr" : "PtrToStructure");
            VornWrapperInfo *info = vorn_marshal_get_wrapper_info(m);
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->subtype, to_ptr ? WRAPPER_SUBTYPE_STRUCT_TO_PTR : WRAPPER_SUBTYPE_PTR_TO_STRUCT);
            VornMethodSignature *sig = vorn_method_signature(m);
            EXPECT_FALSE(sig->hasthis);
            EXPECT_FALSE(sig->pinvoke);
            EXPECT_EQ(sig->ret->type, VORN_TYPE_VOID);
            // The native-bound copy takes the object, the native address and the delete-old flag.
            // The reverse takes the address and the object only, since a managed destination holds
            // no native memory to free.
            const std::vector<int> expected = to_ptr ? std::vector<int>{VORN_TYPE_OBJECT, VORN_TYPE_I, VORN_TYPE_BOOLEAN}
                                                     : std::vector<int>{VORN_TYPE_I, VORN_TYPE_OBJECT};
            // Stops the test on a count mismatch, because the loop below indexes params by the
            // expected length.
            ASSERT_EQ(sig->param_count, expected.size()) << name;
            for (size_t i = 0; i < expected.size(); i++)
                EXPECT_EQ(sig->params[i]->type, expected[i]) << name << " parameter " << i;
        }
        // The two directions of one class must not share a cache entry.
        EXPECT_NE(struct_copy_wrapper(klass, true), struct_copy_wrapper(klass, false));
    }
    // Pointer equality across two classes: the pointer-to-structure signature is one shared object
    // that does not depend on the class. Changing it through one wrapper would therefore change it
    // for the others.
    EXPECT_EQ(vorn_method_signature(struct_copy_wrapper(layout("ByteInt"), false)),
              vorn_method_signature(struct_copy_wrapper(layout("WithString"), false)));
}

TEST(StructureCopies, ThreadsRacingForOneClassGetOneWrapperAndTheLosersAreFreed)
{
    marshal_fixture::start();
    // WithBool is not among the classes of the test above. A wrapper that already existed would
    // leave the threads nothing to race for.
    VornClass *klass = layout("WithBool");
    ASSERT_NE(klass, nullptr);
    // Loads the layout information before the threads start, so that they contend over creating
    // the wrapper and not over this step.
    vorn_marshal_load_type_info(klass);
    // The counter is cumulative across the process, so only the difference from this value belongs
    // to the race.
    int freed_before = marshal_fixture::freed_dynamic_methods();
    constexpr int kThreads = 8;
    VornMethod *seen[kThreads] = {};
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; i++)
        threads.emplace_back([&, i] {
            // Holds each thread until all eight have arrived, which makes overlapping requests
            // likely. Overlap is not guaranteed, so the test must also pass when nothing was
            // freed.
            test_wait::arrive_and_wait(started, kThreads);
            // Each thread writes only its own element, so the array needs no lock; the joins below
            // make the writes visible before seen is read.
            seen[i] = vorn_marshal_get_struct_to_ptr(klass);
        });
    for (std::thread &t : threads)
        t.join();
    for (VornMethod *m : seen)
        EXPECT_EQ(m, seen[0]);
    int freed = marshal_fixture::freed_dynamic_methods() - freed_before;
    EXPECT_LE(freed, kThreads - 1);  // every thread but the winner may have built and freed one
}

TEST(StructureCopies, BlittableClassesAreOneBlockCopyOthersConvertFieldByField)
{
    struct Case {
        const char *klass;
        bool blittable;
    };
    const Case cases[] = {{"BaseCls", true}, {"WithString", false}, {"WithBool", false}, {"ByteInt", true}};
    for (const Case &c : cases) {
        for (bool to_ptr : {true, false}) {
            VornClass *klass = layout(c.klass);
            ASSERT_NE(klass, nullptr) << c.klass;
            vorn_marshal_load_type_info(klass);
            VornMethod *m = struct_copy_wrapper(klass, to_ptr);
            il_check::Result r = il_check::check(m, marshal_fixture::helper_effect);
            EXPECT_TRUE(r.ok()) << c.klass << (to_ptr ? " to ptr\n" : " to struct\n") << r.text();
            std::vector<int> ops = il_check::opcodes(m);
            EXPECT_EQ(count_op(ops, VORN_CEE_CPBLK), c.blittable ? 1 : 0) << c.klass;
            // Argument 2 is the delete-old flag. A blittable class owns no native memory through
            // its fields, so its wrapper never reads the flag. Otherwise it is loaded exactly
            // once, since the field conversions test local 2 and not the argument. Both WithString
            // and WithBool expect this, although only one of them has a string.
            EXPECT_EQ(count_op(ops, VORN_CEE_LDARG_2), to_ptr && !c.blittable ? 1 : 0) << c.klass;
        }
    }
}

}  // namespace

namespace {

// Without runtime marshalling an enumeration crosses as its underlying integer.
TEST(MarshalParameters, EnumerationIsScalarWithoutRuntimeMarshalling)
{
    marshal_fixture::start();
    VornMethod *m = vorn_class_get_method_from_name(marshal_fixture::fixture_class("Layout", "Native"), "Enums", -1);
    ASSERT_NE(m, nullptr);
    static char fake_native;
    VornMethodSignature *sig = vorn_method_signature(m);
    VornMethodBuilder *mb = vorn_mb_new(m->klass, m->name, VORN_WRAPPER_MANAGED_TO_NATIVE);
    // The final 0 leaves out the runtime marshalling flag that pinvoke_wrapper always sets, which
    // is why this test builds its wrapper by hand.
    vorn_marshal_get_lightweight_callbacks()->emit_native_wrapper(m->klass->image, mb, sig,
                                                                  reinterpret_cast<VornMethodPInvoke *>(m), nullptr,
                                                                  &fake_native, 0);
    VornMethodSignature *own = vorn_metadata_signature_dup_full(m->klass->image, sig);
    own->pinvoke = 0;
    VornMethod *w = vorn_mb_create_method(mb, own, sig->param_count + 16);
    vorn_mb_free(mb);
    // A throw here would mean the emitter had refused the enumeration parameter.
    EXPECT_EQ(count_op(il_check::opcodes(w), VORN_CEE_THROW), 0);
}

// A by-value array field copies at most the declared element count, and no more elements than the
// managed array holds: the count is the smaller of the two.
TEST(MarshalShared, ByValArrayFieldCopyIsBoundedByBothLengths)
{
    VornClass *klass = layout("FixedInts");
    ASSERT_NE(klass, nullptr);
    VornMarshalType *info = vorn_marshal_load_type_info(klass);
    // Four elements of four bytes each, the same two factors that appear as constants in the
    // opcodes below.
    EXPECT_EQ(info->native_size, 16u);
    VornMethod *m = struct_conv_method(
        [&](VornMethodBuilder *mb) { vorn_marshal_shared_emit_struct_conv(mb, klass, false); });
    il_check::Result r = il_check::check(m, marshal_fixture::helper_effect);
    EXPECT_TRUE(r.ok()) << r.text();
    std::vector<int> ops = il_check::opcodes(m);
    // Computes the smaller count on the stack. The length is duplicated and compared with 4; if it
    // is less, the branch keeps it, otherwise it is popped and replaced by 4. An array of 2 gives
    // 2, arrays of 4 or 6 give 4. Without the lower case the copy would read past a short managed
    // array, and without the upper one it would write past the native field.
    EXPECT_TRUE(contains(ops, {VORN_CEE_LDLEN, VORN_CEE_CONV_I4, VORN_CEE_DUP, VORN_CEE_LDC_I4_4, VORN_CEE_BLT,
                               VORN_CEE_POP, VORN_CEE_LDC_I4_4}));
    // Turns the element count into bytes for the copy: 2 elements give 8 bytes, and the maximum of
    // 4 gives 16, the full native size.
    EXPECT_TRUE(contains(ops, {VORN_CEE_LDC_I4_4, VORN_CEE_MUL, VORN_CEE_CPBLK}));
    VornMethod *back = struct_conv_method(
        [&](VornMethodBuilder *mb) { vorn_marshal_shared_emit_struct_conv(mb, klass, true); });
    std::vector<int> back_ops = il_check::opcodes(back);
    // The way back allocates a new managed array of the declared 4 elements, so its length does
    // not depend on the array that was once converted to native.
    EXPECT_TRUE(contains(back_ops, {VORN_CEE_LDC_I4_4, VORN_CEE_NEWARR}));
}

}  // namespace

namespace {

// The texts a conversion body loads with ldstr, in code order.
std::vector<std::string> loaded_texts(VornMethod *m)
{
    std::vector<std::string> out;
    // The operands are stored as plain pointers; the cast holds because LDSTR items in these
    // generated bodies are C strings.
    for (void *item : il_check::data_operands(m, VORN_CEE_LDSTR))
        out.emplace_back(static_cast<const char *>(item));
    return out;
}

// Fields the conversion cannot express make the conversion a throw of the directive exception
// with the reason; a class without layout is refused as a whole, in both directions.
TEST(MarshalShared, RefusedStructuresThrowTheirReason)
{
    // Messages are compared in full, so a change of wording in an emitter has to be repeated here.
    // AutoCls appears in both directions because the whole class is refused; the other rows each
    // refuse because of particular fields.
    const struct {
        const char *klass;
        bool to_object;
        const char *message;
    } cases[] = {
        {"AutoCls", false, "Type Layout.AutoCls which is passed to unmanaged code must have a StructLayout attribute."},
        {"AutoCls", true, "Type Layout.AutoCls which is passed to unmanaged code must have a StructLayout attribute."},
        {"SharedReferences", false,
         "Type Layout.SharedReferences which has an [ExplicitLayout] attribute cannot have a reference field at the "
         "same offset as another field."},
        {"ArrayField", true, "Structure field of type Int32[] can't be marshalled as LPArray"},
        {"SafeArrayField", true, "marshaling conversion 22 not implemented"},
    };
    for (const auto &c : cases) {
        VornClass *klass = layout(c.klass);
        ASSERT_NE(klass, nullptr) << c.klass;
        VornMethod *m = struct_conv_method(
            [&](VornMethodBuilder *mb) { vorn_marshal_shared_emit_struct_conv(mb, klass, c.to_object); });
        std::string what = std::string(c.klass) + (c.to_object ? " to managed" : " to native");
        il_check::Result r = il_check::check(m, marshal_fixture::helper_effect, true);
        EXPECT_TRUE(r.ok()) << what << "\n" << r.text();
        std::vector<std::string> texts = loaded_texts(m);
        // Searches all loaded texts, since the reason need not be the only string in the body; on
        // failure the last one is printed as a hint.
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.message), texts.end())
            << what << ": " << (texts.empty() ? "(no text)" : texts.back());
        // At least one, not exactly one: the rest of the body may hold further throws.
        EXPECT_GE(count_op(il_check::opcodes(m), VORN_CEE_THROW), 1) << what;
    }
}

// A class whose fields failed to lay out (a reference over an integer) has an empty native
// layout: converting it emits nothing, and a platform invoke taking it still gets its wrapper.
TEST(MarshalShared, AClassWhoseFieldsFailedHasNoNativeLayout)
{
    VornClass *klass = layout("ReferenceOverInteger");
    ASSERT_NE(klass, nullptr);
    VornMarshalType *info = vorn_marshal_load_type_info(klass);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->num_fields, 0u);
    EXPECT_EQ(info->native_size, 0u);
    VornMethod *m = struct_conv_method(
        [&](VornMethodBuilder *mb) { vorn_marshal_shared_emit_struct_conv(mb, klass, false); });
    // The lone RET is the one struct_conv_method appends, so the emitter contributed nothing at
    // all.
    EXPECT_EQ(il_check::opcodes(m), std::vector<int>{VORN_CEE_RET});
    VornMethod *w = vorn_marshal_get_native_wrapper(
        vorn_class_get_method_from_name(layout("BrokenNative"), "Takes", -1), false, false);
    ASSERT_NE(w, nullptr);
    // A throw is permitted in this wrapper but not demanded; only its structure is under test.
    il_check::Result r = il_check::check(w, marshal_fixture::helper_effect, true);
    EXPECT_TRUE(r.ok()) << r.text();
}

// The exception a builder throws for a class without layout names its namespace and name.
TEST(MarshalShared, AutoLayoutExceptionText)
{
    VornClass *klass = layout("AutoCls");
    VornMethod *m = struct_conv_method([&](VornMethodBuilder *mb) { vorn_mb_emit_auto_layout_exception(mb, klass); });
    EXPECT_EQ(loaded_texts(m), std::vector<std::string>{"The type `Layout.AutoCls' layout needs to be Sequential or Explicit"});
}

}  // namespace

namespace {

// A fixed-size buffer field converts element by element for characters (one native byte each in
// an ANSI structure, two in a Unicode one) and as one block copy of length × size for blittable
// elements; the field carrying the attribute is recognised with its element type and length.
TEST(MarshalShared, FixedBuffersByElementTypeAndCharacterSet)
{
    // A managed character is 16 bits, so the ANSI rows narrow it on the way out (read U2, write
    // I1) and widen it on the way back (read U1, write I2). The wide rows use the same 16-bit read
    // and write in both directions. The integer buffer is 4 elements of 4 bytes, copied as one
    // 16-byte block.
    const struct {
        const char *klass;
        bool to_object;
        std::vector<int> run;
    } cases[] = {
        {"FixedAnsiChars", false, {VORN_CEE_LDLOC_1, VORN_CEE_LDLOC_0, VORN_CEE_LDIND_U2, VORN_CEE_STIND_I1}},
        {"FixedAnsiChars", true, {VORN_CEE_LDLOC_1, VORN_CEE_LDLOC_0, VORN_CEE_LDIND_U1, VORN_CEE_STIND_I2}},
        {"FixedWideChars", false, {VORN_CEE_LDLOC_1, VORN_CEE_LDLOC_0, VORN_CEE_LDIND_U2, VORN_CEE_STIND_I2}},
        {"FixedWideChars", true, {VORN_CEE_LDLOC_1, VORN_CEE_LDLOC_0, VORN_CEE_LDIND_U2, VORN_CEE_STIND_I2}},
        {"FixedIntBuffer", false, {VORN_CEE_LDLOC_1, VORN_CEE_LDLOC_0, VORN_CEE_LDC_I4_S, VORN_CEE_CPBLK}},
        {"FixedIntBuffer", true, {VORN_CEE_LDLOC_1, VORN_CEE_LDLOC_0, VORN_CEE_LDC_I4_S, VORN_CEE_CPBLK}},
    };
    for (const auto &c : cases) {
        VornClass *klass = layout(c.klass);
        ASSERT_NE(klass, nullptr) << c.klass;
        std::string what = std::string(c.klass) + (c.to_object ? " to managed" : " to native");
        VornMethod *m = struct_conv_method(
            [&](VornMethodBuilder *mb) { vorn_marshal_shared_emit_struct_conv(mb, klass, c.to_object); });
        il_check::Result r = il_check::check(m, marshal_fixture::helper_effect);
        EXPECT_TRUE(r.ok()) << what << "\n" << r.text();
        std::vector<int> ops = il_check::opcodes(m);
        EXPECT_NE(std::search(ops.begin(), ops.end(), c.run.begin(), c.run.end()), ops.end()) << what;
        EXPECT_EQ(count_op(ops, VORN_CEE_THROW), 0) << what;
        // Characters go through the buffer's element loop, not the buffer structure's own layout.
        bool chars = std::string(c.klass).find("Chars") != std::string::npos;
        // BGE is the exit test of the element loop, so one occurrence means one loop. Finding none
        // for the integer buffer confirms that it took the block copy instead.
        EXPECT_EQ(count_op(ops, VORN_CEE_BGE), chars ? 1 : 0) << what;
    }
    const struct {
        const char *klass;
        int element;
    } attrs[] = {{"FixedAnsiChars", VORN_TYPE_CHAR}, {"FixedIntBuffer", VORN_TYPE_I4}};
    for (const auto &a : attrs) {
        VornClass *klass = layout(a.klass);
        VornClassField *items = vorn_class_get_field_from_name_full(klass, "items", nullptr);
        ASSERT_NE(items, nullptr) << a.klass;
        VornType *etype = nullptr;
        int len = 0;
        EXPECT_TRUE(vorn_marshal_shared_get_fixed_buffer_attr(items, &etype, &len)) << a.klass;
        ASSERT_NE(etype, nullptr) << a.klass;
        EXPECT_EQ(etype->type, a.element) << a.klass;
        EXPECT_EQ(len, 4) << a.klass;
        // The neighbouring plain field must be rejected, which shows that recognition depends on
        // the field's own attribute and not on the class containing a buffer.
        VornClassField *flag = vorn_class_get_field_from_name_full(klass, "flag", nullptr);
        EXPECT_FALSE(vorn_marshal_shared_get_fixed_buffer_attr(flag, &etype, &len)) << a.klass;
    }
}

}  // namespace

namespace {

// The native layout places a fixed buffer of characters as its conversion writes it: one byte per
// character in an ANSI structure, two in a Unicode one; a length claimed beyond what the buffer
// structure holds is cut to what it holds, in the layout and in the conversion's loop.
TEST(MarshalShared, FixedCharacterBuffersInTheNativeLayout)
{
    const struct {
        const char *klass;
        uint32_t after_offset, native_size;
    } cases[] = {
        {"FixedAnsiChars", 8, 12},  // bool 4, 4 characters of 1 byte, int32
        {"FixedWideChars", 12, 16}, // bool 4, 4 characters of 2 bytes, int32
        {"FixedOverlong", 8, 12},   // 1000 claimed, 4 held
    };
    for (const auto &c : cases) {
        VornClass *klass = layout(c.klass);
        ASSERT_NE(klass, nullptr) << c.klass;
        VornMarshalType *info = vorn_marshal_load_type_info(klass);
        // Guards the access to fields[2], the integer placed after the buffer. Its offset reveals
        // how many native bytes the buffer was given: 8 - 4 = 4 for ANSI, 12 - 4 = 8 for Unicode.
        ASSERT_EQ(info->num_fields, 3u) << c.klass;
        EXPECT_EQ(info->fields[2].offset, c.after_offset) << c.klass;
        EXPECT_EQ(info->native_size, c.native_size) << c.klass;
    }
    VornClass *overlong = layout("FixedOverlong");
    VornClassField *items = vorn_class_get_field_from_name_full(overlong, "items", nullptr);
    ASSERT_NE(items, nullptr);
    VornType *etype = nullptr;
    int len = 0;
    ASSERT_TRUE(vorn_marshal_shared_get_fixed_buffer_attr(items, &etype, &len));
    // The attribute reader reports the claimed length unchanged. Code that sizes or loops over a
    // buffer has to pass it through vorn_marshal_shared_fixed_buffer_length first; layout and
    // conversion must use the same cut value or the fields after the buffer would not line up.
    EXPECT_EQ(len, 1000);
    EXPECT_EQ(vorn_marshal_shared_fixed_buffer_length(items->type, etype, len), 4);
    // A negative claim is cut to 0, giving an empty buffer instead of a negative size.
    EXPECT_EQ(vorn_marshal_shared_fixed_buffer_length(items->type, etype, -3), 0);
}

}  // namespace
