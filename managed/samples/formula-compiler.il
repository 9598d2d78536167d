// formula-compiler: reads formulas in x from standard input, one per line in postfix notation
// ("x x * 3 x * + 1 +" is x*x + 3*x + 1; numbers are decimal int64; + - * / % are the operators),
// compiles each into a dynamic method int64 (int64 x) with an ILGenerator (each token is one
// instruction) and prints its values for x = 0..4 through the compiled delegate. Every value is
// checked against a plain evaluator of the same tokens: both raise on a division by zero, which
// prints "arithmetic error". Blank lines are skipped.
// Exits 100; a formula that does not compile gets one line on standard error naming its line,
// and exit 2; compiled and evaluated results that differ, exit 3.
.assembly extern System.Private.CoreLib {}
.assembly 'formula-compiler' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  // Why the last formula did not compile.
  .field private static string error

  .method private static class [System.Private.CoreLib]System.Type T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle h) cil managed
  {
    ldarg.0
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ret
  }

  // The words of the line, split at spaces.
  .method public static class [System.Private.CoreLib]System.Collections.Generic.List`1<string> Tokenize(string line) cil managed
  {
    .locals init (class [System.Private.CoreLib]System.Collections.Generic.List`1<string> toks, int32 i, int32 start, int32 n)
    newobj instance void class [System.Private.CoreLib]System.Collections.Generic.List`1<string>::.ctor()
    stloc.0
    ldarg.0
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    stloc.3
  Loop:
    ldloc.1
    ldloc.3
    bge.s Done
    ldarg.0
    ldloc.1
    callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
    ldc.i4.s 32
    bne.un.s Word
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s Loop
  Word:
    ldloc.1
    stloc.2
  Scan:
    ldloc.1
    ldloc.3
    bge.s Cut
    ldarg.0
    ldloc.1
    callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
    ldc.i4.s 32
    beq.s Cut
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s Scan
  Cut:
    ldloc.0
    ldarg.0
    ldloc.2
    ldloc.1
    ldloc.2
    sub
    callvirt instance string [System.Private.CoreLib]System.String::Substring(int32, int32)
    callvirt instance void class [System.Private.CoreLib]System.Collections.Generic.List`1<string>::Add(!0)
    br.s Loop
  Done:
    ldloc.0
    ret
  }

  // 1 for + - * / % in that order, 0 for any other token.
  .method public static int32 OperatorOf(string tok) cil managed
  {
    .locals init (int32 k)
    ldarg.0
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    ldc.i4.1
    bne.un.s None
  Find:
    ldloc.0
    ldc.i4.5
    bge.s None
    ldstr "+-*/%"
    ldloc.0
    callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
    ldarg.0
    ldc.i4.0
    callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
    beq.s Found
    ldloc.0
    ldc.i4.1
    add
    stloc.0
    br.s Find
  Found:
    ldloc.0
    ldc.i4.1
    add
    ret
  None:
    ldc.i4.0
    ret
  }

  .method public static bool IsX(string tok) cil managed
  {
    ldarg.0
    ldstr "x"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    ret
  }

  // 1 with the token's value for a decimal number that fits an int64, 2 for one too large,
  // 0 for a token that is not a number.
  .method public static int32 ParseNumber(string tok, [out] int64& 'value') cil managed
  {
    .locals init (int32 i, int64 v, int64 d)
    ldarg.0
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    brfalse.s NotNumber
  Loop:
    ldloc.0
    ldarg.0
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    bge.s Done
    ldarg.0
    ldloc.0
    callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
    ldc.i4.s 48
    sub
    conv.i8
    stloc.2
    ldloc.2
    ldc.i8 10
    bge.un.s NotNumber
    // v * 10 + d must stay at most Int64.MaxValue.
    ldloc.1
    ldc.i8 0x7FFFFFFFFFFFFFFF
    ldloc.2
    sub
    ldc.i8 10
    div
    bgt.s TooLarge
    ldloc.1
    ldc.i8 10
    mul
    ldloc.2
    add
    stloc.1
    ldloc.0
    ldc.i4.1
    add
    stloc.0
    br.s Loop
  Done:
    ldarg.1
    ldloc.1
    stind.i8
    ldc.i4.1
    ret
  TooLarge:
    ldc.i4.2
    ret
  NotNumber:
    ldc.i4.0
    ret
  }

  // The opcode for operator k of OperatorOf.
  .method public static valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode OpCodeOf(int32 k) cil managed
  {
    ldarg.0
    ldc.i4.1
    sub
    switch (Add, Sub, Mul, Div)
    ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Rem
    ret
  Add:
    ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Add
    ret
  Sub:
    ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Sub
    ret
  Mul:
    ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Mul
    ret
  Div:
    ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Div
    ret
  }

  // The formula as a delegate over a dynamic method, or null with the reason in error.
  .method public static class [System.Private.CoreLib]System.Func`2<int64, int64> Compile(class [System.Private.CoreLib]System.Collections.Generic.List`1<string> toks) cil managed
  {
    .locals init (class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod dm,
                  class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator il,
                  int32 depth, int32 k, string tok, int32 op, int64 v, int32 parsed)
    ldstr "formula"
    ldtoken int64
    call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldc.i4.1
    newarr [System.Private.CoreLib]System.Type
    dup
    ldc.i4.0
    ldtoken int64
    call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    stelem.ref
    newobj instance void [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::.ctor(string, class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type[])
    stloc.0
    ldloc.0
    callvirt instance class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::GetILGenerator()
    stloc.1
  Next:
    ldloc.3
    ldarg.0
    callvirt instance int32 class [System.Private.CoreLib]System.Collections.Generic.List`1<string>::get_Count()
    bge End
    ldarg.0
    ldloc.3
    callvirt instance !0 class [System.Private.CoreLib]System.Collections.Generic.List`1<string>::get_Item(int32)
    stloc.s tok
    ldloc.3
    ldc.i4.1
    add
    stloc.3
    ldloc.s tok
    call bool Program::IsX(string)
    brfalse.s NotX
    ldloc.1
    ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldarg_0
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.2
    ldc.i4.1
    add
    stloc.2
    br.s Next
  NotX:
    ldloc.s tok
    call int32 Program::OperatorOf(string)
    stloc.s op
    ldloc.s op
    brfalse.s NotOperator
    ldloc.2
    ldc.i4.2
    blt Underflow
    ldloc.1
    ldloc.s op
    call valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode Program::OpCodeOf(int32)
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.2
    ldc.i4.1
    sub
    stloc.2
    br Next
  NotOperator:
    ldloc.s tok
    ldloca.s v
    call int32 Program::ParseNumber(string, int64&)
    stloc.s parsed
    ldloc.s parsed
    brfalse Unknown
    ldloc.s parsed
    ldc.i4.2
    beq TooLarge
    ldloc.1
    ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldc_I8
    ldloc.s v
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode, int64)
    ldloc.2
    ldc.i4.1
    add
    stloc.2
    br Next
  End:
    ldloc.2
    ldc.i4.1
    bne.un.s Leftover
    ldloc.1
    ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ret
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.0
    ldtoken class [System.Private.CoreLib]System.Func`2<int64, int64>
    call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    callvirt instance class [System.Private.CoreLib]System.Delegate [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::CreateDelegate(class [System.Private.CoreLib]System.Type)
    castclass class [System.Private.CoreLib]System.Func`2<int64, int64>
    ret
  Leftover:
    ldstr "the formula leaves "
    ldloca.s depth
    call instance string [System.Private.CoreLib]System.Int32::ToString()
    ldstr " values, not one"
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    br.s Fail
  Underflow:
    ldstr "operator '"
    ldloc.s tok
    ldstr "' needs two operands"
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    br.s Fail
  Unknown:
    ldstr "unknown token '"
    ldloc.s tok
    ldstr "'"
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    br.s Fail
  TooLarge:
    ldstr "number too large: "
    ldloc.s tok
    call string [System.Private.CoreLib]System.String::Concat(string, string)
  Fail:
    stsfld string Program::error
    ldnull
    ret
  }

  // The same formula evaluated token by token over a stack (Compile has checked it).
  .method public static int64 Evaluate(class [System.Private.CoreLib]System.Collections.Generic.List`1<string> toks, int64 x) cil managed
  {
    .locals init (int64[] stack, int32 sp, int32 k, string tok, int32 op, int64 a, int64 b, int64 v)
    ldarg.0
    callvirt instance int32 class [System.Private.CoreLib]System.Collections.Generic.List`1<string>::get_Count()
    newarr [System.Private.CoreLib]System.Int64
    stloc.0
  Next:
    ldloc.2
    ldarg.0
    callvirt instance int32 class [System.Private.CoreLib]System.Collections.Generic.List`1<string>::get_Count()
    bge End
    ldarg.0
    ldloc.2
    callvirt instance !0 class [System.Private.CoreLib]System.Collections.Generic.List`1<string>::get_Item(int32)
    stloc.3
    ldloc.2
    ldc.i4.1
    add
    stloc.2
    ldloc.3
    call bool Program::IsX(string)
    brfalse.s NotX
    ldarg.1
    stloc.s v
    br.s Push
  NotX:
    ldloc.3
    call int32 Program::OperatorOf(string)
    stloc.s op
    ldloc.s op
    brtrue.s Operator
    ldloc.3
    ldloca.s v
    call int32 Program::ParseNumber(string, int64&)
    pop
    br.s Push
  Operator:
    ldloc.0
    ldloc.1
    ldc.i4.1
    sub
    ldelem.i8
    stloc.s b
    ldloc.0
    ldloc.1
    ldc.i4.2
    sub
    ldelem.i8
    stloc.s a
    ldloc.1
    ldc.i4.2
    sub
    stloc.1
    ldloc.s op
    ldc.i4.1
    sub
    switch (Add, Sub, Mul, Div)
    ldloc.s a
    ldloc.s b
    rem
    stloc.s v
    br.s Push
  Add:
    ldloc.s a
    ldloc.s b
    add
    stloc.s v
    br.s Push
  Sub:
    ldloc.s a
    ldloc.s b
    sub
    stloc.s v
    br.s Push
  Mul:
    ldloc.s a
    ldloc.s b
    mul
    stloc.s v
    br.s Push
  Div:
    ldloc.s a
    ldloc.s b
    div
    stloc.s v
  Push:
    ldloc.0
    ldloc.1
    ldloc.s v
    stelem.i8
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br Next
  End:
    ldloc.0
    ldc.i4.0
    ldelem.i8
    ret
  }

  .method public static void Fail(int32 line, string what) cil managed
  {
    call class [System.Private.CoreLib]System.IO.TextWriter [System.Private.CoreLib]System.Console::get_Error()
    ldstr "formula-compiler: line "
    ldarga.s line
    call instance string [System.Private.CoreLib]System.Int32::ToString()
    ldstr ": "
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    ldarg.1
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    callvirt instance void [System.Private.CoreLib]System.IO.TextWriter::WriteLine(string)
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (string line, int32 lineNo, class [System.Private.CoreLib]System.Collections.Generic.List`1<string> toks,
                  class [System.Private.CoreLib]System.Func`2<int64, int64> f, int32 x, int64 v, int64 w,
                  bool vfail, bool wfail, string shown)
  Read:
    call string [System.Private.CoreLib]System.Console::ReadLine()
    stloc.0
    ldloc.0
    brfalse Finish
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    ldloc.0
    call class [System.Private.CoreLib]System.Collections.Generic.List`1<string> Program::Tokenize(string)
    stloc.2
    ldloc.2
    callvirt instance int32 class [System.Private.CoreLib]System.Collections.Generic.List`1<string>::get_Count()
    brfalse.s Read
    ldloc.2
    call class [System.Private.CoreLib]System.Func`2<int64, int64> Program::Compile(class [System.Private.CoreLib]System.Collections.Generic.List`1<string>)
    stloc.3
    ldloc.3
    brtrue.s Compiled
    ldloc.1
    ldsfld string Program::error
    call void Program::Fail(int32, string)
    ldc.i4.2
    ret
  Compiled:
    ldstr "f(x) = "
    ldloc.0
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldc.i4.0
    stloc.s x
  Point:
    ldloc.s x
    ldc.i4.5
    bge Read
    .try
    {
      ldloc.3
      ldloc.s x
      conv.i8
      callvirt instance !1 class [System.Private.CoreLib]System.Func`2<int64, int64>::Invoke(!0)
      stloc.s v
      ldc.i4.0
      stloc.s vfail
      leave.s Compiled_Done
    }
    catch [System.Private.CoreLib]System.ArithmeticException
    {
      pop
      ldc.i4.1
      stloc.s vfail
      leave.s Compiled_Done
    }
  Compiled_Done:
    .try
    {
      ldloc.2
      ldloc.s x
      conv.i8
      call int64 Program::Evaluate(class [System.Private.CoreLib]System.Collections.Generic.List`1<string>, int64)
      stloc.s w
      ldc.i4.0
      stloc.s wfail
      leave.s Evaluated
    }
    catch [System.Private.CoreLib]System.ArithmeticException
    {
      pop
      ldc.i4.1
      stloc.s wfail
      leave.s Evaluated
    }
  Evaluated:
    ldloc.s vfail
    ldloc.s wfail
    bne.un.s Differ
    ldloc.s vfail
    brtrue.s Failed
    ldloc.s v
    ldloc.s w
    bne.un.s Differ
    ldloca.s v
    call instance string [System.Private.CoreLib]System.Int64::ToString()
    stloc.s shown
    br.s Show
  Failed:
    ldstr "arithmetic error"
    stloc.s shown
  Show:
    ldstr "  f("
    ldloca.s x
    call instance string [System.Private.CoreLib]System.Int32::ToString()
    ldstr ") = "
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    ldloc.s shown
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldloc.s x
    ldc.i4.1
    add
    stloc.s x
    br Point
  Differ:
    ldloc.1
    ldstr "the compiled and evaluated results differ"
    call void Program::Fail(int32, string)
    ldc.i4.3
    ret
  Finish:
    ldc.i4.s 100
    ret
  }
}
