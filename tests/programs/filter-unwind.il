// Exceptions raised while a filter runs: the filter's own exception is swallowed and the filter
// declines, but the methods the filter called are unwound as usual, their finally and fault blocks
// running innermost first; an exception the callees catch themselves leaves the filter's answer
// standing; a catch enclosing the filter in the same method never sees the filter's exception.
// Digits are recorded in order (Note); each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'filter-unwind' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field public static int64 Trace
  .method public static void Note(int32 d) cil managed
  { ldsfld int64 Program::Trace ldc.i8 10 mul ldarg.0 conv.i8 add stsfld int64 Program::Trace ret }
  .method public static void Reset() cil managed { ldc.i8 0 stsfld int64 Program::Trace ret }
  .method public static void ThrowIO() cil managed noinlining
  { newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor() throw }
  .method public static void ThrowArg() cil managed noinlining
  { newobj instance void [System.Private.CoreLib]System.ArgumentException::.ctor() throw }

  // Called by a filter: throws from inside a finally (records 2) inside a fault (records 3).
  .method public static int32 Inner() cil managed noinlining
  {
    .try {
      .try { call void Program::ThrowArg() leave END }
      finally { ldc.i4.2 call void Program::Note(int32) endfinally }
    }
    fault { ldc.i4.3 call void Program::Note(int32) endfault }
  END: ldc.i4.1 ret
  }
  // One frame further out: its finally (records 4) runs after Inner's blocks.
  .method public static int32 Outer() cil managed noinlining
  {
    .locals init (int32 r)
    .try { call int32 Program::Inner() stloc.0 leave END }
    finally { ldc.i4.4 call void Program::Note(int32) endfinally }
  END: ldloc.0 ret
  }
  // The filter records 1 and calls Outer, whose exception escapes it: 234 run, the filter declines
  // and the next clause catches (records 5): 12345.
  .method public static void Declines() cil managed
  {
    .try { call void Program::ThrowIO() leave END }
    filter { pop ldc.i4.1 call void Program::Note(int32) call int32 Program::Outer() endfilter }
    { pop ldc.i4.s 9 call void Program::Note(int32) leave END }
    catch [System.Private.CoreLib]System.InvalidOperationException { pop ldc.i4.5 call void Program::Note(int32) leave END }
  END: ret
  }

  // Called by a filter: catches its own exception (records 6 in the catch, 7 in the finally) and
  // answers 1.
  .method public static int32 Handles() cil managed noinlining
  {
    .try {
      .try { call void Program::ThrowArg() leave NONE }
      catch [System.Private.CoreLib]System.ArgumentException { pop ldc.i4.6 call void Program::Note(int32) leave YES }
    }
    finally { ldc.i4.7 call void Program::Note(int32) endfinally }
  NONE: ldc.i4.0 ret
  YES: ldc.i4.1 ret
  }
  // The filter's callee handles its exception: the filter accepts and its handler records 8: 678.
  .method public static void Accepts() cil managed
  {
    .try { call void Program::ThrowIO() leave END }
    filter { pop call int32 Program::Handles() endfilter }
    { pop ldc.i4.8 call void Program::Note(int32) leave END }
  END: ret
  }

  // A catch of Exception encloses the filter in the same method: the filter's exception (an
  // ArgumentException from Outer) is swallowed there, and the catch receives the first exception,
  // an InvalidOperationException: 1234, then 5 from the catch.
  .method public static int32 Enclosed() cil managed
  {
    .locals init (object caught)
    .try {
      .try { call void Program::ThrowIO() leave END }
      filter { pop ldc.i4.1 call void Program::Note(int32) call int32 Program::Outer() endfilter }
      { pop ldc.i4.s 9 call void Program::Note(int32) leave END }
    }
    catch [System.Private.CoreLib]System.Exception { stloc.0 ldc.i4.5 call void Program::Note(int32) leave END }
  END: ldloc.0 isinst [System.Private.CoreLib]System.InvalidOperationException ldnull cgt.un ret
  }

  // A finally of the filter's callee that throws itself: its exception replaces the callee's,
  // escapes the filter too, and the outer frame's finally still runs: 1, 2 (Inner's finally is
  // replaced here by ThrowingFinally's), 4, then the catch's 5.
  .method public static int32 ThrowingFinally() cil managed noinlining
  {
    .try { call void Program::ThrowArg() leave END }
    finally { ldc.i4.2 call void Program::Note(int32) call void Program::ThrowIO() endfinally }
  END: ldc.i4.1 ret
  }
  .method public static int32 OuterOfThrowing() cil managed noinlining
  {
    .locals init (int32 r)
    .try { call int32 Program::ThrowingFinally() stloc.0 leave END }
    finally { ldc.i4.4 call void Program::Note(int32) endfinally }
  END: ldloc.0 ret
  }
  .method public static void Replaced() cil managed
  {
    .try { call void Program::ThrowIO() leave END }
    filter { pop ldc.i4.1 call void Program::Note(int32) call int32 Program::OuterOfThrowing() endfilter }
    { pop ldc.i4.s 9 call void Program::Note(int32) leave END }
    catch [System.Private.CoreLib]System.Exception { pop ldc.i4.5 call void Program::Note(int32) leave END }
  END: ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    call void Program::Reset() call void Program::Declines()
    ldsfld int64 Program::Trace ldc.i8 12345 beq C2
    ldc.i4.1 ret
  C2: call void Program::Reset() call void Program::Accepts()
    ldsfld int64 Program::Trace ldc.i8 678 beq C3
    ldc.i4.2 ret
  C3: call void Program::Reset() call int32 Program::Enclosed() brtrue C4
    ldc.i4.3 ret
  C4: ldsfld int64 Program::Trace ldc.i8 12345 beq C5
    ldc.i4.4 ret
  C5: call void Program::Reset() call void Program::Replaced()
    ldsfld int64 Program::Trace ldc.i8 1245 beq C6
    ldc.i4.5 ret
  C6: ldc.i4.s 100
    ret
  }
}
