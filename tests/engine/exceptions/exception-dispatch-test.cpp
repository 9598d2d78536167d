// Exception dispatch over hand-assembled frames. Each "method" is x86-64 code emitted with the
// encoder (a frame-pointer prologue, a body that calls the next method or the throw trampoline,
// and its handler blocks), registered with a JIT info carrying its clauses and unwind program
// and a real method of our core library or of an IL fixture. Handlers log what ran, in order.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "engine-start.h"
#include "engine/exceptions/exception-dispatch.h"
#include "engine/exceptions/exceptions-amd64.h"
#include "engine/runtime/global-codeman.h"
#include "engine/runtime/jit-tls.h"
#include "engine/trampolines/tramp-info.h"
#include "engine/unwind/unwind.h"
#include "arch/amd64/amd64-encoder.h"
#include "metadata/class/class-lookup.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "vm/objects/object.h"
#include "vm/exceptions/exception.h"
#include "vm/tables/jit-info.h"
#include "vm/objects/object-layout.h"
#include "vm/domain/runtime-shutdown.h"

#include "metadata/class/class-services.h"
#include "support/amd64-registers.h"
namespace {

using namespace amd64_regs;
// The values are the ECMA-335 clause flags, and emit_method copies them unchanged into the JIT
// clause, so they cannot be renumbered.
enum ClauseKind : uint32_t { CATCH = 0, FILTER = 1, FINALLY = 2, FAULT = 4 };

// Filled by code running inside emitted blocks. SetUp clears it, but two runs within one test add
// to the same list.
std::vector<std::string> events;
// Written from emitted catch-like blocks through its absolute address, and by test_abort, so a
// non-null value alone does not say the exception was caught.
VornObject *caught;
jmp_buf aborted;

// Emitted blocks call this by address with the string pointer in rdi, so it has to stay a plain
// function taking that one argument.
void log_event(const char *what)
{
    events.push_back(what);
}

// Ends an unhandled exception without ending the process: the longjmp drops the dispatcher's and
// the emitted frames and makes run return -1.
[[noreturn]] void test_abort(VornObject *exc)
{
    caught = exc;
    events.push_back("abort");
    longjmp(aborted, 1);
}

// One clause of a method: its kind, what its block logs, the catch class, a filter's result.
struct BlockSpec {
    uint32_t kind;
    // Its address is baked into the emitted code, so the string must outlive every run; the tests
    // pass literals.
    const char *what;
    VornClass *catch_class;
    // Returned in rax by the filter block: the tests use 0 to reject and 1 to accept. Read only
    // for FILTER.
    int filter_result;
};

// Nothing here takes ji back out of the JIT info table, so each method stays registered after its
// test ends.
struct AsmMethod {
    uint8_t *code;
    VornJitInfo *ji;
};

// One block: logs `what`; a catch-like block then stores rax (the exception) in `caught` and
// returns 1 from its method; any other block returns `result` to the dispatcher. Every block starts
// with rsp 16-aligned, so it calls the logger directly.
void emit_block(uint8_t *&code, const char *what, bool catch_like, int result)
{
    // Must come first: rax holds the exception on entry, and loading the logger's address below
    // overwrites it.
    if (catch_like) {
        amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)&caught);
        amd64_mov_membase_reg(code, R11, 0, RAX, 8);
    }
    amd64_mov_reg_imm64(code, RDI, (uint64_t)(uintptr_t)what);
    amd64_mov_reg_imm64(code, RAX, (uint64_t)(uintptr_t)log_event);
    amd64_call_reg(code, RAX);
    amd64_mov_reg_imm(code, RAX, catch_like ? 1 : result);
    // A catch-like block ends its method, so leave drops the frame through rbp and ret goes to the
    // method's caller. Other blocks were called by the dispatcher; their ret returns there and the
    // frame stays for later blocks.
    if (catch_like)
        amd64_leave(code);
    amd64_ret(code);
}

