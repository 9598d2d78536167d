// Exceptions thrown in compiled code (Jitted) and handled in interpreted frames (Program) keep the
// two passes in order: every filter runs before any finally or fault block, finally blocks run
// inner first, and a finally or filter that raises an exception of its own sees only the clauses
// nested inside it. Each check notes its steps as digits in Jitted::log and compares the number.
// Returns 100 when every check passes, else the number of the failed check.
.assembly extern System.Private.CoreLib {}
.assembly interp_dispatch {}

.class public auto ansi Jitted extends [System.Private.CoreLib]System.Object
{
  .field public static int32 log
  .method public static void Note(int32 step) cil managed
  {
    ldsfld int32 Jitted::log ldc.i4.s 10 mul ldarg.0 add stsfld int32 Jitted::log
    ret
  }
  .method public static void Throw() cil managed
  {
    ldstr "thrown"
    newobj instance void [System.Private.CoreLib]System.ArgumentException::.ctor(string)
    throw
  }
  .method public static void ThrowOther() cil managed
  {
    newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor()
    throw
  }
  // Throws under a finally block that notes 2.
  .method public static void ThrowUnderFinally() cil managed
  {
    .try {
      call void Jitted::Throw()
      leave.s done
    } finally {
      ldc.i4.2 call void Jitted::Note(int32)
      endfinally
    }
  done:
    ret
  }
  // Program::FinallyThenThrough's exception leaves the interpreter and is caught here (notes 3).
  .method public static int32 CatchFromInterpreter() cil managed
  {
    .try {
      call void Program::FinallyThenThrough()
      leave.s done
    } catch [System.Private.CoreLib]System.ArgumentException {
      pop
      ldc.i4.3 call void Jitted::Note(int32)
      leave.s done
    }
  done:
    ldsfld int32 Jitted::log
    ret
  }
}

