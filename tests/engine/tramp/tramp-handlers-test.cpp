// The trampoline handlers run for real on the whole engine started as the host starts it: caller
// stubs call JIT, jump and vtable trampolines made by the engine, the generic trampolines call the
// handlers, and compile on demand runs. A compiler for the fixture's methods sits in front of the
// JIT (every other method goes to the JIT): it "compiles" a fixture method into a small function
// in the code manager's region that records which method was reached and then runs the common
// test target with the caller's registers, so a test sees both where a call went and that every
// argument register arrived intact, which no IL body can report.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "eglib/glib.h"
#include "engine/runtime/debug-options.h"
#include "engine/exceptions/exceptions.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/runtime/global-codeman.h"
#include "engine/compile/jit-compile-on-demand.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/compile/jit-runtime.h"
#include "engine/trampolines/mini-trampolines.h"
#include "engine/patch/patch-resolve.h"
#include "engine/trampolines/thunks-amd64.h"
#include "engine/trampolines/tramp-info.h"
#include "engine/trampolines/trampolines.h"
#include "engine/tramp/tramp-fixture.h"
#include "engine/tramp/tramp-support.h"
#include "engine/trampolines/trampolines-amd64.h"
#include "arch/amd64/amd64-encoder.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/profiler/profiler.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "utils/threads/vorn-context.h"
#include "vm/domain/components.h"
#include "vm/tables/jit-info.h"
#include "vm/objects/object-layout.h"
#include "jit/driver/jit-driver.h"
#include "support/host-start.h"
#include "vm/types/vtable.h"
#include "support/amd64-registers.h"
#include "support/polling-wait.h"

namespace {

using namespace tramp_test;

using namespace amd64_regs;

std::atomic<VornMethod *> reached;

struct FakeCompiler {
    std::mutex mutex;
    std::map<VornMethod *, int> compiles;
    std::map<VornMethod *, uint8_t *> code;
};
FakeCompiler fake;

// reached = method; jump to target_fn with every argument register untouched.
uint8_t *emit_method_code(VornMethod *method)
{
    auto *start = static_cast<uint8_t *>(vorn_global_codeman_reserve(48));
    uint8_t *code = start;
    amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)&reached);
    amd64_mov_reg_imm64(code, RAX, (uint64_t)(uintptr_t)method);
    amd64_mov_membase_reg(code, R11, 0, RAX, 8);
    amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)target_fn);
    amd64_jump_reg(code, R11);
    return start;
}

// Flag bit 0 of vorn_jit_info_init: the code carries generic sharing information.
constexpr uint32_t kGenericJitInfo = 1;

void register_jit_info(VornMethod *method, uint8_t *code, int size, bool in_code_hash, uint32_t flags = 0)
{
    auto *ji = static_cast<VornJitInfo *>(vorneg_malloc0(vorn_jit_info_size(flags, 0, 0)));
    vorn_jit_info_init(ji, method, code, size, flags, 0, 0);
    vorn_jit_info_table_add(ji);
    if (in_code_hash)
        vorn_jit_code_hash_add(jit_mm_for_mem_manager(m_method_get_mem_manager(method)), ji);
}

void *fake_compile(VornMethod *method, uint32_t opt, VornError *error)
{
    if (m_class_get_image(method->klass) != fixture_image())
        return vorn_jit_compile_method_inner(method, opt, error);
    std::lock_guard<std::mutex> lock(fake.mutex);
    fake.compiles[method]++;
    if (VornJitInfo *ji = lookup_method(method))
        return ji->code_start;  // a second compiler of the same method finds the first's code
    uint8_t *code = emit_method_code(method);
    fake.code[method] = code;
    register_jit_info(method, code, 48, true);
    return code;
}

int compiles_of(VornMethod *method)
{
    std::lock_guard<std::mutex> lock(fake.mutex);
    return fake.compiles[method];
}

void start_thread() { start_runtime(); }

void start()
{
    start_thread();
    static std::once_flag once;
    std::call_once(once, [] {
        ASSERT_NE(fixture_image(), nullptr);
        vorn_jit_install_compile_method_inner(fake_compile);
    });
}

