// Storage and construction of the named JIT helper-call signatures. The shapes live once, in
// VORN_ICALL_SIG_LIST as type codes; each record is a VornMethodSignature followed by room for
// the rest of its parameters, so params[] can be indexed up to VORN_ICALL_SIG_MAX_PARAMS - 1.
#include "icall/registry/icall-signatures.h"

#include <atomic>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/types/method-signature.h"

namespace {

// Turns the compile-time list of signature codes into method signatures at run time. The same list
// is expanded for the enum, the shapes and the public pointers, so one index picks the matching
// entry in each table. The pointers are fixed from the start, but the records behind them stay
// zeroed until vorn_create_icall_signatures runs, and that needs the classes in vorn_defaults to
// be set first.
struct IcallSigRecord {
    VornMethodSignature sig;
    VornType *more_params[VORN_ICALL_SIG_MAX_PARAMS - 1];
};

struct IcallSigShape {
    uint8_t code_count; // return plus parameters
    uint8_t codes[VORN_ICALL_SIG_MAX_PARAMS + 1];
};

template <typename... Codes> constexpr IcallSigShape shape_of(VornIcallSigTypeCode ret, Codes... params)
{
    static_assert(sizeof...(params) <= VORN_ICALL_SIG_MAX_PARAMS);
    // A return code with two parameters gives code_count 3 and codes {ret, p0, p1}. The unused
    // codes are zero, so code_count alone tells where the list ends.
    return IcallSigShape{static_cast<uint8_t>(1 + sizeof...(params)), {ret, params...}};
}

#define VORN_ICALL_SIG_INDEX(name, ...) ICALL_SIG_##name,
enum IcallSigIndex { VORN_ICALL_SIG_LIST(VORN_ICALL_SIG_INDEX) ICALL_SIG_COUNT };
#undef VORN_ICALL_SIG_INDEX

#define VORN_ICALL_SIG_SHAPE(name, ...) shape_of(__VA_ARGS__),
constexpr IcallSigShape icall_sig_shapes[] = {VORN_ICALL_SIG_LIST(VORN_ICALL_SIG_SHAPE)};
#undef VORN_ICALL_SIG_SHAPE

IcallSigRecord icall_sig_records[ICALL_SIG_COUNT];
std::atomic<bool> icall_sigs_created{false};

} // namespace

#define VORN_ICALL_SIG_DEFINE(name, ...) \
    VornMethodSignature *const vorn_icall_sig_##name = &icall_sig_records[ICALL_SIG_##name].sig;
VORN_ICALL_SIG_LIST(VORN_ICALL_SIG_DEFINE)
#undef VORN_ICALL_SIG_DEFINE

VornType *vorn_icall_sig_type_of_code(uint32_t code)
{
    // A code's numeric value is its position here, so the order must follow VornIcallSigTypeCode.
    // The assertion below catches a missing entry, not two swapped ones.
    VornClass *const lookup[] = {
        vorn_defaults.boolean_class, vorn_defaults.double_class, vorn_defaults.single_class,
        vorn_defaults.int32_class,   vorn_defaults.int16_class,  vorn_defaults.sbyte_class,
        vorn_defaults.int64_class,   vorn_defaults.object_class, vorn_defaults.int_class,
        vorn_defaults.int_class,     vorn_defaults.string_class, vorn_defaults.uint16_class,
        vorn_defaults.uint32_class,  vorn_defaults.byte_class,   vorn_defaults.uint64_class,
        vorn_defaults.void_class,    vorn_defaults.int_class,
    };
    static_assert(G_N_ELEMENTS(lookup) == VORN_ICALL_SIG_TYPE_CODES);
    const uint32_t index = code;
    if (G_UNLIKELY(index >= G_N_ELEMENTS(lookup)))
        vorn_assertion_message(__FILE__, __LINE__, "index < G_N_ELEMENTS (lookup)");
    // The by-reference code uses the same class as the plain pointer code and differs only in
    // taking the class's by-reference type.
    if (code == VORN_ICALL_SIG_TYPE_INTPTR_BYREF)
        return m_class_get_this_arg(lookup[index]);
    return m_class_get_byval_arg(lookup[index]);
}

static void fill_icall_signature(IcallSigRecord *record, const IcallSigShape &shape)
{
    VornMethodSignature *sig = &record->sig;
    sig->ret = vorn_icall_sig_type_of_code(shape.codes[0]);
    sig->param_count = static_cast<uint16_t>(shape.code_count - 1);
    // -1 means no vararg sentinel; the zero left by static storage would read as a parameter
    // position.
    sig->sentinelpos = -1;
    // Helpers are native functions: their managed-to-native wrappers require a native signature.
    sig->pinvoke = 1;
    // Code 0 is the return type, so code i fills parameter i - 1. With code_count 1 the loop does
    // nothing.
    for (int i = 1; i < shape.code_count; i++)
        sig->params[i - 1] = vorn_icall_sig_type_of_code(shape.codes[i]);
}

void vorn_create_icall_signatures(void)
{
    if (icall_sigs_created.load(std::memory_order_acquire))
        return;
    for (int i = 0; i < ICALL_SIG_COUNT; i++)
        fill_icall_signature(&icall_sig_records[i], icall_sig_shapes[i]);
    // Set after the last record is filled, so a thread that reads true above also sees complete
    // signatures.
    icall_sigs_created.store(true, std::memory_order_release);
}
