// Helper-call stack effects the structural checker uses for the ids wrapper bodies emit, and the
// checks the wrapper tests share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "il-checker.h"
#include "marshal/core/marshal-services.h"

namespace marshal_fixture {

// The conversion and allocation helpers of marshalling bodies: {arguments popped, results pushed}.
inline bool marshalling_helper_effect(uint32_t id, il_check::HelperEffect *effect)
{
    // Ids are grouped by stack effect, not by purpose. A wrong pair here would make the checker
    // miscount the stack after that call, so a new id belongs in the group that matches its
    // argument count and whether it returns a value.
    switch (id) {
    case VORN_JIT_ICALL_vorn_string_to_utf8str: case VORN_JIT_ICALL_vorn_marshal_string_to_utf16:
    case VORN_JIT_ICALL_vorn_marshal_string_to_utf16_copy: case VORN_JIT_ICALL_vorn_string_to_bstr:
    case VORN_JIT_ICALL_vorn_string_to_ansibstr: case VORN_JIT_ICALL_vorn_string_to_tbstr:
    case VORN_JIT_ICALL_ves_icall_string_new_wrapper: case VORN_JIT_ICALL_ves_icall_vorn_string_from_utf16:
    case VORN_JIT_ICALL_vorn_string_from_bstr_icall: case VORN_JIT_ICALL_vorn_string_from_ansibstr:
    case VORN_JIT_ICALL_vorn_string_from_tbstr: case VORN_JIT_ICALL_vorn_string_builder_to_utf8:
    case VORN_JIT_ICALL_vorn_string_builder_to_utf16: case VORN_JIT_ICALL_vorn_string_utf8_to_builder2:
    case VORN_JIT_ICALL_vorn_string_utf16_to_builder2: case VORN_JIT_ICALL_vorn_array_to_lparray:
    case VORN_JIT_ICALL_vorn_array_to_savearray: case VORN_JIT_ICALL_vorn_delegate_to_ftnptr:
    case VORN_JIT_ICALL_vorn_marshal_get_type_object: case VORN_JIT_ICALL_ves_icall_marshal_alloc:
        *effect = {1, 1};
        return true;
    // These take the pointer to release and push nothing, so a body must not pop a result after
    // them.
    case VORN_JIT_ICALL_vorn_marshal_free: case VORN_JIT_ICALL_vorn_free_bstr: case VORN_JIT_ICALL_vorneg_g_free:
        *effect = {1, 0};
        return true;
    case VORN_JIT_ICALL_vorn_string_new_len_wrapper: case VORN_JIT_ICALL_vorn_string_from_byvalstr:
    case VORN_JIT_ICALL_vorn_string_from_byvalwstr: case VORN_JIT_ICALL_vorn_ftnptr_to_delegate:
        *effect = {2, 1};
        return true;
    case VORN_JIT_ICALL_vorn_string_utf8_to_builder: case VORN_JIT_ICALL_vorn_string_utf16_to_builder:
    case VORN_JIT_ICALL_vorn_free_lparray: case VORN_JIT_ICALL_vorn_struct_delete_old:
    case VORN_JIT_ICALL_vorn_marshal_free_array:
        *effect = {2, 0};
        return true;
    case VORN_JIT_ICALL_vorn_string_to_byvalstr: case VORN_JIT_ICALL_vorn_string_to_byvalwstr:
    case VORN_JIT_ICALL_vorn_array_to_byte_byvalarray: case VORN_JIT_ICALL_vorn_byvalarray_to_byte_array:
        *effect = {3, 0};
        return true;
    case VORN_JIT_ICALL_vorn_marshal_asany:
        *effect = {3, 1};
        return true;
    // Freeing takes four arguments and returns nothing, while the matching conversion above takes
    // three and returns one.
    case VORN_JIT_ICALL_vorn_marshal_free_asany:
        *effect = {4, 0};
        return true;
    default:
        // An unknown id returns false and leaves *effect unwritten, so the caller must not read it
        // in that case.
        return false;
    }
}

// The lookup handed to il_check::check. It answers for thread, GC-transition, delegate and cast
// helpers itself and passes every other id to marshalling_helper_effect, so an id is unknown only
// when both switches miss it.
inline bool helper_effect(uint32_t id, il_check::HelperEffect *effect)
{
    switch (id) {
    // Both checkpoints push a value without taking one, so the body has to consume that result,
    // for example by testing it, to keep its stack balanced.
    case VORN_JIT_ICALL_vorn_thread_interruption_checkpoint:
    case VORN_JIT_ICALL_vorn_thread_force_interruption_checkpoint_noraise:
        *effect = {0, 1};
        return true;
    case VORN_JIT_ICALL_vorn_marshal_lookup_pinvoke:
    case VORN_JIT_ICALL_vorn_gchandle_get_target_internal:
    case VORN_JIT_ICALL_vorn_threads_enter_gc_safe_region_unbalanced:
        *effect = {1, 1};
        return true;
    // Leaving a region or detaching consumes two values and pushes none, whereas entering a safe
    // region takes one and returns one.
    case VORN_JIT_ICALL_vorn_threads_exit_gc_safe_region_unbalanced:
    case VORN_JIT_ICALL_vorn_threads_detach_coop:
        *effect = {2, 0};
        return true;
    case VORN_JIT_ICALL_vorn_object_isinst_icall:
    case VORN_JIT_ICALL_vorn_threads_attach_coop:
    case VORN_JIT_ICALL_vorn_delegate_begin_invoke:
    case VORN_JIT_ICALL_vorn_delegate_end_invoke:
        *effect = {2, 1};
        return true;
    case VORN_JIT_ICALL_vorn_marshal_isinst_with_cache:
        *effect = {3, 1};
        return true;
    default:
        return marshalling_helper_effect(id, effect);
    }
}

// The wrapper exists and its body passes the structural checker (allow_unreachable: code after
// an unconditional transfer is accepted); what names it in failure messages.
inline void expect_well_formed(VornMethod *w, const std::string &what, bool allow_unreachable = false)
{
    // A failed ASSERT returns from this helper only, and the calling test carries on. A test that
    // dereferences w afterwards and must stop on null needs its own ASSERT.
    ASSERT_NE(w, nullptr) << what;
    il_check::Result r = il_check::check(w, helper_effect, allow_unreachable);
    EXPECT_TRUE(r.ok()) << what << "\n" << r.text();
    // Guards against an empty body, in which the checker would have nothing to object to.
    EXPECT_GT(r.instructions, 0) << what;
}

// How many of ops are op.
inline int count(const std::vector<int> &ops, int op) { return static_cast<int>(std::count(ops.begin(), ops.end(), op)); }

} // namespace marshal_fixture
