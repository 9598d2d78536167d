// The per-arity entry thunks (see interp-entry-thunks.h). One template makes all 36: its words
// are the thunk's parameters in order, and it reads them back by position. Each thunk keeps a
// frame pointer (it takes its own frame's address), which is how interp_entry finds the compiled
// caller to hand uncaught exceptions to.
#include "interp/entry/interp-entry-thunks.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/interp-glue/interp-wrappers.h"
#include "interp/entry/interp-entry.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"

// Turns a compiled call that passes one word per argument into a filled InterpEntryData and a
// single interp_entry call. interp_entry_function chooses the family from the signature and then
// indexes it by parameter count, so the tables need entries 0 to 8, which the assertion ties to
// the limit. Above that limit, interp_entry_general hands the caller's address array on through
// many_args.
static_assert(INTERP_ENTRY_FAMILY_SIZE == INTERP_ENTRY_THUNK_MAX_PARAMS + 1);

namespace {

// The caller's stack pointer after the call of the function whose frame is frame.
uintptr_t caller_stack(void *frame) { return reinterpret_cast<uintptr_t>(frame) + 2 * sizeof(void *); }

// Ignores its index: expanding it over a sequence of n indices gives call exactly n pointer
// parameters.
template <size_t>
struct Word {
    using type = void *;
};

template <bool HasThis, bool HasRet, typename Words>
struct EntryThunk;

template <bool HasThis, bool HasRet, size_t... I>
struct EntryThunk<HasThis, HasRet, std::index_sequence<I...>> {
    // The extra 1 is the method word. An instance thunk with a result and three parameters has six
    // words: 6 - 1 - 1 - 1 = 3.
    static constexpr size_t param_count = sizeof...(I) - 1 - HasThis - HasRet;
    static_assert(param_count <= INTERP_ENTRY_THUNK_MAX_PARAMS);

    static void call(typename Word<I>::type... words)
    {
        void *w[] = {words...};
        // Zeroing matters: many_args must stay null so that the argument copy reads args instead.
        InterpEntryData data{};
        size_t k = 0;
        if constexpr (HasThis)
            data.this_arg = w[k++];
        if constexpr (HasRet)
            data.res = w[k++];
        for (size_t a = 0; a < param_count; a++)
            data.args[a] = w[k++];
        // By now k has passed 'this', the result address and the arguments, so it indexes the last
        // word.
        data.rmethod = w[k];
        // The frame address must be taken in the thunk itself. The saved frame pointer and the
        // return address fill two words, so a frame at 0x1000 gives a caller stack of 0x1010.
        interp_entry(&data, caller_stack(__builtin_frame_address(0)));
    }
};

template <bool HasThis, bool HasRet, size_t N>
void *thunk()
{
    using Thunk = EntryThunk<HasThis, HasRet, std::make_index_sequence<HasThis + HasRet + N + 1>>;
    return reinterpret_cast<void *>(&Thunk::call);
}

// A byref to void still counts as a value. This has to agree with the test in run_entry, which
// stores through data->res.
bool returns_value(VornMethodSignature *sig) { return sig->ret->type != VORN_TYPE_VOID || sig->ret->byref; }

} // namespace

#define ENTRY_FAMILY(HAS_THIS, HAS_RET)                                                                         \
    {                                                                                                         \
        thunk<HAS_THIS, HAS_RET, 0>(), thunk<HAS_THIS, HAS_RET, 1>(), thunk<HAS_THIS, HAS_RET, 2>(),          \
            thunk<HAS_THIS, HAS_RET, 3>(), thunk<HAS_THIS, HAS_RET, 4>(), thunk<HAS_THIS, HAS_RET, 5>(),      \
            thunk<HAS_THIS, HAS_RET, 6>(), thunk<HAS_THIS, HAS_RET, 7>(), thunk<HAS_THIS, HAS_RET, 8>(), nullptr \
    }

void *const entry_funcs_instance[INTERP_ENTRY_FAMILY_SIZE + 1] = ENTRY_FAMILY(true, false);
void *const entry_funcs_instance_ret[INTERP_ENTRY_FAMILY_SIZE + 1] = ENTRY_FAMILY(true, true);
void *const entry_funcs_static[INTERP_ENTRY_FAMILY_SIZE + 1] = ENTRY_FAMILY(false, false);
void *const entry_funcs_static_ret[INTERP_ENTRY_FAMILY_SIZE + 1] = ENTRY_FAMILY(false, true);

#undef ENTRY_FAMILY

void interp_entry_general(void *this_arg, void *res, void **args, void *rmethod)
{
    InterpEntryData data{};
    data.rmethod = rmethod;
    data.this_arg = this_arg;
    data.res = res;
    // The array is borrowed, not copied, and has to stay valid while interp_entry runs.
    data.many_args = args;
    interp_entry(&data, caller_stack(__builtin_frame_address(0)));
}

void *interp_entry_function(VornMethodSignature *sig)
{
    if (sig->param_count > INTERP_ENTRY_THUNK_MAX_PARAMS)
        return reinterpret_cast<void *>(&interp_entry_general);
    void *const *table = sig->hasthis ? (returns_value(sig) ? entry_funcs_instance_ret : entry_funcs_instance)
                                      : (returns_value(sig) ? entry_funcs_static_ret : entry_funcs_static);
    // The count is at most 8 here, so the lookup cannot reach the closing null entry at index 9.
    return table[sig->param_count];
}
