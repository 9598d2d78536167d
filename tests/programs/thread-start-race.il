// Eight threads started together and released at once, so that their first calls (the thread
// start, Thread.CurrentThread, the internal calls behind Interlocked and Monitor) are compiled
// and their wrappers made by several threads at the same moment; one thread wins each race and
// the others take its result. Each thread checks that Thread.CurrentThread is its own Thread
// object and that its managed id is its own; the counters under Interlocked and under a lock
// must come out exact. Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'thread-start-race' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Go
  .field public static int32 Ready
  .field public static int32 WrongThread
  .field public static int32 WrongId
  .field public static int32 Counter
  .field public static int64 Wide
  .field public static int32 Locked
  .field public static object Gate

  // The thread body: me is the thread's own Thread object.
  .method public static void Body(object me) cil managed
  {
    .locals init (int32 i, bool taken)
    ldsflda int32 Program::Ready call int32 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int32&) pop
  SPIN:
    ldsflda int32 Program::Go volatile. ldind.i4 brfalse SPIN
    call class [System.Private.CoreLib]System.Threading.Thread [System.Private.CoreLib]System.Threading.Thread::get_CurrentThread()
    ldarg.0 beq SAME
    ldsflda int32 Program::WrongThread call int32 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int32&) pop
  SAME:
    call class [System.Private.CoreLib]System.Threading.Thread [System.Private.CoreLib]System.Threading.Thread::get_CurrentThread()
    callvirt instance int32 [System.Private.CoreLib]System.Threading.Thread::get_ManagedThreadId()
    ldarg.0 castclass [System.Private.CoreLib]System.Threading.Thread
    callvirt instance int32 [System.Private.CoreLib]System.Threading.Thread::get_ManagedThreadId()
    beq SAME_ID
    ldsflda int32 Program::WrongId call int32 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int32&) pop
  SAME_ID:
    ldc.i4.0 stloc.0
  LOOP:
    ldsflda int32 Program::Counter call int32 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int32&) pop
    ldsflda int64 Program::Wide ldc.i8 3 call int64 [System.Private.CoreLib]System.Threading.Interlocked::Add(int64&, int64) pop
    ldc.i4.0 stloc.1
    .try {
      ldsfld object Program::Gate ldloca.s taken call void [System.Private.CoreLib]System.Threading.Monitor::Enter(object, bool&)
      ldsfld int32 Program::Locked ldc.i4.1 add stsfld int32 Program::Locked
      leave NEXT
    } finally {
      ldloc.1 brfalse.s OUT
      ldsfld object Program::Gate call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object)
    OUT: endfinally
    }
  NEXT:
    ldloc.0 ldc.i4.1 add dup stloc.0 ldc.i4 2000 blt LOOP
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class [System.Private.CoreLib]System.Threading.Thread[] ts, int32 i,
      class [System.Private.CoreLib]System.Threading.Thread t)
    newobj instance void [System.Private.CoreLib]System.Object::.ctor() stsfld object Program::Gate
    ldc.i4.8 newarr [System.Private.CoreLib]System.Threading.Thread stloc.0
    ldc.i4.0 stloc.1
  MAKE:
    ldnull ldftn void Program::Body(object)
    newobj instance void [System.Private.CoreLib]System.Threading.ParameterizedThreadStart::.ctor(object, native int)
    newobj instance void [System.Private.CoreLib]System.Threading.Thread::.ctor(class [System.Private.CoreLib]System.Threading.ParameterizedThreadStart)
    stloc.2 ldloc.0 ldloc.1 ldloc.2 stelem.ref
    ldloc.1 ldc.i4.1 add dup stloc.1 ldc.i4.8 blt MAKE
    // Start them back to back, then release them together once all are spinning.
    ldc.i4.0 stloc.1
  START:
    ldloc.0 ldloc.1 ldelem.ref dup callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Start(object)
    ldloc.1 ldc.i4.1 add dup stloc.1 ldc.i4.8 blt START
  WAIT_READY:
    ldsflda int32 Program::Ready volatile. ldind.i4 ldc.i4.8 blt WAIT_READY
    ldsflda int32 Program::Go ldc.i4.1 volatile. stind.i4
    ldc.i4.0 stloc.1
  JOIN:
    ldloc.0 ldloc.1 ldelem.ref ldc.i4 60000 callvirt instance bool [System.Private.CoreLib]System.Threading.Thread::Join(int32) brtrue JOINED
    ldc.i4.1 ret
  JOINED:
    ldloc.1 ldc.i4.1 add dup stloc.1 ldc.i4.8 blt JOIN
    ldsfld int32 Program::WrongThread brfalse C3
    ldc.i4.2 ret
  C3: ldsfld int32 Program::WrongId brfalse C4
    ldc.i4.3 ret
  C4: ldsfld int32 Program::Counter ldc.i4 16000 beq C5
    ldc.i4.4 ret
  C5: ldsfld int64 Program::Wide ldc.i8 48000 beq C6
    ldc.i4.5 ret
  C6: ldsfld int32 Program::Locked ldc.i4 16000 beq C7
    ldc.i4.6 ret
  C7: ldc.i4.s 100 ret
  }
}
