// Exceptions thrown in interpreted code (Program) that leave its run of the interpreter into
// compiled callers (Jitted) and further runs: one search over every run, so all filters run
// before any finally or fault block, finally blocks run inner first across the runs, the trace
// lists every frame from the throw to the catch, and runs left behind give their interpreter
// stack back. Each check notes its steps as digits in Jitted::log and compares the number.
// Returns 100 when every check passes, else the number of the failed check.
.assembly extern System.Private.CoreLib {}
.assembly interp_throw_runs {}

.class public auto ansi Jitted extends [System.Private.CoreLib]System.Object
{
  .field public static int32 log
  .method public static void Note(int32 step) cil managed
  {
    ldsfld int32 Jitted::log ldc.i4.s 10 mul ldarg.0 add stsfld int32 Jitted::log
    ret
  }
  // Check 1's middle: a finally (3) between two interpreter runs.
  .method public static void FinallyAroundInterpreter() cil managed
  {
    .try {
      call void Program::ThrowUnderFinally()
      leave.s done
    } finally {
      ldc.i4.3 call void Jitted::Note(int32)
      endfinally
    }
  done:
    ret
  }
  // Check 2: this filter (1) sees the interpreted throw before the interpreted finally (2) runs;
  // then the handler (3).
  .method public static int32 FilterOverInterpreter() cil managed
  {
    .try {
      call void Program::ThrowUnderFinally()
      leave.s done
    } filter {
      pop
      ldc.i4.1 call void Jitted::Note(int32)
      ldc.i4.1
      endfilter
    } {
      pop
      ldc.i4.3 call void Jitted::Note(int32)
      leave.s done
    }
  done:
    ldsfld int32 Jitted::log
    ret
  }
  // Check 3's second and fourth frames.
  .method public static void B() cil managed noinlining
  {
    .try {
      call void Program::C()
      leave.s done
    } finally {
      ldc.i4.4 call void Jitted::Note(int32)
      endfinally
    }
  done:
    ret
  }
  .method public static void D() cil managed noinlining
  {
    .try {
      call void Program::E()
      leave.s done
    } filter {
      pop
      ldc.i4.1 call void Jitted::Note(int32)
      ldc.i4.0
      endfilter
    } {
      pop
      ldc.i4.s 9 call void Jitted::Note(int32)
      leave.s done
    }
  done:
    ret
  }
  // Check 4: thrown 40 interpreted frames deep below a frame that takes interpreter stack, caught
  // here, 2000 times: the runs left behind give their stack back.
  .method public static int32 CatchDeepThrows() cil managed
  {
    .locals init (int32 i, int32 caught)
  next:
    ldloc.0 ldc.i4 2000
    bge.s done
    .try {
      ldc.i4.s 40
      call void Program::Deep(int32)
      leave.s counted
    } catch [System.Private.CoreLib]System.ArgumentException {
      pop
      ldloc.1 ldc.i4.1 add stloc.1
      leave.s counted
    }
  counted:
    ldloc.0 ldc.i4.1 add stloc.0
    br.s next
  done:
    ldloc.1
    ret
  }
  .method public static void CallDeep() cil managed
  {
    ldc.i4.s 40
    call void Program::Deep(int32)
    ret
  }
}

