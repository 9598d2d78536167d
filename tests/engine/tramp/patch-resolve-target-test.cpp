// The patch resolver: each kind's target, computed from the request and the code it patches, and
// the errors untrusted tokens get instead of an abort.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "arch/amd64/amd64-cpu.h"
#include "engine/debugger/arch-seq-point-info.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/compile/jit-compile-services.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/compile/jit-runtime.h"
#include "engine/patch/patch-resolve.h"
#include "engine/tramp/tramp-fixture.h"
#include "engine/tramp/tramp-support.h"
#include "icall/registry/icall-signatures.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/ir/jit-cfg.h"
#include "jit/codegen/jit-codegen.h"
#include "jit/ir/jit-ir.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/objects/object-layout.h"
#include "metadata/profiler/profiler.h"
#include "vm/tables/jit-info.h"
#include "vm/threads/threads.h"
#include "vm/types/vtable.h"

namespace {

// Holds the outcome of one resolver call as plain values, so a test can check it after the error
// object is cleaned up. The tests build a VornJumpInfo with request(), pass it through resolve()
// and compare the target with an address or value worked out independently of the resolver. On
// success the message is empty. Target and error are separate answers, because several kinds
// succeed with a null target.
struct Resolved {
    void *target;
    bool ok;
    std::string message;
};

// Starts the runtime itself, so a test that calls nothing else first still works, and a test that
// has already started it simply does so again. The defaults describe a request that needs neither
// code nor a calling method and that must not run class constructors.
Resolved resolve(VornJumpInfo *ji, uint8_t *code = nullptr, VornMethod *method = nullptr, bool run_cctors = false)
{
    tramp_test::start_runtime();
    VornError error;
    error_init(&error);
    void *target = vorn_resolve_patch_target_ext(mini_get_default_mem_manager(), method, code, ji, run_cctors, &error);
    // The message is copied into the std::string before the cleanup below, so the result does not
    // depend on storage held by the error.
    Resolved r{target, is_ok(&error), is_ok(&error) ? "" : vorn_error_get_message(&error)};
    vorn_error_cleanup(&error);
    return r;
}

// Value-initialisation leaves the instruction offset and the list link zero, so a test sets just
// the fields its kind needs. Kinds whose payload is an index instead of a pointer fill in
// data.jit_icall_id themselves.
VornJumpInfo request(VornJumpInfoType type, void *data)
{
    VornJumpInfo ji{};
    ji.type = type;
    ji.data.target = data;
    return ji;
}

// For the kinds in the first list the payload is already the answer. The address of a local int is
// enough as payload because just the pointer's identity is compared.
TEST(PatchResolveTarget, DataWordKindsReturnTheWordAndOverflowKindsNull)
{
    tramp_test::start_runtime();
    int marker = 0;
    for (VornJumpInfoType type : {VORN_PATCH_INFO_ABS, VORN_PATCH_INFO_METHODCONST, VORN_PATCH_INFO_EXC_NAME,
                                  VORN_PATCH_INFO_CLASS, VORN_PATCH_INFO_IMAGE, VORN_PATCH_INFO_FIELD,
                                  VORN_PATCH_INFO_R4, VORN_PATCH_INFO_R8, VORN_PATCH_INFO_X128,
                                  VORN_PATCH_INFO_SIGNATURE, VORN_PATCH_INFO_AOT_MODULE, VORN_PATCH_INFO_R8_GOT,
                                  VORN_PATCH_INFO_R4_GOT, VORN_PATCH_INFO_X128_GOT}) {
        VornJumpInfo ji = request(type, &marker);
        Resolved r = resolve(&ji);
        EXPECT_TRUE(r.ok) << vorn_patch_info_name(type);
        EXPECT_EQ(r.target, &marker) << vorn_patch_info_name(type);
    }
    // These kinds succeed with a null target although the payload is not null. A null target is
    // therefore no sign of failure, and a caller has to look at the error to tell the two apart.
    for (VornJumpInfoType type : {VORN_PATCH_INFO_BB_OVF, VORN_PATCH_INFO_EXC_OVF, VORN_PATCH_INFO_GOT_OFFSET,
                                  VORN_PATCH_INFO_OBJC_SELECTOR_REF, VORN_PATCH_INFO_NONE}) {
        VornJumpInfo ji = request(type, &marker);
        Resolved r = resolve(&ji);
        EXPECT_TRUE(r.ok) << vorn_patch_info_name(type);
        EXPECT_EQ(r.target, nullptr) << vorn_patch_info_name(type);
    }
}

TEST(PatchResolveTarget, CodePositionsAreOffsetsFromTheCodeStart)
{
    uint8_t code[64] = {};
    VornJumpInfo ji = request(VORN_PATCH_INFO_IP, nullptr);
    // With an offset of 13 the target is code + 13. The payload is null, so the answer can come
    // just from this offset and the code pointer passed to resolve().
    ji.ip.i = 13;
    EXPECT_EQ(resolve(&ji, code).target, code + 13);
}

TEST(PatchResolveTarget, SwitchTableHoldsCodeAddressesOutsideTheRequest)
{
    tramp_test::start_runtime();
    // This buffer is never executed. Its address merely serves as the base that is added to each
    // offset.
    uint8_t code[256] = {};
    for (int count : {1, 3, 10}) {
        uint64_t offsets[10];
        for (int i = 0; i < count; i++)
            offsets[i] = (uint64_t)(7 + 11 * i);
        // The table's field is typed as block pointers but carries byte offsets from the code
        // start at this stage, hence the cast. For a count of 3 the offsets are 7, 18 and 29.
        VornSwitchTable table{reinterpret_cast<VornBasicBlock **>(offsets), count};
        VornJumpInfo ji = request(VORN_PATCH_INFO_SWITCH, &table);
        Resolved r = resolve(&ji, code);
        ASSERT_TRUE(r.ok);
        // The addresses must land in an array of their own. The offsets live on this loop
        // iteration's stack, so a table built in place would vanish with them and would also
        // destroy the request's input.
        ASSERT_NE(r.target, static_cast<void *>(offsets));
        auto *addresses = static_cast<uint64_t *>(r.target);
        for (int i = 0; i < count; i++)
            EXPECT_EQ(addresses[i], reinterpret_cast<uint64_t>(code) + offsets[i]) << count << " entry " << i;
    }
}

// The request names the same method that is passed as the one being compiled, so the resolver has
// to answer with the code start it was given instead of looking for finished code or making a
// trampoline.
TEST(PatchResolveTarget, CallToTheMethodBeingCompiledIsItsOwnCode)
{
    tramp_test::start_runtime();
    VornMethod *self = vorn_class_get_method_from_name_checked(vorn_defaults.object_class, "ToString", 0, 0, nullptr);
    ASSERT_NE(self, nullptr);
    // Left uninitialised on purpose of the comparison alone: the test looks at the buffer's
    // address and does not read its contents.
    uint8_t code[16];
    VornJumpInfo ji = request(VORN_PATCH_INFO_METHOD, self);
    Resolved r = resolve(&ji, code, self);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.target, code);
}

