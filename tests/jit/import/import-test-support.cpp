// Fixture loading, synthetic methods and unit dumps for the importer tests.
#include "import-test-support.h"

#include <cstddef>
#include <cstdlib>
#include "marshal/marshal-init.h"

#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "eglib/glib.h"
#include "icall/jit-icall-reg.h"
#include "metadata/class-services.h"
#include "metadata/method-signature.h"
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
        // Core classes the root domain fills at start-up, which these binaries do not run.
        if (!vorn_defaults.exception_class)
            vorn_defaults.exception_class = vorn_class_from_name(corlib_image, "System", "Exception");
        if (!vorn_defaults.multicastdelegate_class)
            vorn_defaults.multicastdelegate_class = vorn_class_from_name(corlib_image, "System", "MulticastDelegate");
        if (!vorn_defaults.thread_class)
            vorn_defaults.thread_class = vorn_class_from_name(corlib_image, "System.Threading", "Thread");
        if (!vorn_defaults.monitor_class)
            vorn_defaults.monitor_class = vorn_class_from_name(corlib_image, "System.Threading", "Monitor");
        register_helpers();
        // Dumps name helper calls as the engine's printer hooks will.
        static const VornEnginePrintHooks hooks = {
            [](int32_t id) { return vorn_jit_icall_id_name(static_cast<uint32_t>(id)); }, VORN_JIT_ICALL_count, nullptr};
        vorn_ir_set_engine_print_hooks(&hooks);
        VornAssembly *a = test_host::open_assembly(vorn_alc_get_default(), std::string(JIT_IMPORT_FIXTURE_DIR) + "/JitImport.dll");
        fixture_image = a ? vorn_assembly_get_image_internal(a) : nullptr;
        return fixture_image != nullptr;
    }();
    return done;
}

VornMethodSignature *helper_signature(HelperReturn ret, int params)
{
    static std::mutex lock;
    static std::map<std::pair<int, int>, VornMethodSignature *> made;
    std::lock_guard<std::mutex> hold(lock);
    VornMethodSignature *&sig = made[{ret, params}];
    if (!sig) {
        sig = static_cast<VornMethodSignature *>(
            calloc(1, offsetof(VornMethodSignature, params) + sizeof(VornType *) * (params + 1)));
        VornClass *ret_class = ret == HELPER_VOID     ? vorn_defaults.void_class
                               : ret == HELPER_OBJECT ? vorn_defaults.object_class
                                                      : vorn_defaults.int_class;
        sig->ret = m_class_get_byval_arg(ret_class);
        sig->param_count = static_cast<uint16_t>(params);
        for (int i = 0; i < params; ++i)
            sig->params[i] = m_class_get_byval_arg(vorn_defaults.int_class);
    }
    return sig;
}

