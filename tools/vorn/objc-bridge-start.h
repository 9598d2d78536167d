// vorn-objc's bridge start-up: the host's settings and last-chance handlers before the engine
// starts, quorvex_initialize after it, with the platform binding assembly found beside the
// program.
#pragma once

#include <string>

// Before engine start-up: the Objective-C exception mode of the host's settings, an autorelease
// pool for the process, the unhandled-exception hook, the function-pointer exception callback, and
// compiled code described to the system unwinder.
void vorn_objc_bridge_prepare(void);
// After engine start-up: the bridge's initialisation; assemblies it opens come from
// program_directory.
void vorn_objc_bridge_start(const std::string &program_directory);
