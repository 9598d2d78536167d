// Start-up of the marshalling layer: the marshalling mutex and the receiving side of the
// lightweight emitter table.
#pragma once

// Creates the marshalling mutex; safe to call more than once.
void vorn_marshal_init(void);
