// Forwards Loop.Thing to ForwardB, which forwards it back: a forwarder cycle.
.assembly extern ForwardB { .ver 1:0:0:0 }
.assembly ForwardA { .ver 1:0:0:0 }
.module ForwardA.dll
.class extern forwarder Loop.Thing { .assembly extern ForwardB }