VornClass *class_of(const char *name)
{
    VornClass *klass = vorn_class_from_name(fixture_image(), "", name);
    EXPECT_NE(klass, nullptr) << name;
    return klass;
}

VornMethod *method_of(const char *klass_name, const char *name)
{
    VornError error;
    error_init(&error);
    VornMethod *method = vorn_class_get_method_from_name_checked(class_of(klass_name), name, -1, 0, &error);
    EXPECT_TRUE(is_ok(&error));
    EXPECT_NE(method, nullptr) << klass_name << "::" << name;
    return method;
}

// A caller stub the JIT info table attributes to Calls::Caller, so its call site may be patched.
CallerStub attributed_to_caller(CallerStub stub, uint32_t flags = 0)
{
    register_jit_info(method_of("Calls", "Caller"), stub.entry, 32, false, flags);
    return stub;
}

uint64_t call(uint8_t *entry, uint64_t a0, uint64_t base)
{
    auto fn = reinterpret_cast<Fn>(entry);
    return fn(a0, base + 1, base + 2, base + 3, base + 4, base + 5, 0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5);
}

uint64_t expected(uint64_t a0, uint64_t base)
{
    return mix(a0, base + 1, base + 2, base + 3, base + 4, base + 5, 0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5);
}

// Where the rel32 call before ret points (a far-jump thunk is not followed).
uint8_t *rel32_call_target(uint8_t *ret)
{
    int32_t d;
    memcpy(&d, ret - 4, 4);
    return ret + d;
}

uint8_t *absolute_call_target(uint8_t *ret)
{
    uint8_t *target;
    memcpy(&target, ret - 11, 8);
    return target;
}

class TrampHandlers : public ::testing::Test {
protected:
    void SetUp() override { start(); }
};

struct SiteCase {
    const char *method;
    CallerStub (*emit)(void *target);
    uint8_t *(*site_target)(uint8_t *ret);
    bool registered_caller;
    uint32_t caller_flags;
    bool patched;
    bool shared_form = false; // the generic method of SharedForm in its shared form, not of Calls
};

// The method a site case calls: a static of Calls, or a generic method of SharedForm inflated
// over the shared type parameter (its code depends on the instantiation).
VornMethod *site_method(const SiteCase &c)
{
    if (!c.shared_form)
        return method_of("Calls", c.method);
    VornError error;
    VornMethod *m = mini_get_shared_method_full(method_of("SharedForm", c.method), 0, &error);
    EXPECT_TRUE(is_ok(&error));
    EXPECT_NE(m, nullptr);
    EXPECT_NE(m ? vorn_method_check_context_used(m) : 0, 0);
    return m;
}

class JitTrampolineSites : public TrampHandlers, public ::testing::WithParamInterface<SiteCase> {};