// Does nothing, because the tests compare its address and do not call it.
void helper_without_wrapper() {}

TEST(PatchResolveTarget, HelperCallsByIdGoThroughTheRegistry)
{
    // Start-up registers every helper: the registration below replaces its entry.
    tramp_test::start_runtime();
    VornJitICallInfo *info = vorn_find_jit_icall_info(VORN_JIT_ICALL_vorn_dummy_jit_icall);
    // After this registration all three kinds below must yield the function's own address, so a
    // result pointing at a generated wrapper would fail the comparison.
    vorn_register_jit_icall_info(info, reinterpret_cast<void *>(helper_without_wrapper), "vorn_dummy_jit_icall",
                                 nullptr, true, "vorn_dummy_jit_icall");
    for (VornJumpInfoType type :
         {VORN_PATCH_INFO_JIT_ICALL_ID, VORN_PATCH_INFO_JIT_ICALL_ADDR, VORN_PATCH_INFO_JIT_ICALL_ADDR_NOCALL}) {
        VornJumpInfo ji{};
        ji.type = type;
        // The payload is an index into the helper registry, not a pointer, which is why request()
        // is not used here.
        ji.data.jit_icall_id = VORN_JIT_ICALL_vorn_dummy_jit_icall;
        Resolved r = resolve(&ji);
        EXPECT_TRUE(r.ok) << vorn_patch_info_name(type);
        EXPECT_EQ(r.target, reinterpret_cast<void *>(helper_without_wrapper)) << vorn_patch_info_name(type);
    }
}

