// Invalid IL ends in InvalidProgramException when the method is compiled, caught by the
// caller, never a crash: stack underflow, a branch past the end of the method, operand types
// that do not match on the stack, a call with too few arguments, stacks of different heights
// meeting at a join, and a return leaving an extra value. Each case that is not refused
// returns its own number; 100 when all are.
.assembly extern System.Private.CoreLib {}
.assembly 'invalid-il' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Two(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 add ret }
  .method public static int32 Underflow() cil managed { .maxstack 2 ldc.i4.1 add ret }
  .method public static int32 BranchOutside() cil managed { ldc.i4.0 br 1000 }
  .method public static int32 TypeMismatch() cil managed { ldstr "x" ldc.i4.1 add ret }
  .method public static int32 FloatPlusInt() cil managed { ldc.i4.1 ldc.r8 2 add conv.i4 ret }
  .method public static int32 TooFewArguments() cil managed { ldc.i4.1 call int32 Program::Two(int32, int32) ret }
  .method public static int32 JoinHeights(int32 c) cil managed
  {
    ldarg.0 brfalse.s ONE
    ldc.i4.1 ldc.i4.2 br.s JOIN
  ONE: ldc.i4.1
  JOIN: ret
  }
  .method public static int32 ExtraOnReturn() cil managed { ldc.i4.1 ldc.i4.2 ret }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .try { call int32 Program::Underflow() pop leave F1 }
    catch [System.Private.CoreLib]System.InvalidProgramException { pop leave C2 }
  F1: ldc.i4.1 ret
  C2: .try { call int32 Program::BranchOutside() pop leave F2 }
    catch [System.Private.CoreLib]System.InvalidProgramException { pop leave C3 }
  F2: ldc.i4.2 ret
  C3: .try { call int32 Program::ExtraOnReturn() pop leave F3 }
    catch [System.Private.CoreLib]System.InvalidProgramException { pop leave C4 }
  F3: ldc.i4.3 ret
  C4: .try { call int32 Program::TypeMismatch() pop leave F4 }
    catch [System.Private.CoreLib]System.InvalidProgramException { pop leave C5 }
  F4: ldc.i4.4 ret
  C5: .try { call int32 Program::FloatPlusInt() pop leave F5 }
    catch [System.Private.CoreLib]System.InvalidProgramException { pop leave C6 }
  F5: ldc.i4.5 ret
  C6: .try { call int32 Program::TooFewArguments() pop leave F6 }
    catch [System.Private.CoreLib]System.InvalidProgramException { pop leave C7 }
  F6: ldc.i4.6 ret
  C7: .try { ldc.i4.0 call int32 Program::JoinHeights(int32) pop leave F7 }
    catch [System.Private.CoreLib]System.InvalidProgramException { pop leave C8 }
  F7: ldc.i4.7 ret
    // A refused method stays refused: the second call fails the same way.
  C8: .try { call int32 Program::Underflow() pop leave F8 }
    catch [System.Private.CoreLib]System.InvalidProgramException { pop leave OK }
  F8: ldc.i4.8 ret
  OK: ldc.i4.s 100 ret
  }
}
