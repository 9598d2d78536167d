// The stub implementations of the debugger agent, hot reload, event pipe and diagnostics
// server components: each table reports itself unavailable and answers every operation with the
// cheapest correct result, or ends the process where reaching the operation means a caller
// ignored that. Also the platform entries that do nothing on this target.
#pragma once

#include "metadata/hooks/component-interfaces.h"

VornComponent *vorn_component_debugger_init(void);
VornComponent *vorn_component_hot_reload_init(void);
VornComponent *vorn_component_event_pipe_init(void);
VornComponent *vorn_component_diagnostics_server_init(void);

// The debugger agent's option text: a static nothing sets.
char *vorn_debugger_agent_get_sdb_options(void);

struct VornCompile;
struct VornInst;
void vorn_cross_helpers_run(void);
// Leaves the instruction unchanged.
void vorn_arch_decompose_opts(VornCompile *cfg, VornInst *ins);
// Always true: every opcode the front end asks about is emulated.
bool vorn_arch_opcode_needs_emulation(VornCompile *cfg, int opcode);
void vorn_emit_jit_dump(void *jinfo, void *code, int code_size);