TEST(PatchResolveTarget, ProcessFlagsAndCounters)
{
    // The expected targets are the addresses of the variables, not their current values. Code that
    // reads through such an address sees later changes to the flag or counter.
    const struct {
        VornJumpInfoType type;
        const void *address;
    } cases[] = {
        {VORN_PATCH_INFO_INTERRUPTION_REQUEST_FLAG, &vorn_thread_interruption_request_flag},
        {VORN_PATCH_INFO_GC_SAFE_POINT_FLAG, &vorn_polling_required},
        {VORN_PATCH_INFO_PROFILER_ALLOCATION_COUNT, &vorn_profiler_counters.gc_allocation_count},
        {VORN_PATCH_INFO_PROFILER_CLAUSE_COUNT, &vorn_profiler_counters.exception_clause_count},
    };
    for (const auto &c : cases) {
        VornJumpInfo ji = request(c.type, nullptr);
        EXPECT_EQ(resolve(&ji).target, c.address) << vorn_patch_info_name(c.type);
    }
}

TEST(PatchResolveTarget, CachesAreFreshZeroedWordsAndLiteralsCopies)
{
    tramp_test::start_runtime();
    std::set<void *> seen;
    // The cast cache kind appears twice, so the test compares two requests of the same kind as
    // well as requests of different kinds.
    for (VornJumpInfoType type : {VORN_PATCH_INFO_CASTCLASS_CACHE, VORN_PATCH_INFO_METHOD_PINVOKE_ADDR_CACHE,
                                  VORN_PATCH_INFO_CASTCLASS_CACHE}) {
        VornJumpInfo ji = request(type, nullptr);
        Resolved r = resolve(&ji);
        ASSERT_NE(r.target, nullptr);
        EXPECT_EQ(*static_cast<void **>(r.target), nullptr);
        // The insertion reports false when the address is already in the set, which would mean
        // that two call sites share one cache and overwrite each other's entry.
        EXPECT_TRUE(seen.insert(r.target).second) << "a cache word is handed out twice";
    }
    char text[] = "literal text";
    VornJumpInfo ji = request(VORN_PATCH_INFO_LDSTR_LIT, text);
    Resolved r = resolve(&ji);
    ASSERT_NE(r.target, nullptr);
    // The text is a local array, so the target has to be a separate copy with the same characters.
    // Code holding the original address would read a dead stack frame once the test returns.
    EXPECT_NE(r.target, static_cast<void *>(text));
    EXPECT_STREQ(static_cast<char *>(r.target), text);
}

TEST(PatchResolveTarget, AdjustedInterfaceIdIsTheSlotOffsetBelowTheVtable)
{
    tramp_test::start_runtime();
    VornImage *corlib = vorn_defaults.corlib;
    for (const char *name : {"IDisposable", "ICloneable", "IComparable"}) {
        VornClass *iface = vorn_class_from_name(corlib, "System", name);
        // An interface that the core library does not provide is skipped, so the loop checks those
        // it finds and does not fail for the others.
        if (!iface)
            continue;
        VornJumpInfo ji = request(VORN_PATCH_INFO_IID, iface);
        auto iid = (intptr_t)resolve(&ji).target;
        EXPECT_EQ(iid, (intptr_t)m_class_get_interface_id(iface)) << name;
        // Both kinds take the interface class as payload, so the same request is reused with just
        // its type changed.
        ji.type = VORN_PATCH_INFO_ADJUSTED_IID;
        // Interface slots lie below the vtable at 8 bytes each. Id 0 gives -8, the word just
        // before the vtable, and id 5 gives -48; without the + 1, id 0 would hit the vtable
        // itself. The cast to int32_t expects the offset as a sign-extended 32-bit value.
        EXPECT_EQ((intptr_t)resolve(&ji).target, (intptr_t)(int32_t)(-8 * (iid + 1))) << name;
    }
}

TEST(PatchResolveTarget, LiteralsAreInternedAndBadTokensAreErrors)
{
    tramp_test::start_runtime();
    VornImage *image = tramp_test::fixture_image();
    ASSERT_NE(image, nullptr);
    // The low 24 bits of a metadata token are a row or a heap offset. Here they are 0xFFFFF0,
    // close to the top of that range, and the resolver must report the failed lookup through the
    // error with a null target.
    VornJumpInfoToken bad{image, 0x70FFFFF0u, 0, {}};
    VornJumpInfo ji = request(VORN_PATCH_INFO_LDSTR, &bad);
    Resolved r = resolve(&ji);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.target, nullptr);
    VornJumpInfoToken type_token{image, 0x02FFFFF0u, 0, {}};
    // The two kinds take the same token record, and both have to turn the failed type lookup into
    // an error instead of ending the process.
    for (VornJumpInfoType type : {VORN_PATCH_INFO_LDTOKEN, VORN_PATCH_INFO_TYPE_FROM_HANDLE}) {
        ji = request(type, &type_token);
        r = resolve(&ji);
        EXPECT_FALSE(r.ok) << vorn_patch_info_name(type);
        EXPECT_EQ(r.target, nullptr) << vorn_patch_info_name(type);
    }
}

