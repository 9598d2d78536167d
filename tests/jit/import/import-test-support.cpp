// Fixture loading, synthetic methods and unit dumps for the importer tests.
#include "import-test-support.h"

#include "marshal/marshal-init.h"

#include <cstring>

#include "eglib/glib.h"
#include "engine/debug-options.h"
#include "jit/jit-driver.h"
#include "jit/jit-print.h"
#include "metadata/assembly-load-context.h"
#include "metadata/assembly.h"
#include "metadata/class-init.h"
#include "metadata/class-internals.h"
#include "metadata/class-lookup.h"
#include "metadata/class-methods-slots.h"
#include "metadata/method-sig-body.h"
#include "metadata/class-members-query.h"
#include "metadata/inflate.h"
#include "metadata/metadata-tables.h"
#include "metadata/method-signature.h"
#include "metadata/image.h"
#include "support/runtime-core-double.h"
#include "support/test-host.h"
#include "utils/vorn-error.h"

namespace import_test {

static VornImage *fixture_image;
static VornImage *corlib_image;

bool load_fixture()
{
    static bool done = [] {
#ifdef VORN_CORELIB_DIR
        std::string corlib = std::string(VORN_CORELIB_DIR) + "/System.Private.CoreLib.dll";
#else
        std::string corlib = "System.Private.CoreLib.dll";
#endif
        corlib_image = test_host::load_corlib(corlib);
        if (!corlib_image)
            return false;
        runtime_double::set_init_class_hook(true);
        // Array element stores look up the marshalling layer's stelemref wrappers.
        vorn_marshal_init();
        vorn_marshal_lightweight_init();
        // The engine's services (debug options among them) come from the shared double, linked
        // ahead of the engine library, until start-up can be linked into these binaries.
        mini_get_debug_options()->break_on_unverified = 0;
        VornAssembly *a = test_host::open_assembly(vorn_alc_get_default(), std::string(JIT_IMPORT_FIXTURE_DIR) + "/JitImport.dll");
        fixture_image = a ? vorn_assembly_get_image_internal(a) : nullptr;
        return fixture_image != nullptr;
    }();
    return done;
}

VornClass *fixture_class(const char *ns, const char *name)
{
    VornClass *klass = vorn_class_from_name(fixture_image, ns, name);
    if (klass)
        vorn_class_init_internal(klass);
    return klass;
}

VornMethod *fixture_method(const char *klass, const char *name)
{
    VornClass *c = fixture_class("Imp", klass);
    if (!c)
        return nullptr;
    VornMethod *m = vorn_class_get_method_from_name(c, name, -1);
    if (m)
        vorn_method_signature(m);
    return m;
}

std::vector<VornMethod *> corelib_methods()
{
    std::vector<VornMethod *> methods;
    uint32_t rows = table_info_get_rows(&corlib_image->tables[VORN_TABLE_TYPEDEF]);
    for (uint32_t row = 2; row <= rows; ++row) {
        VornError error;
        error_init(&error);
        VornClass *klass = vorn_class_get_checked(corlib_image, 0x02000000u | row /* TypeDef token */, &error);
        vorn_error_cleanup(&error);
        if (!klass || vorn_class_try_get_generic_container(klass))
            continue;
        vorn_class_init_internal(klass);
        void *iter = nullptr;
        while (VornMethod *m = vorn_class_get_methods(klass, &iter)) {
            VornMethodSignature *sig = vorn_method_signature(m);
            if (!sig || m->is_generic || sig->generic_param_count || (m->flags & 0x2400) || (m->iflags & 0x1003))
                continue;
            methods.push_back(m);
        }
    }
    return methods;
}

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
    return &w->method;
}

Synthetic::~Synthetic() { vorneg_g_free(storage); }

VornCfg *compile(VornMethod *method, uint32_t extra_opts)
{
    return mini_method_compile(method, VORN_OPT_BUILTIN_DEFAULT | extra_opts, 0, 1, -1);
}

std::string failure_text(VornCfg *cfg)
{
    if (cfg->exception_type == VORN_EXCEPTION_NONE)
        return "";
    VornError error;
    error_init(&error);
    VornExceptionType type = cfg->exception_type;
    if (type != VORN_EXCEPTION_ERROR_RECORD && !vorn_jit_failure_class(type).name)
        return "code " + std::to_string(type);
    mini_failure_to_error(cfg, &error);
    std::string text = std::string(vorn_error_get_exception_name_space(&error) ? vorn_error_get_exception_name_space(&error) : "") +
                       "." + (vorn_error_get_exception_name(&error) ? vorn_error_get_exception_name(&error) : "") + ": " +
                       (vorn_error_get_message(&error) ? vorn_error_get_message(&error) : "");
    vorn_error_cleanup(&error);
    // The record's text carries the generic error's field suffix; the exception message does not.
    size_t fields = text.rfind(" assembly:");
    return fields == std::string::npos ? text : text.substr(0, fields);
}

std::string dump_blocks(VornCfg *cfg)
{
    std::string out;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb) {
        out += "BB" + std::to_string(bb->block_number) + ":";
        for (int i = 0; i < bb->out_count; ++i)
            out += " ->BB" + std::to_string(bb->out_bb[i]->block_number);
        out += "\n";
        for (VornInst *ins = bb->code; ins; ins = ins->next) {
            GString *s = vorn_print_ins_index_strbuf(-1, ins);
            out += s->str;
            out += "\n";
            vorneg_g_string_free(s, true);
        }
    }
    return out;
}

std::vector<std::string> opcode_names(VornCfg *cfg)
{
    std::vector<std::string> names;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            names.emplace_back(vorn_inst_name(ins->opcode));
    return names;
}

} // namespace import_test
