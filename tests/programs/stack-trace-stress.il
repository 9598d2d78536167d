// Four threads each throw, catch and format 10,000 exceptions while collections run (every
// thread also collects every 500 passes, so collections overlap the others' formatting however
// the threads are scheduled): every text must come out whole. 100 when all do.
.assembly extern System.Private.CoreLib {}
.assembly 'stack-trace-stress' {}

.namespace N
{
  .class public auto ansi S extends [System.Private.CoreLib]System.Object
  {
    .field static int32 failures

    .method public static void Thrower(int32 pass) cil managed noinlining
    {
      .maxstack 8
      ldstr "pass"
      newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor(string)
      throw
    }

    .method public static void Worker(object id) cil managed
    {
      .maxstack 8
      .locals init (int32 V_pass, string V_text)
      br.s Next
    Pass:
      .try
      {
        ldloc.0
        call void N.S::Thrower(int32)
        leave.s Checked
      }
      catch [System.Private.CoreLib]System.Exception
      {
        callvirt instance string [System.Private.CoreLib]System.Object::ToString()
        stloc.1
        leave.s Compare
      }
    Compare:
      ldloc.1
      ldstr "System.InvalidOperationException: pass\n   at N.S.Thrower(Int32 pass)\n   at N.S.Worker(Object id)"
      call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
      brtrue.s Checked
      ldsflda int32 N.S::failures
      call int32 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int32&)
      pop
    Checked:
      ldloc.0
      ldc.i4 500
      rem
      brtrue.s Advance
      call void [System.Private.CoreLib]System.GC::Collect()
    Advance:
      ldloc.0
      ldc.i4.1
      add
      stloc.0
    Next:
      ldloc.0
      ldc.i4 10000
      blt.s Pass
      ret
    }

    .method public static int32 Main() cil managed
    {
      .entrypoint
      .maxstack 8
      .locals init (class [System.Private.CoreLib]System.Threading.Thread[] V_threads, int32 V_index)
      ldc.i4.4
      newarr [System.Private.CoreLib]System.Threading.Thread
      stloc.0
      br.s NextStart
    Start:
      ldloc.0
      ldloc.1
      ldnull
      ldftn void N.S::Worker(object)
      newobj instance void [System.Private.CoreLib]System.Threading.ParameterizedThreadStart::.ctor(object, native int)
      newobj instance void [System.Private.CoreLib]System.Threading.Thread::.ctor(class [System.Private.CoreLib]System.Threading.ParameterizedThreadStart)
      stelem.ref
      ldloc.0
      ldloc.1
      ldelem.ref
      ldloc.1
      box [System.Private.CoreLib]System.Int32
      callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Start(object)
      ldloc.1
      ldc.i4.1
      add
      stloc.1
    NextStart:
      ldloc.1
      ldc.i4.4
      blt.s Start
      ldc.i4.0
      stloc.1
      br.s NextJoin
    Join:
      ldloc.0
      ldloc.1
      ldelem.ref
      callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Join()
      ldloc.1
      ldc.i4.1
      add
      stloc.1
    NextJoin:
      ldloc.1
      ldc.i4.4
      blt.s Join
      ldsfld int32 N.S::failures
      brtrue.s Failed
      ldc.i4 100
      ret
    Failed:
      ldsfld int32 N.S::failures
      call void [System.Private.CoreLib]System.Console::WriteLine(int32)
      ldc.i4.1
      ret
    }
  }
}
