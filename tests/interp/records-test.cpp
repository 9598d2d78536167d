// The interpreter's records: one InterpMethod per method however many threads ask, argument offsets
// (published once), the frame layout of arguments, IL locals and clause variables, the per-thread
// context with its stack and frame-data allocator, the stack test and the stack marking.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <pthread.h>
#include <thread>
#include <vector>

#include "host/startup.h"
#include "interp-test-support.h"
#include "engine/runtime/jit-mem-manager.h"
#include "vm/tables/jit-info.h"
#include "interp/core/interp-records.h"
#include "interp/transform/transform.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "metadata/class/class-members-query.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/mempool.h"
#include "metadata/il/method-header.h"
#include "metadata/class/method-sig-body.h"
#include "support/bounded-wait.h"
#include "support/host-start.h"
#include "utils/threads/vorn-threads.h"
#include "vm/threads/threads.h"
#include "support/polling-wait.h"

using namespace interp_test;

// Exercises the bookkeeping behind interpreted methods, from the shared record of a method to the
// stack memory of a thread. Each test loads the fixture, and most then look up a method and ask
// for its record, which other tests may have created or transformed already. The tests that take a
// thread context free it at the end, so that the next one starts with an empty stack. Racing
// threads, or a lock held on purpose, show that records and offsets stay consistent when several
// threads use them.
TEST(InterpRecords, RacingThreadsGetOneRecord)
{
    ASSERT_TRUE(load_fixture());
    VornMethod *method = fixture_method("Jitted", "Ten");
    ASSERT_TRUE(method);
    // Each thread writes just its own element, so the array needs no lock, and it is read after
    // the race has ended.
    InterpMethod *seen[8] = {};
    run_racing(8, [&](int i) { seen[i] = vorn_interp_get_imethod(method); });
    for (InterpMethod *imethod : seen)
        EXPECT_EQ(imethod, seen[0]);
    EXPECT_EQ(seen[0]->method, method);
    EXPECT_EQ(seen[0]->param_count, 10);
    // Asking for a record does not transform the method, so its code type is still unknown here.
    EXPECT_EQ(seen[0]->code_type, IMETHOD_CODE_UNKNOWN);
    EXPECT_EQ(vorn_interp_get_imethod(method), seen[0]);
}

// A freed method's sequence-point table leaves the default memory manager's table with its record,
// so a method made later at the same address registers its own.
TEST(InterpRecords, AFreedMethodsSequencePointsGoWithIt)
{
    ASSERT_TRUE(load_fixture());
    VornMethod *method = fixture_method("Jitted", "Ten");
    ASSERT_TRUE(method);
    InterpMethod *imethod = vorn_interp_get_imethod(method);
    VornError error;
    error_init(&error);
    vorn_interp_transform_method(imethod, nullptr, &error);
    ASSERT_TRUE(is_ok(&error));
    // Without a table to begin with, the lookup before the free would compare null with null and
    // the one after it would prove nothing.
    ASSERT_TRUE(imethod->jinfo && imethod->jinfo->seq_points);
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mini_get_default_mem_manager());
    // The table belongs to the memory manager, so the lookup runs under that manager's lock. The
    // key is the method's address, which is why an entry left behind would be found by a later
    // method at the same address.
    auto registered = [&] {
        vorn_mem_manager_lock(mini_get_default_mem_manager());
        void *table = vorneg_g_hash_table_lookup(jit_mm->seq_points, method);
        vorn_mem_manager_unlock(mini_get_default_mem_manager());
        return table;
    };
    EXPECT_EQ(registered(), imethod->jinfo->seq_points);
    // The free takes the record along, so imethod is not read after this line; the second lookup
    // uses the method pointer merely as a key.
    interp_free_method(method);
    EXPECT_EQ(registered(), nullptr);
}

TEST(InterpRecords, ArgumentOffsets)
{
    ASSERT_TRUE(load_fixture());
    // Arguments take 8-byte slots and "this" counts as argument 0, so the double sits at 8. The
    // index one past the last argument gives the end of the argument area, here 16.
    InterpMethod *this_double = vorn_interp_get_imethod(fixture_method("Layout", "ThisDouble"));
    EXPECT_EQ(get_arg_offset_fast(this_double, nullptr, 0), 0u);
    EXPECT_EQ(get_arg_offset_fast(this_double, nullptr, 1), 8u);
    EXPECT_EQ(get_arg_offset_fast(this_double, nullptr, 2), 16u);
    // The int ends at 8, but a vector must start on a multiple of 16, so it moves up to 16 and the
    // area ends at 16 + 16 = 32.
    VornMethod *int_vector = fixture_method("Layout", "IntVector");
    InterpMethod *vector = vorn_interp_get_imethod(int_vector);
    EXPECT_EQ(get_arg_offset_fast(vector, nullptr, 0), 0u);
    EXPECT_EQ(get_arg_offset_fast(vector, nullptr, 1), 16u);
    EXPECT_EQ(get_arg_offset_fast(vector, nullptr, 2), 32u);
    // Without a record the signature alone gives the same places.
    EXPECT_EQ(get_arg_offset(nullptr, vorn_method_signature(int_vector), 1), 16u);
    InterpMethod *none = vorn_interp_get_imethod(fixture_method("Emit", "LeaveToNext"));
    EXPECT_EQ(get_arg_offset_fast(none, nullptr, 0), 0u);
}