TEST_P(JitTrampolineSites, FirstCallCompilesAndPatchesSecondGoesDirect)
{
    const SiteCase &c = GetParam();
    VornMethod *m = site_method(c);
    ASSERT_NE(m, nullptr);
    VornError error;
    void *tramp = vorn_create_jit_trampoline(m, &error);
    ASSERT_TRUE(is_ok(&error));
    EXPECT_EQ(vorn_create_jit_trampoline(m, &error), tramp) << "one JIT trampoline per method";
    CallerStub stub = c.emit(tramp);
    if (c.registered_caller)
        attributed_to_caller(stub, c.caller_flags);
    int calls_before = vorn_trampoline_counters.trampoline_calls;
    reached = nullptr;
    EXPECT_EQ(call(stub.entry, 40, 40), expected(40, 40));
    EXPECT_EQ(reached.load(), m);
    EXPECT_EQ(compiles_of(m), 1);
    EXPECT_EQ(vorn_trampoline_counters.trampoline_calls - calls_before, 1);
    uint8_t *code = fake.code[m];
    EXPECT_EQ(c.site_target(stub.ret), c.patched ? code : tramp);
    reached = nullptr;
    EXPECT_EQ(call(stub.entry, 9, 9), expected(9, 9));
    EXPECT_EQ(reached.load(), m);
    EXPECT_EQ(compiles_of(m), 1);
    EXPECT_EQ(vorn_trampoline_counters.trampoline_calls - calls_before, c.patched ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Sites, JitTrampolineSites,
                         ::testing::Values(SiteCase{"Direct", emit_near_caller, rel32_call_target, true, 0, true},
                                           SiteCase{"Absolute", emit_absolute_caller, absolute_call_target, true, 0,
                                                    true},
                                           SiteCase{"Unregistered", emit_near_caller, rel32_call_target, false, 0,
                                                    false},
                                           // A shared caller's call to a method that does not depend
                                           // on the instantiation is patched like any other.
                                           SiteCase{"SharedCaller", emit_near_caller, rel32_call_target, true,
                                                    kGenericJitInfo, true},
                                           // A shared caller calling a method in shared form whose code
                                           // came out unshared serves several instantiations: its site
                                           // keeps going through the trampoline. From unshared code
                                           // the same call is patched.
                                           SiteCase{"FromShared", emit_near_caller, rel32_call_target, true,
                                                    kGenericJitInfo, false, true},
                                           SiteCase{"FromUnshared", emit_near_caller, rel32_call_target, true, 0,
                                                    true, true}));

TEST_F(TrampHandlers, JumpTrampolineFillsJumpSitesAndCellsNeverTheCallSite)
{
    VornMethod *m = method_of("Calls", "Jumped");
    VornError error;
    void *tramp = vorn_create_jump_trampoline(m, false, &error);
    ASSERT_TRUE(is_ok(&error));
    // The trampoline is attributed to the method.
    VornJitInfo *ji = vorn_jit_info_table_find_internal(tramp, false, true);
    ASSERT_NE(ji, nullptr);
    EXPECT_EQ(vorn_jit_info_get_method(ji), m);
    // A waiting cell and a jump site (mov rax, imm64 with an aligned immediate).
    static void *cell = tramp;
    mini_add_waiting_jump_cell(m, &cell);
    auto *site_code = static_cast<uint8_t *>(vorn_global_codeman_reserve(32));
    uint8_t *site = site_code;
    while ((uintptr_t)(site + 2) % 8 != 0)
        site++;
    uint8_t *p = site;
    amd64_mov_reg_imm64(p, RAX, (uint64_t)(uintptr_t)tramp);
    mini_register_jump_site(m, site);
    CallerStub stub = attributed_to_caller(emit_near_caller(tramp));
    EXPECT_EQ(call(stub.entry, 3, 3), expected(3, 3));
    uint8_t *code = fake.code[m];
    EXPECT_EQ(rel32_call_target(stub.ret), tramp) << "a jump trampoline never patches a call site";
    EXPECT_EQ(cell, code);
    uint8_t *patched;
    memcpy(&patched, site + 2, 8);
    EXPECT_EQ(patched, code);
    // The site's list is gone: a second patch changes nothing.
    p = site;
    amd64_mov_reg_imm64(p, RAX, 0x1234);
    mini_patch_jump_sites(m, code);
    memcpy(&patched, site + 2, 8);
    EXPECT_EQ(patched, reinterpret_cast<uint8_t *>(0x1234));
    // Once compiled, the method's code is its jump target.
    EXPECT_EQ(vorn_create_jump_trampoline(m, false, &error), code);
}

// A fake object of the class: header only (the tests never read fields).
struct FakeObject {
    alignas(16) VornObject header;
    uint64_t fields[4];
};

VornVtable *vtable_of(VornClass *klass)
{
    VornError error;
    error_init(&error);
    VornVtable *vt = vorn_class_vtable_checked(klass, &error);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    return vt;
}

TEST_F(TrampHandlers, VcallTrampolinePatchesTheVtableSlot)
{
    VornVtable *vt = vtable_of(class_of("Impl"));
    VornMethod *virt = method_of("Impl", "Virt");
    int slot = vorn_method_get_vtable_slot(virt);
    ASSERT_GE(slot, 0);
    vt->vtable[slot] = mini_get_vtable_trampoline(vt, slot);
    FakeObject obj = {};
    obj.header.vtable = vt;
    CallerStub stub = emit_slot_caller((int32_t)offsetof(VornVtable, vtable) + 8 * slot, nullptr);
    uint64_t self = (uint64_t)(uintptr_t)&obj;
    reached = nullptr;
    EXPECT_EQ(call(stub.entry, self, 1), expected(self, 1));
    EXPECT_EQ(reached.load(), virt);
    EXPECT_EQ(vt->vtable[slot], fake.code[virt]);
    EXPECT_EQ(call(stub.entry, self, 2), expected(self, 2));
    EXPECT_EQ(compiles_of(virt), 1);
}

TEST_F(TrampHandlers, ValueTypeReceiverSlotGetsAnUnboxTrampoline)
{
    VornVtable *vt = vtable_of(class_of("Val"));
    VornMethod *run = method_of("Val", "Run");
    int slot = vorn_method_get_vtable_slot(run);
    ASSERT_GE(slot, 0);
    vt->vtable[slot] = mini_get_vtable_trampoline(vt, slot);
    FakeObject obj = {};
    obj.header.vtable = vt;
    CallerStub stub = emit_slot_caller((int32_t)offsetof(VornVtable, vtable) + 8 * slot, nullptr);
    uint64_t self = (uint64_t)(uintptr_t)&obj;
    EXPECT_EQ(call(stub.entry, self, 4), expected(self + 0x10, 4));
    auto *installed = static_cast<uint8_t *>(vt->vtable[slot]);
    ASSERT_NE(installed, fake.code[run]);
    const uint8_t add_rdi_16[] = {0x48, 0x83, 0xC7, 0x10};
    EXPECT_EQ(memcmp(installed, add_rdi_16, sizeof(add_rdi_16)), 0);
    EXPECT_EQ(call(stub.entry, self, 5), expected(self + 0x10, 5));
}

TEST_F(TrampHandlers, InterfaceCallPatchesTheInterfaceSlot)
{
    VornVtable *vt = vtable_of(class_of("Impl"));
    VornMethod *itf_run = method_of("IRun", "Run");
    VornMethod *impl_run = method_of("Impl", "Run");
    int imt_slot = vorn_method_get_imt_slot(itf_run);
    void **imt = vorn_vtable_imt(vt);
    imt[imt_slot] = mini_get_vtable_trampoline(vt, imt_slot - VORN_IMT_SIZE);
    FakeObject obj = {};
    obj.header.vtable = vt;
    CallerStub stub = emit_slot_caller((imt_slot - VORN_IMT_SIZE) * 8, itf_run);
    uint64_t self = (uint64_t)(uintptr_t)&obj;
    reached = nullptr;
    EXPECT_EQ(call(stub.entry, self, 6), expected(self, 6));
    EXPECT_EQ(reached.load(), impl_run);
    EXPECT_EQ(imt[imt_slot], fake.code[impl_run]);
}

TEST_F(TrampHandlers, ClassLackingTheInterfaceGetsInvalidCast)
{
    VornVtable *vt = vtable_of(class_of("Lacking"));
    VornMethod *itf_run = method_of("IRun", "Run");
    int imt_slot = vorn_method_get_imt_slot(itf_run);
    VornMethod *impl = nullptr;
    void *aot_addr = nullptr;
    bool need_rgctx = false;
    VornMethod *variant = nullptr;
    VornError error;
    error_init(&error);
    void **slot = mini_resolve_imt_method(vt, &vorn_vtable_imt(vt)[imt_slot], itf_run, &impl, &aot_addr, &need_rgctx,
                                          &variant, &error);
    EXPECT_EQ(slot, nullptr);
    ASSERT_FALSE(is_ok(&error));
    EXPECT_STREQ(vorn_error_get_exception_name(&error), "InvalidCastException");
    // The message, then the error's own details.
    std::string message = vorn_error_get_message(&error);
    EXPECT_EQ(message.rfind("Lacking doesn't implement interface IRun", 0), 0u) << message;
    vorn_error_cleanup(&error);
}

// A delegate object of the fixture's delegate class (fields only; no collector object).
struct FakeDelegate {
    alignas(16) VornMulticastDelegate d;
    uint64_t spare[4];
};

// sub rsp, 8; call [rdi + invoke_impl]; add rsp, 8; ret: a call of the delegate's Invoke.
uint8_t *emit_invoke_caller()
{
    auto *start = static_cast<uint8_t *>(vorn_global_codeman_reserve(32));
    uint8_t *code = start;
    amd64_alu_reg_imm(code, X86_SUB, RSP, 8, 8);
    amd64_call_rm(code, amd64_mem(RDI, (int32_t)offsetof(VornDelegate, invoke_impl)));
    amd64_alu_reg_imm(code, X86_ADD, RSP, 8, 8);
    amd64_ret(code);
    return start;
}

TEST_F(TrampHandlers, DelegateFirstInvocationPicksTheThunkAndLaterCallsSkipTheHandler)
{
    VornClass *handler = class_of("Handler");
    FakeDelegate fd = {};
    fd.d.delegate.object.vtable = vtable_of(handler);
    VornDelegate *del = &fd.d.delegate;
    VornObject *no_target = nullptr;
    VornMethod *m = method_of("Calls", "Delegated");
    VornError error;
    mini_init_delegate(&del, &no_target, nullptr, m, &error);
    ASSERT_TRUE(is_ok(&error));
    EXPECT_EQ(del->method, m);
    EXPECT_EQ(del->invoke_impl, vorn_create_delegate_trampoline(handler));
    uint8_t *invoke = emit_invoke_caller();
    uint64_t self = (uint64_t)(uintptr_t)del;
    int calls_before = vorn_trampoline_counters.trampoline_calls;
    reached = nullptr;
    EXPECT_EQ(call(invoke, self, 2), expected(self, 2));
    EXPECT_EQ(reached.load(), m);
    EXPECT_EQ(del->method_ptr, fake.code[m]);
    // A static delegate of an Invoke without parameters jumps through the code pointer.
    EXPECT_EQ(del->invoke_impl, vorn_amd64_get_delegate_invoke_thunk(false, 0));
    EXPECT_EQ(call(invoke, self, 3), expected(self, 3));
    EXPECT_GE(vorn_trampoline_counters.trampoline_calls - calls_before, 1);
    EXPECT_LE(vorn_trampoline_counters.trampoline_calls - calls_before, 2);  // the jump trampoline may run once
}

struct InitCase {
    const char *name;
    bool with_method;
    int addr_kind;  // 0 none, 1 compiled code of Calls::Bound, 2 an address no code covers
};

class InitDelegate : public TrampHandlers, public ::testing::WithParamInterface<InitCase> {};

TEST_P(InitDelegate, FillsMethodCodePointerAndInvokeImplementation)
{
    const InitCase &c = GetParam();
    VornClass *handler = class_of("Handler");
    FakeDelegate fd = {};
    fd.d.delegate.object.vtable = vtable_of(handler);
    VornDelegate *del = &fd.d.delegate;
    VornMethod *bound = method_of("Calls", "Bound");
    VornError error;
    void *code = vorn_jit_compile_method(bound, &error);
    ASSERT_NE(code, nullptr);
    static uint8_t foreign[16];
    void *addr = c.addr_kind == 1 ? code : c.addr_kind == 2 ? foreign : nullptr;
    VornObject *target = nullptr;
    mini_init_delegate(&del, &target, addr, c.with_method ? bound : nullptr, &error);
    ASSERT_TRUE(is_ok(&error));
    EXPECT_EQ(del->invoke_impl, vorn_create_delegate_trampoline(handler));
    bool knows_method = c.with_method || c.addr_kind == 1;
    EXPECT_EQ(del->method, knows_method ? bound : nullptr);
    void *want_ptr = addr ? addr : c.with_method ? code : nullptr;
    EXPECT_EQ(del->method_ptr, want_ptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, InitDelegate,
                         ::testing::Values(InitCase{"nothing", false, 0}, InitCase{"method", true, 0},
                                           InitCase{"method_and_code", true, 1}, InitCase{"code", false, 1},
                                           InitCase{"foreign_address", false, 2}),
                         [](const ::testing::TestParamInfo<InitCase> &info) { return info.param.name; });

TEST_F(TrampHandlers, CastDetailsAreKeptOnlyWithTheCastsOption)
{
    VornClass *from = class_of("Impl");
    VornClass *to = class_of("Lacking");
    VornJitTls *jit_tls = vorn_tls_get_jit_tls();
    for (int casts : {0, 1}) {
        jit_tls->class_cast_from = nullptr;
        jit_tls->class_cast_to = nullptr;
        int saved = mini_get_debug_options()->casts;
        mini_get_debug_options()->casts = casts;
        vorn_set_cast_details(from, to);
        mini_get_debug_options()->casts = saved;
        EXPECT_EQ(jit_tls->class_cast_from, casts ? from : nullptr);
        EXPECT_EQ(jit_tls->class_cast_to, casts ? to : nullptr);
    }
}

// Vtable-trampoline array growth is process-wide: each case runs in a fresh process. Start-up's
// own vtables may have made the array already, at its first size.
// Code buffers reported to the profiler while the test listened: kind and data word.
std::vector<std::pair<uint32_t, const void *>> code_buffers;

void on_code_buffer(void *, const uint8_t *, uint64_t, uint32_t kind, const void *data)
{
    code_buffers.emplace_back(kind, data);
}

TEST_F(TrampHandlers, SpecificTrampolinesReportTheirKindsSimpleName)
{
    static VornProfilerRecord *profiler = [] {
        VornProfilerRecord *record = vorn_profiler_create(nullptr);
        record->callbacks.jit_code_buffer = on_code_buffer;
        return record;
    }();
    (void)profiler;
    const struct {
        VornTrampolineType kind;
        const char *name;
    } cases[] = {{VORN_TRAMPOLINE_JIT, "jit"}, {VORN_TRAMPOLINE_JUMP, "jump"}, {VORN_TRAMPOLINE_VCALL, "vcall"}};
    for (const auto &c : cases) {
        code_buffers.clear();
        __atomic_fetch_add(&vorn_profiler_counters.jit_code_buffer_count, 1, __ATOMIC_ACQ_REL);
        vorn_create_specific_trampoline(mini_get_default_mem_manager(), method_of("Impl", "Virt"), c.kind, nullptr);
        __atomic_fetch_sub(&vorn_profiler_counters.jit_code_buffer_count, 1, __ATOMIC_ACQ_REL);
        ASSERT_EQ(code_buffers.size(), 1u) << c.name;
        EXPECT_EQ(code_buffers[0].first, 5u) << c.name;
        EXPECT_STREQ(static_cast<const char *>(code_buffers[0].second), c.name);
    }
}

TEST(TrampVtableArray, GrowsByDoublingFromItsFirstSize)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            start();
            int at_start = vorn_vtable_trampolines_size();
            bool ok = at_start == 0 || at_start == 128;
            void *first = mini_get_vtable_trampoline(nullptr, -19);
            ok = ok && first && vorn_vtable_trampolines_size() == 128;
            mini_get_vtable_trampoline(nullptr, 200);
            ok = ok && vorn_vtable_trampolines_size() == 256;
            mini_get_vtable_trampoline(nullptr, 300);
            ok = ok && vorn_vtable_trampolines_size() == 512;
            ok = ok && mini_get_vtable_trampoline(nullptr, -19) == first;
            exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(TrampVtableArray, SlotBelowTheInterfaceSlotsIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            start();
            mini_get_vtable_trampoline(nullptr, -20);
        },
        "slot_index >= - VORN_IMT_SIZE");
}

