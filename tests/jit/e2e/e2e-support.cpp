// End-to-end set-up (e2e-support.h): the code generator resolves its patches through the
// engine's resolver, so calls to other methods go through JIT trampolines and compile on demand.
#include "e2e-support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

#include "engine/exceptions.h"
#include "engine/jit-compile-on-demand.h"
#include "engine/jit-compile-services.h"
#include "engine/jit-mem-manager.h"
#include "engine/jit-runtime.h"
#include "engine/jit-tls.h"
#include "engine/startup.h"
#include "engine/trampolines.h"
#include "engine/jump-info.h"
#include "engine/optimization-flags.h"
#include "icall/icall-signatures.h"
#include "icall/jit-icall-reg.h"
#include "jit/jit-cfg.h"
#include "jit/jit-codegen.h"
#include "jit/jit-emulation.h"
#include "marshal/marshal-init.h"
#include "metadata/assembly-load-context.h"
#include "metadata/class-init.h"
#include "metadata/class-internals.h"
#include "metadata/class-lookup.h"
#include "metadata/class-members-query.h"
#include "metadata/class-methods-slots.h"
#include "metadata/class-services.h"
#include "metadata/image.h"
#include "metadata/mem-manager.h"
#include "metadata/metadata-tables.h"
#include "sgen/sgen-vorn-info.h"
#include "metadata/method-header.h"
#include "metadata/method-sig-body.h"
#include "support/test-host.h"
#include "utils/vorn-error.h"
#include "utils/vorn-threads-coop.h"
#include "utils/vorn-tls.h"
#include "vm/jit-info.h"
#include "vm/runtime-callbacks.h"
#include "vm/support/gc-double.h"

// The fixture assembly; a test directory reusing this set-up names its own. The passes' fixture
// is loaded only where its directory names it (JIT_E2E_PASSES_DLL).
#ifndef JIT_E2E_FIXTURE_DLL
#define JIT_E2E_FIXTURE_DLL JIT_E2E_FIXTURE_DIR "/JitE2e.dll"
#endif

