// Fuzz target of the IL importer and the driver steps up to safepoints, or of the whole JIT
// pipeline down to native code. The input is a synthetic body as read_fuzz_input reads it
// (tests/jit/import/synthetic-method.h, locals picked from local_type's table), with flags bit 2
// the "unsafe" option, bit 3 the whole pipeline (its code discarded) and bits 4-6 the signature
// model. Every compile must end in success or a mapped failure. A wrapper body that reads the
// wrapper's data (reads_wrapper_data) is skipped: the importer trusts those items and asserts on
// a bad one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "../engine-start.h"
#include "jit/import/import-test-support.h"
#include "jit/import/join-cases.h"
#include "jit/driver/jit-driver.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/il/opcodes.h"

using namespace import_test;

namespace {

struct Models {
    VornMethod *methods[5];
    VornType *types[LOCAL_TYPE_COUNT];
};

const Models &models()
{
    static Models m = [] {
        fuzz_engine::chain_crashes_to_the_fuzzer();
        if (!load_fixture()) {
            fprintf(stderr, "fuzz_jit-import: no fixture\n");
            abort();
        }
        Models r{};
        const char *names[][2] = {{"Bad", "NotTaken"}, {"Golden", "Switch0"}, {"Golden", "AddImm"},
                                  {"Golden", "FloatCeq"}, {"Golden", "NativeAddImm"}};
        for (int i = 0; i < 5; ++i)
            r.methods[i] = fixture_method(names[i][0], names[i][1]);
        for (int i = 0; i < LOCAL_TYPE_COUNT; ++i)
            r.types[i] = local_type(static_cast<uint8_t>(i));
        return r;
    }();
    return m;
}

bool known_outcome(VornExceptionType type)
{
    return type == VORN_EXCEPTION_NONE || type == VORN_EXCEPTION_ERROR_RECORD || type == VORN_EXCEPTION_TYPE_LOAD ||
           type == VORN_EXCEPTION_INVALID_PROGRAM;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Models &m = models();
    Synthetic s;
    uint8_t flags = read_fuzz_input(data, size, m.types, LOCAL_TYPE_COUNT, &s);
    if (s.wrapper_type != VORN_WRAPPER_NONE && reads_wrapper_data(s.code))
        return 0;
    VornMethod *method = s.build(m.methods[(flags >> 4) % 5]);
    uint32_t extra = (flags & 4) ? uint32_t{VORN_OPT_UNSAFE} : 0u;
    bool native = flags & 8;
    VornCfg *cfg = native ? compile_native(method, extra) : compile(method, extra);
    if (!known_outcome(cfg->exception_type))
        abort();
    (void)failure_text(cfg);
    native ? destroy_native(cfg) : vorn_destroy_compile(cfg);
    return 0;
}