// Emits: prologue; call `callee` (or throw `thrown` through the throw trampoline); return 0;
// then one block per clause description, each clause's try range covering the call.
AsmMethod emit_method(VornMethod *method, void *callee, VornObject *thrown, const std::vector<BlockSpec> &blocks)
{
    // The 512 bytes must hold the body and all blocks, so a method with many clauses needs a
    // larger reservation.
    auto *start = static_cast<uint8_t *>(vorn_global_codeman_reserve(512));
    uint8_t *code = start;
    // The call that enters leaves rsp 8 short of 16-byte alignment; the push restores it and
    // subtracting 16 keeps it, so the call below is made on an aligned stack.
    amd64_push_reg(code, RBP);
    amd64_mov_reg_reg(code, RBP, RSP, 8);
    amd64_alu_reg_imm(code, X86_SUB, RSP, 16, 8);
    uint8_t *try_start = code;
    // A null callee selects the throw, whatever thrown is, so passing null for both throws null.
    if (callee) {
        amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)callee);
    } else {
        amd64_mov_reg_imm64(code, RDI, (uint64_t)(uintptr_t)thrown);
        amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)vorn_get_throw_exception());
    }
    amd64_call_reg(code, R11);
    // This is also the call's return address. The unwinder reports a caller's rip one byte lower,
    // which puts it inside the range.
    uint8_t *try_end = code;
    // Reached only if the callee returns normally. Its result is replaced by 0, so a 1 from this
    // method comes from its own catch-like block.
    amd64_mov_reg_imm(code, RAX, 0);
    amd64_leave(code);
    amd64_ret(code);

    // A filter gets its filter code (returning the description's result) and a catch-like handler.
    std::vector<uint8_t *> handler_starts, filter_starts;
    for (const BlockSpec &b : blocks) {
        // One entry per clause, null unless it is a filter, so that filter_starts and
        // handler_starts share the clause index.
        filter_starts.push_back(nullptr);
        if (b.kind == FILTER) {
            filter_starts.back() = code;
            emit_block(code, b.what, false, b.filter_result);
        }
        handler_starts.push_back(code);
        // A filter's handler logs a fixed name, which lets events tell evaluating the filter from
        // entering its handler.
        emit_block(code, b.kind == FILTER ? "filter handler" : b.what, b.kind == CATCH || b.kind == FILTER, 0);
    }

    auto *ji = static_cast<VornJitInfo *>(vorneg_g_calloc(1, vorn_jit_info_size(0, (int)blocks.size(), 0)));
    vorn_jit_info_init(ji, method, start, (int)(code - start), 0, (int)blocks.size(), 0);
    for (size_t i = 0; i < blocks.size(); i++) {
        VornJitExceptionClause *ei = &ji->clauses[i];
        ei->flags = blocks[i].kind;
        ei->exvar_offset = -8;
        ei->try_start = try_start;
        ei->try_end = try_end;
        ei->handler_start = handler_starts[i];
        ei->clause_index = (int32_t)i;
        if (blocks[i].kind == CATCH)
            ei->data.catch_class = blocks[i].catch_class;
        else if (blocks[i].kind == FILTER)
            ei->data.filter = filter_starts[i];
    }
    // The last number is the code offset from which an op applies. At entry the CFA is rsp+8 with
    // the return address at CFA-8; after the one-byte push (offset 1) it is rsp+16 with rbp saved
    // at CFA-16; after the three-byte move (offset 4) it follows rbp, so subtracting from rsp
    // needs no op. Changing the prologue means changing these.
    VornUnwindOp ops[] = {{DW_CFA_def_cfa, RSP, 8, 0},
                          {DW_CFA_offset, RIP, -8, 0},
                          {DW_CFA_def_cfa_offset, 0, 16, 1},
                          {DW_CFA_offset, RBP, -16, 1},
                          {DW_CFA_def_cfa_register, RBP, 0, 4}};
    GSList *list = nullptr;
    for (VornUnwindOp &op : ops)
        list = vorneg_g_slist_append(list, &op);
    uint32_t len = 0;
    uint8_t *encoded = vorn_unwind_ops_encode(list, &len);
    vorneg_g_slist_free(list);
    ji->unwind_info = vorn_cache_unwind_info(encoded, len);
    vorneg_g_free(encoded);
    // Added last, because a lookup can return it from here on, and by then its clauses and unwind
    // info are complete.
    vorn_jit_info_table_add(ji);
    return {start, ji};
}