.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static void Reset() cil managed { ldc.i4.0 stsfld int32 Jitted::log ret }

  .method public static void Throw() cil managed
  {
    ldstr "thrown"
    newobj instance void [System.Private.CoreLib]System.ArgumentException::.ctor(string)
    throw
  }
  // Throws under a finally block that notes 2.
  .method public static void ThrowUnderFinally() cil managed
  {
    .try {
      call void Program::Throw()
      leave.s done
    } finally {
      ldc.i4.2 call void Jitted::Note(int32)
      endfinally
    }
  done:
    ret
  }

  // Check 1: this filter (1) runs before the finally blocks of the run that threw (2) and of the
  // compiled frame between the runs (3); then the handler (4).
  .method public static int32 FilterOverRuns() cil managed
  {
    .try {
      call void Jitted::FinallyAroundInterpreter()
      leave.s done
    } filter {
      pop
      ldc.i4.1 call void Jitted::Note(int32)
      ldc.i4.1
      endfilter
    } {
      pop
      ldc.i4.4 call void Jitted::Note(int32)
      leave.s done
    }
  done:
    ldsfld int32 Jitted::log
    ret
  }

  // Check 3: A -> B -> C -> D -> E, interpreted and compiled by turns. E throws; D's filter
  // declines (1); the finally blocks of E (2), C (3) and B (4) run; A catches (5).
  .method public static class [System.Private.CoreLib]System.Exception A() cil managed
  {
    .locals init (class [System.Private.CoreLib]System.Exception caught)
    .try {
      call void Jitted::B()
      leave.s done
    } catch [System.Private.CoreLib]System.ArgumentException {
      stloc.0
      ldc.i4.5 call void Jitted::Note(int32)
      leave.s done
    }
  done:
    ldloc.0
    ret
  }
  .method public static void C() cil managed noinlining
  {
    .try {
      call void Jitted::D()
      leave.s done
    } finally {
      ldc.i4.3 call void Jitted::Note(int32)
      endfinally
    }
  done:
    ret
  }
  .method public static void E() cil managed noinlining
  {
    .try {
      call void Program::Throw2()
      leave.s done
    } finally {
      ldc.i4.2 call void Jitted::Note(int32)
      endfinally
    }
  done:
    ret
  }
  .method public static void Throw2() cil managed noinlining
  {
    ldstr "deep"
    newobj instance void [System.Private.CoreLib]System.ArgumentException::.ctor(string)
    throw
  }

  // Recurses n frames, each holding a 256-byte block, and throws at the bottom.
  .method public static void Deep(int32 n) cil managed
  {
    .locals init (uint8* block)
    ldc.i4 256 localloc stloc.0
    ldarg.0
    brtrue.s deeper
    call void Program::Throw()
  deeper:
    ldarg.0 ldc.i4.1 sub
    call void Program::Deep(int32)
    ret
  }

  // Check 5: the same with the catch in this run, past a compiled frame.
  .method public static int32 CatchDeepThrowsHere() cil managed
  {
    .locals init (int32 i, int32 caught)
  next:
    ldloc.0 ldc.i4 2000
    bge.s done
    .try {
      call void Jitted::CallDeep()
      leave.s counted
    } catch [System.Private.CoreLib]System.ArgumentException {
      pop
      ldloc.1 ldc.i4.1 add stloc.1
      leave.s counted
    }
  counted:
    ldloc.0 ldc.i4.1 add stloc.0
    br.s next
  done:
    ldloc.1
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class [System.Private.CoreLib]System.Exception caught)
    call void Program::Reset()
    call int32 Program::FilterOverRuns()
    ldc.i4 1234
    beq.s check2
    ldc.i4.1
    ret
  check2:
    call void Program::Reset()
    call int32 Jitted::FilterOverInterpreter()
    ldc.i4 123
    beq.s check3
    ldc.i4.2
    ret
  check3:
    call void Program::Reset()
    call class [System.Private.CoreLib]System.Exception Program::A()
    stloc.0
    ldsfld int32 Jitted::log
    ldc.i4 12345
    bne.un.s fail3
    ldloc.0
    callvirt instance string [System.Private.CoreLib]System.Exception::get_StackTrace()
    ldstr "   at Program.Throw2()\n   at Program.E()\n   at Jitted.D()\n   at Program.C()\n   at Jitted.B()\n   at Program.A()"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brtrue.s check4
    ldloc.0
    callvirt instance string [System.Private.CoreLib]System.Exception::get_StackTrace()
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
  fail3:
    ldc.i4.3
    ret
  check4:
    call int32 Jitted::CatchDeepThrows()
    ldc.i4 2000
    beq.s check5
    ldc.i4.4
    ret
  check5:
    call int32 Program::CatchDeepThrowsHere()
    ldc.i4 2000
    beq.s pass
    ldc.i4.5
    ret
  pass:
    ldc.i4.s 100
    ret
  }
}
