// Method lookup in the fixture and the core library, helper signatures, compiling to the end of the
// importer's share of the pipeline and unit dumps for the importer tests (the engine is started by
// import-engine-start.cpp).
#include "import-test-support.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "eglib/glib.h"
#include "metadata/class/class-services.h"
#include "metadata/types/method-signature.h"
#include "jit/driver/jit-driver.h"
#include "jit/ir/jit-print.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/inflate.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/image/image.h"
#include "sgen/binding/sgen-vorn-managed-alloc.h"
#include "sgen/binding/sgen-vorn-init.h"
#include "utils/diagnostics/vorn-error.h"

namespace import_test {

// Finds fixture and core-library methods, compiles them to an early stop or down to native code,
// and reduces the resulting units to text, lists and counts that tests can compare. Class lookups
// go through fixture_class, which needs the fixture image loaded first and passes a missing class
// on as null. The instructions function is the shared walk over a unit, and its pointers live only
// as long as that unit. Whoever compiles a unit must also destroy it. Helper signatures are
// instead cached under a lock and kept for the life of the process.
VornMethodSignature *helper_signature(HelperReturn ret, int params)
{
    static std::mutex lock;
    static std::map<std::pair<int, int>, VornMethodSignature *> made;
    std::lock_guard<std::mutex> hold(lock);
    // The reference is to the map's own slot, so assigning sig below fills the cache; a new key
    // starts out null, which is what triggers the build.
    VornMethodSignature *&sig = made[{ret, params}];
    if (!sig) {
        // The parameter array is the struct's tail, so the size is its offset plus the slots:
        // params = 2 reserves three pointers, one more than is used. The zeroed memory leaves
        // every field not set below at 0.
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

VornClass *fixture_class(const char *ns, const char *name)
{
    VornClass *klass = vorn_class_from_name(loaded_fixture_image(), ns, name);
    // Initialised here so that callers can search the class for methods straight away.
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
    // The -1 stands where a parameter count would go, so overloads of a name are not told apart
    // here.
    VornMethod *m = vorn_class_get_method_from_name(c, name, -1);
    if (m)
        vorn_method_signature(m);
    return m;
}

VornMethod *inl_caller(const char *name) { return fixture_method_in("Inl", "Caller", name); }
VornMethod *inl_callee(const char *name) { return fixture_method_in("Inl", "Callee", name); }

std::vector<VornMethod *> corelib_methods()
{
    std::vector<VornMethod *> methods;
    uint32_t rows = table_info_get_rows(&vorn_defaults.corlib->tables[VORN_TABLE_TYPEDEF]);
    // Metadata rows count from 1, hence the inclusive bound, and row 1 is the <Module>
    // pseudo-class, so the walk starts at 2, which makes token 0x02000002.
    for (uint32_t row = 2; row <= rows; ++row) {
        VornError error;
        error_init(&error);
        VornClass *klass = vorn_class_get_checked(vorn_defaults.corlib, 0x02000000u | row /* TypeDef token */, &error);
        vorn_error_cleanup(&error);
        // A class that fails to load is skipped, not reported, and a generic definition is passed
        // over because its methods need type arguments.
        if (!klass || vorn_class_try_get_generic_container(klass))
            continue;
        vorn_class_init_internal(klass);
        // The cursor must be null at the start of each class; the lookup advances it until it
        // returns null.
        void *iter = nullptr;
        while (VornMethod *m = vorn_class_get_methods(klass, &iter)) {
            VornMethodSignature *sig = vorn_method_signature(m);
            // Methods with type parameters of their own are dropped, and each mask drops a method
            // as soon as one of its bits is set.
            if (!sig || m->is_generic || sig->generic_param_count || (m->flags & 0x2400) || (m->iflags & 0x1003))
                continue;
            methods.push_back(m);
        }
    }
    return methods;
}

// The importer's own output: the local propagation, alias analysis, branch optimisation and if-conversion passes,
// which run before the stop after safepoints, and inlining, which would replace the calls the call
// tests look at, stay off unless a test asks for them.
VornCfg *compile(VornMethod *method, uint32_t extra_opts)
{
    constexpr uint32_t local_passes = VORN_OPT_CONSPROP | VORN_OPT_COPYPROP | VORN_OPT_DEADCE | VORN_OPT_INLINE |
                                      VORN_OPT_BRANCH | VORN_OPT_CMOV | VORN_OPT_ALIAS_ANALYSIS;
    // The mask is applied before extra_opts is added, so a test can bring back a single pass:
    // VORN_OPT_CMOV restores if-conversion alone. The 1, where compile_native passes 0, selects
    // the early stop.
    return mini_method_compile(method, (VORN_OPT_BUILTIN_DEFAULT & ~local_passes) | extra_opts, 0, 1, -1);
}

VornCfg *compile_native(VornMethod *method, uint32_t extra_opts)
{
    return mini_method_compile(method, VORN_OPT_BUILTIN_DEFAULT | extra_opts, VORN_JIT_FLAG_DISCARD_RESULT, 0, -1);
}

void destroy_native(VornCfg *cfg)
{
    // The JIT info has to go first, since it is reached through the unit that the next call
    // destroys.
    if (cfg->method && cfg->method->dynamic)
        vorneg_g_free(cfg->jit_info);
    vorn_destroy_compile(cfg);
}

std::string failure_text(VornCfg *cfg)
{
    if (cfg->exception_type == VORN_EXCEPTION_NONE)
        return "";
    VornError error;
    error_init(&error);
    VornExceptionType type = cfg->exception_type;
    // A failure type with no exception class is reported by number, so a type of value 7 reads
    // "code 7". An error record passes through because its class comes from the record itself.
    if (type != VORN_EXCEPTION_ERROR_RECORD && !vorn_jit_failure_class(type).name)
        return "code " + std::to_string(type);
    mini_failure_to_error(cfg, &error);
    // Each part may be null, and building a std::string from null is undefined, so null becomes
    // empty text.
    std::string text = std::string(vorn_error_get_exception_name_space(&error) ? vorn_error_get_exception_name_space(&error) : "") +
                       "." + (vorn_error_get_exception_name(&error) ? vorn_error_get_exception_name(&error) : "") + ": " +
                       (vorn_error_get_message(&error) ? vorn_error_get_message(&error) : "");
    // The text has been copied by now, so it outlives the error's own strings.
    vorn_error_cleanup(&error);
    // The record's text carries the generic error's field suffix; the exception message does not.
    size_t fields = text.rfind(" assembly:");
    // Cuts at the last match: "N.C: bad assembly:A" becomes "N.C: bad".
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
            // Passing true frees the characters together with the GString, so they must be
            // appended to out before this.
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

long count_named(const std::vector<std::string> &names, const char *op)
{
    return std::count(names.begin(), names.end(), std::string(op));
}

// Relies on the call opcodes being declared contiguously; a call opcode added outside the two
// bounds would not be counted.
bool is_call_opcode(int opcode) { return opcode >= OP_VOIDCALL && opcode <= OP_VCALL_MEMBASE; }

// The initialiser records the setting before the body changes it; the other way round, the
// destructor would never switch the allocators back on.
NoManagedAllocators::NoManagedAllocators() : saved(vorn_gc_managed_allocator_enabled)
{
    sgen_client_handle_gc_debug("no-managed-allocator");
}

NoManagedAllocators::~NoManagedAllocators()
{
    // In nested scopes the inner one saved false and leaves the allocators off; the outer one
    // turns them on again.
    if (saved)
        sgen_client_handle_gc_debug("managed-allocator");
}

bool is_managed_allocator(VornMethod *method) { return vorn_gc_is_critical_method(method); }

VornExceptionClause make_clause(uint32_t flags, uint32_t try_offset, uint32_t try_len, uint32_t handler_offset,
                                uint32_t handler_len, uint32_t filter_offset, VornClass *catch_class)
{
    VornExceptionClause c{};
    c.flags = flags;
    c.try_offset = try_offset;
    c.try_len = try_len;
    c.handler_offset = handler_offset;
    c.handler_len = handler_len;
    // Just the field that fits the clause kind is written; for other kinds, such as finally, both
    // optional arguments are ignored.
    if (flags == VORN_EXCEPTION_CLAUSE_FILTER)
        c.data.filter_offset = filter_offset;
    else if (flags == VORN_EXCEPTION_CLAUSE_NONE)
        c.data.catch_class = catch_class;
    return c;
}

} // namespace import_test