class ExceptionDispatch : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        start_engine_for_tests();
        ASSERT_NE(vorn_get_corlib(), nullptr);
    }

    void SetUp() override
    {
        events.clear();
        caught = nullptr;
        vorn_environment_exitcode_set(0);  // an unhandled exception's report sets it to 1
        int here = 0;
        jit_tls = setup_jit_tls_data(&here, test_abort);
        jit_tls->end_of_stack = &here;
        jit_tls->abort_func = test_abort;
    }

    VornClass *corlib_class(const char *name_space, const char *name)
    {
        return vorn_class_load_from_name(vorn_get_corlib(), name_space, name);
    }

    // The core library's image matters: it does not ask for wrapping, so emitted code using this
    // method sees thrown objects as they are.
    VornMethod *some_method(void)
    {
        return vorn_class_get_method_from_name(corlib_class("System", "Object"), "ToString", 0);
    }

    VornObject *new_exception(const char *name_space, const char *name)
    {
        return vorn_exception_from_name_msg(vorn_get_corlib(), name_space, name, nullptr);
    }

    VornObject *new_object(VornClass *klass)
    {
        VornError error;
        error_init(&error);
        VornObject *obj = vorn_object_new_checked(klass, &error);
        EXPECT_TRUE(is_ok(&error));
        return obj;
    }

    // Calls the method; 1 when a catch in it (or below it) returned, -1 when the thread aborted.
    int64_t run(const AsmMethod &m)
    {
        // Each run arms its own jump target; a longjmp from test_abort returns here with 1.
        if (setjmp(aborted) != 0)
            return -1;
        return reinterpret_cast<int64_t (*)(void)>(m.code)();
    }

    VornJitTls *jit_tls = nullptr;
};

TEST_F(ExceptionDispatch, TypedCatchInTheThrowingMethod)
{
    VornObject *ex = new_exception("System", "InvalidOperationException");
    AsmMethod m = emit_method(some_method(), nullptr, ex, {{CATCH, "catch", corlib_class("System", "Exception"), 0}});
    EXPECT_EQ(run(m), 1);
    EXPECT_EQ(caught, ex);
    EXPECT_EQ(events, (std::vector<std::string> {"catch"}));
    VornArray *trace = reinterpret_cast<VornException *>(ex)->trace_ips;
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->max_length, 3u) << "one frame: address, generic context, JIT info";
    EXPECT_EQ(reinterpret_cast<uintptr_t *>(trace->vector)[2], (uintptr_t)m.ji);
}

TEST_F(ExceptionDispatch, FinallyBlocksRunInnermostFirstBeforeTheCatch)
{
    VornObject *ex = new_exception("System", "ArgumentException");
    AsmMethod inner = emit_method(some_method(), nullptr, ex, {{FINALLY, "inner finally", nullptr, 0}});
    // FormatException is not a base of ArgumentException, so the search passes this catch and goes
    // on to outer.
    AsmMethod middle = emit_method(some_method(), inner.code, nullptr,
                                   {{FAULT, "middle fault", nullptr, 0},
                                    {CATCH, "wrong catch", corlib_class("System", "FormatException"), 0}});
    AsmMethod outer = emit_method(some_method(), middle.code, nullptr,
                                  {{CATCH, "outer catch", corlib_class("System", "ArgumentException"), 0}});
    EXPECT_EQ(run(outer), 1);
    EXPECT_EQ(caught, ex);
    EXPECT_EQ(events, (std::vector<std::string> {"inner finally", "middle fault", "outer catch"}));
    // Three values for each of the three frames walked.
    EXPECT_EQ(reinterpret_cast<VornException *>(ex)->trace_ips->max_length, 9u);
}

TEST_F(ExceptionDispatch, AcceptedFilterRunsOnceAfterInnerFinallys)
{
    VornObject *ex = new_exception("System", "InvalidOperationException");
    AsmMethod inner = emit_method(some_method(), nullptr, ex, {{FINALLY, "finally", nullptr, 0}});
    AsmMethod outer = emit_method(some_method(), inner.code, nullptr,
                                  {{FILTER, "rejecting filter", nullptr, 0}, {FILTER, "accepting filter", nullptr, 1}});
    // The outer filters log before the inner finally because the search for a handler finishes
    // before any unwinding starts.
    EXPECT_EQ(run(outer), 1);
    EXPECT_EQ(caught, ex);
    EXPECT_EQ(events, (std::vector<std::string> {"rejecting filter", "accepting filter", "finally", "filter handler"}))
        << "the filters run in pass 1 only; pass 2 runs the finally, then enters the accepted handler";
}

TEST_F(ExceptionDispatch, InterfaceCatchNeverMatchesAndUnhandledEndsInTheAbortFunction)
{
    VornObject *ex = new_exception("System", "InvalidOperationException");
    VornClass *iface = corlib_class("System.Collections", "IEnumerable");
    ASSERT_NE(iface, nullptr);
    AsmMethod m = emit_method(some_method(), nullptr, ex, {{CATCH, "interface catch", iface, 0},
                                                           {FINALLY, "finally", nullptr, 0}});
    // With no clause accepting, the finally still runs before the abort function, and the exit
    // code that SetUp zeroed becomes 1.
    EXPECT_EQ(run(m), -1);
    EXPECT_EQ(caught, ex);
    EXPECT_EQ(vorn_environment_exitcode_get(), 1);
    EXPECT_EQ(events, (std::vector<std::string> {"finally", "abort"}));
}

