// What the double of the JIT front end's type services records for tests.
#pragma once

namespace jit_front_end_double {

// The condition text of the last refused tail call, or null.
extern const char *last_refused_tailcall;

} // namespace jit_front_end_double