// Eight threads first-call fresh sites through one JIT trampoline at once: every call reaches
// the method, the method is compiled once and every site ends patched to its code.
TEST_F(TrampHandlers, StressEightThreadsThroughOneTrampoline)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 1000;
    VornMethod *m = method_of("Calls", "Stressed");
    VornError error;
    void *tramp = vorn_create_jit_trampoline(m, &error);
    std::vector<CallerStub> stubs;
    for (int r = 0; r < kRounds; r++)
        stubs.push_back(attributed_to_caller(emit_near_caller(tramp)));
    std::atomic<int> wrong{0};
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            start_thread();
            test_wait::arrive_and_wait_polling(ready, kThreads);
            for (int r = 0; r < kRounds; r++) {
                uint64_t base = (uint64_t)(t * kRounds + r);
                if (call(stubs[r].entry, base, base) != expected(base, base))
                    wrong++;
            }
            test_host_start::leave_managed_thread();
        });
    }
    test_host_start::in_gc_safe([&] {
        for (auto &th : threads)
            th.join();
    });
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(lookup_method(m)->code_start, fake.code[m]);
    int unpatched = 0;
    for (const CallerStub &s : stubs)
        unpatched += rel32_call_target(s.ret) != fake.code[m];
    EXPECT_EQ(unpatched, 0);
}

} // namespace

