// Start-up once per process for the tests of this directory: the host's trusted list names our
// core library, VORN_DEBUG and VORN_PROFILE are set, then vorn_jit_init_version starts the whole
// engine as the host starts it.
#pragma once

#include <string>
#include <vector>

struct VornDomain;

namespace init_start {

// The profiler descriptions the executable's "log" profiler was started with.
std::vector<std::string> &profiler_descriptions();
// Runs start-up once per process (it is single-shot) and answers its domain.
VornDomain *start_once(const char *name);

}  // namespace init_start
