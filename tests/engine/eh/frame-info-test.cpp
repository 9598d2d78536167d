// vorn_get_frame_info and vorn_get_trace over hand-assembled frames: outer calls middle calls
// inner, inner calls native code through a recorded managed-to-native transition; the native code
// asks for its callers by depth, or throws so an exception records a trace.
#include <gtest/gtest.h>

#include <cstring>

#include "eglib/glib.h"
#include "eh-fixture.h"
#include "engine/exceptions/exception-trace.h"
#include "engine/exceptions/exceptions.h"
#include "engine/runtime/jit-tls.h"
#include "engine/unwind/stack-walk.h"
#include "metadata/class/class-services.h"
#include "vm/objects/object.h"
#include "arch/amd64/amd64-encoder.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "vm/exceptions/exception.h"
#include "vm/tables/jit-info.h"
#include "vm/objects/object-layout.h"

using namespace eh_fixture;

namespace {

struct FrameAnswer {
    bool found;
    VornMethod *method;
    int32_t native_offset;
    int32_t il_offset;
};

// native_asker is called from emitted code without arguments, so its input and its results travel
// through these globals. queried_depths may not exceed 4, the size of answers.
int32_t queried_depths;
FrameAnswer answers[4];

// Native code entered from managed code: records the transition as a wrapper would, then asks
// for frames 0..queried_depths-1.
void native_asker(void)
{
    // The record lives in this function's stack frame. It goes on the thread's chain before the
    // first query, so that the walk can get from native code to the managed caller, and comes off
    // before the function returns, when its storage ends.
    VornLmf lmf = transition_lmf();
    vorn_set_lmf(&lmf);
    for (int32_t skip = 0; skip < queried_depths; skip++) {
        FrameAnswer &a = answers[skip];
        char *file = nullptr;
        // Starts from -7 so that the zeros expected below prove that the call wrote both values.
        int32_t line = -7, column = -7;
        a.found = vorn_get_frame_info(skip, &a.method, &a.il_offset, &a.native_offset, &file, &line, &column);
        if (a.found) {
            EXPECT_EQ(file, nullptr) << "no debug information is loaded";
            EXPECT_EQ(line, 0);
            EXPECT_EQ(column, 0);
        }
    }
    vorn_set_lmf(reinterpret_cast<VornLmf *>(lmf.previous_lmf));
}

// A copy of a method record presenting itself as a wrapper of the given kind.
VornMethod *as_wrapper(VornMethod *method, uint16_t kind)
{
    // Works on a copy because the original record belongs to the loaded core library, and changing
    // its wrapper type would affect the other users of that method. The copy is on the heap since
    // the registered JIT info goes on referring to it after the test body has ended.
    auto *copy = static_cast<VornMethod *>(vorneg_g_calloc(1, sizeof(VornMethod)));
    memcpy(copy, method, sizeof(VornMethod));
    copy->wrapper_type = kind;
    return copy;
}

class FrameInfo : public testing::Test {
protected:
    // The Object methods lend only their identity: the frames run hand-assembled code under these
    // method records, which lets a test tell by pointer which frame was reported.
    VornMethod *method(const char *name) { return corlib_method("System", "Object", name, 0); }
};

// The call chain is outer, m2n, wrapper, inner, native_asker. Depth 0 gives inner, depth 1 passes
// over the ordinary wrapper and gives m2n, depth 2 gives outer, and depth 3 finds nothing because
// the managed frames are used up.
TEST_F(FrameInfo, CallersByDepthPassOverWrappersButManagedToNative)
{
    int here = 0;
    start_thread(&here);
    VornMethod *inner_m = method("ToString");
    VornMethod *wrapper_m = as_wrapper(method("GetHashCode"), VORN_WRAPPER_OTHER);
    VornMethod *m2n_m = as_wrapper(method("GetType"), VORN_WRAPPER_MANAGED_TO_NATIVE);
    VornMethod *outer_m = method("Finalize");
    // Emitted from the innermost outwards, since call_body writes its target's address into the
    // caller's code and so needs the callee to exist already.
    AsmMethod inner = emit_method(inner_m, transition_body((void *)native_asker), nullptr);
    AsmMethod wrapper = emit_method(wrapper_m, call_body(inner.code), nullptr);
    AsmMethod m2n = emit_method(m2n_m, call_body(wrapper.code), nullptr);
    AsmMethod outer = emit_method(outer_m, call_body(m2n.code), nullptr);
    queried_depths = 4;
    memset(answers, 0, sizeof answers);
    reinterpret_cast<int64_t (*)(void)>(outer.code)();

    struct Row {
        bool found;
        VornMethod *method;
        VornJitInfo *ji;
    } rows[] = {{true, inner_m, inner.ji}, {true, m2n_m, m2n.ji}, {true, outer_m, outer.ji}, {false, nullptr, nullptr}};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(answers[i].found, rows[i].found);
        if (!rows[i].found)
            continue;
        EXPECT_EQ(answers[i].method, rows[i].method);
        // A caller is stopped at its call, which lies after the prologue, so the offset is above
        // 0. The epilogue and handler bytes follow the call, so even the return address stays
        // below code_size.
        EXPECT_GT(answers[i].native_offset, 0) << "inside the method's call instruction";
        EXPECT_LT(answers[i].native_offset, rows[i].ji->code_size);
        EXPECT_EQ(answers[i].il_offset, -1);
    }
}

