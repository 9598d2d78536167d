// An exception that has survived collections (so it lives in the old generation) is thrown again
// and again: each throw records a new trace array in it, and the nursery collections that follow
// (while the exception is referenced from a static field only) must keep that array. Every text
// must come out whole after the churn. 100 when all do.
.assembly extern System.Private.CoreLib {}
.assembly 'stack-trace-old-exception' {}

.namespace N
{
  .class public auto ansi S extends [System.Private.CoreLib]System.Object
  {
    .field static class [System.Private.CoreLib]System.InvalidOperationException kept
    .field static object[] churn

    .method public static void Thrower() cil managed noinlining
    {
      .maxstack 8
      ldsfld class [System.Private.CoreLib]System.InvalidOperationException N.S::kept
      throw
    }

    .method public static void Catcher() cil managed noinlining
    {
      .maxstack 8
      .try
      {
        call void N.S::Thrower()
        leave.s Done
      }
      catch [System.Private.CoreLib]System.Exception
      {
        pop
        leave.s Done
      }
    Done:
      ret
    }

    // Allocates about 16 MiB in small arrays, keeping only the last 64: several nursery
    // collections run.
    .method public static void Churn() cil managed noinlining
    {
      .maxstack 8
      .locals init (int32 V_i)
      ldc.i4.s 64
      newarr [System.Private.CoreLib]System.Object
      stsfld object[] N.S::churn
      br.s Next
    Loop:
      ldsfld object[] N.S::churn
      ldloc.0
      ldc.i4.s 63
      and
      ldc.i4 256
      newarr [System.Private.CoreLib]System.Byte
      stelem.ref
      ldloc.0
      ldc.i4.1
      add
      stloc.0
    Next:
      ldloc.0
      ldc.i4 65536
      blt.s Loop
      ret
    }

    .method public static int32 Main(string[] args) cil managed
    {
      .entrypoint
      .maxstack 8
      .locals init (int32 V_pass, int32 V_failures)
      ldstr "old"
      newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor(string)
      stsfld class [System.Private.CoreLib]System.InvalidOperationException N.S::kept
      call void [System.Private.CoreLib]System.GC::Collect()
      call void [System.Private.CoreLib]System.GC::Collect()
      br.s Next
    Pass:
      call void N.S::Catcher()
      call void N.S::Churn()
      ldsfld class [System.Private.CoreLib]System.InvalidOperationException N.S::kept
      callvirt instance string [System.Private.CoreLib]System.Object::ToString()
      ldstr "System.InvalidOperationException: old\n   at N.S.Thrower()\n   at N.S.Catcher()"
      call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
      brtrue.s Advance
      ldloc.1
      ldc.i4.1
      add
      stloc.1
    Advance:
      ldloc.0
      ldc.i4.1
      add
      stloc.0
    Next:
      ldloc.0
      ldc.i4.s 10
      blt.s Pass
      ldloc.1
      brtrue.s Failed
      ldc.i4 100
      ret
    Failed:
      ldloc.1
      call void [System.Private.CoreLib]System.Console::WriteLine(int32)
      ldc.i4.1
      ret
    }
  }
}
