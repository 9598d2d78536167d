// Synthetic methods: one heap block holds the wrapper record and the header with its locals.
#include "synthetic-method.h"

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/method-sig-body.h"

namespace import_test {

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
        data_words.assign(1, reinterpret_cast<void *>(static_cast<uintptr_t>(data.size())));
        data_words.insert(data_words.end(), data.begin(), data.end());
        w->method_data = data_words.data();
    }
    return &w->method;
}

Synthetic::~Synthetic() { vorneg_g_free(storage); }

} // namespace import_test
