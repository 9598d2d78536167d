// Threads and monitors: two threads adding to one counter under a lock (Join, exact total), a
// parameterised thread start, Wait/Pulse hand-off with bounded waits, a lock released by a
// finally when an exception leaves it (another thread then takes it), Exit of a lock not held
// (SynchronizationLockException), and distinct managed thread ids. Each failed check returns
// its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly threads {}
.class public auto ansi Shared extends [System.Private.CoreLib]System.Object
{
  .field public int32 Count
  .field public bool Ready
  .field public bool Taken
  .field public int32 OtherId
  .field public object Param
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  // Adds 1 to Count 20000 times, each under the object's lock.
  .method public hidebysig instance void AddAll() cil managed
  {
    .locals init (int32 i, bool taken)
    ldc.i4.0 stloc.0
  LOOP:
    ldc.i4.0 stloc.1
    .try {
      ldarg.0 ldloca.s taken call void [System.Private.CoreLib]System.Threading.Monitor::Enter(object, bool&)
      ldarg.0 ldarg.0 ldfld int32 Shared::Count ldc.i4.1 add stfld int32 Shared::Count
      leave NEXT
    } finally {
      ldloc.1 brfalse.s OUT
      ldarg.0 call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object)
    OUT: endfinally
    }
  NEXT:
    ldloc.0 ldc.i4.1 add dup stloc.0 ldc.i4 20000 blt LOOP
    ret
  }
  // The second thread's body: its share of the additions, then its own managed thread id (only
  // this thread writes OtherId, so the main thread's id can never land there).
  .method public hidebysig instance void Add() cil managed
  {
    ldarg.0 call instance void Shared::AddAll()
    ldarg.0 call class [System.Private.CoreLib]System.Threading.Thread [System.Private.CoreLib]System.Threading.Thread::get_CurrentThread()
    callvirt instance int32 [System.Private.CoreLib]System.Threading.Thread::get_ManagedThreadId() stfld int32 Shared::OtherId
    ret
  }
  // Sets Ready under the lock and pulses the waiter.
  .method public hidebysig instance void Signal() cil managed
  {
    ldarg.0 call void [System.Private.CoreLib]System.Threading.Monitor::Enter(object)
    ldarg.0 ldc.i4.1 stfld bool Shared::Ready
    ldarg.0 call void [System.Private.CoreLib]System.Threading.Monitor::Pulse(object)
    ldarg.0 call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object)
    ret
  }
  // Records whether the lock can be taken from this thread.
  .method public hidebysig instance void Probe() cil managed
  {
    ldarg.0 ldarg.0 ldc.i4 5000 call bool [System.Private.CoreLib]System.Threading.Monitor::TryEnter(object, int32) stfld bool Shared::Taken
    ldarg.0 ldfld bool Shared::Taken brfalse.s DONE
    ldarg.0 call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object)
  DONE: ret
  }
  .method public hidebysig instance void Keep(object p) cil managed
  { ldarg.0 ldarg.1 stfld object Shared::Param ret }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static class [System.Private.CoreLib]System.Threading.Thread Run(class Shared s, native int fn) cil managed
  {
    .locals init (class [System.Private.CoreLib]System.Threading.Thread t)
    ldarg.0 ldarg.1 newobj instance void [System.Private.CoreLib]System.Threading.ThreadStart::.ctor(object, native int)
    newobj instance void [System.Private.CoreLib]System.Threading.Thread::.ctor(class [System.Private.CoreLib]System.Threading.ThreadStart)
    stloc.0 ldloc.0 callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Start()
    ldloc.0 ret
  }
  // Throws while holding the lock; the finally releases it.
  .method public static void ThrowHolding(object o) cil managed
  {
    .locals init (bool taken)
    .try {
      ldarg.0 ldloca.s taken call void [System.Private.CoreLib]System.Threading.Monitor::Enter(object, bool&)
      newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor() throw
    } finally {
      ldloc.0 brfalse.s OUT
      ldarg.0 call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object)
    OUT: endfinally
    }
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class Shared s, class [System.Private.CoreLib]System.Threading.Thread t, int32 tries)
    newobj instance void Shared::.ctor() stloc.0
    ldloc.0 ldftn instance void Shared::Add() call class [System.Private.CoreLib]System.Threading.Thread Program::Run(class Shared, native int) stloc.1
    ldloc.0 callvirt instance void Shared::AddAll()
    ldloc.1 callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Join()
    ldloc.0 ldfld int32 Shared::Count ldc.i4 40000 beq C2
    ldc.i4.1 ret
  C2: ldloc.1 callvirt instance bool [System.Private.CoreLib]System.Threading.Thread::get_IsAlive() brfalse C3
    ldc.i4.2 ret
  C3: call class [System.Private.CoreLib]System.Threading.Thread [System.Private.CoreLib]System.Threading.Thread::get_CurrentThread()
    callvirt instance int32 [System.Private.CoreLib]System.Threading.Thread::get_ManagedThreadId()
    ldloc.0 ldfld int32 Shared::OtherId bne.un C4
    ldc.i4.3 ret
    // Parameterised start.
  C4: ldloc.0 ldftn instance void Shared::Keep(object)
    newobj instance void [System.Private.CoreLib]System.Threading.ParameterizedThreadStart::.ctor(object, native int)
    newobj instance void [System.Private.CoreLib]System.Threading.Thread::.ctor(class [System.Private.CoreLib]System.Threading.ParameterizedThreadStart)
    stloc.1 ldloc.1 ldstr "p" callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Start(object)
    ldloc.1 ldc.i4 30000 callvirt instance bool [System.Private.CoreLib]System.Threading.Thread::Join(int32) brtrue C5
    ldc.i4.4 ret
  C5: ldloc.0 ldfld object Shared::Param ldstr "p" beq C6
    ldc.i4.5 ret
    // Wait/Pulse: the main thread waits (at most 30 times 1 s) for the signal.
  C6: ldloc.0 call void [System.Private.CoreLib]System.Threading.Monitor::Enter(object)
    ldloc.0 ldftn instance void Shared::Signal() call class [System.Private.CoreLib]System.Threading.Thread Program::Run(class Shared, native int) stloc.1
  WAIT:
    ldloc.0 ldfld bool Shared::Ready brtrue SIGNALLED
    ldloc.2 ldc.i4.1 add dup stloc.2 ldc.i4.s 30 bgt WAIT_FAILED
    ldloc.0 ldc.i4 1000 call bool [System.Private.CoreLib]System.Threading.Monitor::Wait(object, int32) pop
    br WAIT
  WAIT_FAILED:
    ldloc.0 call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object)
    ldc.i4.6 ret
  SIGNALLED:
    ldloc.0 call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object)
    ldloc.1 callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Join()
    // A lock held across an exception is released by the finally.
    .try { ldloc.0 call void Program::ThrowHolding(object) leave NOT_THROWN }
    catch [System.Private.CoreLib]System.InvalidOperationException { pop leave THROWN }
  NOT_THROWN: ldc.i4.7 ret
  THROWN:
    ldloc.0 ldftn instance void Shared::Probe() call class [System.Private.CoreLib]System.Threading.Thread Program::Run(class Shared, native int)
    callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Join()
    ldloc.0 ldfld bool Shared::Taken brtrue C9
    ldc.i4.8 ret
    // Exit without holding the lock.
  C9: .try { ldloc.0 call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object) leave NO_SLE }
    catch [System.Private.CoreLib]System.Threading.SynchronizationLockException { pop leave SLE }
  NO_SLE: ldc.i4.s 9 ret
  SLE:
    ldc.i4.s 100
    ret
  }
}
