// Bodies of the tier-up and inlining tests: methods run hot until they tier up (at entry, at
// a loop inside a finally whose return word is pending, and not at a loop of a finally the
// unwinding runs), and callees at the inliner's limits
// (29 and 30 bytes of IL, aggressive inlining, a try block, synchronized, NoInlining, a chain of
// small calls deeper than the inliner goes, a constructor inlined at newobj).
.class public abstract sealed Itp.Tier extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Twice(int32 a) cil managed { ldarg.0 ldarg.0 add ret }
  .method public static int32 Patched(int32 a) cil managed { ldarg.0 ldc.i4.3 add ret }
  .method public static int32 Listed(int32 a) cil managed { ldarg.0 ldc.i4.5 add ret }
  // n rounds of a loop inside a finally that runs while an exception passes through it (a clause
  // run of its own), caught further out; the round count comes back.
  .method public static int32 LoopInFinallyWhileThrowing(int32 n) cil managed
  {
    .locals init (int32 j)
    .try {
      .try {
        newobj instance void [System.Private.CoreLib]System.Exception::.ctor()
        throw
      } finally {
        ldc.i4.0 stloc.0
      INNER:
        ldloc.0 ldarg.0 bge.s FDONE
        ldloc.0 ldc.i4.1 add stloc.0
        br.s INNER
      FDONE:
        endfinally
      }
    } catch [System.Private.CoreLib]System.Exception {
      pop leave.s AFTER
    }
  AFTER:
    ldloc.0
    ret
  }
  // sum of 1..n, then a loop of n rounds inside the finally; the sum comes back after it.
  .method public static int32 LoopInFinally(int32 n) cil managed
  {
    .locals init (int32 sum, int32 i, int32 j)
    .try {
      ldc.i4.0 stloc.1
    TOP:
      ldloc.1 ldarg.0 bge.s DONE
      ldloc.1 ldc.i4.1 add stloc.1
      ldloc.0 ldloc.1 add stloc.0
      br.s TOP
    DONE:
      leave.s AFTER
    } finally {
      ldc.i4.0 stloc.2
    INNER:
      ldloc.2 ldarg.0 bge.s FDONE
      ldloc.2 ldc.i4.1 add stloc.2
      br.s INNER
    FDONE:
      endfinally
    }
  AFTER:
    ldloc.0 ldloc.2 add
    ret
  }
}

