// The internal-call layer's start-up entry the engine calls: building the method signatures of
// the JIT helper-call signature table.
#pragma once

void vorn_create_icall_signatures(void);
// One-time initialisation of reflection and of the internal-call table.
void vorn_reflection_init(void);
void vorn_icall_init(void);