// ---- traces ----

VornStackFrame *frame_at(VornArray *array, uintptr_t i)
{
    return reinterpret_cast<VornStackFrame **>(array->vector)[i];
}

// An exception passes through inner and middle and is caught in outer, which leaves a trace of
// three frames, innermost first. vorn_get_trace is then asked for that trace with several skip
// counts, and each returned frame object is compared with the method it should stand for.
TEST_F(FrameInfo, TraceBecomesStackFrameObjectsFromSkip)
{
    int here = 0;
    start_thread(&here);
    VornClass *frame_class = corlib_class("System.Diagnostics", "VornStackFrame");
    ASSERT_NE(frame_class, nullptr);
    // The record mirrors the core library's field offsets.
    struct {
        const char *name;
        size_t offset;
    } fields[] = {{"il_offset", offsetof(VornStackFrame, il_offset)},
                  {"native_offset", offsetof(VornStackFrame, native_offset)},
                  {"method_address", offsetof(VornStackFrame, method_address)},
                  {"method_index", offsetof(VornStackFrame, method_index)},
                  {"method", offsetof(VornStackFrame, method)},
                  {"internal_method_name", offsetof(VornStackFrame, internal_method_name)},
                  {"file_name", offsetof(VornStackFrame, file_name)},
                  {"line_number", offsetof(VornStackFrame, line_number)},
                  {"column_number", offsetof(VornStackFrame, column_number)}};
    // Checked before any frame is read: frame_at casts managed objects to the native
    // VornStackFrame, so the field checks further down mean something only if both layouts agree.
    for (const auto &f : fields) {
        VornClassField *field = vorn_class_get_field_from_name_full(frame_class, f.name, nullptr);
        ASSERT_NE(field, nullptr) << f.name;
        EXPECT_EQ((size_t)field->offset, f.offset) << f.name;
    }

    // Must come before the emit_method call for inner, where throw_body reads thrown.
    thrown = vorn_exception_from_name_msg(vorn_get_corlib(), "System", "InvalidOperationException", nullptr);
    VornMethod *wrapper_m = as_wrapper(method("GetHashCode"), VORN_WRAPPER_MANAGED_TO_NATIVE);
    AsmMethod inner = emit_method(method("ToString"), throw_body(), nullptr);
    AsmMethod middle = emit_method(wrapper_m, call_body(inner.code), nullptr);
    AsmMethod outer = emit_method(method("Finalize"), call_body(middle.code), corlib_class("System", "Exception"));
    // The result 1 comes from the catch handler; a run in which nothing was thrown would return 0.
    ASSERT_EQ(reinterpret_cast<int64_t (*)(void)>(outer.code)(), 1);
    ASSERT_EQ(caught, thrown);

    AsmMethod order[] = {inner, middle, outer};
    // Skips 0 and 1 leave 3 and 2 frames. Skip 3 uses up the trace exactly and skip 5 goes past
    // its end, and both give an empty array. The negative skip counts as 0 and gives all 3 frames.
    for (int32_t skip : {0, 1, 3, 5, -2}) {
        SCOPED_TRACE(skip);
        VornArray *trace = vorn_get_trace(thrown, skip, true);
        ASSERT_NE(trace, nullptr);
        int32_t first = skip > 0 ? skip : 0;
        uintptr_t expected = first < 3 ? (uintptr_t)(3 - first) : 0;
        ASSERT_EQ(trace->max_length, expected);
        for (uintptr_t i = 0; i < expected; i++) {
            VornStackFrame *f = frame_at(trace, i);
            const AsmMethod &m = order[first + i];
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->method_address, (int64_t)(uintptr_t)m.code);
            EXPECT_GT(f->native_offset, 0);
            EXPECT_LT(f->native_offset, m.ji->code_size);
            EXPECT_EQ(f->method_index, VORN_STACK_FRAME_NO_METHOD_INDEX);
            EXPECT_EQ(f->il_offset, -1);
            EXPECT_EQ(f->file_name, nullptr);
            // The middle frame alone carries a wrapper record, so it alone is expected to have an
            // internal method name.
            bool is_wrapper = m.ji == middle.ji;
            EXPECT_EQ(f->internal_method_name != nullptr, is_wrapper) << "wrappers are named, methods are objects";
        }
    }
}

