// End-to-end set-up (e2e-support.h): the code generator resolves its patches through the
// engine's resolver, so calls to other methods go through JIT trampolines and compile on demand.
#include "e2e-support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

#include "engine/compile/jit-compile-on-demand.h"
#include "engine/compile/jit-compile-services.h"
#include "engine/compile/jit-runtime.h"
#include "engine/runtime/jit-tls.h"
#include "engine/patch/jump-info.h"
#include "engine/compile/optimization-flags.h"
#include "jit/ir/jit-cfg.h"
#include "jit/codegen/jit-codegen.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/image/image.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/metadata-tables.h"
#include "sgen/api/sgen-vorn-info.h"
#include "metadata/il/method-header.h"
#include "metadata/class/method-sig-body.h"
#include "support/host-start.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-tls.h"

// The fixture assembly; a test directory reusing this set-up names its own. The passes' fixture
// is loaded only where its directory names it (JIT_E2E_PASSES_DLL).
#ifndef JIT_E2E_FIXTURE_DLL
#define JIT_E2E_FIXTURE_DLL JIT_E2E_FIXTURE_DIR "/JitE2e.dll"
#endif

namespace e2e {

namespace {

// Opens the fixture images once per process, finds methods in them by class, name and parameter
// count, and passes them to one of three compile routes: the engine's entry, the driver's inner
// entry, or a discarded compile that yields a separate copy. The lookups read the two image
// pointers below, which are written only during the first start(), so a test calls start() before
// anything else here. Failures are reported as gtest expectations inside the helpers and come back
// as null, so callers still have to check the result.
VornImage *fixture;
VornImage *passes_fixture;

// A failing ASSERT only returns from this function, so std::call_once counts the run as done and
// no later start() tries again.
void start_once()
{
    start_engine();
    fixture = test_host_start::open_assembly_image(JIT_E2E_FIXTURE_DLL);
    ASSERT_NE(fixture, nullptr);
#ifdef JIT_E2E_PASSES_DLL
    passes_fixture = test_host_start::open_assembly_image(JIT_E2E_PASSES_DLL);
    ASSERT_NE(passes_fixture, nullptr);
#endif
}

// Looks in the empty namespace only; compile_unpublished_in takes a namespace. It uses EXPECT with
// explicit null returns because ASSERT cannot be used in a function that returns a value.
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

// Takes over the error from the caller: the message has to be read before the cleanup, and callers
// must not use the error afterwards. The code pointer passes through unchanged.
void *checked(void *code, VornError *error, const char *name)
{
    EXPECT_TRUE(is_ok(error)) << name << ": " << vorn_error_get_message(error);
    vorn_error_cleanup(error);
    return code;
}

} // namespace

void start()
{
    static std::once_flag once;
    std::call_once(once, start_once);
    // Outside the call_once, since attachment is per thread: a second thread skips start_once but
    // still has to be attached.
    attach_thread();
}

void finish_thread() { detach_thread(); }

void join(std::vector<std::thread> &threads)
{
    // The threads stay in the vector but are no longer joinable, and std::thread::join throws on
    // such a thread, so the same vector cannot be passed twice.
    test_host_start::in_gc_safe([&] {
        for (std::thread &t : threads)
            t.join();
    });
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

// Usable only in a binary built with JIT_E2E_PASSES_DLL; otherwise passes_fixture stays null. The
// same holds for the other helpers that read it.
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

// il_offset is the position of the token operand, not of the opcode: for a one-byte opcode at IL
// 5, pass 6.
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
    // All four token bytes must lie in the body: in a 10-byte body offset 6 is accepted (6 + 4 =
    // 10) and 7 is rejected.
    bool inside = il_offset + 4 <= header->code_size;
    // Copied with memcpy because an operand in the IL stream need not be aligned.
    if (inside)
        memcpy(&token, header->code + il_offset, sizeof token);
    // The header is released only after the token has been copied out; the return below relies on
    // the two locals alone.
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

// Each call compiles afresh, so the same method can be compiled with different options side by
// side. RUN_CLASS_INIT is passed here but not in compiled_size, whose code is never run.
static void *compile_method_unpublished(VornMethod *method, const char *name, uint32_t opts)
{
    VornCfg *cfg = mini_method_compile(method, opts, VORN_JIT_FLAG_RUN_CLASS_INIT | VORN_JIT_FLAG_DISCARD_RESULT, 0, -1);
    VornError error;
    error_init(&error);
    // The failure and the code pointer are both taken from cfg before it is destroyed; from then
    // on only the error and the pointer are used.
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
        // Zero stands for "no usable IL", and add_methods_of leaves such a method out.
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
        // A method is dropped if any bit of either mask is set. These tests come before il_size,
        // so no header is requested for the methods they exclude.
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
    // Built on the first call and kept for the life of the process, so that call must come after
    // start(). Initialisation of a local static is thread-safe.
    static CoreLibrary library = [] {
        CoreLibrary c;
        VornImage *image = vorn_get_corlib();
        uint32_t rows = table_info_get_rows(&image->tables[VORN_TABLE_TYPEDEF]);
        // Metadata rows count from 1, hence the inclusive bound. Row 1 of TypeDef is the <Module>
        // pseudo-class, so the walk starts at row 2, token 0x02000002.
        for (uint32_t row = 2; row <= rows; ++row) {
            VornError error;
            error_init(&error);
            VornClass *klass = vorn_class_get_checked(image, 0x02000000u | row /* TypeDef token */, &error);
            vorn_error_cleanup(&error);
            // Classes that fail to load are skipped without a report. Generic classes are skipped
            // here because their methods need not be generic themselves and would pass the filter
            // in add_methods_of.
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
    // Read before cfg is destroyed. The -1 keeps a failure distinct from any real length.
    int32_t size = cfg->exception_type == VORN_EXCEPTION_NONE ? cfg->code_length : -1;
    vorn_destroy_compile(cfg);
    return size;
}

} // namespace e2e
