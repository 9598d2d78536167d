// Fuzz target of the interpreter's transformation. The input is a synthetic body as
// read_fuzz_input reads it (tests/jit/import/synthetic-method.h), with flags bit 2 choosing the
// unoptimized mode and bits 4-6 the signature model. Every transform must end in finished code
// that decodes soundly (check_code) or in a failure of a known kind, never an abort. A wrapper
// body that reads the wrapper's data (reads_wrapper_data) is skipped: the transform trusts those
// items as the runtime writes them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "interp/core/interp-records.h"
#include "interp/interp-test-support.h"
#include "jit/import/synthetic-method.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"

using namespace interp_test;

namespace {

constexpr int MODEL_COUNT = 6;
constexpr int TYPE_COUNT = 10;

struct Models {
    VornMethod *methods[MODEL_COUNT];
    VornType *types[TYPE_COUNT];
};

const Models &models()
{
    static Models m = [] {
        if (!load_fixture()) {
            fprintf(stderr, "fuzz_interp_transform: no fixture\n");
            abort();
        }
        Models r{};
        const char *names[][2] = {{"Emit", "LeaveToNext"},        {"Golden", "CltMixed"},
                                  {"Golden", "ConstrainedToString"}, {"Layout", "ThisDouble"},
                                  {"Golden", "VolatileCpblk"},      {"Golden", "LoadElementWide"}};
        for (int i = 0; i < MODEL_COUNT; ++i)
            r.methods[i] = fixture_method(names[i][0], names[i][1]);
        VornClass *classes[] = {vorn_defaults.int32_class, vorn_defaults.int64_class, vorn_defaults.single_class,
                                vorn_defaults.double_class, vorn_defaults.object_class, vorn_defaults.byte_class,
                                vorn_defaults.int_class, vorn_defaults.string_class, vorn_defaults.int16_class,
                                fixture_class("Triple")};
        for (int i = 0; i < TYPE_COUNT; ++i)
            r.types[i] = m_class_get_byval_arg(classes[i]);
        return r;
    }();
    return m;
}

// The exceptions a transform may fail with: bad IL, and what loading its tokens may raise.
bool known_failure(const std::string &exception)
{
    static const char *const known[] = {
        "System.InvalidProgramException",  "System.TypeLoadException",      "System.BadImageFormatException",
        "System.MissingMethodException",   "System.MissingFieldException",  "System.IO.FileNotFoundException",
        "System.MethodAccessException",    "System.FieldAccessException",   "System.InvalidOperationException",
        "System.MemberAccessException",
    };
    for (const char *k : known)
        if (exception == k)
            return true;
    return false;
}

// The engine's crash handler takes the abort before libFuzzer can save the input: it is printed.
[[noreturn]] void fail(const uint8_t *data, size_t size, const std::string &why)
{
    fprintf(stderr, "fuzz_interp_transform: %s\ninput:", why.c_str());
    for (size_t i = 0; i < size; ++i)
        fprintf(stderr, " %02x", data[i]);
    fprintf(stderr, "\n");
    abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Models &m = models();
    import_test::Synthetic s;
    uint8_t flags = import_test::read_fuzz_input(data, size, m.types, TYPE_COUNT, &s);
    if (s.wrapper_type != VORN_WRAPPER_NONE && import_test::reads_wrapper_data(s.code))
        return 0;
    VornMethod *method = s.build(m.methods[((flags >> 4) & 7) % MODEL_COUNT]);
    Transformed t = transform(method, !(flags & 4), false);
    if (t.ok) {
        std::string broken = check_code(t.record);
        if (!broken.empty())
            fail(data, size, broken);
    } else if (!known_failure(t.error_name)) {
        fail(data, size, t.error_name + ": " + t.message);
    }
    // The record of this method's address goes: the next input's method may take the address.
    interp_free_method(method);
    return 0;
}
