// Synthetic methods: one heap block holds the wrapper record and the header with its locals.
#include "synthetic-method.h"

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/il/opcodes.h"
#include "marshal/wrappers/wrapper-types.h"

namespace import_test {

// Lays out wrapper, header and the locals' type pointers in one zeroed block, so a field not
// assigned here stays zero. Class, signature and flags come from the model. Code and clauses are
// not copied: the header points into this object's vectors, so they must not be resized after the
// call, and the object must outlive the returned method.
VornMethod *Synthetic::build(VornMethod *model)
{
    size_t header_size = sizeof(VornMethodHeader) + sizeof(VornType *) * locals.size();
    storage = vorneg_malloc0(sizeof(VornMethodWrapper) + header_size);
    auto *w = static_cast<VornMethodWrapper *>(storage);
    auto *h = reinterpret_cast<VornMethodHeader *>(static_cast<char *>(storage) + sizeof(VornMethodWrapper));
    h->code = code.data();
    h->code_size = static_cast<uint32_t>(code.size());
    h->max_stack = max_stack;
    h->init_locals = init_locals;
    h->num_locals = static_cast<uint16_t>(locals.size());
    for (size_t i = 0; i < locals.size(); ++i)
        h->locals[i] = locals[i];
    h->num_clauses = static_cast<uint16_t>(clauses.size());
    h->clauses = clauses.empty() ? nullptr : clauses.data();
    w->header = h;
    w->method.klass = model->klass;
    w->method.signature = vorn_method_signature(model);
    w->method.name = "Synthetic";
    w->method.flags = model->flags;
    w->method.wrapper_type = wrapper_type;
    w->method.dynamic = dynamic;
    if (!data.empty()) {
        // Slot 0 holds the entry count and the entries start at index 1: two entries a and b
        // become {2, a, b}.
        data_words.assign(1, reinterpret_cast<void *>(static_cast<uintptr_t>(data.size())));
        data_words.insert(data_words.end(), data.begin(), data.end());
        w->method_data = data_words.data();
    }
    return &w->method;
}

// Frees method and header together, which ends the life of the pointer build returned.
Synthetic::~Synthetic() { vorneg_g_free(storage); }

namespace {

struct Reader {
    const uint8_t *p, *end;
    // Past the end every read gives 0, so a truncated input still decodes.
    uint8_t byte() { return p < end ? *p++ : 0; }
    uint16_t word() { return static_cast<uint16_t>(byte() | byte() << 8); }
};

} // namespace

// Decodes a header, then takes the rest as IL. With at least three types, bytes 01 08 01 02 00 2A
// give a non-dynamic VORN_WRAPPER_OTHER method, max_stack 8, one local of types[2], no clauses and
// the code 2A. Locals and clauses are appended, so s should start empty; type_count must not be
// zero, as it is a divisor.
uint8_t read_fuzz_input(const uint8_t *data, size_t size, VornType *const *types, int type_count, Synthetic *s)
{
    Reader in{data, data + size};
    uint8_t flags = in.byte();
    s->wrapper_type = (flags & 1) ? VORN_WRAPPER_OTHER : VORN_WRAPPER_NONE;
    s->dynamic = !(flags & 1);
    s->init_locals = flags & 2;
    s->max_stack = in.byte();
    int locals = in.byte() & 7;
    for (int i = 0; i < locals; ++i)
        s->locals.push_back(types[in.byte() % type_count]);
    int clauses = in.byte() & 3;
    for (int i = 0; i < clauses; ++i) {
        VornExceptionClause c{};
        c.flags = in.word() & 7;
        c.try_offset = in.word();
        c.try_len = in.word();
        c.handler_offset = in.word();
        c.handler_len = in.word();
        // Read for every clause kind, so each clause takes 12 bytes whatever its flags.
        uint16_t filter = in.word();
        if (c.flags == VORN_EXCEPTION_CLAUSE_FILTER)
            c.data.filter_offset = filter;
        else
            c.data.catch_class = nullptr;
        s->clauses.push_back(c);
    }
    s->code.assign(in.p, in.end);
    return flags;
}

// Walks the code one instruction at a time and stops at the first operand that counts as a wrapper
// data reference.
bool reads_wrapper_data(const std::vector<uint8_t> &code)
{
    const unsigned char *p = code.data(), *end = p + code.size();
    while (p < end) {
        const unsigned char *cursor = p;
        int op = -1;
        int size = vorn_opcode_value_and_size(&cursor, end, &op);
        // An undecodable instruction ends the walk, so whatever follows it is not examined.
        if (size < 1)
            return false;
        uint8_t kind = vorn_opcodes[op].argument;
        // The range test relies on the order of the operand kinds in their enumeration.
        bool token = kind >= InlineType && kind <= InlineSig;
        if (token || (op >= VORN_CEE_INTERNAL_FIRST && kind != InlineNone))
            return true;
        p += size;
    }
    return false;
}

} // namespace import_test
