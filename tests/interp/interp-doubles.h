// Doubles of the transform's later passes for the interpreter's tests (in place of their start-up
// placeholders): tiering switches on and off, and the inlining check, propagation and the
// super-instruction pass record what they were asked.
#pragma once

namespace interp_doubles {

// What vorn_interp_tiering_enabled answers (false at start).
extern bool tiering_on;
// The no_inlining flag of each transform the inlining check was asked in, in order.
extern int inline_checks;
extern int inline_checks_without_inlining;
// Calls of the propagation and super-instruction passes.
extern int cprop_calls;
extern int super_calls;
void reset();

} // namespace interp_doubles
