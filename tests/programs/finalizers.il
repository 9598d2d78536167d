// Finalizers: unreachable finalizable objects are collected and their finalizers run on the
// finalizer thread (not the main one) before WaitForPendingFinalizers returns; an object still
// reachable and one whose finalization was suppressed are not finalized. The collection is
// retried a bounded number of times, since a stale stack slot may keep one object alive. Each
// failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly finalizers {}
.class public auto ansi Fin extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Finalized
  .field public static int32 Thread
  .field public int32 Kind
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 kind) cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ldarg.0 ldarg.1 stfld int32 Fin::Kind ret }
  .method family hidebysig virtual instance void Finalize() cil managed
  {
    ldarg.0 ldfld int32 Fin::Kind brtrue.s SPECIAL
    ldsflda int32 Fin::Finalized call int32 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int32&) pop
    call class [System.Private.CoreLib]System.Threading.Thread [System.Private.CoreLib]System.Threading.Thread::get_CurrentThread()
    callvirt instance int32 [System.Private.CoreLib]System.Threading.Thread::get_ManagedThreadId() stsfld int32 Fin::Thread
    ret
  SPECIAL:
    // Kinds 1 (kept alive) and 2 (suppressed) must never get here.
    ldsflda int32 Program::Wrong call int32 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int32&) pop
    ret
  }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Wrong
  .field public static class Fin Kept
  // Allocates n garbage finalizable objects in a frame of its own.
  .method public static void Garbage(int32 n) cil managed noinlining
  {
  LOOP:
    ldarg.0 brfalse.s DONE
    ldc.i4.0 newobj instance void Fin::.ctor(int32) pop
    ldarg.0 ldc.i4.1 sub starg.s n
    br.s LOOP
  DONE: ret
  }
  .method public static void Suppressed() cil managed noinlining
  { ldc.i4.2 newobj instance void Fin::.ctor(int32) call void [System.Private.CoreLib]System.GC::SuppressFinalize(object) ret }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (int32 round)
    ldc.i4.1 newobj instance void Fin::.ctor(int32) stsfld class Fin Program::Kept
    call void Program::Suppressed()
    ldc.i4 100 call void Program::Garbage(int32)
  ROUND:
    call void [System.Private.CoreLib]System.GC::Collect()
    call void [System.Private.CoreLib]System.GC::WaitForPendingFinalizers()
    ldsfld int32 Fin::Finalized ldc.i4.s 90 bge DONE
    ldloc.0 ldc.i4.1 add dup stloc.0 ldc.i4.5 blt ROUND
    ldc.i4.1 ret
  DONE:
    ldsfld int32 Fin::Finalized ldc.i4 100 ble C3
    ldc.i4.2 ret
  C3: ldsfld int32 Fin::Thread
    call class [System.Private.CoreLib]System.Threading.Thread [System.Private.CoreLib]System.Threading.Thread::get_CurrentThread()
    callvirt instance int32 [System.Private.CoreLib]System.Threading.Thread::get_ManagedThreadId() bne.un C4
    ldc.i4.3 ret
  C4: ldsfld int32 Program::Wrong brfalse C5
    ldc.i4.4 ret
  C5: ldsfld class Fin Program::Kept ldfld int32 Fin::Kind ldc.i4.1 beq C6
    ldc.i4.5 ret
  C6: ldc.i4.s 100 ret
  }
}
