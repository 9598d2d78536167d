// Doubles of the transform's later passes for the interpreter's tests (in place of their start-up
// placeholders): tiering switches on and off, and the inlining check records what it was asked.
#pragma once

namespace interp_doubles {

// What vorn_interp_tiering_enabled answers (false at start).
extern bool tiering_on;
// The no_inlining flag of each transform the inlining check was asked in, in order.
extern int inline_checks;
extern int inline_checks_without_inlining;
void reset();

} // namespace interp_doubles
