// Static methods the end-to-end JIT tests compile from IL and call through C function pointers:
// arithmetic over int32, int64, bool and float64, compares and branches, loops, locals, switch,
// many arguments, and calls to other methods of the class (recursion included).
.assembly extern System.Private.CoreLib {}
.assembly JitE2e {}
.class public auto ansi abstract sealed E2e extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Ret42() cil managed { ldc.i4.s 42 ret }
  .method public static int32 Add(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 add ret }
  .method public static int32 Sub(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 sub ret }
  .method public static int32 Mul(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 mul ret }
  .method public static int32 Div(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 div ret }
  .method public static int32 Rem(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 rem ret }
  .method public static int32 DivUn(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 div.un ret }
  .method public static int32 RemUn(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 rem.un ret }
  .method public static int32 Shl(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 shl ret }
  .method public static int32 Shr(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 shr ret }
  .method public static int32 ShrUn(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 shr.un ret }
  .method public static int32 And(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 and ret }
  .method public static int32 Or(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 or ret }
  .method public static int32 Xor(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 xor ret }
  .method public static int32 Neg(int32 a, int32 b) cil managed { ldarg.0 neg ret }
  .method public static int32 Not(int32 a, int32 b) cil managed { ldarg.0 not ret }
  .method public static int32 AddConst(int32 a, int32 b) cil managed { ldarg.0 ldc.i4 1000 add ret }
  .method public static int32 MulConst(int32 a, int32 b) cil managed { ldarg.0 ldc.i4.7 mul ret }
  .method public static int32 DivConst(int32 a, int32 b) cil managed { ldarg.0 ldc.i4.7 div ret }
  .method public static int32 ShlConst(int32 a, int32 b) cil managed { ldarg.0 ldc.i4.3 shl ret }

  .method public static int64 LAdd(int64 a, int64 b) cil managed { ldarg.0 ldarg.1 add ret }
  .method public static int64 LSub(int64 a, int64 b) cil managed { ldarg.0 ldarg.1 sub ret }
  .method public static int64 LMul(int64 a, int64 b) cil managed { ldarg.0 ldarg.1 mul ret }
  .method public static int64 LDiv(int64 a, int64 b) cil managed { ldarg.0 ldarg.1 div ret }
  .method public static int64 LRem(int64 a, int64 b) cil managed { ldarg.0 ldarg.1 rem ret }
  .method public static int64 LDivUn(int64 a, int64 b) cil managed { ldarg.0 ldarg.1 div.un ret }
  .method public static int64 LShl(int64 a, int64 b) cil managed { ldarg.0 ldarg.1 conv.i4 shl ret }
  .method public static int64 LShr(int64 a, int64 b) cil managed { ldarg.0 ldarg.1 conv.i4 shr ret }
  .method public static int64 LShrUn(int64 a, int64 b) cil managed { ldarg.0 ldarg.1 conv.i4 shr.un ret }
  .method public static int64 LXor(int64 a, int64 b) cil managed { ldarg.0 ldarg.1 xor ret }
  .method public static int64 LConst(int64 a, int64 b) cil managed { ldarg.0 ldc.i8 0x123456789 add ret }
  .method public static int64 Widen(int64 a, int64 b) cil managed { ldarg.0 conv.i4 conv.i8 ret }
  .method public static int64 WidenUn(int64 a, int64 b) cil managed { ldarg.0 conv.u4 conv.u8 ret }

  .method public static int32 AddOvf(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 add.ovf ret }
  .method public static int32 MulOvfUn(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 mul.ovf.un ret }
  .method public static int32 ConvOvfU1(int32 a, int32 b) cil managed { ldarg.0 conv.ovf.u1 ret }

  .method public static bool Lt(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 clt ret }
  .method public static bool LtUn(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 clt.un ret }
  .method public static bool Eq(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 ceq ret }
  .method public static bool Gt(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 cgt ret }
  .method public static bool LLt(int64 a, int64 b) cil managed { ldarg.0 ldarg.1 clt ret }
  .method public static bool BoolNot(bool a) cil managed { ldarg.0 ldc.i4.0 ceq ret }

  // max(a, b) through a conditional branch.
  .method public static int32 Max(int32 a, int32 b) cil managed
  {
    ldarg.0 ldarg.1 ble.s USE_B
    ldarg.0 ret
  USE_B:
    ldarg.1 ret
  }
  // Sign through two branches: -1, 0 or 1.
  .method public static int32 Sign(int32 a, int32 b) cil managed
  {
    ldarg.0 ldc.i4.0 bge.s NOT_NEG
    ldc.i4.m1 ret
  NOT_NEG:
    ldarg.0 brtrue.s POS
    ldc.i4.0 ret
  POS:
    ldc.i4.1 ret
  }
  // Unsigned compare branch.
  .method public static int32 BelowUn(int32 a, int32 b) cil managed
  {
    ldarg.0 ldarg.1 blt.un.s YES
    ldc.i4.0 ret
  YES:
    ldc.i4.1 ret
  }
  // 1 + 2 + ... + n with locals and a loop.
  .method public static int32 SumTo(int32 n, int32 b) cil managed
  {
    .locals init (int32 sum, int32 i)
    ldc.i4.1 stloc.1
    br.s TEST
  BODY:
    ldloc.0 ldloc.1 add stloc.0
    ldloc.1 ldc.i4.1 add stloc.1
  TEST:
    ldloc.1 ldarg.0 ble.s BODY
    ldloc.0 ret
  }
  // n! over int64 with a down-counting loop.
  .method public static int64 Fact(int64 n, int64 b) cil managed
  {
    .locals init (int64 r)
    ldc.i4.1 conv.i8 stloc.0
  LOOP:
    ldarg.0 ldc.i4.1 conv.i8 ble.s DONE
    ldloc.0 ldarg.0 mul stloc.0
    ldarg.0 ldc.i4.1 conv.i8 sub starg.s n
    br.s LOOP
  DONE:
    ldloc.0 ret
  }
  // Nested loops: sum over i < a, j < b of i * j.
  .method public static int32 Nested(int32 a, int32 b) cil managed
  {
    .locals init (int32 i, int32 j, int32 s)
    ldc.i4.0 stloc.0
    br.s OUTER_TEST
  OUTER:
    ldc.i4.0 stloc.1
    br.s INNER_TEST
  INNER:
    ldloc.2 ldloc.0 ldloc.1 mul add stloc.2
    ldloc.1 ldc.i4.1 add stloc.1
  INNER_TEST:
    ldloc.1 ldarg.1 blt.s INNER
    ldloc.0 ldc.i4.1 add stloc.0
  OUTER_TEST:
    ldloc.0 ldarg.0 blt.s OUTER
    ldloc.2 ret
  }
  // Ten cases, default -1.
  .method public static int32 Switch10(int32 a, int32 b) cil managed
  {
    ldarg.0
    switch (C0, C1, C2, C3, C4, C5, C6, C7, C8, C9)
    ldc.i4.m1 ret
  C0: ldc.i4 100 ret
  C1: ldc.i4 101 ret
  C2: ldc.i4 102 ret
  C3: ldc.i4 103 ret
  C4: ldc.i4 104 ret
  C5: ldc.i4 105 ret
  C6: ldc.i4 106 ret
  C7: ldc.i4 107 ret
  C8: ldc.i4 108 ret
  C9: ldc.i4 109 ret
  }
  // Nine arguments: the last three arrive on the stack.
  .method public static int64 Nine(int64 a, int64 b, int64 c, int64 d, int64 e, int64 f, int64 g, int64 h, int64 i) cil managed
  {
    ldarg.0
    ldarg.1 ldc.i4.2 conv.i8 mul add
    ldarg.2 ldc.i4.3 conv.i8 mul add
    ldarg.3 ldc.i4.4 conv.i8 mul add
    ldarg.s e ldc.i4.5 conv.i8 mul add
    ldarg.s f ldc.i4.6 conv.i8 mul add
    ldarg.s g ldc.i4.7 conv.i8 mul add
    ldarg.s h ldc.i4.8 conv.i8 mul add
    ldarg.s i ldc.i4.s 9 conv.i8 mul add
    ret
  }
  // Calls Nine with a..i = x, x+1, ..., x+8.
  .method public static int64 CallNine(int64 x, int64 b) cil managed
  {
    .maxstack 10
    ldarg.0
    ldarg.0 ldc.i4.1 conv.i8 add
    ldarg.0 ldc.i4.2 conv.i8 add
    ldarg.0 ldc.i4.3 conv.i8 add
    ldarg.0 ldc.i4.4 conv.i8 add
    ldarg.0 ldc.i4.5 conv.i8 add
    ldarg.0 ldc.i4.6 conv.i8 add
    ldarg.0 ldc.i4.7 conv.i8 add
    ldarg.0 ldc.i4.8 conv.i8 add
    call int64 E2e::Nine(int64, int64, int64, int64, int64, int64, int64, int64, int64)
    ret
  }
  .method public static int32 Fib(int32 n, int32 b) cil managed
  {
    ldarg.0 ldc.i4.2 bge.s REC
    ldarg.0 ret
  REC:
    ldarg.0 ldc.i4.1 sub ldarg.1 call int32 E2e::Fib(int32, int32)
    ldarg.0 ldc.i4.2 sub ldarg.1 call int32 E2e::Fib(int32, int32)
    add ret
  }
  // A call to another method whose result feeds more arithmetic.
  .method public static int32 CallAdd(int32 a, int32 b) cil managed
  {
    ldarg.0 ldarg.1 call int32 E2e::Add(int32, int32)
    ldc.i4.2 mul ret
  }

  .method public static float64 FAdd(float64 a, float64 b) cil managed { ldarg.0 ldarg.1 add ret }
  .method public static float64 FMul(float64 a, float64 b) cil managed { ldarg.0 ldarg.1 mul ret }
  .method public static float64 FDiv(float64 a, float64 b) cil managed { ldarg.0 ldarg.1 div ret }
  .method public static float64 FSub(float64 a, float64 b) cil managed { ldarg.0 ldarg.1 sub ret }
  .method public static float64 FNeg(float64 a, float64 b) cil managed { ldarg.0 neg ret }
  .method public static float64 FConst(float64 a, float64 b) cil managed { ldarg.0 ldc.r8 0.5 mul ret }
  .method public static float64 FMax(float64 a, float64 b) cil managed
  {
    ldarg.0 ldarg.1 bgt.un.s A
    ldarg.1 ret
  A:
    ldarg.0 ret
  }
  .method public static bool FLt(float64 a, float64 b) cil managed { ldarg.0 ldarg.1 clt ret }
  .method public static float64 FromInt(int32 a) cil managed { ldarg.0 conv.r8 ret }
  .method public static int32 ToInt(float64 a) cil managed { ldarg.0 conv.i4 ret }
  // Horner's rule over a float64 loop: sum of x^k for k < n.
  .method public static float64 Geometric(float64 x, int32 n) cil managed
  {
    .locals init (float64 s, int32 k)
    ldc.r8 0.0 stloc.0
    ldc.i4.0 stloc.1
    br.s TEST
  BODY:
    ldloc.0 ldarg.0 mul ldc.r8 1.0 add stloc.0
    ldloc.1 ldc.i4.1 add stloc.1
  TEST:
    ldloc.1 ldarg.1 blt.s BODY
    ldloc.0 ret
  }

  // Helpers the back end leaves to calls (opcode emulation): the float64 remainder, float64 to
  // unsigned 64 bits, unsigned 32 bits to float64.
  .method public static float64 FRem(float64 a, float64 b) cil managed { ldarg.0 ldarg.1 rem ret }
  .method public static int64 DToU8(float64 a) cil managed { ldarg.0 conv.u8 ret }
  .method public static float64 U4ToD(int32 a) cil managed { ldarg.0 conv.r.un ret }
  // int32 + native int.
  .method public static native int AddNative(int32 a, native int b) cil managed { ldarg.0 ldarg.1 add ret }
  // A 64-bit compare-and-branch against a constant beyond 32 bits.
  .method public static int32 AboveBig(int64 a, int64 b) cil managed
  {
    ldarg.0 ldc.i8 0x100000000 bgt.s YES
    ldc.i4.0 ret
  YES:
    ldc.i4.1 ret
  }

  // Constrained calls: a value type's own interface method on the managed pointer, twice on
  // the same value.
  .method public static int32 ConstrainedOwn(valuetype E2eCounter& c, int32 b) cil managed
  {
    ldarg.0 ldc.i4.1 constrained. E2eCounter callvirt instance int32 IE2eCounter::Next(int32)
    ldarg.0 ldarg.1 constrained. E2eCounter callvirt instance int32 IE2eCounter::Next(int32)
    add ret
  }
}