TEST(PatchResolveTarget, StaticFieldAddressLeavesTheConstructorToTheCode)
{
    VornImage *image = tramp_test::fixture_image();
    ASSERT_NE(image, nullptr);
    VornClass *statics = vorn_class_from_name(image, "", "Statics");
    VornClass *calls = vorn_class_from_name(image, "", "Calls");
    ASSERT_NE(statics, nullptr);
    ASSERT_NE(calls, nullptr);
    VornMethod *caller = vorn_class_get_method_from_name_checked(calls, "Direct", 0, 0, nullptr);
    ASSERT_NE(caller, nullptr);
    // The class has to be set up before its field offset is read further down. This is not the
    // same as running its static constructor: the vtable check in the loop still expects that not
    // to have happened.
    ASSERT_TRUE(vorn_class_init_internal(statics));
    VornClassField *field = vorn_class_get_field_from_name_full(statics, "counter", nullptr);
    ASSERT_NE(field, nullptr);
    // The request runs once on behalf of a method of another class and once without a method. The
    // vtable is checked after each pass, so a constructor started by either one would be noticed.
    for (VornMethod *method : {caller, static_cast<VornMethod *>(nullptr)}) {
        VornJumpInfo ji = request(VORN_PATCH_INFO_SFLDA, field);
        // The last argument allows constructors to run, and the vtable must still be uninitialised
        // afterwards: resolving the address alone does not trigger the constructor.
        Resolved r = resolve(&ji, nullptr, method, true);
        ASSERT_TRUE(r.ok) << r.message;
        VornVtable *vtable = vorn_class_try_get_vtable(statics);
        ASSERT_NE(vtable, nullptr);
        EXPECT_FALSE(vtable->initialized);
        auto *data = static_cast<uint8_t *>(vorn_vtable_get_static_field_data(vtable));
        // The expected address is worked out separately, as the base of the class's static data
        // plus the field's offset.
        EXPECT_EQ(r.target, data + field->offset);
        EXPECT_EQ(*static_cast<int32_t *>(r.target), 0);
    }
}

// One entry of a shared method's info table and whether its data record is copied or shared.
struct InfoEntryCase {
    uint32_t info_type;
    size_t record_bytes;  // 0: the data word is kept as it is
};

