// The interpreter for the life of one test: its real callback table installed and the collector
// marking interpreter stacks; the previous engine choice and the stub table come back after.
#pragma once

#include "engine/interp-glue/interp-switch.h"
#include "interp/core/interp-services.h"
#include "interp/core/interp-startup.h"
#include "jit/codegen/jit-gc-hooks.h"

struct InterpreterOn {
    bool saved = vorn_use_interpreter;
    InterpreterOn()
    {
        vorn_use_interpreter = true;
        mini_install_interp_callbacks(&vorn_interp_callbacks);
        mini_gc_init();
    }
    ~InterpreterOn()
    {
        vorn_use_interpreter = saved;
        mini_install_interp_callbacks(&vorn_interp_stub_callbacks);
        mini_gc_init();
    }
    InterpreterOn(const InterpreterOn &) = delete;
    InterpreterOn &operator=(const InterpreterOn &) = delete;
};
