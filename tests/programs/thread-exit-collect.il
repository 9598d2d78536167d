// Threads ending while another thread forces collections: a collector thread calls GC.Collect
// without pause while the main thread starts short threads four at a time and joins each. Every
// ending thread is joined at the OS level by whichever of the finalizer, a later Start or the
// Join gets to it first, so joins, thread exits and stops of the world keep meeting. Every Join
// is bounded; the collector runs until the main thread is done. Each failed check returns its
// own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'thread-exit-collect' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Stop
  .field public static int32 Collections
  .field public static int32 Ran
  .field public static object Keep

  // Collects until told to stop.
  .method public static void Collector() cil managed
  {
  LOOP:
    call void [System.Private.CoreLib]System.GC::Collect()
    ldc.i4.1 call void [System.Private.CoreLib]System.Threading.Thread::Sleep(int32)
    ldsflda int32 Program::Collections call int32 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int32&) pop
    ldsflda int32 Program::Stop volatile. ldind.i4 brfalse LOOP
    ret
  }

  // A short life: a little garbage, one survivor, a count.
  .method public static void Short() cil managed
  {
    .locals init (int32 i)
  LOOP:
    ldc.i4.s 16 newarr [System.Private.CoreLib]System.Object stsfld object Program::Keep
    ldloc.0 ldc.i4.1 add dup stloc.0 ldc.i4.s 50 blt LOOP
    ldsflda int32 Program::Ran call int32 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int32&) pop
    ret
  }

  .method public static class [System.Private.CoreLib]System.Threading.Thread Begin(native int fn) cil managed
  {
    ldnull ldarg.0 newobj instance void [System.Private.CoreLib]System.Threading.ThreadStart::.ctor(object, native int)
    newobj instance void [System.Private.CoreLib]System.Threading.Thread::.ctor(class [System.Private.CoreLib]System.Threading.ThreadStart)
    dup callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Start()
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class [System.Private.CoreLib]System.Threading.Thread collector,
      class [System.Private.CoreLib]System.Threading.Thread[] batch, int32 round, int32 i)
    ldftn void Program::Collector() call class [System.Private.CoreLib]System.Threading.Thread Program::Begin(native int) stloc.0
    // Start barrier: the collector is running before the first thread ends (two cores may run
    // the threads one after another).
  WAIT_FIRST:
    ldsflda int32 Program::Collections volatile. ldind.i4 brtrue READY
    call bool [System.Private.CoreLib]System.Threading.Thread::Yield() pop
    br WAIT_FIRST
  READY:
    ldc.i4.4 newarr [System.Private.CoreLib]System.Threading.Thread stloc.1
  ROUND:
    ldc.i4.0 stloc.3
  START:
    ldloc.1 ldloc.3 ldftn void Program::Short() call class [System.Private.CoreLib]System.Threading.Thread Program::Begin(native int) stelem.ref
    ldloc.3 ldc.i4.1 add dup stloc.3 ldc.i4.4 blt START
    ldc.i4.0 stloc.3
  JOIN:
    ldloc.1 ldloc.3 ldelem.ref ldc.i4 60000 callvirt instance bool [System.Private.CoreLib]System.Threading.Thread::Join(int32) brtrue JOINED
    ldc.i4.1 ret
  JOINED:
    ldloc.3 ldc.i4.1 add dup stloc.3 ldc.i4.4 blt JOIN
    ldloc.2 ldc.i4.1 add dup stloc.2 ldc.i4 150 blt ROUND
    ldsflda int32 Program::Stop ldc.i4.1 volatile. stind.i4
    ldloc.0 ldc.i4 60000 callvirt instance bool [System.Private.CoreLib]System.Threading.Thread::Join(int32) brtrue STOPPED
    ldc.i4.2 ret
  STOPPED:
    ldsfld int32 Program::Ran ldc.i4 600 beq C4
    ldc.i4.3 ret
  C4: ldsfld int32 Program::Collections ldc.i4.0 bgt C5
    ldc.i4.4 ret
  C5: ldc.i4.s 100 ret
  }
}