.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static void Reset() cil managed { ldc.i4.0 stsfld int32 Jitted::log ret }

  // Check 1: the filter (1) runs before the compiled finally (2), then the handler (3); the
  // filter's change of a local is seen after it.
  .method public static int32 FilterBeforeFinally() cil managed
  {
    .locals init (int32 seen)
    .try {
      call void Jitted::ThrowUnderFinally()
      leave.s done
    } filter {
      pop
      ldc.i4.1 call void Jitted::Note(int32)
      ldc.i4.7 stloc.0
      ldc.i4.1
      endfilter
    } {
      pop
      ldc.i4.3 call void Jitted::Note(int32)
      leave.s done
    }
  done:
    ldloc.0 ldc.i4.7
    beq.s logged
    ldc.i4.0
    ret
  logged:
    ldsfld int32 Jitted::log
    ret
  }

  // Check 2: a declining filter (1), the compiled finally (2), an interpreted finally one frame
  // up (3), and the catch two frames up (4).
  .method public static int32 DeclineThenCatch() cil managed
  {
    .try {
      call void Program::FinallyAround()
      leave.s done
    } catch [System.Private.CoreLib]System.ArgumentException {
      pop
      ldc.i4.4 call void Jitted::Note(int32)
      leave.s done
    }
  done:
    ldsfld int32 Jitted::log
    ret
  }
  .method public static void FinallyAround() cil managed
  {
    .try {
      call void Program::DecliningFilter()
      leave.s done
    } finally {
      ldc.i4.3 call void Jitted::Note(int32)
      endfinally
    }
  done:
    ret
  }
  .method public static void DecliningFilter() cil managed
  {
    .try {
      call void Jitted::ThrowUnderFinally()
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

  // Check 3: an interpreted finally (1) run while a compiled exception unwinds throws another
  // exception, which replaces it: the caller's catch of that one (2) runs, not the other (9).
  .method public static int32 ThrowingFinally() cil managed
  {
    .try {
      call void Program::FinallyThatThrows()
      leave.s done
    } catch [System.Private.CoreLib]System.InvalidOperationException {
      pop
      ldc.i4.2 call void Jitted::Note(int32)
      leave.s done
    } catch [System.Private.CoreLib]System.ArgumentException {
      pop
      ldc.i4.s 9 call void Jitted::Note(int32)
      leave.s done
    }
  done:
    ldsfld int32 Jitted::log
    ret
  }
  .method public static void FinallyThatThrows() cil managed
  {
    .try {
      call void Jitted::Throw()
      leave.s done
    } finally {
      ldc.i4.1 call void Jitted::Note(int32)
      call void Jitted::ThrowOther()
      endfinally
    }
  done:
    ret
  }

  // Check 4: the same in one frame, whose try block around the finally catches everything: the
  // second exception leaves the finally (1) and is caught once (2), as the exception it is.
  .method public static int32 CatchAroundThrowingFinally() cil managed
  {
    .locals init (class [System.Private.CoreLib]System.Exception caught)
    .try {
      .try {
        call void Jitted::Throw()
        leave.s inner_done
      } finally {
        ldc.i4.1 call void Jitted::Note(int32)
        call void Jitted::ThrowOther()
        endfinally
      }
    inner_done:
      leave.s done
    } catch [System.Private.CoreLib]System.Exception {
      stloc.0
      ldc.i4.2 call void Jitted::Note(int32)
      leave.s done
    }
  done:
    ldloc.0
    isinst [System.Private.CoreLib]System.InvalidOperationException
    brtrue.s logged
    ldc.i4.0
    ret
  logged:
    ldsfld int32 Jitted::log
    ret
  }

  // Check 5: an exception from the filter's own call (1) makes it decline; the catch around it
  // (2) gets the first exception.
  .method public static int32 FilterThatThrows() cil managed
  {
    .locals init (class [System.Private.CoreLib]System.Exception caught)
    .try {
      .try {
        call void Jitted::Throw()
        leave.s inner_done
      } filter {
        pop
        ldc.i4.1 call void Jitted::Note(int32)
        call void Jitted::ThrowOther()
        ldc.i4.1
        endfilter
      } {
        pop
        ldc.i4.s 9 call void Jitted::Note(int32)
        leave.s inner_done
      }
    inner_done:
      leave.s done
    } catch [System.Private.CoreLib]System.Exception {
      stloc.0
      ldc.i4.2 call void Jitted::Note(int32)
      leave.s done
    }
  done:
    ldloc.0
    isinst [System.Private.CoreLib]System.ArgumentException
    brtrue.s logged
    ldc.i4.0
    ret
  logged:
    ldsfld int32 Jitted::log
    ret
  }

  // Check 6: an exception no interpreted frame catches runs their finally blocks (1) and
  // reaches the compiled caller's catch (3).
  .method public static void FinallyThenThrough() cil managed
  {
    .try {
      call void Jitted::Throw()
      leave.s done
    } finally {
      ldc.i4.1 call void Jitted::Note(int32)
      endfinally
    }
  done:
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    call void Program::Reset()
    call int32 Program::FilterBeforeFinally()
    ldc.i4 123
    beq.s check2
    ldc.i4.1
    ret
  check2:
    call void Program::Reset()
    call int32 Program::DeclineThenCatch()
    ldc.i4 1234
    beq.s check3
    ldc.i4.2
    ret
  check3:
    call void Program::Reset()
    call int32 Program::ThrowingFinally()
    ldc.i4.s 12
    beq.s check4
    ldc.i4.3
    ret
  check4:
    call void Program::Reset()
    call int32 Program::CatchAroundThrowingFinally()
    ldc.i4.s 12
    beq.s check5
    ldc.i4.4
    ret
  check5:
    call void Program::Reset()
    call int32 Program::FilterThatThrows()
    ldc.i4.s 12
    beq.s check6
    ldc.i4.5
    ret
  check6:
    call void Program::Reset()
    call int32 Jitted::CatchFromInterpreter()
    ldc.i4.s 13
    beq.s pass
    ldc.i4.6
    ret
  pass:
    ldc.i4.s 100
    ret
  }
}
