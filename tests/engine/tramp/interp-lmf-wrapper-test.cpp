// The wrappers that link a last-managed-frame record around the interpreter's transitions: their
// shape, one per target, and, compiled and called, the target runs with the record linked.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/interp-glue/interp-wrappers.h"
#include "engine/compile/jit-compile-on-demand.h"
#include "engine/runtime/jit-tls.h"
#include "engine/tramp/tramp-support.h"
#include "icall/registry/icall-signatures.h"
#include "icall/registry/jit-icall-reg.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "utils/diagnostics/vorn-error.h"

namespace {

// What the transition a wrapper called saw: its two words and the thread's record chain.
struct Seen {
    // The two arguments exactly as they arrived, so the test can compare them with the addresses
    // it passed through the compiled wrapper.
    void *words[2];
    // Head of the thread's record chain while the target ran. It is kept for pointer comparison
    // only, since the record it names belongs to a call that has returned by the time the test
    // looks.
    VornLmf *lmf;
};
// Indexed by the template argument of transition, which has to equal the position of that target
// in cases, because the test reads seen[i] after calling cases[i].
Seen seen[2];

// A template rather than one shared function, so each case has its own target address and its own
// result slot while keeping the plain two-pointer signature.
template <int N>
void transition(void *a, void *b)
{
    seen[N] = {{a, b}, *vorn_get_lmf_addr()};
}

struct Case {
    VornJitICallId id;
    const char *name;
    void (*target)(void *, void *);
};
// Row i must use transition<i>; swapping the targets would make the test read the other case's
// slot.
const Case cases[] = {
    {VORN_JIT_ICALL_vorn_interp_entry_from_trampoline, "vorn_interp_entry_from_trampoline", transition<0>},
    {VORN_JIT_ICALL_vorn_interp_to_native_trampoline, "vorn_interp_to_native_trampoline", transition<1>},
};

// The two helpers registered as the test's transitions for the test's length (start-up's own
// registration of the engine leaves them empty, which another test checks).
struct TransitionsRegistered {
    // Whole entries are copied, so restoring puts back every field the registration may have
    // changed, not just the function.
    VornJitICallInfo saved[std::size(cases)];
    TransitionsRegistered()
    {
        for (size_t i = 0; i < std::size(cases); i++) {
            VornJitICallInfo *info = vorn_find_jit_icall_info(cases[i].id);
            // Saved before registering, because the registration writes into this same entry.
            saved[i] = *info;
            vorn_register_jit_icall_info(info, reinterpret_cast<void *>(cases[i].target), cases[i].name,
                                         vorn_icall_sig_void_ptr_ptr, true, nullptr);
        }
    }
    // Also runs when an ASSERT leaves the test early, so the process-wide registry does not keep
    // pointing at the test's functions.
    ~TransitionsRegistered()
    {
        for (size_t i = 0; i < std::size(cases); i++)
            *vorn_find_jit_icall_info(cases[i].id) = saved[i];
    }
};

TEST(InterpLmfWrapper, ShapeAndCallOfEachTransition)
{
    tramp_test::start_runtime();
    // Must come before the registration object below, whose constructor reads
    // vorn_icall_sig_void_ptr_ptr.
    vorn_create_icall_signatures();
    TransitionsRegistered registered;
    for (size_t i = 0; i < std::size(cases); i++) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        VornMethod *wrapper = mini_get_interp_lmf_wrapper(c.name, reinterpret_cast<void *>(c.target));
        ASSERT_NE(wrapper, nullptr);
        // Asking again with the same name and target must give the same method, not a second
        // wrapper.
        EXPECT_EQ(mini_get_interp_lmf_wrapper(c.name, reinterpret_cast<void *>(c.target)), wrapper);
        EXPECT_EQ(std::string(wrapper->name), std::string("__interp_lmf_") + c.name);
        EXPECT_EQ(wrapper->wrapper_type, VORN_WRAPPER_OTHER);
        EXPECT_TRUE(wrapper->save_lmf);
        VornWrapperInfo *info = vorn_marshal_get_wrapper_info(wrapper);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->subtype, WRAPPER_SUBTYPE_INTERP_LMF);
        EXPECT_EQ(info->d.icall.jit_icall_id, c.id);
        VornMethodSignature *sig = vorn_method_signature(wrapper);
        ASSERT_EQ(sig->param_count, 2);
        EXPECT_FALSE(sig->hasthis);
        EXPECT_EQ(sig->ret->type, VORN_TYPE_VOID);
        // Both parameters are native-sized integers, wide enough to carry the pointers passed
        // below.
        EXPECT_EQ(sig->params[0]->type, VORN_TYPE_I);
        EXPECT_EQ(sig->params[1]->type, VORN_TYPE_I);

        VornError error;
        error_init(&error);
        auto code = reinterpret_cast<void (*)(void *, void *)>(vorn_jit_compile_method_jit_only(wrapper, &error));
        ASSERT_TRUE(is_ok(&error));
        ASSERT_NE(code, nullptr);
        // The chain head is compared twice with this value: it must differ inside the target,
        // where the wrapper's record is linked, and be equal again after the return, when the
        // record has been unlinked.
        VornLmf *before = *vorn_get_lmf_addr();
        int a, b;
        // Cleared so that a wrapper which never reached its target leaves null words and fails the
        // comparisons below.
        seen[i] = {};
        code(&a, &b);
        EXPECT_EQ(seen[i].words[0], &a);
        EXPECT_EQ(seen[i].words[1], &b);
        EXPECT_NE(seen[i].lmf, before);
        EXPECT_EQ(*vorn_get_lmf_addr(), before);
    }
}

} // namespace