namespace e2e {

namespace {

VornImage *fixture;
VornImage *passes_fixture;

void start_once()
{
    vorn_marshal_lightweight_init();
    vorn_marshal_init();
    VornImage *corlib = test_host::load_corlib(VORN_CORELIB_DLL);
    ASSERT_NE(corlib, nullptr);
    vorn_jit_info_tables_init();
    vorn_jit_compilation_data_init();
    mini_jit_init();
    vorn_create_icall_signatures();
    mini_register_emulated_opcodes();
    vorn_exceptions_init();
    vorn_jit_install_register_opcode_emulation(mini_register_opcode_emulation);
    mini_register_jit_icalls();
    vorn_jit_install_compile_method_inner(vorn_jit_compile_method_inner);
    // The engine's default optimisations, as start-up sets them.
    default_opt = vorn_parse_default_optimizations(nullptr);
    // Calls between methods and into wrapped helpers go through JIT trampolines; the runtime
    // core reaches them through the engine's callbacks, taken over into the double's table.
    VornRuntimeCallbacks engine{};
    mini_fill_runtime_callbacks(&engine);
    VornRuntimeCallbacks *table = vorn_get_runtime_callbacks();
    table->create_jit_trampoline = engine.create_jit_trampoline;
    table->create_ftnptr = engine.create_ftnptr;
    table->compile_method = engine.compile_method;
    table->get_vtable_trampoline = engine.get_vtable_trampoline;
    vorn_trampolines_init();
    VornMemManager *mm = mini_get_default_mem_manager();
    if (!jit_mm_for_mem_manager(mm))
        init_jit_mem_manager(mm);
    VornAssembly *assembly = test_host::open_assembly(vorn_alc_get_default(), JIT_E2E_FIXTURE_DLL);
    ASSERT_NE(assembly, nullptr);
    fixture = vorn_assembly_get_image_internal(assembly);
#ifdef JIT_E2E_PASSES_DLL
    assembly = test_host::open_assembly(vorn_alc_get_default(), JIT_E2E_PASSES_DLL);
    ASSERT_NE(assembly, nullptr);
    passes_fixture = vorn_assembly_get_image_internal(assembly);
#endif
}

VornMethod *method_in(VornImage *image, const char *class_name, const char *name, int params)
{
    VornClass *klass = vorn_class_from_name(image, "", class_name);
    EXPECT_NE(klass, nullptr);
    if (!klass)
        return nullptr;
    VornError error;
    error_init(&error);
    VornMethod *method = vorn_class_get_method_from_name_checked(klass, name, params, 0, &error);
    EXPECT_TRUE(is_ok(&error)) << name;
    vorn_error_cleanup(&error);
    EXPECT_NE(method, nullptr) << name;
    return method;
}

VornMethod *method_of(const char *name, int params) { return method_in(fixture, "E2e", name, params); }

void *checked(void *code, VornError *error, const char *name)
{
    EXPECT_TRUE(is_ok(error)) << name << ": " << vorn_error_get_message(error);
    vorn_error_cleanup(error);
    return code;
}

} // namespace

void start()
{
    if (!vorn_tls_get_jit_tls()) {
        gc_double::attach_thread();
        int stack_marker;
        setup_jit_tls_data(&stack_marker, nullptr);
    }
    static std::once_flag once;
    std::call_once(once, start_once);
}

void finish_thread()
{
    vorn_jit_tls_free(vorn_tls_get_jit_tls());
    gc_double::detach_thread();
}

uint32_t default_opts() { return VORN_OPT_BUILTIN_DEFAULT; }

void *compile(const char *name, int params)
{
    VornMethod *method = method_of(name, params);
    if (!method)
        return nullptr;
    VornError error;
    error_init(&error);
    return checked(vorn_jit_compile_method(method, &error), &error, name);
}

void *compile_of(const char *klass, const char *name, int params)
{
    VornMethod *method = method_in(fixture, klass, name, params);
    if (!method)
        return nullptr;
    VornError error;
    error_init(&error);
    return checked(vorn_jit_compile_method(method, &error), &error, name);
}

void *compile_in(const char *klass, const char *name, int params)
{
    VornMethod *method = method_in(passes_fixture, klass, name, params);
    if (!method)
        return nullptr;
    VornError error;
    error_init(&error);
    return checked(vorn_jit_compile_method(method, &error), &error, name);
}

VornImage *fixture_image() { return fixture; }

VornImage *passes_image() { return passes_fixture; }

VornMethod *fixture_method(const char *klass, const char *name, int params)
{
    return method_in(fixture, klass, name, params);
}

VornMethod *passes_method(const char *klass, const char *name, int params)
{
    return method_in(passes_fixture, klass, name, params);
}

VornClass *token_class_in(const char *klass, const char *name, int params, uint32_t il_offset)
{
    VornMethod *method = method_in(passes_fixture, klass, name, params);
    if (!method)
        return nullptr;
    VornError error;
    error_init(&error);
    VornMethodHeader *header = vorn_method_get_header_checked(method, &error);
    vorn_error_cleanup(&error);
    if (!header)
        return nullptr;
    uint32_t token = 0;
    bool inside = il_offset + 4 <= header->code_size;
    if (inside)
        memcpy(&token, header->code + il_offset, sizeof token);
    vorn_metadata_free_mh(header);
    return inside ? mini_get_class(method, token, nullptr) : nullptr;
}

void *compile_inner(const char *name, int params, uint32_t opts)
{
    VornMethod *method = method_of(name, params);
    if (!method)
        return nullptr;
    VornError error;
    error_init(&error);
    return checked(vorn_jit_compile_method_inner(method, opts, &error), &error, name);
}

static void *compile_method_unpublished(VornMethod *method, const char *name, uint32_t opts)
{
    VornCfg *cfg = mini_method_compile(method, opts, VORN_JIT_FLAG_RUN_CLASS_INIT | VORN_JIT_FLAG_DISCARD_RESULT, 0, -1);
    VornError error;
    error_init(&error);
    bool failed = mini_failure_to_error(cfg, &error);
    void *code = failed ? nullptr : cfg->native_code;
    vorn_destroy_compile(cfg);
    return checked(code, &error, name);
}

void *compile_unpublished(const char *name, int params, uint32_t opts)
{
    VornMethod *method = method_of(name, params);
    return method ? compile_method_unpublished(method, name, opts) : nullptr;
}

void *compile_unpublished_in(const char *ns, const char *klass, const char *name, int params, uint32_t opts)
{
    VornClass *c = vorn_class_from_name(fixture, ns, klass);
    EXPECT_NE(c, nullptr) << klass;
    if (!c)
        return nullptr;
    VornError error;
    error_init(&error);
    VornMethod *method = vorn_class_get_method_from_name_checked(c, name, params, 0, &error);
    vorn_error_cleanup(&error);
    EXPECT_NE(method, nullptr) << name;
    return method ? compile_method_unpublished(method, name, opts) : nullptr;
}

void *compile_unpublished(VornMethod *method, uint32_t opts)
{
    return compile_method_unpublished(method, method->name, opts);
}

void *compile_unpublished_passes(const char *klass, const char *name, int params, uint32_t opts)
{
    VornMethod *method = method_in(passes_fixture, klass, name, params);
    return method ? compile_method_unpublished(method, name, opts) : nullptr;
}

static size_t il_size(VornMethod *m)
{
    VornError error;
    VornMethodHeader *h = vorn_method_get_header_checked(m, &error);
    if (!h) {
        vorn_error_cleanup(&error);
        return 0;
    }
    size_t size = h->code_size;
    vorn_metadata_free_mh(h);
    return size;
}

static void add_methods_of(VornClass *klass, CoreLibrary &c)
{
    vorn_class_init_internal(klass);
    void *iter = nullptr;
    while (VornMethod *m = vorn_class_get_methods(klass, &iter)) {
        VornMethodSignature *sig = vorn_method_signature(m);
        if (!sig || m->is_generic || sig->generic_param_count || (m->flags & 0x2400) || (m->iflags & 0x1003))
            continue;
        if (size_t size = il_size(m)) {
            c.methods.push_back(m);
            c.il_bytes += static_cast<int64_t>(size);
        }
    }
}

const CoreLibrary &core_library()
{
    static CoreLibrary library = [] {
        CoreLibrary c;
        VornImage *image = vorn_get_corlib();
        uint32_t rows = table_info_get_rows(&image->tables[VORN_TABLE_TYPEDEF]);
        for (uint32_t row = 2; row <= rows; ++row) {
            VornError error;
            error_init(&error);
            VornClass *klass = vorn_class_get_checked(image, 0x02000000u | row /* TypeDef token */, &error);
            vorn_error_cleanup(&error);
            if (klass && !vorn_class_try_get_generic_container(klass))
                add_methods_of(klass, c);
        }
        return c;
    }();
    return library;
}

int32_t compiled_size(VornMethod *method, uint32_t opts)
{
    VornCfg *cfg = mini_method_compile(method, opts, VORN_JIT_FLAG_DISCARD_RESULT, 0, -1);
    int32_t size = cfg->exception_type == VORN_EXCEPTION_NONE ? cfg->code_length : -1;
    vorn_destroy_compile(cfg);
    return size;
}

} // namespace e2e
