// Calls of every shape the JIT emits: static, virtual and interface methods with 0 and 9
// arguments, with void, int32, int64, float64 and struct results; objects, structs and strings
// made by newobj; and one method that catches 100,000 ckfinite failures and still finds its
// locals and its caller. Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'call-shapes' {}
.class public sequential ansi sealed Triple extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 a
  .field public float64 b
  .field public int32 c
}
.class public sequential ansi sealed Point extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 x
  .field public int32 y
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 x, int32 y) cil managed
  {
    ldarg.0 ldarg.1 stfld int32 Point::x
    ldarg.0 ldarg.2 stfld int32 Point::y
    ret
  }
}
.class interface public abstract auto ansi IOps
{
  .method public hidebysig newslot abstract virtual instance int32 Sum9(int32 a, int32 b, int32 c, int32 d,
      int32 e, int32 f, int32 g, int32 h, int32 i) cil managed {}
  .method public hidebysig newslot abstract virtual instance int64 Long0() cil managed {}
  .method public hidebysig newslot abstract virtual instance float64 Half(float64 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance valuetype Triple Make(int64 a, float64 b, int32 c) cil managed {}
  .method public hidebysig newslot abstract virtual instance void Store(int32 v) cil managed {}
}
.class public auto ansi Ops extends [System.Private.CoreLib]System.Object implements IOps
{
  .field public int32 stored
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret
  }
  // a + 2b + 3c + ... + 9i: the weights tell a swapped or lost argument.
  .method public hidebysig newslot virtual instance int32 Sum9(int32 a, int32 b, int32 c, int32 d,
      int32 e, int32 f, int32 g, int32 h, int32 i) cil managed
  {
    ldarg.1
    ldarg.2 ldc.i4.2 mul add
    ldarg.3 ldc.i4.3 mul add
    ldarg.s d ldc.i4.4 mul add
    ldarg.s e ldc.i4.5 mul add
    ldarg.s f ldc.i4.6 mul add
    ldarg.s g ldc.i4.7 mul add
    ldarg.s h ldc.i4.8 mul add
    ldarg.s i ldc.i4.s 9 mul add
    ret
  }
  .method public hidebysig newslot virtual instance int64 Long0() cil managed { ldc.i8 0x123456789A ret }
  .method public hidebysig newslot virtual instance float64 Half(float64 x) cil managed { ldarg.1 ldc.r8 0.5 mul ret }
  .method public hidebysig newslot virtual instance valuetype Triple Make(int64 a, float64 b, int32 c) cil managed
  {
    .locals init (valuetype Triple t)
    ldloca.s t ldarg.1 stfld int64 Triple::a
    ldloca.s t ldarg.2 stfld float64 Triple::b
    ldloca.s t ldarg.3 stfld int32 Triple::c
    ldloc.0
    ret
  }
  .method public hidebysig newslot virtual instance void Store(int32 v) cil managed
  {
    ldarg.0 ldarg.1 stfld int32 Ops::stored ret
  }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Seven() cil managed noinlining { ldc.i4.7 ret }
  .method public static int32 Sum9(int32 a, int32 b, int32 c, int32 d, int32 e, int32 f, int32 g, int32 h,
      int32 i) cil managed noinlining
  {
    ldarg.0
    ldarg.1 ldc.i4.2 mul add
    ldarg.2 ldc.i4.3 mul add
    ldarg.3 ldc.i4.4 mul add
    ldarg.s e ldc.i4.5 mul add
    ldarg.s f ldc.i4.6 mul add
    ldarg.s g ldc.i4.7 mul add
    ldarg.s h ldc.i4.8 mul add
    ldarg.s i ldc.i4.s 9 mul add
    ret
  }
  .method public static int64 Long9(int64 a, int64 b, int64 c, int64 d, int64 e, int64 f, int64 g, int64 h,
      int64 i) cil managed noinlining
  {
    ldarg.0
    ldarg.1 ldc.i8 2 mul add
    ldarg.2 ldc.i8 3 mul add
    ldarg.3 ldc.i8 4 mul add
    ldarg.s e ldc.i8 5 mul add
    ldarg.s f ldc.i8 6 mul add
    ldarg.s g ldc.i8 7 mul add
    ldarg.s h ldc.i8 8 mul add
    ldarg.s i ldc.i8 9 mul add
    ret
  }
  .method public static float64 Double9(float64 a, float64 b, float64 c, float64 d, float64 e, float64 f,
      float64 g, float64 h, float64 i) cil managed noinlining
  {
    ldarg.0
    ldarg.1 ldc.r8 2 mul add
    ldarg.2 ldc.r8 3 mul add
    ldarg.3 ldc.r8 4 mul add
    ldarg.s e ldc.r8 5 mul add
    ldarg.s f ldc.r8 6 mul add
    ldarg.s g ldc.r8 7 mul add
    ldarg.s h ldc.r8 8 mul add
    ldarg.s i ldc.r8 9 mul add
    ret
  }
  .method public static valuetype Triple MakeTriple(int64 a, float64 b, int32 c) cil managed noinlining
  {
    .locals init (valuetype Triple t)
    ldloca.s t ldarg.0 stfld int64 Triple::a
    ldloca.s t ldarg.1 stfld float64 Triple::b
    ldloca.s t ldarg.2 stfld int32 Triple::c
    ldloc.0
    ret
  }
  .method public static void StoreVia(class IOps ops, int32 v) cil managed noinlining
  {
    ldarg.0 ldarg.1 callvirt instance void IOps::Store(int32) ret
  }
  .method public static float64 R8(float64 x) cil managed noinlining { ldarg.0 ret }
  // 100,000 ckfinite failures caught in this method; the locals around the loop must survive.
  .method public static int32 CatchMany() cil managed noinlining
  {
    .locals init (int32 i, int32 caught, int64 guard, float64 inf)
    ldc.i8 0x5A5A5A5A5A5A5A5A stloc.2
    ldc.r8 (00 00 00 00 00 00 F0 7F) call float64 Program::R8(float64) stloc.3
    ldc.i4.0 stloc.0
  LOOP:
    .try
    {
      ldloc.3 ckfinite pop
      leave NEXT
    }
    catch [System.Private.CoreLib]System.ArithmeticException
    {
      pop
      ldloc.1 ldc.i4.1 add stloc.1
      leave NEXT
    }
  NEXT:
    ldloc.0 ldc.i4.1 add dup stloc.0
    ldc.i4 100000 blt LOOP
    ldloc.2 ldc.i8 0x5A5A5A5A5A5A5A5A beq GUARD_OK
    ldc.i4.m1 ret
  GUARD_OK:
    ldloc.1
    ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 16
    .locals init (class Ops ops, valuetype Triple t, valuetype Point p, string s)
    // static: 0 and 9 arguments, int32, int64, float64 and struct results
    call int32 Program::Seven() ldc.i4.7 beq C2
    ldc.i4.1 ret
  C2: ldc.i4.1 ldc.i4.1 ldc.i4.1 ldc.i4.1 ldc.i4.1 ldc.i4.1 ldc.i4.1 ldc.i4.1 ldc.i4.1
    call int32 Program::Sum9(int32, int32, int32, int32, int32, int32, int32, int32, int32)
    ldc.i4.s 45 beq C3
    ldc.i4.2 ret
  C3: ldc.i8 1 ldc.i8 2 ldc.i8 3 ldc.i8 4 ldc.i8 5 ldc.i8 6 ldc.i8 7 ldc.i8 8 ldc.i8 0x100000000
    call int64 Program::Long9(int64, int64, int64, int64, int64, int64, int64, int64, int64)
    ldc.i8 0x9000000CC beq C4
    ldc.i4.3 ret
  C4: ldc.r8 1 ldc.r8 2 ldc.r8 3 ldc.r8 4 ldc.r8 5 ldc.r8 6 ldc.r8 7 ldc.r8 8 ldc.r8 0.5
    call float64 Program::Double9(float64, float64, float64, float64, float64, float64, float64, float64, float64)
    ldc.r8 208.5 beq C5
    ldc.i4.4 ret
  C5: ldc.i8 -3 ldc.r8 2.25 ldc.i4.s 11 call valuetype Triple Program::MakeTriple(int64, float64, int32) stloc.1
    ldloca.s t ldfld int64 Triple::a ldc.i8 -3 beq C6
    ldc.i4.5 ret
  C6: ldloca.s t ldfld float64 Triple::b ldc.r8 2.25 beq C7
    ldc.i4.6 ret
  C7: ldloca.s t ldfld int32 Triple::c ldc.i4.s 11 beq C8
    ldc.i4.7 ret
    // virtual, through the class
  C8: newobj instance void Ops::.ctor() stloc.0
    ldloc.0 ldc.i4.1 ldc.i4.2 ldc.i4.3 ldc.i4.4 ldc.i4.5 ldc.i4.6 ldc.i4.7 ldc.i4.8 ldc.i4.s 9
    callvirt instance int32 Ops::Sum9(int32, int32, int32, int32, int32, int32, int32, int32, int32)
    ldc.i4 285 beq C9
    ldc.i4.8 ret
  C9: ldloc.0 callvirt instance int64 Ops::Long0() ldc.i8 0x123456789A beq C10
    ldc.i4.s 9 ret
  C10: ldloc.0 ldc.r8 5 callvirt instance float64 Ops::Half(float64) ldc.r8 2.5 beq C11
    ldc.i4.s 10 ret
  C11: ldloc.0 ldc.i8 7 ldc.r8 0.125 ldc.i4.s -2 callvirt instance valuetype Triple Ops::Make(int64, float64, int32) stloc.1
    ldloca.s t ldfld int64 Triple::a ldc.i8 7 bne.un F12
    ldloca.s t ldfld float64 Triple::b ldc.r8 0.125 bne.un F12
    ldloca.s t ldfld int32 Triple::c ldc.i4.s -2 beq C13
  F12: ldc.i4.s 12 ret
    // the same through the interface
  C13: ldloc.0 ldc.i4.1 ldc.i4.2 ldc.i4.3 ldc.i4.4 ldc.i4.5 ldc.i4.6 ldc.i4.7 ldc.i4.8 ldc.i4.s 9
    callvirt instance int32 IOps::Sum9(int32, int32, int32, int32, int32, int32, int32, int32, int32)
    ldc.i4 285 beq C14
    ldc.i4.s 13 ret
  C14: ldloc.0 callvirt instance int64 IOps::Long0() ldc.i8 0x123456789A beq C15
    ldc.i4.s 14 ret
  C15: ldloc.0 ldc.r8 -9 callvirt instance float64 IOps::Half(float64) ldc.r8 -4.5 beq C16
    ldc.i4.s 15 ret
  C16: ldloc.0 ldc.i8 1 ldc.r8 1 ldc.i4.1 callvirt instance valuetype Triple IOps::Make(int64, float64, int32) stloc.1
    ldloca.s t ldfld int32 Triple::c ldc.i4.1 beq C17
    ldc.i4.s 16 ret
  C17: ldloc.0 ldc.i4.s 33 call void Program::StoreVia(class IOps, int32)
    ldloc.0 ldfld int32 Ops::stored ldc.i4.s 33 beq C18
    ldc.i4.s 17 ret
    // a struct and a string made by newobj
  C18: ldc.i4.3 ldc.i4.4 newobj instance void Point::.ctor(int32, int32) stloc.2
    ldloca.s p ldfld int32 Point::x ldloca.s p ldfld int32 Point::y add ldc.i4.7 beq C19
    ldc.i4.s 18 ret
  C19: ldc.i4.s 120 ldc.i4.3 newobj instance void [System.Private.CoreLib]System.String::.ctor(char, int32) stloc.3
    ldloc.3 callvirt instance int32 [System.Private.CoreLib]System.String::get_Length() ldc.i4.3 beq C20
    ldc.i4.s 19 ret
  C20: ldloc.3 ldc.i4.2 callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32) ldc.i4.s 120 beq C21
    ldc.i4.s 20 ret
    // 100,000 caught ckfinite failures, then more calls from here
  C21: call int32 Program::CatchMany() ldc.i4 100000 beq C22
    ldc.i4.s 21 ret
  C22: call int32 Program::Seven() ldc.i4.7 beq DONE
    ldc.i4.s 22 ret
  DONE:
    ldc.i4.s 100
    ret
  }
}
