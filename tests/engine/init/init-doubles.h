// Start-up once per process for the tests of this directory: the host's trusted list names our
// core library, VORN_DEBUG and VORN_PROFILE are set, then vorn_jit_init_version runs on the
// real engine with the collector double and the recording doubles of tests/vm/support.
#pragma once

#include <string>
#include <vector>

struct VornDomain;

namespace init_double {

// The profiler descriptions the executable's "log" profiler was started with.
std::vector<std::string> &profiler_descriptions();
// Runs start-up once per process (it is single-shot) and answers its domain; startup_calls()
// keeps the calls of subsystems not built yet that it made, in order.
VornDomain *start_once(const char *name);
const std::vector<std::string> &startup_calls();

}  // namespace init_double
