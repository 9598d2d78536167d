// Structures passed by value to native code whose native form is larger than their managed one
// (eight one-byte booleans become eight four-byte integers): each argument's native copy keeps
// its own bits, the value between them is intact, and repeated calls (the wrapper compiled once)
// give the same answers. Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'native-layout-args' {}

.class public sequential ansi sealed Bools8 extends [System.Private.CoreLib]System.ValueType
{
  .field public bool b0
  .field public bool b1
  .field public bool b2
  .field public bool b3
  .field public bool b4
  .field public bool b5
  .field public bool b6
  .field public bool b7
}

.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  .method static pinvokeimpl("pinvoke-fixture" cdecl) int32 fixture_bools8(valuetype Bools8 s, int32 middle,
      valuetype Bools8 t) cil managed preservesig {}

  // A Bools8 whose field i is bit i of bits.
  .method static valuetype Bools8 Make(int32 bits) cil managed
  {
    .locals init (valuetype Bools8 v)
    ldloca.s v ldarg.0 ldc.i4.0 shr ldc.i4.1 and stfld bool Bools8::b0
    ldloca.s v ldarg.0 ldc.i4.1 shr ldc.i4.1 and stfld bool Bools8::b1
    ldloca.s v ldarg.0 ldc.i4.2 shr ldc.i4.1 and stfld bool Bools8::b2
    ldloca.s v ldarg.0 ldc.i4.3 shr ldc.i4.1 and stfld bool Bools8::b3
    ldloca.s v ldarg.0 ldc.i4.4 shr ldc.i4.1 and stfld bool Bools8::b4
    ldloca.s v ldarg.0 ldc.i4.5 shr ldc.i4.1 and stfld bool Bools8::b5
    ldloca.s v ldarg.0 ldc.i4.6 shr ldc.i4.1 and stfld bool Bools8::b6
    ldloca.s v ldarg.0 ldc.i4.7 shr ldc.i4.1 and stfld bool Bools8::b7
    ldloc.0 ret
  }

  // 1 when the native side saw s, middle and t as given.
  .method static bool Pass(int32 s, int32 middle, int32 t) cil managed
  {
    ldarg.0 call valuetype Bools8 Program::Make(int32)
    ldarg.1
    ldarg.2 call valuetype Bools8 Program::Make(int32)
    call int32 Program::fixture_bools8(valuetype Bools8, int32, valuetype Bools8)
    ldarg.0 ldc.i4.s 16 shl ldarg.2 ldc.i4.8 shl or ldarg.1 or
    ceq ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (int32 round)
  LOOP:
    ldc.i4 0xa5 ldc.i4.s 0x3c ldc.i4 0x5a call bool Program::Pass(int32, int32, int32) brtrue.s C2
    ldc.i4.1 ret
  C2:
    ldc.i4 0xff ldc.i4.s 0x11 ldc.i4.0 call bool Program::Pass(int32, int32, int32) brtrue.s C3
    ldc.i4.2 ret
  C3:
    ldc.i4.0 ldc.i4.s 0x22 ldc.i4 0xff call bool Program::Pass(int32, int32, int32) brtrue.s C4
    ldc.i4.3 ret
  C4:
    ldc.i4.1 ldc.i4.s 0x7f ldc.i4 0x80 call bool Program::Pass(int32, int32, int32) brtrue.s NEXT
    ldc.i4.4 ret
  NEXT:
    ldloc.0 ldc.i4.1 add dup stloc.0 ldc.i4.3 blt.s LOOP
    ldc.i4.s 100 ret
  }
}