.class interface public abstract auto ansi IE2eCounter
{
  .method public hidebysig newslot abstract virtual instance int32 Next(int32 step) cil managed {}
}

// Next adds step to v in place: the call must see the caller's value, not a boxed copy.
.class public sequential ansi sealed E2eCounter extends [System.Private.CoreLib]System.ValueType
       implements IE2eCounter
{
  .field public int32 v
  .method public hidebysig newslot virtual final instance int32 Next(int32 step) cil managed
  {
    ldarg.0 ldarg.0 ldfld int32 E2eCounter::v ldarg.1 add stfld int32 E2eCounter::v
    ldarg.0 ldfld int32 E2eCounter::v ret
  }
}

// Signatures for the interpreter's native call context: eight ints (two on the stack), structs
// of two eightbytes, and a 24-byte result returned through a hidden buffer.
.class public sequential ansi sealed CtxLL extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 a
  .field public int64 b
}
.class public sequential ansi sealed CtxS24 extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 a
  .field public int64 b
  .field public int64 c
}
.class public abstract auto ansi sealed CtxSigs extends [System.Private.CoreLib]System.Object
{
  .method public static int32 EightInts(int32 a, int32 b, int32 c, int32 d, int32 e, int32 f, int32 g, int32 h) cil managed
  {
    ldarg.0 ret
  }
  .method public static int64 Pairs(valuetype CtxLL x, float64 d, valuetype CtxLL y) cil managed
  {
    ldc.i4.0 conv.i8 ret
  }
  .method public static valuetype CtxS24 ByAddress(float64 x) cil managed
  {
    .locals init (valuetype CtxS24 r)
    ldloc.0 ret
  }
}

// A reference store and an allocation compiled against the collector: the store's barrier marks
// the card of the field it writes; the allocation goes through the collector's allocator.
.class public auto ansi RefHolder extends [System.Private.CoreLib]System.Object
{
  .field public object Item
  .method public static void Store(class RefHolder h, object v) cil managed { ldarg.0 ldarg.1 stfld object RefHolder::Item ret }
  .method public static class RefHolder Make(object v) cil managed
  {
    newobj instance void RefHolder::.ctor() dup ldarg.0 stfld object RefHolder::Item ret
  }
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ret }
}
