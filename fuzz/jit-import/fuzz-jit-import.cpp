// Fuzz target of the IL importer and the driver steps up to safepoints, or of the whole JIT
// pipeline down to native code. Input layout: byte 0 flags (bit 0 runtime wrapper, so internal
// opcodes are allowed; bit 1 init-locals; bit 2 the "unsafe" option; bit 3 the whole pipeline,
// its code discarded; bits 4-6 the signature model), byte 1 max_stack, byte 2 local count (0-7)
// followed by one type selector byte per local, then a clause count (0-3) and per clause five
// little-endian 16-bit words (flags, try offset, try length, handler offset, handler length) and
// a 16-bit filter offset; the rest is the IL body. Every compile must end in success or a mapped
// failure. In a wrapper every token, and every operand of an internal opcode, names an item of the
// wrapper's own data, which only the runtime writes and the importer trusts (it asserts on a bad
// one); a wrapper body holding such an operand is no input the importer can meet and is skipped.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "jit/import/import-test-support.h"
#include "jit/import/join-cases.h"
#include "jit/jit-driver.h"
#include "marshal/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/il/opcodes.h"

using namespace import_test;

namespace {

struct Models {
    VornMethod *methods[5];
};

const Models &models()
{
    static Models m = [] {
        if (!load_fixture()) {
            fprintf(stderr, "fuzz_jit-import: no fixture\n");
            abort();
        }
        Models r{};
        const char *names[][2] = {{"Bad", "NotTaken"}, {"Golden", "Switch0"}, {"Golden", "AddImm"},
                                  {"Golden", "FloatCeq"}, {"Golden", "NativeAddImm"}};
        for (int i = 0; i < 5; ++i)
            r.methods[i] = fixture_method(names[i][0], names[i][1]);
        return r;
    }();
    return m;
}

struct Reader {
    const uint8_t *p, *end;
    uint8_t byte() { return p < end ? *p++ : 0; }
    uint16_t word() { return static_cast<uint16_t>(byte() | byte() << 8); }
};

bool known_outcome(VornExceptionType type)
{
    return type == VORN_EXCEPTION_NONE || type == VORN_EXCEPTION_ERROR_RECORD || type == VORN_EXCEPTION_TYPE_LOAD ||
           type == VORN_EXCEPTION_INVALID_PROGRAM;
}

// Whether an instruction of the body reads the wrapper's data: every token operand does in a
// wrapper, and so does each operand of an internal opcode. The walk is the importer's own linear
// one (a branch into an operand makes a block the main loop never decodes from), and it stops
// where the importer stops, at the first instruction it cannot read.
bool reads_wrapper_data(const std::vector<uint8_t> &code)
{
    const unsigned char *p = code.data(), *end = p + code.size();
    while (p < end) {
        const unsigned char *cursor = p;
        int op = -1;
        int size = vorn_opcode_value_and_size(&cursor, end, &op);
        if (size < 1)
            return false;
        uint8_t kind = vorn_opcodes[op].argument;
        bool token = kind >= InlineType && kind <= InlineSig;
        if (token || (op >= VORN_CEE_INTERNAL_FIRST && kind != InlineNone))
            return true;
        p += size;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Models &m = models();
    Reader in{data, data + size};
    uint8_t flags = in.byte();
    Synthetic s;
    s.wrapper_type = (flags & 1) ? VORN_WRAPPER_OTHER : VORN_WRAPPER_NONE;
    s.dynamic = !(flags & 1);
    s.init_locals = flags & 2;
    s.max_stack = in.byte();
    int locals = in.byte() & 7;
    for (int i = 0; i < locals; ++i)
        s.locals.push_back(local_type(in.byte()));
    int clauses = in.byte() & 3;
    for (int i = 0; i < clauses; ++i) {
        VornExceptionClause c{};
        c.flags = in.word() & 7;
        c.try_offset = in.word();
        c.try_len = in.word();
        c.handler_offset = in.word();
        c.handler_len = in.word();
        uint16_t filter = in.word();
        if (c.flags == VORN_EXCEPTION_CLAUSE_FILTER)
            c.data.filter_offset = filter;
        else
            c.data.catch_class = nullptr;
        s.clauses.push_back(c);
    }
    s.code.assign(in.p, in.end);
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