void register_helpers()
{
    struct Helper {
        VornJitICallId id;
        HelperReturn ret;
        int params;
    } helpers[] = {
        {VORN_JIT_ICALL_vorn_throw_bad_image, HELPER_VOID, 0},
        {VORN_JIT_ICALL_vorn_thread_get_undeniable_exception, HELPER_OBJECT, 0},
        {VORN_JIT_ICALL_ves_icall_thread_finish_async_abort, HELPER_VOID, 0},
        {VORN_JIT_ICALL_vorn_helper_ldstr, HELPER_OBJECT, 2},
        {VORN_JIT_ICALL_vorn_helper_ldstr_mscorlib, HELPER_OBJECT, 1},
        {VORN_JIT_ICALL_vorn_string_new_wrapper_internal, HELPER_OBJECT, 1},
        {VORN_JIT_ICALL_vorn_ldftn, HELPER_PTR, 1},
        {VORN_JIT_ICALL_vorn_ldvirtfn, HELPER_PTR, 2},
        {VORN_JIT_ICALL_vorn_throw_not_supported, HELPER_VOID, 0},
        {VORN_JIT_ICALL_vorn_throw_ambiguous_implementation, HELPER_VOID, 0},
        {VORN_JIT_ICALL_vorn_throw_method_access, HELPER_VOID, 2},
        {VORN_JIT_ICALL_vorn_marshal_set_last_error, HELPER_VOID, 0},
        {VORN_JIT_ICALL_vorn_marshal_clear_last_error, HELPER_VOID, 0},
        {VORN_JIT_ICALL_vorn_generic_class_init, HELPER_VOID, 1},
        {VORN_JIT_ICALL_vorn_get_native_calli_wrapper, HELPER_PTR, 3},
        {VORN_JIT_ICALL_ves_icall_object_new_specific, HELPER_OBJECT, 1},
        {VORN_JIT_ICALL_ves_icall_array_new_specific, HELPER_OBJECT, 2},
        {VORN_JIT_ICALL_vorn_helper_newobj_mscorlib, HELPER_OBJECT, 1},
        {VORN_JIT_ICALL_vorn_create_corlib_exception_0, HELPER_OBJECT, 1},
        {VORN_JIT_ICALL_vorn_create_corlib_exception_1, HELPER_OBJECT, 2},
        {VORN_JIT_ICALL_vorn_create_corlib_exception_2, HELPER_OBJECT, 3},
        {VORN_JIT_ICALL_vorn_gc_wbarrier_range_copy, HELPER_VOID, 3},
        {VORN_JIT_ICALL_vorn_value_copy_internal, HELPER_VOID, 3},
        {VORN_JIT_ICALL_vorn_array_new_1, HELPER_OBJECT, 2},
        {VORN_JIT_ICALL_vorn_array_new_2, HELPER_OBJECT, 3},
        {VORN_JIT_ICALL_vorn_array_new_3, HELPER_OBJECT, 4},
        {VORN_JIT_ICALL_vorn_array_new_4, HELPER_OBJECT, 5},
        {VORN_JIT_ICALL_vorn_array_new_n_icall, HELPER_OBJECT, 3},
        {VORN_JIT_ICALL_vorn_tls_get_domain_extern, HELPER_PTR, 0},
        {VORN_JIT_ICALL_vorn_tls_get_jit_tls_extern, HELPER_PTR, 0},
        {VORN_JIT_ICALL_vorn_tls_get_lmf_addr_extern, HELPER_PTR, 0},
        {VORN_JIT_ICALL_vorn_tls_get_sgen_thread_info_extern, HELPER_PTR, 0},
        {VORN_JIT_ICALL_vorn_tls_get_thread_extern, HELPER_PTR, 0},
        {VORN_JIT_ICALL_vorn_threads_state_poll, HELPER_VOID, 0},
        {VORN_JIT_ICALL_vorn_monitor_enter_fast, HELPER_PTR, 1},
        {VORN_JIT_ICALL_vorn_monitor_enter_internal, HELPER_VOID, 1},
        {VORN_JIT_ICALL_vorn_monitor_enter_v4_fast, HELPER_PTR, 2},
        {VORN_JIT_ICALL_vorn_monitor_enter_v4_internal, HELPER_VOID, 2},
    };
    // Helpers are never run: each stands in as a distinct byte of this binary, within rel32 reach
    // of compiled code, so calls to them resolve as in the engine.
    static uint8_t stand_ins[VORN_JIT_ICALL_count];
    for (const Helper &h : helpers) {
        VornJitICallInfo &info = vorn_jit_icall_info[h.id];
        info.name = info.c_symbol = vorn_jit_icall_id_name(h.id);
        info.func = info.wrapper = &stand_ins[h.id];
        info.sig = helper_signature(h.ret, h.params);
    }
}

VornClass *fixture_class(const char *ns, const char *name)
{
    VornClass *klass = vorn_class_from_name(fixture_image, ns, name);
    if (klass)
        vorn_class_init_internal(klass);
    return klass;
}

VornMethod *fixture_method(const char *klass, const char *name) { return fixture_method_in("Imp", klass, name); }

VornMethod *fixture_method_in(const char *ns, const char *klass, const char *name)
{
    VornClass *c = fixture_class(ns, klass);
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

// The importer's own output: the local propagation, branch optimisation and if-conversion passes,
// which run before the stop after safepoints, and inlining, which would replace the calls the call
// tests look at, stay off unless a test asks for them.
VornCfg *compile(VornMethod *method, uint32_t extra_opts)
{
    constexpr uint32_t local_passes = VORN_OPT_CONSPROP | VORN_OPT_COPYPROP | VORN_OPT_DEADCE | VORN_OPT_INLINE |
                                      VORN_OPT_BRANCH | VORN_OPT_CMOV;
    return mini_method_compile(method, (VORN_OPT_BUILTIN_DEFAULT & ~local_passes) | extra_opts, 0, 1, -1);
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
    for (VornInst *ins : instructions(cfg))
        names.emplace_back(vorn_inst_name(ins->opcode));
    return names;
}

std::vector<VornInst *> instructions(VornCfg *cfg)
{
    std::vector<VornInst *> out;
    for (VornBasicBlock *bb = cfg ? cfg->entry_bb : nullptr; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            out.push_back(ins);
    return out;
}

long count_opcode(VornCfg *cfg, int opcode)
{
    long n = 0;
    for (VornInst *ins : instructions(cfg))
        n += ins->opcode == opcode;
    return n;
}

bool is_call_opcode(int opcode) { return opcode >= OP_VOIDCALL && opcode <= OP_VCALL_MEMBASE; }

VornExceptionClause make_clause(uint32_t flags, uint32_t try_offset, uint32_t try_len, uint32_t handler_offset,
                                uint32_t handler_len, uint32_t filter_offset, VornClass *catch_class)
{
    VornExceptionClause c{};
    c.flags = flags;
    c.try_offset = try_offset;
    c.try_len = try_len;
    c.handler_offset = handler_offset;
    c.handler_len = handler_len;
    if (flags == VORN_EXCEPTION_CLAUSE_FILTER)
        c.data.filter_offset = filter_offset;
    else if (flags == VORN_EXCEPTION_CLAUSE_NONE)
        c.data.catch_class = catch_class;
    return c;
}

} // namespace import_test
