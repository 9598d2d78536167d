// Set-up of the end-to-end exception tests on top of tests/jit/e2e's: the engine's exception
// code and helper registrations.
#pragma once

namespace eh_e2e {

// Once per process; attaches the calling thread each time (e2e::start).
void start();

} // namespace eh_e2e
