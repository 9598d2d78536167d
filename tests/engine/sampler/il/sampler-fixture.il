// Code the sampling tests run while SIGPROF arrives every millisecond: a busy loop, and threads
// that block in Thread.Sleep, Monitor.Wait with a timeout and Thread.Join.
.assembly extern System.Private.CoreLib {}
.assembly SamplerFixture {}
.class public auto ansi beforefieldinit Sampled.Work extends [System.Private.CoreLib]System.Object
{
  .method public static int64 Busy(int32 n) cil managed noinlining
  {
    .locals init (int64 sum, int32 i)
  LOOP:
    ldloc.1
    ldarg.0
    bge.s DONE
    ldloc.0
    ldloc.1
    conv.i8
    add
    ldloc.1
    ldc.i4.3
    mul
    conv.i8
    xor
    stloc.0
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s LOOP
  DONE:
    ldloc.0
    ret
  }
  .method public static void Nap() cil managed noinlining
  {
    ldc.i4.s 30
    call void [System.Private.CoreLib]System.Threading.Thread::Sleep(int32)
    ret
  }
  // Sleeps, waits on a monitor nobody pulses and joins a sleeping thread: 100 when each
  // returned as it should (the wait times out: false).
  .method public static int32 Blocking() cil managed noinlining
  {
    .locals init (object gate, class [System.Private.CoreLib]System.Threading.Thread t, bool waited)
    ldc.i4.s 20
    call void [System.Private.CoreLib]System.Threading.Thread::Sleep(int32)
    newobj instance void [System.Private.CoreLib]System.Object::.ctor()
    stloc.0
    ldloc.0
    call void [System.Private.CoreLib]System.Threading.Monitor::Enter(object)
    ldloc.0
    ldc.i4.s 20
    call bool [System.Private.CoreLib]System.Threading.Monitor::Wait(object, int32)
    stloc.2
    ldloc.0
    call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object)
    ldnull
    ldftn void Sampled.Work::Nap()
    newobj instance void [System.Private.CoreLib]System.Threading.ThreadStart::.ctor(object, native int)
    newobj instance void [System.Private.CoreLib]System.Threading.Thread::.ctor(class [System.Private.CoreLib]System.Threading.ThreadStart)
    stloc.1
    ldloc.1
    callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Start()
    ldloc.1
    callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Join()
    ldloc.2
    brtrue.s FAIL
    ldc.i4.s 100
    ret
  FAIL:
    ldc.i4.1
    ret
  }
}
