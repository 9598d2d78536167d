// Generated corpora: statements are stack-neutral IL sequences chosen by a seeded generator, so
// the same seed gives byte-identical bodies on every run and every platform.
#include "generated-corpus.h"

#include <initializer_list>
#include <iterator>
#include <mutex>
#include <random>

#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"

namespace import_test {

namespace {

// One statement: stack-neutral, over int32 l0, int64 l1 and float64 l2 and the argument.
void emit_statement(std::vector<uint8_t> &code, std::mt19937 &rng)
{
    auto push = [&](std::initializer_list<uint8_t> bytes) { code.insert(code.end(), bytes); };
    uint8_t k = static_cast<uint8_t>(rng() & 0x7f);
    switch (rng() % 6) {
    case 0: push({0x02, 0x1F, k, 0x58, 0x0A}); break;                                  // a + k -> l0
    case 1: push({0x06, 0x6A, 0x21, k, 0, 0, 0, 0, 0, 0, 0, 0x5A, 0x0B}); break;       // (long)l0 * k -> l1
    case 2: push({0x07, 0x6C, 0x08, 0x58, 0x0C}); break;                                // (double)l1 + l2 -> l2
    case 3: push({0x06, 0x1F, k, 0x32, 0x05, 0x06, 0x17, 0x62, 0x0A, 0x00}); break;     // if (l0 >= k) l0 <<= 1
    case 4: push({0x06, 0x45, 2, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0x00, 0x00}); break;  // switch (l0) over nops
    default: push({0x08, 0xC3, 0x6E, 0x0B, 0x06, 0x66, 0x0A}); break;                   // ckfinite, conv.u8, not
    }
}

// ldloc.0; ldloc.1; conv.i4; add; ret
constexpr uint8_t return_value[] = {0x06, 0x07, 0x67, 0x58, 0x2A};

void add_token(std::vector<uint8_t> &code, uint32_t token)
{
    for (int i = 0; i < 4; ++i)
        code.push_back(static_cast<uint8_t>(token >> (8 * i)));
}

// A wrapper's data item 1: no particular kind of wrapper.
VornWrapperInfo plain_wrapper_info{};

void add_body(Corpus &corpus, std::unique_ptr<Synthetic> body, VornMethod *model)
{
    corpus.bytes += body->code.size();
    corpus.methods.push_back(body->build(model));
    if (body->dynamic)
        corpus.bodies.push_back(std::move(body));
    else
        keep_for_process(std::move(body));
}

} // namespace

void keep_for_process(std::unique_ptr<Synthetic> body)
{
    // Reached through these statics until the process ends, never destroyed: engine threads may
    // still look the methods up while the process exits.
    static std::mutex lock;
    static auto *kept = new std::vector<std::unique_ptr<Synthetic>>;
    std::lock_guard<std::mutex> hold(lock);
    kept->push_back(std::move(body));
}

void set_form(Synthetic &body, BodyForm form)
{
    if (form == BodyForm::dynamic)
        return;
    body.dynamic = false;
    body.wrapper_type = VORN_WRAPPER_OTHER;
    body.data.insert(body.data.begin(), &plain_wrapper_info);
}

Corpus arithmetic_corpus(VornMethod *model, const ArithmeticShape &shape)
{
    Corpus corpus;
    std::mt19937 rng(shape.seed);
    VornType *locals[] = {m_class_get_byval_arg(vorn_defaults.int32_class),
                          m_class_get_byval_arg(vorn_defaults.int64_class),
                          m_class_get_byval_arg(vorn_defaults.double_class)};
    size_t tail = shape.returns_value ? sizeof return_value : 1;
    for (int i = 0; i < shape.count; ++i) {
        auto body = std::make_unique<Synthetic>();
        body->locals.assign(locals, locals + 3);
        set_form(*body, shape.form);
        size_t target = shape.min_bytes + rng() % (shape.max_bytes - shape.min_bytes + 1);
        while (body->code.size() + tail < target)
            emit_statement(body->code, rng);
        if (shape.returns_value)
            body->code.insert(body->code.end(), std::begin(return_value), std::end(return_value));
        else
            body->code.push_back(0x2A);
        add_body(corpus, std::move(body), model);
    }
    return corpus;
}

Corpus call_dense_corpus(VornMethod *model, const CallTargets &targets, int count, BodyForm form)
{
    // A wrapper names its callees by their index in its data (item 1 is the wrapper info).
    bool wrapper = form == BodyForm::wrapper;
    uint32_t add = wrapper ? 2 : targets.add->token, virt = wrapper ? 3 : targets.virt->token,
             ctor = wrapper ? 4 : targets.ctor->token;
    Corpus corpus;
    for (int i = 0; i < count; ++i) {
        auto body = std::make_unique<Synthetic>();
        if (wrapper)
            body->data = {targets.add, targets.virt, targets.ctor};
        set_form(*body, form);
        std::vector<uint8_t> &code = body->code;
        for (int site = 0; site < 20; ++site) {
            switch ((i + site) % 3) {
            case 0: code.insert(code.end(), {0x17, 0x18, 0x28}); add_token(code, add); break; // call
            case 1: code.insert(code.end(), {0x14, 0x6F}); add_token(code, virt); break;      // callvirt
            default: code.push_back(0x73); add_token(code, ctor); break;                     // newobj
            }
            code.push_back(0x26); // pop
        }
        code.push_back(0x2A);
        add_body(corpus, std::move(body), model);
    }
    return corpus;
}

} // namespace import_test
