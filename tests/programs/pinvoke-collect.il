// Objects a thread holds across platform-invoke calls survive the collections other threads run
// meanwhile: four threads each make 1500 calls into a native function that yields the
// processor, each time holding a fresh array and a fresh object (in its frame or its registers)
// that it checks after the call, while the main thread allocates and collects (the nursery,
// now and then the whole heap), pausing a millisecond after each, until they end.
// A wrong word or a wrong value counts a failure; the program returns 100 when none failed.
.assembly extern System.Private.CoreLib {}
.assembly 'pinvoke-collect' {}

.class public auto ansi Box extends [System.Private.CoreLib]System.Object
{
  .field public int32 Value
  .field public class Box Next
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 v, class Box next) cil managed
  {
    ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0 ldarg.1 stfld int32 Box::Value
    ldarg.0 ldarg.2 stfld class Box Box::Next
    ret
  }
}

.class public auto ansi Worker extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Failures
  .field public static int32 Running
  .field public int32 Seed

  .method static pinvokeimpl("pinvoke-fixture" cdecl) int32 fixture_yield(int32 rounds) cil managed preservesig {}

  .method public hidebysig specialname rtspecialname instance void .ctor(int32 seed) cil managed
  {
    ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0 ldarg.1 stfld int32 Worker::Seed
    ret
  }

  // One call: values, array and chain are made before it and checked after it.
  .method public static bool Round(int32 seed) cil managed
  {
    .locals init (int32[] values, class Box chain, int32 i)
    ldc.i4.s 12 newarr [System.Private.CoreLib]System.Int32 stloc.0
  FILL:
    ldloc.2 ldc.i4.s 12 bge.s FILLED
    ldloc.0 ldloc.2 ldarg.0 ldloc.2 mul ldc.i4.7 add stelem.i4
    ldloc.2 ldc.i4.1 add stloc.2 br.s FILL
  FILLED:
    ldarg.0 ldarg.0 ldc.i4.1 add ldnull newobj instance void Box::.ctor(int32, class Box) newobj instance void Box::.ctor(int32, class Box) stloc.1
    ldc.i4.2 call int32 Worker::fixture_yield(int32) ldc.i4.2 bne.un FAIL
    ldc.i4.0 stloc.2
  CHECK:
    ldloc.2 ldc.i4.s 12 bge.s CHECKED
    ldloc.0 ldloc.2 ldelem.i4 ldarg.0 ldloc.2 mul ldc.i4.7 add bne.un FAIL
    ldloc.2 ldc.i4.1 add stloc.2 br.s CHECK
  CHECKED:
    ldloc.1 ldfld int32 Box::Value ldarg.0 bne.un FAIL
    ldloc.1 ldfld class Box Box::Next ldfld int32 Box::Value ldarg.0 ldc.i4.1 add bne.un FAIL
    ldloc.1 ldfld class Box Box::Next ldfld class Box Box::Next brtrue FAIL
    ldc.i4.1 ret
  FAIL:
    ldc.i4.0 ret
  }

  .method public hidebysig instance void Run() cil managed
  {
    .locals init (int32 n)
  LOOP:
    ldloc.0 ldc.i4 1500 bge.s DONE
    ldarg.0 ldfld int32 Worker::Seed ldloc.0 add call bool Worker::Round(int32) brtrue.s OK
    ldsflda int32 Worker::Failures call int32 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int32&) pop
  OK:
    ldloc.0 ldc.i4.1 add stloc.0 br.s LOOP
  DONE:
    ldsflda int32 Worker::Running call int32 [System.Private.CoreLib]System.Threading.Interlocked::Decrement(int32&) pop
    ret
  }
}

.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class [System.Private.CoreLib]System.Threading.Thread[] threads, int32 i, object[] garbage, int32 rounds)
    ldc.i4.4 stsfld int32 Worker::Running
    ldc.i4.4 newarr [System.Private.CoreLib]System.Threading.Thread stloc.0
  START:
    ldloc.1 ldc.i4.4 bge.s STARTED
    ldloc.0 ldloc.1
    ldloc.1 ldc.i4 100000 mul newobj instance void Worker::.ctor(int32)
    ldftn instance void Worker::Run()
    newobj instance void [System.Private.CoreLib]System.Threading.ThreadStart::.ctor(object, native int)
    newobj instance void [System.Private.CoreLib]System.Threading.Thread::.ctor(class [System.Private.CoreLib]System.Threading.ThreadStart)
    stelem.ref
    ldloc.0 ldloc.1 ldelem.ref callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Start()
    ldloc.1 ldc.i4.1 add stloc.1 br.s START
  STARTED:
    // Allocate and collect while any worker runs (the workers end on their own).
  COLLECT:
    ldsflda int32 Worker::Running call int32 [System.Private.CoreLib]System.Threading.Volatile::Read(int32&) brfalse.s JOIN
    ldc.i4.s 64 newarr [System.Private.CoreLib]System.Object stloc.2
    ldloc.3 ldc.i4.1 add dup stloc.3 ldc.i4.7 rem brtrue.s COLLECT
    ldloc.3 ldc.i4.s 63 and brtrue.s NURSERY
    call void [System.Private.CoreLib]System.GC::Collect()
    br.s PAUSE
  NURSERY:
    ldc.i4.0 call void [System.Private.CoreLib]System.GC::Collect(int32)
  PAUSE:
    ldc.i4.1 call void [System.Private.CoreLib]System.Threading.Thread::Sleep(int32)
    br.s COLLECT
  JOIN:
    ldc.i4.0 stloc.1
  JOINING:
    ldloc.1 ldc.i4.4 bge.s JOINED
    ldloc.0 ldloc.1 ldelem.ref callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Join()
    ldloc.1 ldc.i4.1 add stloc.1 br.s JOINING
  JOINED:
    ldsfld int32 Worker::Failures brfalse.s PASSED
    ldsfld int32 Worker::Failures ret
  PASSED:
    ldc.i4.s 100 ret
  }
}
