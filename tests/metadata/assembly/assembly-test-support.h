// Shared set-up of the assembly tests on the started engine: fixture paths, new load contexts
// attached to a managed context object, and what the tests record while the engine loads.
// Recording hooks go on top of the engine's own through the public installers (they log and
// answer nothing, so the engine's hooks still decide): a search hook ("Search(X)", or
// "DefaultSearch(X)" in the default context), a post-load search hook ("PostLoadSearch(X)"), a
// preload hook ("Preload(X)", counted) at the head of their lists, and a load hook ("LoadHook(X)")
// at the tail. The engine's calls of the core library's managed load-context methods are seen
// through the runtime-invoke callback, which the tests wrap: "Load(X)", "Resolving(X)" (or
// "DefaultResolving(X)" when called for the default context), "ResolveSatellite(X)" and
// "AssemblyResolve(X)" are logged when the engine invokes the managed VornResolveUsingLoad,
// VornResolveUsingResolvingEvent, VornResolveUsingResolveSatelliteAssembly and OnAssemblyResolve;
// the managed method runs, and a test may answer in its place when it returns null.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "metadata/assembly/assembly-hooks.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly.h"

namespace assembly_test {

// Set in a process started for a start-up child: the engine is not started before the tests.
constexpr char CHILD_VARIABLE[] = "VORN_ASSEMBLY_TEST_CHILD";

// Installs the recording hooks and the runtime-invoke wrapper once, then resets.
void prepare();
// Clears the call log, the answers, the preload count and the search path.
void reset();

std::string fixture(const std::string &relative);
std::string corelib_dir();

// The engine's assemblies search path, which the root context's preload hook probes.
void set_probe_dirs(const std::vector<std::string> &dirs);
int preload_calls();

std::vector<std::string> &log();

// The display text the last managed load-context callback was called with.
const std::string &last_callback_name();

// An answer for a managed callback when the managed method found nothing: the assembly whose
// managed object the callback then returns, or null.
void set_load_answer(std::function<VornAssembly *()> answer);
// Called with whether the Resolving event is raised for the default context.
void set_resolving_answer(std::function<VornAssembly *(bool default_context)> answer);

// Parses a display name that the test knows to be valid.
VornAssemblyName parsed(const char *display_name);

struct ParsedName {
    VornAssemblyName aname;
    explicit ParsedName(const char *text) : aname(parsed(text)) {}
    ~ParsedName() { vorn_assembly_name_free_internal(&aname); }
    ParsedName(const ParsedName &) = delete;
    ParsedName &operator=(const ParsedName &) = delete;
};

// A new non-default load context named "test", whose GC handle holds a managed
// AssemblyLoadContext object, as a context managed code creates is attached to its object.
VornAssemblyLoadContext *new_context();

// Opens the assembly at path through an open request of alc.
VornAssembly *open_in(VornAssemblyLoadContext *alc, const std::string &path, VornImageOpenStatus *status = nullptr);

// Runs this binary again in a child process with CHILD_VARIABLE set to mode and only the named
// test selected; its exit code and output.
struct ChildRun {
    int exit_code;
    std::string output;
};
ChildRun run_start_child(const char *mode, const char *test_name);
// Whether this process is the start-up child for mode.
bool is_start_child(const char *mode);
// Starts the engine as the host does, with the given host properties and the core library as
// the entry assembly.
void start_engine_with(const std::vector<std::pair<std::string, std::string>> &properties);

} // namespace assembly_test
