// Branch optimisation services of the back end: turning a conditional runtime exception raised
// inside a try block into a direct branch to the local catch handler that would take it.
#pragma once

struct VornCfg;
struct VornBasicBlock;
struct VornInst;

// The `br` (target in inst_target_bb) to the handler block of the first clause whose try range
// holds `bb`, when that clause catches the core-library exception `exc_name` and its handler
// ignores the exception object; null otherwise, or when the "exception" optimisation is off.
VornInst *vorn_branch_optimize_exception_target(VornCfg *cfg, VornBasicBlock *bb, const char *exc_name);