TEST(PatchResolveTarget, SharedMethodInfoIsCopiedDeepIntoTheMemoryManager)
{
    tramp_test::start_runtime();
    // The small integers cast to pointers stand for metadata objects. The copy may carry them
    // along and compare them but must not follow them, since nothing is mapped there for the test.
    VornDelegateInfoKey key{reinterpret_cast<VornClass *>(0x10), reinterpret_cast<VornMethod *>(0x20), true};
    void *pair[2] = {reinterpret_cast<void *>(0x30), reinterpret_cast<void *>(0x40)};
    void *out_pair[2] = {reinterpret_cast<void *>(0x50), reinterpret_cast<void *>(0x60)};
    int klass_marker = 0;
    // This table runs parallel to data[] below: index i in both describes entry i of the shared
    // method's info, so the two must be kept in the same order.
    const InfoEntryCase cases[] = {
        {VORN_RGCTX_INFO_KLASS, 0},
        {VORN_RGCTX_INFO_DELEGATE_TRAMP_INFO, sizeof(VornDelegateInfoKey)},
        {VORN_RGCTX_INFO_VIRT_METHOD, 2 * sizeof(void *)},
        {VORN_RGCTX_INFO_METHOD_GSHAREDVT_OUT_TRAMPOLINE, 2 * sizeof(void *)},
    };
    void *data[] = {&klass_marker, &key, pair, out_pair};
    // The array has three elements, of which two are in use and the last is zero, which lets the
    // test see how spare room is treated.
    VornRuntimeGenericContextInfoTemplate inner_entries[3] = {
        {VORN_RGCTX_INFO_KLASS, &klass_marker, nullptr}, {VORN_RGCTX_INFO_KLASS, pair, nullptr}, {}};
    VornGSharedVtMethodInfo inner{reinterpret_cast<VornMethod *>(0x70), inner_entries, 2, 3};
    VornRuntimeGenericContextInfoTemplate entries[6] = {};
    for (size_t i = 0; i < 4; ++i)
        entries[i] = {cases[i].info_type, data[i], nullptr};
    // The fifth entry holds a whole info record with an entry array of its own. Copying its bytes
    // alone would leave the copy pointing at inner_entries, so this kind needs a nested deep copy.
    entries[4] = {VORN_RGCTX_INFO_METHOD_GSHAREDVT_INFO, &inner, nullptr};
    // Five entries are in use out of a capacity of six.
    VornGSharedMethodInfo info{reinterpret_cast<VornMethod *>(0x80), entries, 5, 6};

    VornJumpInfo ji = request(VORN_PATCH_INFO_GSHARED_METHOD_INFO, &info);
    Resolved r = resolve(&ji);
    ASSERT_TRUE(r.ok) << r.message;
    auto *copy = static_cast<VornGSharedMethodInfo *>(r.target);
    ASSERT_NE(copy, &info);
    EXPECT_EQ(copy->method, info.method);
    EXPECT_EQ(copy->num_entries, 5u);
    // The original has room for six entries and the copy reports five: the outer array is cut down
    // to the entries in use.
    EXPECT_EQ(copy->count_entries, 5u);
    ASSERT_NE(copy->entries, entries);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(copy->entries[i].info_type, cases[i].info_type) << i;
        // A record size of zero marks an entry whose data word is the value itself, so the copy
        // must hold the identical pointer.
        if (!cases[i].record_bytes) {
            EXPECT_EQ(copy->entries[i].data, data[i]) << i;
            continue;
        }
        // For the other kinds the pointer must change while the bytes stay the same. A pair, for
        // instance, is compared over two pointers, which is 16 bytes on this platform.
        EXPECT_NE(copy->entries[i].data, data[i]) << i;
        EXPECT_EQ(memcmp(copy->entries[i].data, data[i], cases[i].record_bytes), 0) << i;
    }
    auto *inner_copy = static_cast<VornGSharedVtMethodInfo *>(copy->entries[4].data);
    ASSERT_NE(inner_copy, &inner);
    EXPECT_EQ(inner_copy->method, inner.method);
    EXPECT_EQ(inner_copy->num_entries, 2u);
    ASSERT_NE(inner_copy->entries, inner_entries);
    // The comparison covers all three elements, including the zero one beyond the two in use, so
    // the nested array is copied at its full capacity, unlike the outer one.
    EXPECT_EQ(memcmp(inner_copy->entries, inner_entries, sizeof(inner_entries)), 0);

    // The copy outlives the compilation's records: changing them leaves it as it was.
    key.is_virtual = false;
    pair[0] = nullptr;
    inner_entries[0].data = nullptr;
    entries[0].data = nullptr;
    EXPECT_TRUE(static_cast<VornDelegateInfoKey *>(copy->entries[1].data)->is_virtual);
    EXPECT_EQ(static_cast<void **>(copy->entries[2].data)[0], reinterpret_cast<void *>(0x30));
    EXPECT_EQ(inner_copy->entries[0].data, &klass_marker);
    EXPECT_EQ(copy->entries[0].data, &klass_marker);
}

TEST(PatchResolveTarget, SharedMethodInfoWithoutEntriesOrRecord)
{
    tramp_test::start_runtime();
    VornGSharedMethodInfo empty{reinterpret_cast<VornMethod *>(0x80), nullptr, 0, 0};
    VornJumpInfo ji = request(VORN_PATCH_INFO_GSHARED_METHOD_INFO, &empty);
    Resolved r = resolve(&ji);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_NE(r.target, nullptr);
    EXPECT_EQ(static_cast<VornGSharedMethodInfo *>(r.target)->num_entries, 0u);
    // With no entries the copy keeps a null array, so a reader has to go by num_entries before it
    // touches the array.
    EXPECT_EQ(static_cast<VornGSharedMethodInfo *>(r.target)->entries, nullptr);
    // The duplicating function is called directly here, because a missing record is also valid
    // input for it and comes back as null.
    EXPECT_EQ(mini_gshared_method_info_dup(mini_get_default_mem_manager(), nullptr), nullptr);
}