TEST(InterpRecords, ArgumentOffsetsArePublishedOnce)
{
    ASSERT_TRUE(load_fixture());
    InterpMethod *imethod = vorn_interp_get_imethod(fixture_method("Jitted", "Eleven"));
    uint32_t totals[8] = {};
    // Index 11 is one past the last of eleven arguments, so it gives the total size, 11 * 8 = 88.
    // A thread that saw a half-filled array would return something else.
    run_racing(8, [&](int i) { totals[i] = get_arg_offset_fast(imethod, nullptr, 11); });
    for (uint32_t total : totals)
        EXPECT_EQ(total, 88u);
    // A later request for another index must reuse the array already published: replacing it could
    // leave a thread reading the old one.
    uint32_t *published = imethod->arg_offsets;
    get_arg_offset_fast(imethod, nullptr, 3);
    EXPECT_EQ(imethod->arg_offsets, published);
}

TEST(InterpRecords, FrameLayoutOfLocalsAndClauses)
{
    ASSERT_TRUE(load_fixture());
    VornMethod *method = fixture_method("Layout", "ThreeCatches");
    VornError error;
    error_init(&error);
    VornMethodHeader *header = vorn_method_get_header_checked(method, &error);
    ASSERT_TRUE(header);
    // The layout is computed into a copy, so the shared record that other tests and transforms use
    // does not receive these offsets.
    InterpMethod record = *vorn_interp_get_imethod(method);
    // Just the fields set here are filled in; the rest of the state starts as zero. The arena and
    // the header are released after the last check that reads the state.
    InterpTransformState td{};
    td.method = method;
    td.arena = vorn_mempool_new();
    td.error = &error;
    interp_method_compute_offsets(&td, &record, vorn_method_signature(method), header, &error);
    ASSERT_TRUE(is_ok(&error));
    EXPECT_EQ(td.il_locals_start, 0);
    EXPECT_EQ(record.local_offsets[0], 0u);
    EXPECT_EQ(record.local_offsets[1], 8u);
    // The locals fill bytes 0 to 32. Each of the three clauses then gets an 8-byte slot at 32, 40
    // and 48, so the frame's variables end at 56.
    EXPECT_EQ(td.il_locals_bytes, 32);
    // This one is fatal because the checks below index three clause entries.
    ASSERT_EQ(header->num_clauses, 3);
    EXPECT_EQ(record.clause_data_offsets[0], 32u);
    EXPECT_EQ(record.clause_data_offsets[1], 40u);
    EXPECT_EQ(record.clause_data_offsets[2], 48u);
    EXPECT_EQ(td.frame_vars_size, 56);
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(td.locals[td.clause_vars[c]].flags & INTERP_LOCAL_FLAG_FIXED_SLOT);
    vorn_mempool_destroy(td.arena);
    vorn_metadata_free_mh(header);

    // A vector argument after an int lands on a 16-byte boundary, and the locals follow at 32.
    Transformed vector = transform(fixture_method("Layout", "IntVector"), true);
    ASSERT_TRUE(vector.ok) << vector.message;
    EXPECT_NE(vector.code.find("initlocals     [nil <- nil], 32,16"), std::string::npos) << vector.code;
}

