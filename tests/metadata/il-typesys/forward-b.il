// Forwards Loop.Thing back to ForwardA and Real.Thing to the fixtures.
.assembly extern ForwardA { .ver 1:0:0:0 }
.assembly extern TypesysFix { .ver 1:0:0:0 }
.assembly ForwardB { .ver 1:0:0:0 }
.module ForwardB.dll
.class extern forwarder Loop.Thing { .assembly extern ForwardA }
.class extern forwarder Fix.Widget { .assembly extern TypesysFix }