.class public abstract sealed Itp.Inl extends [System.Private.CoreLib]System.Object
{
  // 29 bytes of IL.
  .method public static int32 Size29(int32 a) cil managed
  {
    ldarg.0 ldc.i4 1 add ldc.i4 2 add ldc.i4 3 add ldc.i4 4 add ldc.i4.5 add nop ret
  }
  // 30 bytes of IL.
  .method public static int32 Size30(int32 a) cil managed
  {
    ldarg.0 ldc.i4 1 add ldc.i4 2 add ldc.i4 3 add ldc.i4 4 add ldc.i4.5 add nop nop ret
  }
  .method public static int32 Size30Aggressive(int32 a) cil managed aggressiveinlining
  {
    ldarg.0 ldc.i4 1 add ldc.i4 2 add ldc.i4 3 add ldc.i4 4 add ldc.i4.5 add nop nop ret
  }
  .method public static int32 WithTry(int32 a) cil managed
  {
    .try { leave.s L } finally { endfinally }
  L: ldarg.0 ret
  }
  .method public static int32 Locked(int32 a) cil managed synchronized { ldarg.0 ret }
  .method public static int32 Never(int32 a) cil managed noinlining { ldarg.0 ret }
  .method public static int32 CallSize29(int32 a) cil managed { ldarg.0 call int32 Itp.Inl::Size29(int32) ret }
  .method public static int32 CallSize30(int32 a) cil managed { ldarg.0 call int32 Itp.Inl::Size30(int32) ret }
  .method public static int32 CallSize30Aggressive(int32 a) cil managed
  {
    ldarg.0 call int32 Itp.Inl::Size30Aggressive(int32) ret
  }
  .method public static int32 CallWithTry(int32 a) cil managed { ldarg.0 call int32 Itp.Inl::WithTry(int32) ret }
  .method public static int32 CallLocked(int32 a) cil managed { ldarg.0 call int32 Itp.Inl::Locked(int32) ret }
  .method public static int32 CallNever(int32 a) cil managed { ldarg.0 call int32 Itp.Inl::Never(int32) ret }
  // Depth(k) calls Depth(k-1) ... ; D0 ends the chain: each link is its own method.
  .method public static int32 D0(int32 a) cil managed { ldarg.0 ldc.i4.1 add ret }
  .method public static int32 D1(int32 a) cil managed { ldarg.0 call int32 Itp.Inl::D0(int32) ret }
  .method public static int32 D2(int32 a) cil managed { ldarg.0 call int32 Itp.Inl::D1(int32) ret }
  .method public static int32 D3(int32 a) cil managed { ldarg.0 call int32 Itp.Inl::D2(int32) ret }
  .method public static int32 D4(int32 a) cil managed { ldarg.0 call int32 Itp.Inl::D3(int32) ret }
  .method public static int32 D5(int32 a) cil managed { ldarg.0 call int32 Itp.Inl::D4(int32) ret }
  .method public static int32 D6(int32 a) cil managed { ldarg.0 call int32 Itp.Inl::D5(int32) ret }
  .method public static int32 D7(int32 a) cil managed { ldarg.0 call int32 Itp.Inl::D6(int32) ret }
  .method public static int32 D8(int32 a) cil managed { ldarg.0 call int32 Itp.Inl::D7(int32) ret }
  .method public static int32 D9(int32 a) cil managed { ldarg.0 call int32 Itp.Inl::D8(int32) ret }
  .method public static int32 D10(int32 a) cil managed { ldarg.0 call int32 Itp.Inl::D9(int32) ret }
  .method public static int32 D11(int32 a) cil managed { ldarg.0 call int32 Itp.Inl::D10(int32) ret }
  .method public static int32 D12(int32 a) cil managed { ldarg.0 call int32 Itp.Inl::D11(int32) ret }
  .method public static int32 CallBroken(int32 a) cil managed
  {
    ldarg.0 ldc.i4.2 add call int32 Itp.InlBad::Broken(int32) ret
  }
  // Sets its local only when asked; the local starts at 0 at every entry.
  .method public static int32 SetWhenAsked(int32 ask) cil managed
  {
    .locals init (int32 r)
    ldarg.0 brfalse.s SKIP
    ldc.i4.7 stloc.0
  SKIP: ldloc.0 ret
  }
  // One call site run twice, asking only the first time: 7 + 0.
  .method public static int32 AskInLoop(int32 a) cil managed
  {
    .locals init (int32 i, int32 sum)
  LOOP: ldloc.0 ldc.i4.2 bge.s DONE
    ldloc.0 ldc.i4.0 ceq call int32 Itp.Inl::SetWhenAsked(int32) ldloc.1 add stloc.1
    ldloc.0 ldc.i4.1 add stloc.0 br.s LOOP
  DONE: ldloc.1 ret
  }
  .method public static int32 CallExtraOnReturn(int32 a) cil managed { call int32 Itp.InlBad::ExtraOnReturn() ret }
  .method public static int32 CallUnderflow(int32 a) cil managed
  {
    ldarg.0 ldc.i4.5 call int32 Itp.InlBad::Underflow() pop pop ret
  }
  // A store into an int8 parameter keeps its low byte: 1 + 300 reads back as 45.
  .method public static int32 StoreNarrowArg(int8 a) cil managed
  {
    ldarg.0 ldc.i4 300 add starg.s 0 ldarg.0 ret
  }
  // The same through a local of the caller's own: 45.
  .method public static int32 StoreNarrowLocal(int32 a) cil managed
  {
    .locals init (int8 x)
    ldarg.0 ldc.i4 300 add stloc.0 ldloc.0 ret
  }
  .method public static int32 CallStoreNarrowArg(int32 a) cil managed
  {
    ldarg.0 call int32 Itp.Inl::StoreNarrowArg(int8) ret
  }
  // Two ordinary calls: an inline attempt fails at the second.
  .method public static int32 TwoCalls(int32 a) cil managed
  {
    ldarg.0 call int32 Itp.Inl::Never(int32) call int32 Itp.Inl::Never(int32) ret
  }
  // The failed attempt starts in a block that has no instruction of its own yet: 2 for a
  // false, 3 for a true.
  .method public static int32 JoinThenTwoCalls(int32 a) cil managed
  {
    ldarg.0 brtrue.s ONE
    ldc.i4.2 br.s JOIN
  ONE: ldc.i4.3
  JOIN: call int32 Itp.Inl::TwoCalls(int32) ret
  }
  // A method whose optimizer is off keeps its calls.
  .method public static int32 CallSize29Unoptimized(int32 a) cil managed nooptimization
  {
    ldarg.0 call int32 Itp.Inl::Size29(int32) ret
  }
  .method public static int32 MakePair(int32 a) cil managed
  {
    ldarg.0 ldc.i4.7 newobj instance void Itp.TwoInts::.ctor(int32, int32)
    call int32 Itp.TwoInts::Sum(valuetype Itp.TwoInts)
    ret
  }
}