TEST(InterpRecords, ContextStackLimits)
{
    ASSERT_TRUE(load_fixture());
    ThreadContext *context = get_context();
    EXPECT_EQ(get_context(), context);
    // The usable end lies 0x100000 - 0xFE000 = 0x2000 bytes, or 8 KiB, below the real end. A new
    // context has its pointer 16 bytes past the start, which keeps it 16-byte aligned.
    EXPECT_EQ(context->stack_end - context->stack_start, 0xFE000);
    EXPECT_EQ(context->stack_real_end - context->stack_start, 0x100000);
    EXPECT_EQ(context->stack_pointer, context->stack_start + 16);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(context->stack_start) % 16, 0u);
    // The test is against the end entry code keeps to, not the real end past it: the space between
    // belongs to the handlers of a stack overflow.
    size_t left = static_cast<size_t>(context->stack_end - context->stack_pointer);
    // The comparison is strict: with 0xFE000 - 16 = 1040368 bytes left, a request for 1040367
    // passes and one for 1040368 is refused.
    EXPECT_TRUE(interp_sufficient_stack(left - 1));
    EXPECT_FALSE(interp_sufficient_stack(left));
    // This size would still fit before the real end, yet it must be refused.
    EXPECT_FALSE(interp_sufficient_stack(static_cast<size_t>(context->stack_real_end - context->stack_pointer) - 1));
    interp_free_context(context);
    // After the free the thread gets a context again on demand. The new pointer is compared with
    // null and not with the old one, since the allocator may hand out the same address twice.
    EXPECT_NE(get_context(), nullptr);
    interp_free_context(get_context());
}

TEST(InterpRecords, FrameDataAllocator)
{
    ASSERT_TRUE(load_fixture());
    ThreadContext *context = get_context();
    FrameDataAllocator *stack = &context->data_stack;
    // Two separate frames act as owners: the allocator groups its allocations by the frame passed
    // in.
    InterpFrame outer{}, inner{};
    uint8_t *start = stack->current->pos;
    void *a = frame_data_allocator_alloc(stack, &outer, 100);
    void *b = frame_data_allocator_alloc(stack, &outer, 200);
    EXPECT_EQ(a, start);
    EXPECT_EQ(static_cast<uint8_t *>(b), start + 100);
    // Two allocations for the same frame share one info entry, and a new entry is added when the
    // owner changes. Sizes are not rounded up here: the second block starts exactly 100 bytes
    // after the first.
    EXPECT_EQ(stack->infos_len, 1);
    // Popping the inner frame must bring the position back to this point, 300 bytes past the
    // start, leaving the outer frame's two blocks in place.
    uint8_t *outer_pos = stack->current->pos;
    frame_data_allocator_alloc(stack, &inner, 50);
    EXPECT_EQ(stack->infos_len, 2);
    frame_data_allocator_pop(stack, &inner);
    EXPECT_EQ(stack->infos_len, 1);
    EXPECT_EQ(stack->current->pos, outer_pos);
    // A request larger than a fragment gets a fragment of exactly its size plus the head.
    void *big = frame_data_allocator_alloc(stack, &outer, 9000);
    FrameDataFragment *frag = stack->current;
    // The request of 9000 bytes plus a head of 24 gives 9024.
    EXPECT_EQ(frag->end - reinterpret_cast<uint8_t *>(frag), 9024);
    EXPECT_EQ(big, frag->data);
    EXPECT_EQ(stack->infos_len, 1);
    // One pop releases all three of the outer frame's blocks although they lie in two fragments,
    // and makes the first fragment current again.
    frame_data_allocator_pop(stack, &outer);
    EXPECT_EQ(stack->infos_len, 0);
    EXPECT_EQ(stack->current, stack->first);
    EXPECT_EQ(stack->current->pos, start);
    interp_free_context(context);
}

namespace {

// The callback ignores its arguments and counts here, so the counter has to be cleared before a
// test reads it.
int marked_words;
void count_mark(void *, void *) { marked_words++; }

} // namespace

TEST(InterpRecords, StackMarkingCoversStackAndFrameData)
{
    ASSERT_TRUE(load_fixture());
    ThreadContext *context = get_context();
    InterpFrame frame{};
    frame_data_allocator_alloc(&context->data_stack, &frame, 64);
    // Moving the pointer by hand stands for a frame of 32 bytes in use. It is moved back before
    // the context is freed.
    context->stack_pointer += 32;
    void *info = vorn_thread_info_current();
    // The flag is global to the process, so its value is saved and put back for the tests that
    // follow. The first marking below expects it to be off already.
    bool saved = vorn_use_interpreter;
    marked_words = 0;
    interp_mark_stack(info, count_mark, nullptr, false);
    EXPECT_EQ(marked_words, 0) << "marked with the interpreter off";
    vorn_use_interpreter = true;
    interp_mark_stack(info, count_mark, nullptr, true);
    EXPECT_EQ(marked_words, 0) << "marked precisely";
    interp_mark_stack(info, count_mark, nullptr, false);
    vorn_use_interpreter = saved;
    // Marking goes by 8-byte words: 16 + 32 bytes of stack give 6 and the 64 bytes of frame data
    // give 8, so 14 in all.
    EXPECT_EQ(marked_words, (16 + 32) / 8 + 64 / 8);
    context->stack_pointer -= 32;
    frame_data_allocator_pop(&context->data_stack, &frame);
    interp_free_context(context);
}

