// Recording doubles of mini_init's callees whose subsystems have not landed: each appends its
// name to the call log; vorn_init attaches the thread and hands out a static domain.
#pragma once

#include <string>
#include <vector>

#include "vm/runtime-callbacks.h"

struct VornDomain;

namespace init_double {

std::vector<std::string> &calls();
VornDomain *root_domain();
const VornRuntimeCallbacks &installed_callbacks();
std::vector<std::string> &profiler_descriptions();
// Runs vorn_jit_init_version once per process (start-up is single-shot) and answers its domain;
// startup_calls() keeps that run's calls (VORN_DEBUG and VORN_PROFILE set as the tests expect).
VornDomain *start_once(const char *name);
const std::vector<std::string> &startup_calls();

}  // namespace init_double