namespace {

// Which soft-debugger callback ran, with the caller's first argument register.
std::atomic<int> sdb_hits[2];
std::atomic<uint64_t> sdb_rdi;
void record_breakpoint(void *ctx)
{
    sdb_hits[0]++;
    sdb_rdi = static_cast<VornContext *>(ctx)->gregs[7];
}
void record_single_step(void *ctx)
{
    sdb_hits[1]++;
    sdb_rdi = static_cast<VornContext *>(ctx)->gregs[7];
}

TEST_F(TrampHandlers, SoftDebuggerTrampolinesAreMadeOnceAndCallTheDebugger)
{
    vorn_tramp_info_register_queued(mini_get_default_mem_manager());
    // Start-up made the breakpoint trampoline over the installed debugger; the single-step one is
    // made on first request, over the debugger installed then: a recording one.
    VornComponentDebugger *installed = vorn_component_debugger_private_ptr;
    ASSERT_NE(installed, nullptr);
    VornComponentDebugger recording = *installed;
    recording.breakpoint_from_context = record_breakpoint;
    recording.single_step_from_context = record_single_step;
    vorn_component_debugger_private_ptr = &recording;
    struct Case {
        void *(*get)(void);
        int hit;
        const char *name;
    };
    // The breakpoint trampoline's code, emitted as the engine emits it over the recording
    // debugger's function, stands beside the single-step one for the call itself.
    VornTrampInfo *bp_info = nullptr;
    static void *recording_breakpoint_tramp =
        vorn_amd64_emit_sdb_trampoline(false, reinterpret_cast<void *>(record_breakpoint), &bp_info);
    vorn_tramp_info_free(bp_info);
    const Case cases[] = {{[]() { return recording_breakpoint_tramp; }, 0, "sdb_breakpoint_trampoline"},
                          {mini_get_single_step_trampoline, 1, "sdb_single_step_trampoline"}};
    for (const Case &c : cases) {
        void *tramp = c.get();
        ASSERT_NE(tramp, nullptr) << c.name;
        EXPECT_EQ(c.get(), tramp) << c.name;
        int before[2] = {sdb_hits[0].load(), sdb_hits[1].load()};
        CallerStub stub = emit_near_caller(tramp);
        uint64_t rdi = 0x5DB00 + (uint64_t)c.hit;
        reinterpret_cast<Fn>(stub.entry)(rdi, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(sdb_hits[c.hit].load(), before[c.hit] + 1) << c.name;
        EXPECT_EQ(sdb_hits[1 - c.hit].load(), before[1 - c.hit]) << c.name;
        EXPECT_EQ(sdb_rdi.load(), rdi) << c.name;
    }
    // The engine's two trampolines are made once, attributed to their JIT infos, and distinct.
    for (void *(*get)(void) : {mini_get_breakpoint_trampoline, mini_get_single_step_trampoline}) {
        void *tramp = get();
        ASSERT_NE(tramp, nullptr);
        EXPECT_EQ(get(), tramp);
        EXPECT_NE(vorn_jit_info_table_find_internal(tramp, false, true), nullptr);
    }
    EXPECT_NE(mini_get_breakpoint_trampoline(), mini_get_single_step_trampoline());
    vorn_component_debugger_private_ptr = installed;
}

// The breakpoint trampoline start-up made calls the debugger installed then: this build's
// component stub, for which a breakpoint cannot happen.
TEST_F(TrampHandlers, TheBreakpointTrampolineCallsTheInstalledDebugger)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            start();
            CallerStub stub = emit_near_caller(mini_get_breakpoint_trampoline());
            reinterpret_cast<Fn>(stub.entry)(1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0);
        },
        "should not be reached at .*component-stubs\\.cpp");
}

} // namespace