TEST(InterpRecords, JitInfoLookupsAndForeach)
{
    ASSERT_TRUE(load_fixture());
    VornMethod *fresh = fixture_method("Jitted", "Ten");
    InterpMethod *imethod = vorn_interp_get_imethod(fresh);
    // The lookup returns what the record holds at this moment, which may be null if the method has
    // not been transformed yet.
    EXPECT_EQ(interp_find_jit_info(fresh), imethod->jinfo);
    VornError error;
    VornJitInfo *jinfo = interp_compile_interp_method(fresh, &error);
    ASSERT_TRUE(is_ok(&error));
    ASSERT_TRUE(jinfo);
    EXPECT_EQ(interp_find_jit_info(fresh), jinfo);
    EXPECT_TRUE(imethod->transformed);
    // The walk takes a plain function pointer and a data pointer, so the lambda cannot capture and
    // its state travels in this struct.
    struct Seen {
        bool found = false;
        int untransformed = 0;
        VornJitInfo *expected;
        VornMethod *method;
    } seen{false, 0, jinfo, fresh};
    interp_jit_info_foreach(
        [](VornMethod *m, void *code, void *data) {
            auto *s = static_cast<Seen *>(data);
            // The walk passes a record's jit info as the code argument, so method and code must
            // both match; a method with stale code would not count.
            if (m == s->method && code == s->expected)
                s->found = true;
            if (!code)
                s->untransformed++;
            return true;
        },
        &seen);
    EXPECT_TRUE(seen.found);
    interp_free_context(get_context());
}

// A walk of the records must visit every record present when it began, even when other threads
// add records while it waits for the memory manager's lock: the frames of a stack trace are
// matched against this walk, and a record cut from it loses its frame from the trace.
TEST(InterpRecords, JitInfoForeachSeesRecordsAddedWhileItWaits)
{
    ASSERT_TRUE(load_fixture());
    VornMethod *known = fixture_method("Jitted", "Ten");
    ASSERT_TRUE(known);
    // Makes sure that at least one record exists before the walk, so the list of present records
    // is not empty.
    vorn_interp_get_imethod(known);
    VornClass *string_class = vorn_class_load_from_name(vorn_get_corlib(), "System", "String");
    ASSERT_TRUE(string_class);
    std::vector<VornMethod *> fresh;
    void *iter = nullptr;
    while (VornMethod *m = vorn_class_get_methods(string_class, &iter))
        if (!m->is_generic)
            fresh.push_back(m);
    ASSERT_GE(fresh.size(), 8u);
    VornMemManager *mm = interp_method_mem_manager(known);
    // Holding one lock delays the walk at the place where records are added just if both methods
    // belong to the same memory manager.
    ASSERT_EQ(mm, interp_method_mem_manager(fresh[0]));
    struct Walk {
        std::vector<VornMethod *> visited;
        std::atomic<bool> started{false};
    } walk;
    // The reference list comes from a complete walk made before the lock is taken and before the
    // second thread starts.
    std::vector<VornMethod *> present;
    interp_jit_info_foreach(
        [](VornMethod *m, void *, void *data) {
            static_cast<std::vector<VornMethod *> *>(data)->push_back(m);
            return false;
        },
        &present);
    // The walking thread is held at the lock (taken here first) while records are added; the
    // manager's lock is recursive, so adding them here does not wait on it.
    vorn_mem_manager_lock(mm);
    std::thread walker([&] {
        // Set before the walk is entered, so it tells that the thread runs, not that it has
        // reached the lock.
        walk.started = true;
        interp_jit_info_foreach(
            [](VornMethod *m, void *, void *data) {
                static_cast<Walk *>(data)->visited.push_back(m);
                return false;
            },
            &walk);
    });
    while (!walk.started.load())
        test_wait::poll_and_yield();
    // Gives the walker time to arrive at the lock. If it comes later the checks still hold, but
    // the additions no longer happen during its wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (VornMethod *m : fresh)
        vorn_interp_get_imethod(m);
    // The lock must be released before the join, or the walker would wait for it forever.
    vorn_mem_manager_unlock(mm);
    walker.join();
    // Records added meanwhile may or may not be visited, so just the earlier ones are required.
    // The walker has ended by now, so its list can be read without a lock.
    for (VornMethod *m : present)
        EXPECT_NE(std::find(walk.visited.begin(), walk.visited.end(), m), walk.visited.end())
            << "a record present before the walk was not visited";
}