TEST(PatchResolveTarget, CalleeSlotsOfTheDefaultManagerTakeTheMethodsCode)
{
    tramp_test::start_runtime();
    VornMemManager *mm = mini_get_default_mem_manager();
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mm);
    ASSERT_NE(jit_mm, nullptr);
    // The method values serve just as hash keys, so made-up addresses are enough.
    auto *method = reinterpret_cast<VornMethod *>(0x1000);
    auto *other = reinterpret_cast<VornMethod *>(0x2000);
    void *slots[2] = {};
    void *other_slot = nullptr;
    int code = 0;

    mini_patch_llvm_jit_callees(method, &code);  // no table: nothing to do
    // The default manager is shared by the whole process, so its own table is kept here and put
    // back before the table made by the test is destroyed. Otherwise the manager would be left
    // with a dangling pointer.
    GHashTable *saved = jit_mm->llvm_jit_callees;
    GHashTable *table = vorneg_g_hash_table_new(nullptr, nullptr);
    // Two slots are listed under one method, since more than one place can hold a pointer to the
    // same callee. Patching has to write each slot in the list, not just the first.
    GSList *list = vorneg_g_slist_prepend(vorneg_g_slist_prepend(nullptr, &slots[0]), &slots[1]);
    GSList *other_list = vorneg_g_slist_prepend(nullptr, &other_slot);
    g_hash_table_insert(table, method, list);
    g_hash_table_insert(table, other, other_list);
    jit_mm->llvm_jit_callees = table;
    mini_patch_llvm_jit_callees(method, &code);
    // A method that has no entry in an existing table must leave the slots alone. This is a
    // different path from the missing table above.
    mini_patch_llvm_jit_callees(reinterpret_cast<VornMethod *>(0x3000), &code);
    jit_mm->llvm_jit_callees = saved;

    // These checks use EXPECT, which carries on after a failure, so the lists and the table below
    // are still freed.
    EXPECT_EQ(slots[0], &code);
    EXPECT_EQ(slots[1], &code);
    // The slot listed under the other method stays null, which shows that the patch is limited to
    // the method asked for.
    EXPECT_EQ(other_slot, nullptr);
    vorneg_g_slist_free(list);
    vorneg_g_slist_free(other_list);
    vorneg_g_hash_table_destroy(table);
}

TEST(PatchResolveTarget, SequencePointRecordIsOnePerCodeAddress)
{
    tramp_test::start_runtime();
    VornMethod *method =
        vorn_class_get_method_from_name_checked(vorn_defaults.object_class, "GetHashCode", 0, 0, nullptr);
    ASSERT_NE(method, nullptr);
    VornError error;
    error_init(&error);
    // The method is really compiled, because the test needs an entry in the JIT info table: the
    // code start and the code size used below come from it.
    auto *code = static_cast<uint8_t *>(vorn_jit_compile_method(method, &error));
    ASSERT_TRUE(is_ok(&error));
    VornJitInfo *ji = vorn_jit_info_table_find_internal(code, true, false);
    ASSERT_NE(ji, nullptr);
    // The start recorded in the JIT info is passed to the resolver, so the request and the table
    // agree on the address that identifies the code.
    auto *start = static_cast<uint8_t *>(ji->code_start);

    VornJumpInfo request_ji = request(VORN_PATCH_INFO_SEQ_POINT_INFO, method);
    EXPECT_EQ(resolve(&request_ji, start, method, false).target, nullptr);  // no constructors: nothing made
    Resolved r = resolve(&request_ji, start, method, true);
    ASSERT_TRUE(r.ok) << r.message;
    auto *info = static_cast<VornArchSeqPointInfo *>(r.target);
    ASSERT_NE(info, nullptr);
    // The record holds the address of the ss_trampoline variable, not its value, so a later change
    // to the variable is visible through records that already exist.
    EXPECT_EQ(info->ss_tramp_addr, &ss_trampoline);
    // The breakpoint table begins directly after the record's header and has one pointer for each
    // byte of code. A method of 40 bytes has 40 entries, indexed by code offset, and each starts
    // out null.
    auto *breakpoints = reinterpret_cast<void **>(info + 1);
    for (int32_t i = 0; i < ji->code_size; ++i)
        ASSERT_EQ(breakpoints[i], nullptr) << i;
    EXPECT_EQ(vorn_arch_get_seq_point_info(start), info);
    // A second request for the same code address must return the same record. A new one would lose
    // breakpoints stored in the first, while running code still reads the first.
    EXPECT_EQ(resolve(&request_ji, start, method, true).target, info);
}

