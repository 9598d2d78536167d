// stack-machine: a tiny bytecode interpreter written in IL. Programs are int32 arrays of
// instructions (push n, load r, store r, add, sub, mul, lt, jz a, jmp a, print, halt) over an
// operand stack of 64 values and 8 registers. It runs a factorial loop, an iterative Fibonacci
// and a program that pops an empty stack; a fault in the interpreted program (stack underflow or
// overflow, a bad register, jump or opcode) is an InvalidOperationException the host catches and
// reports. Exits 100 when the results are 10! = 3628800 and fib(40) = 102334155 and the faulty
// program was stopped, 1 otherwise.
.assembly extern System.Private.CoreLib {}
.assembly 'stack-machine' {}
.class public auto ansi Machine extends [System.Private.CoreLib]System.Object
{
  .field public int32[] Stack
  .field public int32 Depth
  .field public int32[] Registers
  .field public int32 LastPrinted

  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0
    ldc.i4.s 64
    newarr [System.Private.CoreLib]System.Int32
    stfld int32[] Machine::Stack
    ldarg.0
    ldc.i4.8
    newarr [System.Private.CoreLib]System.Int32
    stfld int32[] Machine::Registers
    ret
  }

  .method public static void Fault(string what) cil managed
  {
    ldarg.0
    newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor(string)
    throw
  }

  .method public instance void Push(int32 v) cil managed
  {
    ldarg.0
    ldfld int32 Machine::Depth
    ldc.i4.s 64
    blt.s Room
    ldstr "stack overflow"
    call void Machine::Fault(string)
  Room:
    ldarg.0
    ldfld int32[] Machine::Stack
    ldarg.0
    ldfld int32 Machine::Depth
    ldarg.1
    stelem.i4
    ldarg.0
    ldarg.0
    ldfld int32 Machine::Depth
    ldc.i4.1
    add
    stfld int32 Machine::Depth
    ret
  }

  .method public instance int32 Pop() cil managed
  {
    ldarg.0
    ldfld int32 Machine::Depth
    ldc.i4.0
    bgt.s Some
    ldstr "stack underflow"
    call void Machine::Fault(string)
  Some:
    ldarg.0
    ldarg.0
    ldfld int32 Machine::Depth
    ldc.i4.1
    sub
    stfld int32 Machine::Depth
    ldarg.0
    ldfld int32[] Machine::Stack
    ldarg.0
    ldfld int32 Machine::Depth
    ldelem.i4
    ret
  }

  // The operand at pc, checked against the program's end.
  .method public static int32 Operand(int32[] code, int32 pc) cil managed
  {
    ldarg.1
    ldarg.0
    ldlen
    conv.i4
    blt.s In
    ldstr "operand past the end of the program"
    call void Machine::Fault(string)
  In:
    ldarg.0
    ldarg.1
    ldelem.i4
    ret
  }

  .method public static int32 Register(int32 r) cil managed
  {
    ldarg.0
    ldc.i4.8
    blt.un.s Good
    ldstr "bad register"
    call void Machine::Fault(string)
  Good:
    ldarg.0
    ret
  }

  // Runs code from instruction 0 to halt; opcodes: 0 halt, 1 push n, 2 load r, 3 store r, 4 add,
  // 5 sub, 6 mul, 7 lt, 8 jz a, 9 jmp a, 10 print. At most `budget` instructions run.
  .method public instance void Run(int32[] code, int32 budget) cil managed
  {
    .locals init (int32 pc, int32 op, int32 a, int32 b)
  Loop:
    ldarg.2
    ldc.i4.1
    sub
    dup
    starg.s budget
    ldc.i4.0
    bge.s Fetch
    ldstr "instruction budget exhausted"
    call void Machine::Fault(string)
  Fetch:
    ldloc.0
    ldc.i4.0
    blt.s BadJump
    ldloc.0
    ldarg.1
    ldlen
    conv.i4
    blt.s InRange
  BadJump:
    ldstr "jump outside the program"
    call void Machine::Fault(string)
  InRange:
    ldarg.1
    ldloc.0
    ldelem.i4
    stloc.1
    ldloc.0
    ldc.i4.1
    add
    stloc.0
    ldloc.1
    switch (Halt, PushOp, LoadOp, StoreOp, AddOp, SubOp, MulOp, LtOp, JzOp, JmpOp, PrintOp)
    ldstr "bad opcode"
    call void Machine::Fault(string)
  Halt:
    ret
  PushOp:
    ldarg.0
    ldarg.1
    ldloc.0
    call int32 Machine::Operand(int32[], int32)
    call instance void Machine::Push(int32)
    br Step
  LoadOp:
    ldarg.0
    ldarg.0
    ldfld int32[] Machine::Registers
    ldarg.1
    ldloc.0
    call int32 Machine::Operand(int32[], int32)
    call int32 Machine::Register(int32)
    ldelem.i4
    call instance void Machine::Push(int32)
    br Step
  StoreOp:
    ldarg.0
    call instance int32 Machine::Pop()
    stloc.2
    ldarg.0
    ldfld int32[] Machine::Registers
    ldarg.1
    ldloc.0
    call int32 Machine::Operand(int32[], int32)
    call int32 Machine::Register(int32)
    ldloc.2
    stelem.i4
    br Step
  AddOp:
    ldarg.0
    call instance int32 Machine::Pop()
    stloc.3
    ldarg.0
    ldarg.0
    call instance int32 Machine::Pop()
    ldloc.3
    add
    call instance void Machine::Push(int32)
    br Loop
  SubOp:
    ldarg.0
    call instance int32 Machine::Pop()
    stloc.3
    ldarg.0
    ldarg.0
    call instance int32 Machine::Pop()
    ldloc.3
    sub
    call instance void Machine::Push(int32)
    br Loop
  MulOp:
    ldarg.0
    call instance int32 Machine::Pop()
    stloc.3
    ldarg.0
    ldarg.0
    call instance int32 Machine::Pop()
    ldloc.3
    mul
    call instance void Machine::Push(int32)
    br Loop
  LtOp:
    ldarg.0
    call instance int32 Machine::Pop()
    stloc.3
    ldarg.0
    ldarg.0
    call instance int32 Machine::Pop()
    ldloc.3
    clt
    call instance void Machine::Push(int32)
    br Loop
  JzOp:
    ldarg.1
    ldloc.0
    call int32 Machine::Operand(int32[], int32)
    stloc.2
    ldarg.0
    call instance int32 Machine::Pop()
    brtrue Step
    ldloc.2
    stloc.0
    br Loop
  JmpOp:
    ldarg.1
    ldloc.0
    call int32 Machine::Operand(int32[], int32)
    stloc.0
    br Loop
  PrintOp:
    ldarg.0
    ldarg.0
    call instance int32 Machine::Pop()
    dup
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    stfld int32 Machine::LastPrinted
    br Loop
  Step:
    // Past the instruction's operand.
    ldloc.0
    ldc.i4.1
    add
    stloc.0
    br Loop
  }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  // Builds a program from its instruction words.
  .method public static int32[] Code(string words) cil managed
  {
    .locals init (int32[] code, int32 count, int32 i, int32 v, bool negative, char c)
    ldarg.0
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    newarr [System.Private.CoreLib]System.Int32
    stloc.0
  Word:
    ldloc.2
    ldarg.0
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    bge.s Done
    ldarg.0
    ldloc.2
    callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
    ldc.i4.s 32
    bne.un.s Number
    ldloc.2
    ldc.i4.1
    add
    stloc.2
    br.s Word
  Number:
    ldc.i4.0
    stloc.3
  Digit:
    ldloc.2
    ldarg.0
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    bge.s Stored
    ldarg.0
    ldloc.2
    callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
    stloc.s c
    ldloc.s c
    ldc.i4.s 32
    beq.s Stored
    ldloc.3
    ldc.i4.s 10
    mul
    ldloc.s c
    ldc.i4.s 48
    sub
    add
    stloc.3
    ldloc.2
    ldc.i4.1
    add
    stloc.2
    br.s Digit
  Stored:
    ldloc.0
    ldloc.1
    ldloc.3
    stelem.i4
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s Word
  Done:
    ldloc.0
    ret
  }

  .method public static int32 RunProgram(string name, string words) cil managed
  {
    .locals init (class Machine m, int32 result)
    ldarg.0
    call void [System.Private.CoreLib]System.Console::Write(string)
    ldstr ":"
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    newobj instance void Machine::.ctor()
    stloc.0
    .try
    {
      ldloc.0
      ldarg.1
      call int32[] Program::Code(string)
      ldc.i4 100000
      callvirt instance void Machine::Run(int32[], int32)
      ldloc.0
      ldfld int32 Machine::LastPrinted
      stloc.1
      leave.s Done
    }
    catch [System.Private.CoreLib]System.InvalidOperationException
    {
      ldstr "  stopped: "
      call void [System.Private.CoreLib]System.Console::Write(string)
      callvirt instance string [System.Private.CoreLib]System.Exception::get_Message()
      call void [System.Private.CoreLib]System.Console::WriteLine(string)
      ldc.i4.m1
      stloc.1
      leave.s Done
    }
  Done:
    ldloc.1
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    // factorial: r0 = 10, r1 = 1; while (0 < r0) { r1 = r1 * r0; r0 = r0 - 1 } print r1
    ldstr "factorial of 10"
    ldstr "1 10 3 0 1 1 3 1 1 0 2 0 7 8 31 2 1 2 0 6 3 1 2 0 1 1 5 3 0 9 8 2 1 10 0"
    call int32 Program::RunProgram(string, string)
    ldc.i4 3628800
    bne.un.s Fail
    // fibonacci: r0 = 40, r1 = 0, r2 = 1; while (0 < r0) { r3 = r1 + r2; r1 = r2; r2 = r3;
    // r0 = r0 - 1 } print r1
    ldstr "fibonacci of 40"
    ldstr "1 40 3 0 1 0 3 1 1 1 3 2 1 0 2 0 7 8 43 2 1 2 2 4 3 3 2 2 3 1 2 3 3 2 2 0 1 1 5 3 0 9 12 2 1 10 0"
    call int32 Program::RunProgram(string, string)
    ldc.i4 102334155
    bne.un.s Fail
    ldstr "adding to an empty stack"
    ldstr "1 7 4 10 0"
    call int32 Program::RunProgram(string, string)
    ldc.i4.m1
    bne.un.s Fail
    ldc.i4.s 100
    ret
  Fail:
    ldc.i4.1
    ret
  }
}