// An exception that was never thrown has no recorded trace, and null has no exception at all. Both
// must give an array of length 0 rather than a null result, so a caller can read the length
// without a check.
TEST_F(FrameInfo, TraceOfNothingIsEmpty)
{
    int here = 0;
    start_thread(&here);
    VornObject *fresh = vorn_exception_from_name_msg(vorn_get_corlib(), "System", "Exception", nullptr);
    for (VornObject *exc : {fresh, static_cast<VornObject *>(nullptr)}) {
        VornArray *trace = vorn_get_trace(exc, 0, false);
        ASSERT_NE(trace, nullptr);
        EXPECT_EQ(trace->max_length, 0u);
    }
}

// Fills an exception's trace by hand with an address that belongs to no method and a JIT info
// pointer that leads nowhere. The three words count as one frame, and that frame must come back
// with address, offset and method all zero instead of the pointer being dereferenced.
TEST_F(FrameInfo, ForgedTraceWordsLeaveEmptyFrames)
{
    int here = 0;
    start_thread(&here);
    auto *ex = reinterpret_cast<VornException *>(
        vorn_exception_from_name_msg(vorn_get_corlib(), "System", "Exception", nullptr));
    VornError error;
    error_init(&error);
    ex->trace_ips = vorn_array_new_checked(vorn_defaults.int_class, 3, &error);
    ASSERT_TRUE(is_ok(&error));
    auto *words = reinterpret_cast<uintptr_t *>(ex->trace_ips->vector);
    words[0] = 0x1234;                 // no code there
    words[2] = 0xdeadbeefdeadbeefull;  // and a JIT info word that must not be followed
    VornArray *trace = vorn_get_trace(&ex->object, 0, true);
    ASSERT_NE(trace, nullptr);
    ASSERT_EQ(trace->max_length, 1u);
    // The frame object itself exists, as the reads below require; only its contents are blank.
    VornStackFrame *f = frame_at(trace, 0);
    EXPECT_EQ(f->method_address, 0);
    EXPECT_EQ(f->native_offset, 0);
    EXPECT_EQ(f->method, nullptr);
}

} // namespace