// A native method whose address cannot be found fails the request with an error, and only when
// class constructors may run (the code is about to run); otherwise the request stays unresolved.
TEST(PatchResolveTarget, UnresolvableNativeMethodsAreErrors)
{
    VornImage *image = tramp_test::fixture_image();
    ASSERT_NE(image, nullptr);
    VornClass *natives = vorn_class_from_name(image, "", "Natives");
    ASSERT_NE(natives, nullptr);
    // An empty expected message is found in any text, so for the first method the test requires
    // the failure but not its wording. For the second the message must name the class and the
    // method.
    const struct {
        const char *method;
        const char *message;
    } cases[] = {{"Absent", ""}, {"Unregistered", "Unregistered icall 'Natives:Unregistered ()'"}};
    for (const auto &c : cases) {
        VornMethod *method = vorn_class_get_method_from_name_checked(natives, c.method, 0, 0, nullptr);
        ASSERT_NE(method, nullptr) << c.method;
        for (VornJumpInfoType type : {VORN_PATCH_INFO_ICALL_ADDR, VORN_PATCH_INFO_ICALL_ADDR_CALL}) {
            VornJumpInfo ji = request(type, method);
            Resolved r = resolve(&ji, nullptr, nullptr, true);
            EXPECT_FALSE(r.ok) << c.method;
            EXPECT_EQ(r.target, nullptr) << c.method;
            EXPECT_NE(r.message.find(c.message), std::string::npos) << c.method << ": " << r.message;
        }
    }
    VornMethod *absent = vorn_class_get_method_from_name_checked(natives, "Absent", 0, 0, nullptr);
    VornJumpInfo ji = request(VORN_PATCH_INFO_ICALL_ADDR, absent);
    // The same method with constructors not allowed gives success and a null target, so a caller
    // in that mode has to treat null as not resolved yet.
    Resolved r = resolve(&ji, nullptr, nullptr, false);
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.target, nullptr);
}

// Field and blob indexes come from the image: out of range they are errors, never reads.
TEST(PatchResolveTarget, FieldDataAndSecurityBlobsOfBadIndexesAreErrors)
{
    VornImage *image = tramp_test::fixture_image();
    ASSERT_NE(image, nullptr);
    // The last token, 0xFFFFFFFF, is the largest value the type holds. A range check that first
    // adds to the index would wrap, as 0xFFFFFFFF + 1 is 0, and would let it through.
    const struct {
        VornJumpInfoType type;
        uint32_t token;
    } cases[] = {
        {VORN_PATCH_INFO_RVA, 0x04000000u},  // row 0
        {VORN_PATCH_INFO_RVA, 0x04000001u},  // a field without data
        {VORN_PATCH_INFO_RVA, 0x04FFFFFFu},  // beyond the table
        {VORN_PATCH_INFO_DECLSEC, 0x00FFFFFFu},
        {VORN_PATCH_INFO_DECLSEC, 0xFFFFFFFFu},
    };
    for (const auto &c : cases) {
        VornJumpInfoToken token{image, c.token, 0, {}};
        VornJumpInfo ji = request(c.type, &token);
        Resolved r = resolve(&ji);
        // The token is printed in hexadecimal so that a failure shows which row or index was used,
        // as several cases share one kind.
        EXPECT_FALSE(r.ok) << vorn_patch_info_name(c.type) << " " << std::hex << c.token;
        EXPECT_EQ(r.target, nullptr) << vorn_patch_info_name(c.type) << " " << std::hex << c.token;
    }
}

TEST(PatchResolveTargetDeathTest, KindsResolvedElsewhereEndTheProcess)
{
    tramp_test::start_runtime();
    for (VornJumpInfoType type : {VORN_PATCH_INFO_RGCTX_FETCH, VORN_PATCH_INFO_RGCTX_SLOT_INDEX,
                                  VORN_PATCH_INFO_EXC, VORN_PATCH_INFO_VIRT_METHOD}) {
        VornJumpInfo ji = request(type, nullptr);
        // The death test runs the call in a child process and matches the message on its standard
        // error. The parent survives, so the loop goes on to the next kind.
        EXPECT_DEATH(resolve(&ji), "should not be reached") << vorn_patch_info_name(type);
    }
}

} // namespace
