// Instructions whose operands or results live in fixed registers (division and remainder in rax
// and rdx, shift counts in rcx, the unsigned overflow-checked multiply in rax and rdx, the
// comparand of a compare-exchange in rax), each with its sources still read after it, so the local allocator must keep or reload them around the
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
  // The address of the only local, a hard register plus nothing once the frame is laid out:
  // the dividend or shift count is the stack pointer itself, not a register the allocator owns.
  .method public static int64 LocalAddressRem(int64 d) cil managed noinlining
  { .locals init (int64 x) ldloca.s x conv.i8 ldarg.0 rem ret }
  .method public static int64 LocalAddressDivCheck(int64 d) cil managed noinlining
  {
    .locals init (int64 x)
    ldloca.s x conv.i8 ldarg.0 div ldarg.0 mul ldloca.s x conv.i8 ldarg.0 rem.un add
    ldloca.s x conv.i8 sub ret
  }
  .method public static int64 ShiftByLocalAddress(int64 v) cil managed noinlining
  {
    .locals init (int64 x)
    ldarg.0 ldloca.s x conv.i shr ret
  }
  .method public static int32 CasLive(int32 v, int32 'value', int32 comparand) cil managed noinlining
  {
    .locals init (int32 loc)
    ldarg.0 stloc.0
    ldloca.s loc ldarg.1 ldarg.2
    call int32 [System.Private.CoreLib]System.Threading.Interlocked::CompareExchange(int32&, int32, int32)
    ldloc.0 xor ldarg.1 add ldarg.2 xor ret
  }
  .method public static int64 LongCasLive(int64 v, int64 'value', int64 comparand) cil managed noinlining
  {
    .locals init (int64 loc)
    ldarg.0 stloc.0
    ldloca.s loc ldarg.1 ldarg.2
    call int64 [System.Private.CoreLib]System.Threading.Interlocked::CompareExchange(int64&, int64, int64)
    ldloc.0 xor ldarg.1 add ldarg.2 sub ret
  }
}