// A callee whose body is invalid: an inline attempt fails and the call stays.
.class public abstract sealed Itp.InlBad extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Broken(int32 a) cil managed { ldarg.0 add ret }
  // Bodies that leave their stack wrong: one value too many at ret, one too few for add (the
  // caller's entry below must not serve).
  .method public static int32 ExtraOnReturn() cil managed { ldc.i4.1 ldc.i4.2 ret }
  .method public static int32 Underflow() cil managed { .maxstack 2 ldc.i4.1 add ret }
}

.class public sequential ansi sealed Itp.TwoInts extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 x
  .field public int32 y
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 x, int32 y) cil managed
  {
    ldarg.0 ldarg.1 stfld int32 Itp.TwoInts::x
    ldarg.0 ldarg.2 stfld int32 Itp.TwoInts::y
    ret
  }
  .method public instance int32 Diff() cil managed noinlining
  {
    ldarg.0 ldfld int32 Itp.TwoInts::x ldarg.0 ldfld int32 Itp.TwoInts::y sub ret
  }
  .method public static int32 Sum(valuetype Itp.TwoInts p) cil managed noinlining
  {
    ldarga.s 0 ldfld int32 Itp.TwoInts::x ldarga.s 0 ldfld int32 Itp.TwoInts::y sub ret
  }
}

// Propagation around the address of a local.
.class public abstract sealed Itp.AddrChecks extends [System.Private.CoreLib]System.Object
{
  // x is read through p after each of its two definitions: both must stay (1 + 2).
  .method public static int32 BothDefinitionsStay(int32 a) cil managed
  {
    .locals init (int32 x, int32& p)
    ldloca.s 0 stloc.1
    ldc.i4.1 stloc.0
    ldloc.1 ldind.i4
    ldc.i4.2 stloc.0
    ldloc.1 ldind.i4 add
    ret
  }
  // A call through the address of a local struct needs no null check.
  .method public static int32 CallOnLocal(int32 a) cil managed
  {
    .locals init (valuetype Itp.TwoInts v)
    ldloca.s 0 ldarg.0 ldc.i4.2 call instance void Itp.TwoInts::.ctor(int32, int32)
    ldloca.s 0 callvirt instance int32 Itp.TwoInts::Diff()
    ret
  }
}

// Copies and definitions that propagation must keep apart; each returns what its IL means.
.class public abstract sealed Itp.PropChecks extends [System.Private.CoreLib]System.Object
{
  // y copies x, then x changes: y still holds a.
  .method public static int32 CopyThenRedefine(int32 a) cil managed
  {
    .locals init (int32 x, int32 y)
    ldarg.0 stloc.0
    ldloc.0 stloc.1
    ldc.i4.7 stloc.0
    ldloc.1 ret
  }
  // The same with the change in another block.
  .method public static int32 CopyAcrossBlocks(int32 a) cil managed
  {
    .locals init (int32 x, int32 y)
    ldarg.0 stloc.0
    ldloc.0 stloc.1
    ldarg.0 brfalse.s SKIP
    ldc.i4.7 stloc.0
  SKIP: ldloc.1 ret
  }
  // The first definition is read before the second: (a + 1000) * 2.
  .method public static int32 UsedFirstDefinition(int32 a) cil managed
  {
    .locals init (int32 x)
    ldarg.0 ldc.i4 1000 add stloc.0
    ldloc.0 ldc.i4.2 mul stloc.0
    ldloc.0 ret
  }
  // The first definition is never read: it goes.
  .method public static int32 DeadFirstDefinition(int32 a) cil managed
  {
    .locals init (int32 x)
    ldc.i4 12345 stloc.0
    ldarg.0 stloc.0
    ldloc.0 ret
  }
  // x = x: a move onto itself, which goes; a + 1.
  .method public static int32 SelfMove(int32 a) cil managed
  {
    .locals init (int32 x)
    ldarg.0 ldc.i4.1 add stloc.0
    ldloc.0 stloc.0
    ldloc.0 ret
  }
}
