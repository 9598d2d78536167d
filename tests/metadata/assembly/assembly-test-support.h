// Shared set-up of the assembly tests: the runtime's start-up steps that loading needs (image
// layer, load contexts, assemblies lock), fixture paths, and recording stand-ins for the
// runtime core's hooks. The load hook adds each assembly to its context and the search hook
// finds one in the context, as the runtime core's do; the preload hook probes the directories
// a test gives it for "<name>.dll" then "<name>.exe" (under the culture's subdirectory for a
// satellite). Each hook appends an entry to the shared call log.
#pragma once

#include <string>
#include <vector>

#include "metadata/assembly-hooks.h"
#include "metadata/assembly-load-context.h"
#include "metadata/assembly.h"
#include "support/runtime-core-double.h"

namespace assembly_test {

// Runs the start-up steps once and installs the recording hooks once.
void prepare();
// Loads the core library through the assemblies search path (its build directory); NULL when
// it was not built.
VornAssembly *load_corlib();
// Installs the recording hooks again after a test removed every hook.
void reinstall_hooks();
// Clears the call log, the callbacks and the probe directories.
void reset();

std::string fixture(const std::string &relative);
std::string corelib_dir();

// Directories the preload hook probes, in order.
void set_probe_dirs(const std::vector<std::string> &dirs);
int preload_calls();

std::vector<std::string> &log();

// Parses a display name that the test knows to be valid.
VornAssemblyName parsed(const char *display_name);

struct ParsedName {
    VornAssemblyName aname;
    explicit ParsedName(const char *text) : aname(parsed(text)) {}
    ~ParsedName() { vorn_assembly_name_free_internal(&aname); }
    ParsedName(const ParsedName &) = delete;
    ParsedName &operator=(const ParsedName &) = delete;
};

// A new non-default load context.
VornAssemblyLoadContext *new_context();

VornAssembly *open_in(VornAssemblyLoadContext *alc, const std::string &path, VornImageOpenStatus *status = nullptr);

} // namespace assembly_test
