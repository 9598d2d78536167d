// What the start-up tests set around the engine: the processor's conditional moves as the
// hardware-capability layer reports them (detection switched off with its own conservative
// setting, the flags set), and a reset of the settings the debug options change.
#pragma once

namespace startup_test {

// The hardware-capability layer reports the given conditional moves until the next reset.
void set_cpu(bool has_cmov, bool has_fcmov);

bool partial_sharing();

// Clears the settings the debug options change and lets the processor be detected again.
void reset();

}  // namespace startup_test
