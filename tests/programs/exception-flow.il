// Exceptions: typed catch picking the first matching clause, filters (accepting, declining, a
// filter that throws counts as declining), finally and fault order recorded digit by digit,
// nested handlers, rethrow keeping the same object, an exception leaving 200 frames with a
// finally in each, a finally that throws replacing the first exception, and the runtime's own
// NullReferenceException, DivideByZeroException, OverflowException and InvalidCastException
// from faults and checks. Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'exception-flow' {}
.class public auto ansi Box extends [System.Private.CoreLib]System.Object
{
  .field public int32 V
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field public static int64 Trace
  .field public static int32 Frames
  .method public static void Note(int32 d) cil managed
  { ldsfld int64 Program::Trace ldc.i8 10 mul ldarg.0 conv.i8 add stsfld int64 Program::Trace ret }
  .method public static void Reset() cil managed { ldc.i8 0 stsfld int64 Program::Trace ret }
  .method public static void ThrowIO() cil managed noinlining
  { newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor() throw }
  .method public static int32 Zero() cil managed noinlining { ldc.i4.0 ret }
  .method public static class Box NullBox() cil managed noinlining { ldnull ret }

  // The first clause whose class matches takes it: ArgumentException is skipped for an
  // InvalidOperationException, SystemException catches it.
  .method public static int32 Typed() cil managed
  {
    .try { call void Program::ThrowIO() leave NONE }
    catch [System.Private.CoreLib]System.ArgumentException { pop leave WRONG }
    catch [System.Private.CoreLib]System.SystemException { pop leave RIGHT }
    catch [System.Private.CoreLib]System.Exception { pop leave WRONG }
  NONE: ldc.i4.0 ret
  WRONG: ldc.i4.1 ret
  RIGHT: ldc.i4.2 ret
  }
  // Filters: the first declines (records 1), the second throws (records 2, declines), the third
  // accepts (records 3) and its handler records 4; the inner finally runs between filter and
  // handler (records 5): 12354.
  .method public static void Filters() cil managed
  {
    .try {
      .try { call void Program::ThrowIO() leave END }
      finally { ldc.i4.5 call void Program::Note(int32) endfinally }
    }
    filter { pop ldc.i4.1 call void Program::Note(int32) ldc.i4.0 endfilter }
    { pop leave END }
    filter { pop ldc.i4.2 call void Program::Note(int32) call class Box Program::NullBox() ldfld int32 Box::V endfilter }
    { pop leave END }
    filter { isinst [System.Private.CoreLib]System.InvalidOperationException ldc.i4.3 call void Program::Note(int32) ldnull cgt.un endfilter }
    { pop ldc.i4.4 call void Program::Note(int32) leave END }
  END: ret
  }
  // Nested: inner try/finally/fault inside catch inside try/finally; records 1 (inner finally),
  // 2 (fault), 3 (catch), 4 (outer finally), 6 (after): 12346.
  .method public static void Nested() cil managed
  {
    .try {
      .try {
        .try {
          .try { call void Program::ThrowIO() leave AFTER }
          finally { ldc.i4.1 call void Program::Note(int32) endfinally }
        }
        fault { ldc.i4.2 call void Program::Note(int32) endfault }
      }
      catch [System.Private.CoreLib]System.InvalidOperationException { pop ldc.i4.3 call void Program::Note(int32) leave AFTER }
    }
    finally { ldc.i4.4 call void Program::Note(int32) endfinally }
  AFTER: ldc.i4.6 call void Program::Note(int32) ret
  }
  // Rethrow: the outer catch sees the object the inner caught.
  .method public static int32 Rethrow() cil managed
  {
    .locals init (object first)
    .try {
      .try { call void Program::ThrowIO() leave NONE }
      catch [System.Private.CoreLib]System.Exception { stloc.0 rethrow }
    }
    catch [System.Private.CoreLib]System.Exception { ldloc.0 beq SAME leave NONE SAME: leave OK }
  NONE: ldc.i4.0 ret
  OK: ldc.i4.1 ret
  }
  // n frames deep, a finally in each counting Frames, then the throw.
  .method public static void Deep(int32 n) cil managed
  {
    .try {
      ldarg.0 brtrue MORE
      call void Program::ThrowIO()
    MORE:
      ldarg.0 ldc.i4.1 sub call void Program::Deep(int32)
      leave END
    }
    finally { ldsfld int32 Program::Frames ldc.i4.1 add stsfld int32 Program::Frames endfinally }
  END: ret
  }
  // A finally that throws: the second exception replaces the first.
  .method public static int32 Replaced() cil managed
  {
    .try {
      .try { call void Program::ThrowIO() leave NONE }
      finally { ldc.i4.5 call int32 Program::Zero() div pop endfinally }
    }
    catch [System.Private.CoreLib]System.DivideByZeroException { pop leave OK }
    catch [System.Private.CoreLib]System.InvalidOperationException { pop leave NONE }
  NONE: ldc.i4.0 ret
  OK: ldc.i4.1 ret
  }
  // 1 for NullReferenceException, 2 DivideByZeroException, 3 OverflowException,
  // 4 InvalidCastException, 5 IndexOutOfRangeException, 0 for none.
  .method public static int32 Fault(int32 kind) cil managed
  {
    .try {
      ldarg.0
      switch (NULLREF, NULLCALL, DIV, REM, OVF, CONV, CAST, UNBOX)
      leave NONE
    NULLREF: call class Box Program::NullBox() ldfld int32 Box::V pop leave NONE
    NULLCALL: call class Box Program::NullBox() callvirt instance string [System.Private.CoreLib]System.Object::ToString() pop leave NONE
    DIV: ldc.i8 7 call int32 Program::Zero() conv.i8 div pop leave NONE
    REM: ldc.i4.7 call int32 Program::Zero() rem pop leave NONE
    OVF: ldc.i4 0x7FFFFFFF call int32 Program::Zero() ldc.i4.2 add mul.ovf pop leave NONE
    CONV: ldc.i4.m1 call int32 Program::Zero() add conv.ovf.u4 pop leave NONE
    CAST: ldstr "s" castclass Box pop leave NONE
    UNBOX: ldstr "s" unbox.any [System.Private.CoreLib]System.Int32 pop leave NONE
    }
    catch [System.Private.CoreLib]System.NullReferenceException { pop leave R1 }
    catch [System.Private.CoreLib]System.DivideByZeroException { pop leave R2 }
    catch [System.Private.CoreLib]System.OverflowException { pop leave R3 }
    catch [System.Private.CoreLib]System.InvalidCastException { pop leave R4 }
  NONE: ldc.i4.0 ret
  R1: ldc.i4.1 ret
  R2: ldc.i4.2 ret
  R3: ldc.i4.3 ret
  R4: ldc.i4.4 ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    call int32 Program::Typed() ldc.i4.2 beq C2
    ldc.i4.1 ret
  C2: call void Program::Reset() call void Program::Filters()
    ldsfld int64 Program::Trace ldc.i8 12354 beq C3
    ldc.i4.2 ret
  C3: call void Program::Reset() call void Program::Nested()
    ldsfld int64 Program::Trace ldc.i8 12346 beq C4
    ldc.i4.3 ret
  C4: call int32 Program::Rethrow() ldc.i4.1 beq C5
    ldc.i4.4 ret
  C5: .try { ldc.i4 199 call void Program::Deep(int32) leave NOT_THROWN }
    catch [System.Private.CoreLib]System.InvalidOperationException { pop leave DEEP_OK }
  NOT_THROWN: ldc.i4.5 ret
  DEEP_OK: ldsfld int32 Program::Frames ldc.i4 200 beq C6
    ldc.i4.6 ret
  C6: call int32 Program::Replaced() ldc.i4.1 beq C7
    ldc.i4.7 ret
  C7: ldc.i4.0 call int32 Program::Fault(int32) ldc.i4.1 beq C8
    ldc.i4.8 ret
  C8: ldc.i4.1 call int32 Program::Fault(int32) ldc.i4.1 beq C9
    ldc.i4.s 9 ret
  C9: ldc.i4.2 call int32 Program::Fault(int32) ldc.i4.2 beq C10
    ldc.i4.s 10 ret
  C10: ldc.i4.3 call int32 Program::Fault(int32) ldc.i4.2 beq C11
    ldc.i4.s 11 ret
  C11: ldc.i4.4 call int32 Program::Fault(int32) ldc.i4.3 beq C12
    ldc.i4.s 12 ret
  C12: ldc.i4.5 call int32 Program::Fault(int32) ldc.i4.3 beq C13
    ldc.i4.s 13 ret
  C13: ldc.i4.6 call int32 Program::Fault(int32) ldc.i4.4 beq C14
    ldc.i4.s 14 ret
  C14: ldc.i4.7 call int32 Program::Fault(int32) ldc.i4.4 beq C15
    ldc.i4.s 15 ret
  C15: ldc.i4.8 call int32 Program::Fault(int32) brfalse C16
    ldc.i4.s 16 ret
  C16:
    ldc.i4.s 100
    ret
  }
}