TEST_F(ExceptionDispatch, ThrowingNullRaisesNullReference)
{
    AsmMethod m = emit_method(some_method(), nullptr, nullptr, {{CATCH, "catch", corlib_class("System", "Exception"), 0}});
    EXPECT_EQ(run(m), 1);
    ASSERT_NE(caught, nullptr);
    EXPECT_EQ(caught->vtable->klass, corlib_class("System", "NullReferenceException"));
    VornString *message = reinterpret_cast<VornException *>(caught)->message;
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(message->chars), message->length),
              u"Object reference not set to an instance of an object");
}

TEST_F(ExceptionDispatch, NonExceptionObjectsReachCatchesAsTheirAssemblyAsks)
{
    VornClass *object_class = corlib_class("System", "Object");
    VornObject *thrown = new_object(object_class);
    // The wrapper's constructor, run by the engine's runtime invoke, stores the object it wraps.
    VornClass *wrapper_class = corlib_class("System.Runtime.CompilerServices", "RuntimeWrappedException");
    VornClassField *wrapped_field = vorn_class_get_field_from_name_full(wrapper_class, "wrapped_exception", nullptr);
    ASSERT_NE(wrapped_field, nullptr);

    // The core library does not ask for wrapping: a catch of object receives the object itself.
    AsmMethod plain = emit_method(some_method(), nullptr, thrown, {{CATCH, "catch", object_class, 0}});
    EXPECT_EQ(run(plain), 1);
    EXPECT_EQ(caught, thrown);

    // An assembly with WrapNonExceptionThrows receives the RuntimeWrappedException.
    VornAssembly *wraps = open_fixture_assembly(DISPATCH_FIXTURE_DIR "/DispatchWraps.dll");
    ASSERT_NE(wraps, nullptr);
    VornClass *wraps_class = vorn_class_load_from_name(wraps->image, "", "Wraps");
    ASSERT_NE(wraps_class, nullptr);
    // Body only supplies the assembly whose attribute is consulted; the emitted code is what runs.
    AsmMethod wrapped = emit_method(vorn_class_get_method_from_name(wraps_class, "Body", 0), nullptr, thrown,
                                    {{CATCH, "catch", object_class, 0}});
    EXPECT_EQ(run(wrapped), 1);
    ASSERT_NE(caught, nullptr);
    EXPECT_EQ(caught->vtable->klass,
              corlib_class("System.Runtime.CompilerServices", "RuntimeWrappedException"));
    EXPECT_EQ(*reinterpret_cast<VornObject **>(reinterpret_cast<uint8_t *>(caught) + wrapped_field->offset), thrown);
}

TEST_F(ExceptionDispatch, AMalformedCompatibilityBlobNeverAsksForWrapping)
{
    VornClass *object_class = corlib_class("System", "Object");
    VornObject *thrown = new_object(object_class);
    for (const char *name : {"DispatchTruncated", "DispatchOverlong"}) {
        VornAssembly *assembly = open_fixture_assembly((std::string(DISPATCH_FIXTURE_DIR) + "/" + name + ".dll").c_str());
        ASSERT_NE(assembly, nullptr) << name;
        VornClass *klass = vorn_class_load_from_name(assembly->image, "", "Wraps");
        ASSERT_NE(klass, nullptr) << name;
        AsmMethod m = emit_method(vorn_class_get_method_from_name(klass, "Body", 0), nullptr, thrown,
                                  {{CATCH, "catch", object_class, 0}});
        // Reset per fixture, or a value left by the first could satisfy the check for the second.
        caught = nullptr;
        EXPECT_EQ(run(m), 1) << name;
        EXPECT_EQ(caught, thrown) << name << ": the object itself, not a wrapper";
    }
}

TEST_F(ExceptionDispatch, EveryRaiseIsCounted)
{
    // The counter runs for the whole process, so only the difference means anything; throwing one
    // object twice counts twice.
    int32_t before = vorn_get_exception_count();
    AsmMethod m = emit_method(some_method(), nullptr, new_exception("System", "Exception"),
                              {{CATCH, "catch", corlib_class("System", "Exception"), 0}});
    EXPECT_EQ(run(m), 1);
    EXPECT_EQ(run(m), 1);
    EXPECT_EQ(vorn_get_exception_count() - before, 2);
}

} // namespace
