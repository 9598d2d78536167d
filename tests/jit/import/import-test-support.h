// Shared pieces of the importer tests: the loaded fixture, method lookup, synthetic methods whose
// body bytes a test chooses, compiling to the end of the importer's share of the pipeline, and a
// text dump of a unit's blocks.
#pragma once

#include <cstdint>
#include <functional>
#include <pthread.h>
#include <string>
#include <vector>

#include "engine/runtime/debug-options.h"
#include "engine/compile/optimization-flags.h"
#include "jit/ir/jit-cfg.h"
#include "metadata/il/method-header.h"
#include "synthetic-method.h"

struct VornClass;
struct VornImage;
struct VornMethod;
struct VornMethodSignature;

namespace import_test {

// While alive, thread-local values are read through their getters (the fallback option) rather
// than inline: for tests of the getter form.
struct FallbackTls {
    int32_t saved = mini_debug_options.use_fallback_tls;
    FallbackTls() { mini_debug_options.use_fallback_tls = 1; }
    ~FallbackTls() { mini_debug_options.use_fallback_tls = saved; }
};

// Starts the engine with the fixture as its entry assembly, once; false when the fixture is
// missing.
bool load_fixture();
// The fixture's image (null before load_fixture or when it failed).
VornImage *loaded_fixture_image();
// Runs body on the calling thread (one the test made) attached to the runtime, as every thread
// that compiles is, and detaches it after, as a thread that ends does.
void run_attached(const std::function<void()> &body);
// Waits for a thread the test made from a GC-safe region of the (managed) test thread.
void join_gc_safe(pthread_t thread);
// Another fixture assembly opened through the default load context (after load_fixture); null
// when it does not open.
VornImage *open_fixture(const char *path);
VornClass *fixture_class(const char *ns, const char *name);
// Every method of the core library with an IL body that needs no generic sharing.
std::vector<VornMethod *> corelib_methods();
VornMethod *fixture_method(const char *klass, const char *name);
// The same in another namespace of the fixture.
VornMethod *fixture_method_in(const char *ns, const char *klass, const char *name);
// Method `name` of the inlining fixture's caller class (Inl.Caller) and callee class (Inl.Callee).
VornMethod *inl_caller(const char *name);
VornMethod *inl_callee(const char *name);

// Helper-call signatures: a return kind and that many native-int parameters (pointer-size
// integers stand for every helper argument here); made once, from the core classes.
enum HelperReturn { HELPER_VOID, HELPER_OBJECT, HELPER_PTR };
VornMethodSignature *helper_signature(HelperReturn ret, int params);

// The default option set without inlining: the call tests look at the calls inlining removes.
constexpr uint32_t OPTS_NO_INLINE = VORN_OPT_BUILTIN_DEFAULT & ~VORN_OPT_INLINE;

// Runs the pipeline up to safepoints (the driver's first stage) with the default option set less the local
// propagation passes and inlining.
VornCfg *compile(VornMethod *method, uint32_t extra_opts = 0);
// The whole pipeline down to native code with the default options plus extra_opts, its result
// discarded; end the unit with destroy_native.
VornCfg *compile_native(VornMethod *method, uint32_t extra_opts = 0);
// Destroys such a unit together with the JIT info it made for a dynamic method, which nothing
// else owns when the result is not published.
void destroy_native(VornCfg *cfg);
// The failure of a unit as "Namespace.Class: message", or "" on success.
std::string failure_text(VornCfg *cfg);
// One line per instruction, blocks in chain order ("BB<n>:" headers).
std::string dump_blocks(VornCfg *cfg);
// Compares a dump with tests/jit/golden/<name>.txt; VORN_JIT_GOLDEN_REGEN=1 rewrites the file
// for review instead.
void compare_with_golden(const std::string &name, const std::string &actual);
// Opcode names of the instructions of every block, in chain order.
std::vector<std::string> opcode_names(VornCfg *cfg);
// Every instruction of every block, in chain order (none for a null unit).
std::vector<VornInst *> instructions(VornCfg *cfg);
// How many instructions of the unit have the opcode.
long count_opcode(VornCfg *cfg, int opcode);
// How many of the opcode names are op.
long count_named(const std::vector<std::string> &names, const char *op);
// Whether the opcode is a call that carries a call record (the tail-call forms excepted).
bool is_call_opcode(int opcode);

// The collector's managed allocators switched off for a scope, as its "no-managed-allocator" debug
// option switches them off: allocation sites then compile to the runtime's helper calls.
struct NoManagedAllocators {
    bool saved;
    NoManagedAllocators();
    ~NoManagedAllocators();
};
// Whether method is one of the collector's managed allocators.
bool is_managed_allocator(VornMethod *method);

// An exception clause of a synthetic body; the filter offset for a filter clause, the catch
// class for a catch clause.
VornExceptionClause make_clause(uint32_t flags, uint32_t try_offset, uint32_t try_len, uint32_t handler_offset,
                                uint32_t handler_len, uint32_t filter_offset = 0, VornClass *catch_class = nullptr);

} // namespace import_test
