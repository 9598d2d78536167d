// The text of boxed integers of every width, signed and unsigned (native ones included), and of
// floats: the shortest digits that read back as the same float, in the general format of the
// invariant culture (plain notation up to 7 integer digits or the digits shown, E notation with a
// two-digit exponent past that or below 0.0001, NaN, Infinity and negative zero). Each failed check
// returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly number_text {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static bool Is(object o, string text) cil managed noinlining
  {
    ldarg.0 callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    ldarg.1 call bool [System.Private.CoreLib]System.String::op_Equality(string, string) ret
  }
  // The float whose bits are given, boxed.
  .method public static object Single(int32 bits) cil managed noinlining
  { ldarga.s 0 ldind.r4 box [System.Private.CoreLib]System.Single ret }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    ldc.i4 -128 conv.i1 box [System.Private.CoreLib]System.SByte ldstr "-128" call bool Program::Is(object, string) brtrue.s C1
    ldc.i4.s 1 ret
  C1:
    ldc.i4 127 conv.i1 box [System.Private.CoreLib]System.SByte ldstr "127" call bool Program::Is(object, string) brtrue.s C2
    ldc.i4.s 2 ret
  C2:
    ldc.i4 255 conv.u1 box [System.Private.CoreLib]System.Byte ldstr "255" call bool Program::Is(object, string) brtrue.s C3
    ldc.i4.s 3 ret
  C3:
    ldc.i4 -32768 conv.i2 box [System.Private.CoreLib]System.Int16 ldstr "-32768" call bool Program::Is(object, string) brtrue.s C4
    ldc.i4.s 4 ret
  C4:
    ldc.i4 65535 conv.u2 box [System.Private.CoreLib]System.UInt16 ldstr "65535" call bool Program::Is(object, string) brtrue.s C5
    ldc.i4.s 5 ret
  C5:
    ldc.i4 -2147483648 box [System.Private.CoreLib]System.Int32 ldstr "-2147483648" call bool Program::Is(object, string) brtrue.s C6
    ldc.i4.s 6 ret
  C6:
    ldc.i4 0 box [System.Private.CoreLib]System.Int32 ldstr "0" call bool Program::Is(object, string) brtrue.s C7
    ldc.i4.s 7 ret
  C7:
    ldc.i4 -1 box [System.Private.CoreLib]System.UInt32 ldstr "4294967295" call bool Program::Is(object, string) brtrue.s C8
    ldc.i4.s 8 ret
  C8:
    ldc.i8 -9223372036854775808 box [System.Private.CoreLib]System.Int64 ldstr "-9223372036854775808" call bool Program::Is(object, string) brtrue.s C9
    ldc.i4.s 9 ret
  C9:
    ldc.i8 -1 box [System.Private.CoreLib]System.UInt64 ldstr "18446744073709551615" call bool Program::Is(object, string) brtrue.s C10
    ldc.i4.s 10 ret
  C10:
    ldc.i4 -7 conv.i box [System.Private.CoreLib]System.IntPtr ldstr "-7" call bool Program::Is(object, string) brtrue.s C11
    ldc.i4.s 11 ret
  C11:
    ldc.i8 -1 conv.u box [System.Private.CoreLib]System.UIntPtr ldstr "18446744073709551615" call bool Program::Is(object, string) brtrue.s C12
    ldc.i4.s 12 ret
  C12:
    ldc.i4 0x3fc00000 call object Program::Single(int32) ldstr "1.5" call bool Program::Is(object, string) brtrue.s C13
    ldc.i4.s 13 ret
  C13:
    ldc.i4 0x00000001 call object Program::Single(int32) ldstr "1E-45" call bool Program::Is(object, string) brtrue.s C14
    ldc.i4.s 14 ret
  C14:
    ldc.i4 0x7f7fffff call object Program::Single(int32) ldstr "3.4028235E+38" call bool Program::Is(object, string) brtrue.s C15
    ldc.i4.s 15 ret
  C15:
    ldc.i4 0x4b800000 call object Program::Single(int32) ldstr "16777216" call bool Program::Is(object, string) brtrue.s C16
    ldc.i4.s 16 ret
  C16:
    ldc.i4 0x4b800001 call object Program::Single(int32) ldstr "16777218" call bool Program::Is(object, string) brtrue.s C17
    ldc.i4.s 17 ret
  C17:
    ldc.i4 0x4b189680 call object Program::Single(int32) ldstr "1E+07" call bool Program::Is(object, string) brtrue.s C18
    ldc.i4.s 18 ret
  C18:
    ldc.i4 0x3f800000 call object Program::Single(int32) ldstr "1" call bool Program::Is(object, string) brtrue.s C19
    ldc.i4.s 19 ret
  C19:
    ldc.i4 0x3dcccccd call object Program::Single(int32) ldstr "0.1" call bool Program::Is(object, string) brtrue.s C20
    ldc.i4.s 20 ret
  C20:
    ldc.i4 0x80000000 call object Program::Single(int32) ldstr "-0" call bool Program::Is(object, string) brtrue.s C21
    ldc.i4.s 21 ret
  C21:
    ldc.i4 0x00000000 call object Program::Single(int32) ldstr "0" call bool Program::Is(object, string) brtrue.s C22
    ldc.i4.s 22 ret
  C22:
    ldc.i4 0x7f800000 call object Program::Single(int32) ldstr "Infinity" call bool Program::Is(object, string) brtrue.s C23
    ldc.i4.s 23 ret
  C23:
    ldc.i4 0xff800000 call object Program::Single(int32) ldstr "-Infinity" call bool Program::Is(object, string) brtrue.s C24
    ldc.i4.s 24 ret
  C24:
    ldc.i4 0x7fc00000 call object Program::Single(int32) ldstr "NaN" call bool Program::Is(object, string) brtrue.s C25
    ldc.i4.s 25 ret
  C25:
    ldc.i4 0x38d1b717 call object Program::Single(int32) ldstr "0.0001" call bool Program::Is(object, string) brtrue.s C26
    ldc.i4.s 26 ret
  C26:
    ldc.i4 0x3727c5ac call object Program::Single(int32) ldstr "1E-05" call bool Program::Is(object, string) brtrue.s C27
    ldc.i4.s 27 ret
  C27:
    ldc.i4 0x00800000 call object Program::Single(int32) ldstr "1.1754944E-38" call bool Program::Is(object, string) brtrue.s C28
    ldc.i4.s 28 ret
  C28:
    ldc.i4 0x007fffff call object Program::Single(int32) ldstr "1.1754942E-38" call bool Program::Is(object, string) brtrue.s C29
    ldc.i4.s 29 ret
  C29:
    ldc.i4 0x4cbebc20 call object Program::Single(int32) ldstr "1E+08" call bool Program::Is(object, string) brtrue.s C30
    ldc.i4.s 30 ret
  C30:
    ldc.i4 0x49742400 call object Program::Single(int32) ldstr "1000000" call bool Program::Is(object, string) brtrue.s C31
    ldc.i4.s 31 ret
  C31:
    ldc.i4 0x4b3c614e call object Program::Single(int32) ldstr "12345678" call bool Program::Is(object, string) brtrue.s C32
    ldc.i4.s 32 ret
  C32:
    ldc.i4 0x2265b1f5 call object Program::Single(int32) ldstr "3.1129497E-18" call bool Program::Is(object, string) brtrue.s C33
    ldc.i4.s 33 ret
  C33:
    ldc.i4 0x91b7584a call object Program::Single(int32) ldstr "-2.8926721E-28" call bool Program::Is(object, string) brtrue.s C34
    ldc.i4.s 34 ret
  C34:
    ldc.i4 0xd8f16adf call object Program::Single(int32) ldstr "-2.1235305E+15" call bool Program::Is(object, string) brtrue.s C35
    ldc.i4.s 35 ret
  C35:
    ldc.i4 0xc386bbc4 call object Program::Single(int32) ldstr "-269.46692" call bool Program::Is(object, string) brtrue.s C36
    ldc.i4.s 36 ret
  C36:
    ldc.i4 0x3eaaaaab call object Program::Single(int32) ldstr "0.33333334" call bool Program::Is(object, string) brtrue.s C37
    ldc.i4.s 37 ret
  C37:
    ldc.i4 0x4049999a call object Program::Single(int32) ldstr "3.15" call bool Program::Is(object, string) brtrue.s C38
    ldc.i4.s 38 ret
  C38:
    ldc.i4 0x5f800000 call object Program::Single(int32) ldstr "1.8446744E+19" call bool Program::Is(object, string) brtrue.s C39
    ldc.i4.s 39 ret
  C39:
    ldc.i4.s 100 ret
  }
}
