// Interpreted and compiled code calling each other: run with Program interpreted and Jitted
// compiled. Calls alternate three deep both ways; a delegate made on one side is invoked on the
// other; exceptions thrown on one side pass a filter, a finally and a catch on the other.
// Returns 100 when every check passes, else the number of the failed check.
.assembly extern System.Private.CoreLib {}
.assembly interp_mixed {}

.class public auto ansi Jitted extends [System.Private.CoreLib]System.Object
{
  // 1 at the bottom, 10 more for each level, calling back into Program.
  .method public static int32 Down(int32 n) cil managed
  {
    ldarg.0
    brtrue.s more
    ldc.i4.1
    ret
  more:
    ldarg.0 ldc.i4.1 sub
    call int32 Program::Down(int32)
    ldc.i4.s 10
    add
    ret
  }
  .method public static int32 Twice(int32 x) cil managed { ldarg.0 ldc.i4.2 mul ret }
  .method public static class [System.Private.CoreLib]System.Func`2<int32, int32> MakeDoubler() cil managed
  {
    ldnull
    ldftn int32 Jitted::Twice(int32)
    newobj instance void class [System.Private.CoreLib]System.Func`2<int32, int32>::.ctor(object, native int)
    ret
  }
  .method public static int32 Apply(class [System.Private.CoreLib]System.Func`2<int32, int32> f, int32 x) cil managed
  {
    ldarg.0 ldarg.1
    callvirt instance !1 class [System.Private.CoreLib]System.Func`2<int32, int32>::Invoke(!0)
    ret
  }
  .method public static void Throw(string message) cil managed
  {
    ldarg.0
    newobj instance void [System.Private.CoreLib]System.ArgumentException::.ctor(string)
    throw
  }
  // Program.Fail throws through this frame: the finally counts.
  .method public static void WithFinally(int32& counter) cil managed
  {
    .try {
      call void Program::Fail()
      leave.s done
    } finally {
      ldarg.0 ldarg.0 ldind.i4 ldc.i4.1 add stind.i4
      endfinally
    }
  done:
    ret
  }
  // An exception thrown by interpreted code caught here.
  .method public static int32 CatchFromInterpreter() cil managed
  {
    .locals init (int32 result)
    .try {
      call void Program::Fail()
      leave.s done
    } catch [System.Private.CoreLib]System.InvalidOperationException {
      pop
      ldc.i4.7
      stloc.0
      leave.s done
    }
  done:
    ldloc.0
    ret
  }
}

.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Down(int32 n) cil managed
  {
    ldarg.0
    brtrue.s more
    ldc.i4.1
    ret
  more:
    ldarg.0 ldc.i4.1 sub
    call int32 Jitted::Down(int32)
    ldc.i4.s 10
    add
    ret
  }
  .method public static int32 Triple(int32 x) cil managed { ldarg.0 ldc.i4.3 mul ret }
  .method public static void Fail() cil managed
  {
    ldstr "from the interpreter"
    newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor(string)
    throw
  }
  // 1 when Jitted.Throw's exception passed a filter that saw its message and changed a local.
  .method public static int32 FilterCompiledThrow() cil managed
  {
    .locals init (int32 seen)
    .try {
      ldstr "filtered"
      call void Jitted::Throw(string)
      leave.s done
    } filter {
      isinst [System.Private.CoreLib]System.ArgumentException
      dup
      brtrue.s examine
      pop
      ldnull
    examine:
      call bool Program::HasFilteredMessage(class [System.Private.CoreLib]System.Exception)
      dup
      stloc.0
      endfilter
    } {
      pop
      leave.s done
    }
  done:
    ldloc.0
    ret
  }
  .method public static bool HasFilteredMessage(class [System.Private.CoreLib]System.Exception e) cil managed
  {
    ldarg.0
    brfalse.s no
    ldarg.0
    callvirt instance string [System.Private.CoreLib]System.Exception::get_Message()
    ldstr "filtered"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    ret
  no:
    ldc.i4.0
    ret
  }
  .method public static int32 FinallyAcrossCompiled() cil managed
  {
    .locals init (int32 counter, int32 caught)
    .try {
      ldloca.s counter
      call void Jitted::WithFinally(int32&)
      leave.s done
    } catch [System.Private.CoreLib]System.InvalidOperationException {
      pop
      ldc.i4.1
      stloc.1
      leave.s done
    }
  done:
    ldloc.0 ldloc.1 add
    ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    ldc.i4.6
    call int32 Program::Down(int32)
    ldc.i4.s 61
    beq.s check2
    ldc.i4.1
    ret
  check2:
    ldnull
    ldftn int32 Program::Triple(int32)
    newobj instance void class [System.Private.CoreLib]System.Func`2<int32, int32>::.ctor(object, native int)
    ldc.i4.5
    call int32 Jitted::Apply(class [System.Private.CoreLib]System.Func`2<int32, int32>, int32)
    ldc.i4.s 15
    beq.s check3
    ldc.i4.2
    ret
  check3:
    call class [System.Private.CoreLib]System.Func`2<int32, int32> Jitted::MakeDoubler()
    ldc.i4.s 21
    callvirt instance !1 class [System.Private.CoreLib]System.Func`2<int32, int32>::Invoke(!0)
    ldc.i4.s 42
    beq.s check4
    ldc.i4.3
    ret
  check4:
    call int32 Program::FilterCompiledThrow()
    ldc.i4.1
    beq.s check5
    ldc.i4.4
    ret
  check5:
    call int32 Program::FinallyAcrossCompiled()
    ldc.i4.2
    beq.s check6
    ldc.i4.5
    ret
  check6:
    call int32 Jitted::CatchFromInterpreter()
    ldc.i4.7
    beq.s pass
    ldc.i4.6
    ret
  pass:
    ldc.i4.s 100
    ret
  }
}
