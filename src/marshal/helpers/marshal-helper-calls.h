// The marshalling layer's helper calls in the JIT helper-call registry.
#pragma once

// Registers every marshalling helper whose function exists; later calls do nothing.
void vorn_marshal_register_helper_calls(void);
