// Instructions whose operands or results live in fixed registers (division and remainder in rax
// and rdx, shift counts in rcx, the unsigned overflow-checked multiply in rax and rdx), each with
// both sources still read after it, so the local allocator must keep or reload them around the
// fixed-register instruction.
.class public auto ansi abstract sealed FixedRegs.K extends [System.Private.CoreLib]System.Object
{
  .method public static int32 DivLive(int32 a, int32 b) cil managed noinlining
  { ldarg.0 ldarg.1 div ldarg.0 add ldarg.1 add ldarg.0 ldarg.1 rem xor ldarg.1 ldarg.0 sub add ret }
  .method public static int32 DivUnLive(int32 a, int32 b) cil managed noinlining
  { ldarg.0 ldarg.1 div.un ldarg.0 ldarg.1 rem.un mul ldarg.0 xor ldarg.1 add ret }
  .method public static int64 LongDivLive(int64 a, int64 b) cil managed noinlining
  { ldarg.0 ldarg.1 div ldarg.0 ldarg.1 rem.un xor ldarg.0 add ldarg.1 sub ret }
  .method public static int32 ShiftLive(int32 a, int32 n) cil managed noinlining
  { ldarg.0 ldarg.1 shl ldarg.0 ldarg.1 shr xor ldarg.0 ldarg.1 shr.un xor ldarg.0 add ldarg.1 add ret }
  .method public static int64 LongShiftLive(int64 a, int32 n) cil managed noinlining
  { ldarg.0 ldarg.1 shl ldarg.0 ldarg.1 shr xor ldarg.0 ldarg.1 shr.un add ldarg.0 xor ldarg.1 conv.i8 add ret }
  .method public static int32 MulOvfUnLive(int32 a, int32 b) cil managed noinlining
  { ldarg.0 ldarg.1 mul.ovf.un ldarg.0 add ldarg.1 xor ret }
  .method public static int64 LongMulOvfUnLive(int64 a, int64 b) cil managed noinlining
  { ldarg.0 ldarg.1 mul.ovf.un ldarg.0 sub ldarg.1 xor ret }
}
