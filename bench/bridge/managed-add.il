// An Objective-C call of a managed -(long)add:(long)a to:(long)b (target: at most 10
// microseconds): BenchAdder is registered by the dynamic registrar, managed-add-loop.m sends it
// add:to: from compiled Objective-C. One warm-up round of 1000 calls, then five rounds of 100000;
// prints each round's and the best round's time per call and returns 100 when every sum was
// right.
.assembly extern System.Private.CoreLib {}
.assembly extern 'Halvergen.MacCatalyst' {}
.assembly 'managed-add' {}

.class public auto ansi beforefieldinit BenchAdder extends [Halvergen.MacCatalyst]Foundation.NSObject
{
  .custom instance void [Halvergen.MacCatalyst]Foundation.RegisterAttribute::.ctor(string) = ( 01 00 0A 42 65 6E 63 68 41 64 64 65 72 00 00 )
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void [Halvergen.MacCatalyst]Foundation.NSObject::.ctor()
    ret
  }
  .method public hidebysig instance int64 Add(int64 a, int64 b) cil managed
  {
    .custom instance void [Halvergen.MacCatalyst]Foundation.ExportAttribute::.ctor(string) = ( 01 00 07 61 64 64 3A 74 6F 3A 00 00 )
    ldarg.1
    ldarg.2
    add
    ret
  }
}

.class public auto ansi abstract sealed Bench extends [System.Private.CoreLib]System.Object
{
  .method static pinvokeimpl("managed-add-loop" cdecl) int64 bench_time_adds(native int target, int64 calls, int64* nanoseconds) cil managed preservesig {}

  // The nanoseconds of one round; -1 when its sum was wrong.
  .method private hidebysig static int64 Round(native int target, int64 calls) cil managed
  {
    .locals init (int64 nanoseconds)
    ldarg.0
    ldarg.1
    ldloca.s nanoseconds
    conv.u
    call int64 Bench::bench_time_adds(native int, int64, int64*)
    ldarg.1
    ldarg.1
    ldc.i4.1
    conv.i8
    add
    mul
    ldc.i4.2
    conv.i8
    div
    beq Right
    ldc.i4.m1
    conv.i8
    ret
  Right:
    ldloc.0
    ret
  }

  .method public hidebysig static int32 Main() cil managed
  {
    .entrypoint
    .locals init (native int target, int64 calls, int32 round, int64 nanoseconds, int64 best)
    newobj instance void BenchAdder::.ctor()
    callvirt instance native int [Halvergen.MacCatalyst]Foundation.NSObject::get_Handle()
    stloc.0
    ldc.i4 100000
    conv.i8
    stloc.1
    ldloc.0
    ldc.i4 1000
    conv.i8
    call int64 Bench::Round(native int, int64)
    ldc.i4.0
    conv.i8
    blt Wrong
    ldc.i8 0x7FFFFFFFFFFFFFFF
    stloc.s best
  Next:
    ldloc.2
    ldc.i4.5
    bge Report
    ldloc.0
    ldloc.1
    call int64 Bench::Round(native int, int64)
    stloc.3
    ldloc.3
    ldc.i4.0
    conv.i8
    blt Wrong
    ldstr "round: "
    ldloc.3
    ldloc.1
    div
    box [System.Private.CoreLib]System.Int64
    call string [System.Private.CoreLib]System.String::Concat(object, object)
    ldstr " ns per call"
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldloc.3
    ldloc.s best
    bge NotBest
    ldloc.3
    stloc.s best
  NotBest:
    ldloc.2
    ldc.i4.1
    add
    stloc.2
    br Next
  Report:
    ldstr "Objective-C call of a managed add:to:, best of 5 rounds of 100000 calls: "
    ldloc.s best
    ldloc.1
    div
    box [System.Private.CoreLib]System.Int64
    call string [System.Private.CoreLib]System.String::Concat(object, object)
    ldstr " ns per call (target: at most 10000 ns)"
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldc.i4.s 100
    ret
  Wrong:
    ldstr "a sum was wrong: a call was lost"
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldc.i4.1
    ret
  }
}
