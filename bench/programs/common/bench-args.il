// Assembled into every benchmark program: the size argument the programs share with their peers
// (args[0] as a decimal number, else the peer's default) and the fixed-point output the float
// programs print ("%.9f" in the C++ peers), so bench/run-peers.sh can compare outputs.
.class public auto ansi abstract sealed BenchArgs extends [System.Private.CoreLib]System.Object
{
  // args[0] when it is a decimal number that fits an int32, else fallback.
  .method public static int32 Size(string[] args, int32 fallback) cil managed
  {
    .locals init (string text, int32 n, int32 i, int32 c)
    ldarg.0 ldlen conv.i4 brfalse FALLBACK
    ldarg.0 ldc.i4.0 ldelem.ref stloc.0
    ldloc.0 callvirt instance int32 [System.Private.CoreLib]System.String::get_Length() brfalse FALLBACK
  DIGIT:
    ldloc.2 ldloc.0 callvirt instance int32 [System.Private.CoreLib]System.String::get_Length() bge DONE
    ldloc.0 ldloc.2 callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32) ldc.i4.s 48 sub stloc.3
    ldloc.3 ldc.i4.s 9 bgt.un FALLBACK
    ldloc.1 ldc.i4 214748364 bgt FALLBACK
    ldloc.1 ldc.i4.s 10 mul ldloc.3 add dup stloc.1 ldc.i4.0 blt FALLBACK
    ldloc.2 ldc.i4.1 add stloc.2
    br DIGIT
  DONE: ldloc.1 ret
  FALLBACK: ldarg.1 ret
  }
  // Writes x rounded to 9 decimals (half away from zero) and a new line.
  .method public static void WriteFixed9(float64 x) cil managed
  {
    .locals init (int64 scaled, int64 frac, int64 place)
    ldarg.0 ldc.r8 0 bge POSITIVE
    ldc.i4.s 45 call void [System.Private.CoreLib]System.Console::Write(char)
    ldarg.0 neg starg.s x
  POSITIVE:
    ldarg.0 ldc.r8 1e9 mul ldc.r8 0.5 add conv.i8 stloc.0
    ldloc.0 ldc.i8 1000000000 div call void [System.Private.CoreLib]System.Console::Write(int64)
    ldc.i4.s 46 call void [System.Private.CoreLib]System.Console::Write(char)
    ldloc.0 ldc.i8 1000000000 rem stloc.1
    ldc.i8 100000000 stloc.2
  PAD:
    ldloc.2 ldc.i8 1 ble DIGITS
    ldloc.1 ldloc.2 bge DIGITS
    ldc.i4.s 48 call void [System.Private.CoreLib]System.Console::Write(char)
    ldloc.2 ldc.i8 10 div stloc.2
    br PAD
  DIGITS:
    ldloc.1 call void [System.Private.CoreLib]System.Console::Write(int64)
    call void [System.Private.CoreLib]System.Console::WriteLine()
    ret
  }
}
