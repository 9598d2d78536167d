// An assembly that turned runtime marshalling off passes a structure of five booleans to and from
// native code as it is in managed memory (five bytes, in a register), not in its marshalled form
// (five four-byte integers, which would go through memory): as an argument followed by another,
// as a result, and as the argument and the result of a method native code calls through the
// pointer of an UnmanagedCallersOnly method. Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'pinvoke-no-marshalling'
{
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.DisableRuntimeMarshallingAttribute::.ctor() = ( 01 00 00 00 )
}

.class public sequential ansi sealed Bools5 extends [System.Private.CoreLib]System.ValueType
{
  .field public bool b0
  .field public bool b1
  .field public bool b2
  .field public bool b3
  .field public bool b4
}

.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  .method static pinvokeimpl("pinvoke-fixture" cdecl) int32 fixture_bytes5(valuetype Bools5 s, int32 after)
      cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" cdecl) valuetype Bools5 fixture_make_bytes5(int32 bits)
      cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" cdecl) int32 fixture_call_bytes5(native int callback, int32 bits,
      int32 after) cil managed preservesig {}
  .method static pinvokeimpl("pinvoke-fixture" cdecl) int32 fixture_call_make_bytes5(native int callback, int32 bits)
      cil managed preservesig {}

  // A Bools5 whose field i is bit i of bits.
  .method static valuetype Bools5 Make(int32 bits) cil managed
  {
    .locals init (valuetype Bools5 v)
    ldloca.s v ldarg.0 ldc.i4.0 shr ldc.i4.1 and stfld bool Bools5::b0
    ldloca.s v ldarg.0 ldc.i4.1 shr ldc.i4.1 and stfld bool Bools5::b1
    ldloca.s v ldarg.0 ldc.i4.2 shr ldc.i4.1 and stfld bool Bools5::b2
    ldloca.s v ldarg.0 ldc.i4.3 shr ldc.i4.1 and stfld bool Bools5::b3
    ldloca.s v ldarg.0 ldc.i4.4 shr ldc.i4.1 and stfld bool Bools5::b4
    ldloc.0 ret
  }

  // The bits of a Bools5: bit i is field i.
  .method static int32 Bits(valuetype Bools5 v) cil managed
  {
    ldarg.0 ldfld bool Bools5::b0
    ldarg.0 ldfld bool Bools5::b1 ldc.i4.1 shl or
    ldarg.0 ldfld bool Bools5::b2 ldc.i4.2 shl or
    ldarg.0 ldfld bool Bools5::b3 ldc.i4.3 shl or
    ldarg.0 ldfld bool Bools5::b4 ldc.i4.4 shl or
    ret
  }

  // Entered from native code with the structure native code built.
  .method public static int32 FromNative(valuetype Bools5 v, int32 after) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = ( 01 00 00 00 )
    ldarg.0 call int32 Program::Bits(valuetype Bools5)
    ldarg.1 ldc.i4.8 shl or
    ret
  }

  // Makes native code's structure for it.
  .method public static valuetype Bools5 MakeForNative(int32 bits) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = ( 01 00 00 00 )
    ldarg.0 call valuetype Bools5 Program::Make(int32)
    ret
  }

  .method static bool PassIn(int32 bits, int32 after) cil managed
  {
    ldarg.0 call valuetype Bools5 Program::Make(int32)
    ldarg.1
    call int32 Program::fixture_bytes5(valuetype Bools5, int32)
    ldarg.0 ldarg.1 ldc.i4.8 shl or
    ceq ret
  }

  .method static bool PassOut(int32 bits) cil managed
  {
    ldarg.0 call valuetype Bools5 Program::fixture_make_bytes5(int32)
    call int32 Program::Bits(valuetype Bools5)
    ldarg.0
    ceq ret
  }

  .method static bool PassBack(int32 bits, int32 after) cil managed
  {
    ldftn int32 Program::FromNative(valuetype Bools5, int32)
    ldarg.0 ldarg.1
    call int32 Program::fixture_call_bytes5(native int, int32, int32)
    ldarg.0 ldarg.1 ldc.i4.8 shl or
    ceq ret
  }

  .method static bool ReturnBack(int32 bits) cil managed
  {
    ldftn valuetype Bools5 Program::MakeForNative(int32)
    ldarg.0
    call int32 Program::fixture_call_make_bytes5(native int, int32)
    ldarg.0
    ceq ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    ldc.i4.s 0x0d ldc.i4.s 42 call bool Program::PassIn(int32, int32) brtrue.s C2
    ldc.i4.1 ret
  C2:
    ldc.i4.s 0x1f ldc.i4.7 call bool Program::PassIn(int32, int32) brtrue.s C3
    ldc.i4.2 ret
  C3:
    ldc.i4.s 0x16 call bool Program::PassOut(int32) brtrue.s C4
    ldc.i4.3 ret
  C4:
    ldc.i4.s 0x19 ldc.i4.s 99 call bool Program::PassBack(int32, int32) brtrue.s C5
    ldc.i4.4 ret
  C5:
    ldc.i4.s 0x0b call bool Program::ReturnBack(int32) brtrue.s C6
    ldc.i4.5 ret
  C6:
    ldc.i4.s 100 ret
  }
}
