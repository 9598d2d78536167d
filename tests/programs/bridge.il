// The collector's cross-runtime bridge with its positive-status test client (run with the bridge
// option naming Bridged): unreachable Bridged objects are handed over as components; those whose
// component holds an object with __test > 0 are kept and never finalized, the others are
// finalized and their weak references read null. Components here: cycles, self loops and chains,
// with a plain object between two bridged ones. The stack below Main's frame (and, interpreted, the
// interpreter's stack above it) is zeroed before each collection and the collection retried a
// bounded number of times, since a stale stack slot may keep an object alive. Check i returns
// 10 + i (survivor finalized or its weak reference cleared) or 50 + i (one to die still alive);
// 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly bridge {}
.class public auto ansi Bridged extends [System.Private.CoreLib]System.Object
{
  .field public int32 __test
  .field public int32 id
  .field public object next
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 id, int32 test) cil managed
  {
    ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0 ldarg.1 stfld int32 Bridged::id
    ldarg.0 ldarg.2 stfld int32 Bridged::__test
    ret
  }
  .method family hidebysig virtual instance void Finalize() cil managed
  {
    ldsfld int32[] Program::Finalized ldarg.0 ldfld int32 Bridged::id ldc.i4.1 stelem.i4
    ldsflda int32 Program::FinalizedCount call int32 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int32&) pop
    ret
  }
}
.class public explicit ansi sealed ScrubBlock extends [System.Private.CoreLib]System.ValueType { .size 8192 }
.class public auto ansi Plain extends [System.Private.CoreLib]System.Object
{
  .field public object next
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field public static int32[] Finalized
  .field public static int32[] Survives
  .field public static int32 FinalizedCount
  .field public static class [System.Private.CoreLib]System.WeakReference[] Weak
  .field public static class Bridged[] Made

  // Object i with its __test value; whether it must survive is given by the caller.
  .method public static void Make(int32 i, int32 test, int32 survives) cil managed noinlining
  {
    ldsfld class Bridged[] Program::Made ldarg.0
    ldarg.0 ldarg.1 newobj instance void Bridged::.ctor(int32, int32) stelem.ref
    ldsfld int32[] Program::Survives ldarg.0 ldarg.2 stelem.i4
    ldsfld class [System.Private.CoreLib]System.WeakReference[] Program::Weak ldarg.0
    ldsfld class Bridged[] Program::Made ldarg.0 ldelem.ref
    newobj instance void [System.Private.CoreLib]System.WeakReference::.ctor(object) stelem.ref
    ret
  }
  .method public static void Link(int32 from, int32 to) cil managed noinlining
  {
    ldsfld class Bridged[] Program::Made ldarg.0 ldelem.ref
    ldsfld class Bridged[] Program::Made ldarg.1 ldelem.ref
    stfld object Bridged::next
    ret
  }
  // from -> a plain object -> to.
  .method public static void LinkThroughPlain(int32 from, int32 to) cil managed noinlining
  {
    .locals init (class Plain p)
    newobj instance void Plain::.ctor() stloc.0
    ldloc.0 ldsfld class Bridged[] Program::Made ldarg.1 ldelem.ref stfld object Plain::next
    ldsfld class Bridged[] Program::Made ldarg.0 ldelem.ref ldloc.0 stfld object Bridged::next
    ret
  }
  .method public static void Build() cil managed noinlining
  {
    // A kept two-cycle and a dying one.
    ldc.i4.0 ldc.i4.1 ldc.i4.1 call void Program::Make(int32, int32, int32)
    ldc.i4.1 ldc.i4.0 ldc.i4.1 call void Program::Make(int32, int32, int32)
    ldc.i4.0 ldc.i4.1 call void Program::Link(int32, int32)
    ldc.i4.1 ldc.i4.0 call void Program::Link(int32, int32)
    ldc.i4.2 ldc.i4.0 ldc.i4.0 call void Program::Make(int32, int32, int32)
    ldc.i4.3 ldc.i4.0 ldc.i4.0 call void Program::Make(int32, int32, int32)
    ldc.i4.2 ldc.i4.3 call void Program::Link(int32, int32)
    ldc.i4.3 ldc.i4.2 call void Program::Link(int32, int32)
    // A chain from a dying object to a kept one, directly and through a plain object.
    ldc.i4.4 ldc.i4.0 ldc.i4.0 call void Program::Make(int32, int32, int32)
    ldc.i4.5 ldc.i4.1 ldc.i4.1 call void Program::Make(int32, int32, int32)
    ldc.i4.4 ldc.i4.5 call void Program::Link(int32, int32)
    ldc.i4.6 ldc.i4.0 ldc.i4.0 call void Program::Make(int32, int32, int32)
    ldc.i4.7 ldc.i4.3 ldc.i4.1 call void Program::Make(int32, int32, int32)
    ldc.i4.6 ldc.i4.7 call void Program::LinkThroughPlain(int32, int32)
    // Self loops, kept and dying.
    ldc.i4.8 ldc.i4.1 ldc.i4.1 call void Program::Make(int32, int32, int32)
    ldc.i4.8 ldc.i4.8 call void Program::Link(int32, int32)
    ldc.i4.s 9 ldc.i4.0 ldc.i4.0 call void Program::Make(int32, int32, int32)
    ldc.i4.s 9 ldc.i4.s 9 call void Program::Link(int32, int32)
    // A three-cycle kept by its last object, and a lone dying object.
    ldc.i4.s 10 ldc.i4.0 ldc.i4.1 call void Program::Make(int32, int32, int32)
    ldc.i4.s 11 ldc.i4.0 ldc.i4.1 call void Program::Make(int32, int32, int32)
    ldc.i4.s 12 ldc.i4.2 ldc.i4.1 call void Program::Make(int32, int32, int32)
    ldc.i4.s 10 ldc.i4.s 11 call void Program::Link(int32, int32)
    ldc.i4.s 11 ldc.i4.s 12 call void Program::Link(int32, int32)
    ldc.i4.s 12 ldc.i4.s 10 call void Program::Link(int32, int32)
    ldc.i4.s 13 ldc.i4.0 ldc.i4.0 call void Program::Make(int32, int32, int32)
    // Nothing but the bridge may keep them now.
    ldc.i4.s 14 newarr Bridged stsfld class Bridged[] Program::Made
    ret
  }
  // Zeroes 32 KiB of the stack below the caller's frame, where Build's calls left the addresses of
  // the objects they made: the frames of a later collection would otherwise hold them in slots
  // they never write, and the conservative stack scan keeps whatever those slots name. Interpreted,
  // those frames lie on the interpreter's own stack, from where the callee's frame of a call from
  // Main begins (as Scrub's does): the zeroed 8 KiB local clears them there.
  .method public static void Scrub() cil managed noinlining
  {
    .locals init (native int block, valuetype ScrubBlock cleared)
    ldc.i4 32768 localloc stloc.0
    ldloc.0 ldc.i4.0 ldc.i4 32768 initblk
    ret
  }
  // 0 when every object to die was finalized.
  .method public static int32 Pending() cil managed noinlining
  {
    .locals init (int32 i, int32 pending)
  LOOP:
    ldloc.0 ldc.i4.s 14 bge.s DONE
    ldsfld int32[] Program::Survives ldloc.0 ldelem.i4 brtrue.s NEXT
    ldsfld int32[] Program::Finalized ldloc.0 ldelem.i4 brtrue.s NEXT
    ldloc.1 ldc.i4.1 add stloc.1
  NEXT: ldloc.0 ldc.i4.1 add stloc.0 br.s LOOP
  DONE: ldloc.1 ret
  }
  .method public static int32 Check() cil managed noinlining
  {
    .locals init (int32 i)
  LOOP:
    ldloc.0 ldc.i4.s 14 bge.s DONE
    ldsfld int32[] Program::Survives ldloc.0 ldelem.i4 brfalse.s DIES
    ldsfld int32[] Program::Finalized ldloc.0 ldelem.i4 brtrue.s BAD_SURVIVOR
    ldsfld class [System.Private.CoreLib]System.WeakReference[] Program::Weak ldloc.0 ldelem.ref
    callvirt instance object [System.Private.CoreLib]System.WeakReference::get_Target() brfalse.s BAD_SURVIVOR
    br.s NEXT
  DIES:
    ldsfld int32[] Program::Finalized ldloc.0 ldelem.i4 brfalse.s BAD_DEAD
    ldsfld class [System.Private.CoreLib]System.WeakReference[] Program::Weak ldloc.0 ldelem.ref
    callvirt instance object [System.Private.CoreLib]System.WeakReference::get_Target() brtrue.s BAD_DEAD
  NEXT: ldloc.0 ldc.i4.1 add stloc.0 br.s LOOP
  BAD_SURVIVOR: ldloc.0 ldc.i4.s 10 add ret
  BAD_DEAD: ldloc.0 ldc.i4.s 50 add ret
  DONE: ldc.i4.s 100 ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (int32 round)
    ldc.i4.s 14 newarr [System.Private.CoreLib]System.Int32 stsfld int32[] Program::Finalized
    ldc.i4.s 14 newarr [System.Private.CoreLib]System.Int32 stsfld int32[] Program::Survives
    ldc.i4.s 14 newarr [System.Private.CoreLib]System.WeakReference stsfld class [System.Private.CoreLib]System.WeakReference[] Program::Weak
    ldc.i4.s 14 newarr Bridged stsfld class Bridged[] Program::Made
    call void Program::Build()
  ROUND:
    call void Program::Scrub()
    call void [System.Private.CoreLib]System.GC::Collect()
    call void [System.Private.CoreLib]System.GC::WaitForPendingFinalizers()
    call int32 Program::Pending() brfalse.s CHECK
    ldloc.0 ldc.i4.1 add dup stloc.0 ldc.i4.s 8 blt.s ROUND
  CHECK:
    call int32 Program::Check() ret
  }
}
