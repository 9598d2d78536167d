// Monitor.Enter and Monitor.Exit of one uncontended object, 20 million times in a loop (the
// lock-word fast paths through compiled code). Exits 100 when the count is exact. With any
// argument the same loop runs without the lock, as the baseline to subtract.
.assembly extern System.Private.CoreLib {}
.assembly monitor {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main(string[] args) cil managed
  {
    .entrypoint
    .locals init (object o, int32 i, int32 count)
    newobj instance void [System.Private.CoreLib]System.Object::.ctor() stloc.0
    ldarg.0 ldlen brtrue.s BASELINE
    br.s TEST
  LOOP:
    ldloc.0 call void [System.Private.CoreLib]System.Threading.Monitor::Enter(object)
    ldloc.2 ldc.i4.1 add stloc.2
    ldloc.0 call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object)
    ldloc.1 ldc.i4.1 add stloc.1
  TEST:
    ldloc.1 ldc.i4 20000000 blt.s LOOP
    br.s CHECK
  BASE_LOOP:
    ldloc.2 ldc.i4.1 add stloc.2
    ldloc.1 ldc.i4.1 add stloc.1
  BASELINE:
    ldloc.1 ldc.i4 20000000 blt.s BASE_LOOP
  CHECK:
    ldloc.2 ldc.i4 20000000 beq.s OK
    ldc.i4.1 ret
  OK: ldc.i4.s 100 ret
  }
}
