// Set-up of the end-to-end JIT tests: the engine started once per process, the fixture
// assemblies opened through the default load context, and compilation of their methods by name.
// A test thread runs compiled code only while attached and GC-unsafe (start() makes it so), and
// waits for other threads only inside a GC-safe region (join()), so a collection another thread
// starts never waits on it.
#pragma once

#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "engine/compile/optimization-flags.h"
#include "jit/driver/jit-driver.h"

struct VornClass;
struct VornImage;
struct VornMethod;

namespace e2e {

// The extremes of the 32- and 64-bit integers, for the case tables.
inline constexpr int32_t MIN32 = std::numeric_limits<int32_t>::min();
inline constexpr int32_t MAX32 = std::numeric_limits<int32_t>::max();
inline constexpr int64_t MIN64 = std::numeric_limits<int64_t>::min();
inline constexpr int64_t MAX64 = std::numeric_limits<int64_t>::max();

// Starts the engine once per process and opens the fixtures; attaches the calling thread (each
// time) and leaves it GC-unsafe.
void start();
// Detaches a thread start() attached (threads the test creates).
void finish_thread();
// Joins every thread from a GC-safe region of the calling thread.
void join(std::vector<std::thread> &threads);

// How the engine under the tests starts and takes threads in (e2e-engine-start.cpp: the whole
// engine started as the host starts it).
void start_engine();
void attach_thread();
void detach_thread();
// The options the engine compiles with.
uint32_t default_opts();
// The method of class E2e with that name and parameter count, compiled through the engine's
// compile entry (looked up first, published once); null on failure (the failure is reported).
void *compile(const char *name, int params);
// compile's code as a function pointer of type F.
template <typename F>
F code_of(const char *name, int params)
{
    return reinterpret_cast<F>(compile(name, params));
}
// The same for method `name` of class `klass` in the fixture assembly.
void *compile_of(const char *klass, const char *name, int params);
// The same from the passes fixture (tests/jit/il/passes.il), method `name` of class `klass`.
void *compile_in(const char *klass, const char *name, int params);
// The fixture's image (after start()).
VornImage *fixture_image();
// Method `name` of class `klass` of the fixture (after start()); null when absent.
VornMethod *fixture_method(const char *klass, const char *name, int params);
// Method `name` of class `klass` of the passes fixture (after start()); null when absent.
VornMethod *passes_method(const char *klass, const char *name, int params);
// The passes fixture's image (after start()).
VornImage *passes_image();
// The class named by the type token at il_offset of that passes-fixture method's IL (the class a
// test compares compiled code against); null when it does not load.
VornClass *token_class_in(const char *klass, const char *name, int params, uint32_t il_offset);
// Straight through the driver's entry with the given options (published like the engine does).
void *compile_inner(const char *name, int params, uint32_t opts);
// Through the driver only, with the result not published: a fresh copy of the code.
void *compile_unpublished(const char *name, int params, uint32_t opts);
// The same for method `name` of class ns.klass of the main fixture (its other IL sources).
void *compile_unpublished_in(const char *ns, const char *klass, const char *name, int params, uint32_t opts);
// The same for a method at hand (a test's own generated body).
void *compile_unpublished(VornMethod *method, uint32_t opts);
// The same for method `name` of class `klass` of the passes fixture.
void *compile_unpublished_passes(const char *klass, const char *name, int params, uint32_t opts);

// Every non-generic core-library method with an IL body (no abstract, runtime, internal-call or
// native one), in metadata order, and the sum of their IL sizes (after start()).
struct CoreLibrary {
    std::vector<VornMethod *> methods;
    int64_t il_bytes = 0;
};
const CoreLibrary &core_library();
// The code length of method compiled through the driver and discarded, -1 when it fails.
int32_t compiled_size(VornMethod *method, uint32_t opts);

} // namespace e2e
