// Starting the whole engine in a fuzz target as the host starts it: the real collector, the
// runtime core and the JIT's start-up with the given assembly as the entry assembly (the core
// library and that assembly are the trusted assemblies, its directory the application's), once
// per process, from the target's first input. The calling thread then leaves the GC-safe state
// start-up left it in: it runs the engine's services, which may allocate managed objects. Inputs
// that are whole images are opened from memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "support/host-start.h"
#include "support/load-image.h"

namespace fuzz_engine {

// A fault the engine reports is passed on to the handler installed before it, as the host asks:
// under the fuzzer that handler saves the input that crashed.
inline void chain_crashes_to_the_fuzzer()
{
    vorn_set_signal_chaining(true);
    vorn_set_crash_chaining(true);
}

inline void start(const char *app_dir, const char *entry_assembly)
{
    static const bool started = [&] {
        chain_crashes_to_the_fuzzer();
        test_host_start::start_engine_as_host(app_dir, entry_assembly);
        return true;
    }();
    (void)started;
    test_host_start::enter_managed_thread();
}

// The input opened from memory as an assembly of the default load context, or null when it is no
// image (or larger than 4 MiB). Images stay open (classes made from them may be cached in shared
// memory managers), so each input gets a name of its own: the prefix and a count.
inline VornImage *open_input(const uint8_t *data, size_t size, const char *prefix)
{
    static int counter;
    if (size > (1u << 22))
        return nullptr;
    std::string name = prefix + std::to_string(counter++);
    return test_host_start::load_image_from_memory(data, static_cast<uint32_t>(size), name);
}

} // namespace fuzz_engine
