// Float, double and argument variables that live across blocks: every kernel runs twice, once as
// written and once with each of its float variables' address taken (so they stay in frame slots),
// and the two results must be equal bit for bit. Kernels: a loop with more live doubles than there
// are registers for them, float32 accumulation (rounded at every step), a variable live across a
// call beside one that is not, eleven float arguments (some on the stack), a loop in a method with
// a handler, and a loop that keeps doubles live while another thread forces collections (the
// loop's safepoint polls and parks with the values held). The program is also run with global
// register allocation off. Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'float-registers' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field public static int32 collections
  .field public static int32 stop

  .method public static float64 Id(float64 x) cil managed noinlining { ldarg.0 ret }
  .method public static bool SameBits(float64 a, float64 b) cil managed noinlining
  {
    ldarga.s a ldind.i8 ldarga.s b ldind.i8 ceq ret
  }

  // Nine doubles live around the loop's back edge.
  .method public static float64 Pressure(float64 x, int32 n) cil managed noinlining
  {
    .locals init (float64 a, float64 b, float64 c, float64 d, float64 e, float64 f, float64 g, float64 h, float64 s, int32 i)
    ldarg.0 stloc.0  ldarg.0 ldc.r8 1.5 mul stloc.1  ldarg.0 ldc.r8 0.25 add stloc.2
    ldarg.0 ldc.r8 2 sub stloc.3  ldarg.0 neg stloc.s e  ldc.r8 0.125 stloc.s f
    ldc.r8 3 stloc.s g  ldarg.0 ldarg.0 mul stloc.s h  ldc.r8 0 stloc.s s
    br COND
  LOOP:
    ldloc.0 ldloc.1 mul ldc.r8 1e-3 mul ldloc.2 add stloc.0
    ldloc.1 ldloc.2 sub ldc.r8 0.999 mul stloc.1
    ldloc.2 ldloc.3 add ldc.r8 0.5 mul stloc.2
    ldloc.3 ldloc.s e mul ldc.r8 1e-2 mul ldloc.s f add stloc.3
    ldloc.s e ldloc.s f sub ldc.r8 0.75 mul stloc.s e
    ldloc.s f ldloc.s g div ldc.r8 0.01 add stloc.s f
    ldloc.s g ldloc.s h add ldc.r8 0.3 mul stloc.s g
    ldloc.s h ldloc.0 sub ldc.r8 0.9 mul stloc.s h
    ldloc.s i ldc.i4.1 and brfalse EVEN
    ldloc.s s ldloc.0 ldloc.3 mul sub stloc.s s
    br NEXT
  EVEN:
    ldloc.s s ldloc.s e ldloc.s g add add stloc.s s
  NEXT:
    ldloc.s i ldc.i4.1 add stloc.s i
  COND:
    ldloc.s i ldarg.1 blt LOOP
    ldloc.s s ldloc.0 add ldloc.1 add ldloc.2 add ldloc.3 add ldloc.s e add ldloc.s f add ldloc.s g add ldloc.s h add
    ret
  }
  .method public static float64 PressureInMemory(float64 x, int32 n) cil managed noinlining
  {
    .locals init (float64 a, float64 b, float64 c, float64 d, float64 e, float64 f, float64 g, float64 h, float64 s, int32 i)
    ldloca.s a pop ldloca.s b pop ldloca.s c pop ldloca.s d pop ldloca.s e pop
    ldloca.s f pop ldloca.s g pop ldloca.s h pop ldloca.s s pop
    ldarg.0 stloc.0  ldarg.0 ldc.r8 1.5 mul stloc.1  ldarg.0 ldc.r8 0.25 add stloc.2
    ldarg.0 ldc.r8 2 sub stloc.3  ldarg.0 neg stloc.s e  ldc.r8 0.125 stloc.s f
    ldc.r8 3 stloc.s g  ldarg.0 ldarg.0 mul stloc.s h  ldc.r8 0 stloc.s s
    br COND
  LOOP:
    ldloc.0 ldloc.1 mul ldc.r8 1e-3 mul ldloc.2 add stloc.0
    ldloc.1 ldloc.2 sub ldc.r8 0.999 mul stloc.1
    ldloc.2 ldloc.3 add ldc.r8 0.5 mul stloc.2
    ldloc.3 ldloc.s e mul ldc.r8 1e-2 mul ldloc.s f add stloc.3
    ldloc.s e ldloc.s f sub ldc.r8 0.75 mul stloc.s e
    ldloc.s f ldloc.s g div ldc.r8 0.01 add stloc.s f
    ldloc.s g ldloc.s h add ldc.r8 0.3 mul stloc.s g
    ldloc.s h ldloc.0 sub ldc.r8 0.9 mul stloc.s h
    ldloc.s i ldc.i4.1 and brfalse EVEN
    ldloc.s s ldloc.0 ldloc.3 mul sub stloc.s s
    br NEXT
  EVEN:
    ldloc.s s ldloc.s e ldloc.s g add add stloc.s s
  NEXT:
    ldloc.s i ldc.i4.1 add stloc.s i
  COND:
    ldloc.s i ldarg.1 blt LOOP
    ldloc.s s ldloc.0 add ldloc.1 add ldloc.2 add ldloc.3 add ldloc.s e add ldloc.s f add ldloc.s g add ldloc.s h add
    ret
  }

  // float32 sums: each add rounds to single precision, which a double register would not do.
  .method public static float32 SumR4(float32 step, int32 n) cil managed noinlining
  {
    .locals init (float32 s, float32 t, int32 i)
    ldc.r4 0 stloc.0 ldarg.0 stloc.1
  LOOP:
    ldloc.0 ldloc.1 add stloc.0
    ldloc.1 ldc.r4 1.0001 mul stloc.1
    ldloc.2 ldc.i4.1 add dup stloc.2 ldarg.1 blt LOOP
    ldloc.0 ret
  }
  .method public static float32 SumR4InMemory(float32 step, int32 n) cil managed noinlining
  {
    .locals init (float32 s, float32 t, int32 i)
    ldloca.s s pop ldloca.s t pop
    ldc.r4 0 stloc.0 ldarg.0 stloc.1
  LOOP:
    ldloc.0 ldloc.1 add stloc.0
    ldloc.1 ldc.r4 1.0001 mul stloc.1
    ldloc.2 ldc.i4.1 add dup stloc.2 ldarg.1 blt LOOP
    ldloc.0 ret
  }

  // a lives across the call, b only after it (its loop has no call).
  .method public static float64 AcrossCall(float64 x, int32 n) cil managed noinlining
  {
    .locals init (float64 a, float64 b, int32 i)
    ldarg.0 ldc.r8 3 mul stloc.0
    ldloc.0 call float64 Program::Id(float64) stloc.1
  LOOP:
    ldloc.1 ldloc.0 ldc.r8 1e-4 mul add ldc.r8 0.9999 mul stloc.1
    ldloc.2 ldc.i4.1 add dup stloc.2 ldarg.1 blt LOOP
    ldloc.0 call float64 Program::Id(float64) ldloc.1 add ldloc.0 add ret
  }
  .method public static float64 AcrossCallInMemory(float64 x, int32 n) cil managed noinlining
  {
    .locals init (float64 a, float64 b, int32 i)
    ldloca.s a pop ldloca.s b pop
    ldarg.0 ldc.r8 3 mul stloc.0
    ldloc.0 call float64 Program::Id(float64) stloc.1
  LOOP:
    ldloc.1 ldloc.0 ldc.r8 1e-4 mul add ldc.r8 0.9999 mul stloc.1
    ldloc.2 ldc.i4.1 add dup stloc.2 ldarg.1 blt LOOP
    ldloc.0 call float64 Program::Id(float64) ldloc.1 add ldloc.0 add ret
  }

  // Eleven float arguments: the first eight arrive in xmm0..xmm7, the rest on the stack.
  .method public static float64 Args(float64 a, float64 b, float64 c, float64 d, float64 e, float64 f,
                                     float32 g, float64 h, float64 j, float64 k, float32 l, int32 n) cil managed noinlining
  {
    .locals init (int32 i)
  LOOP:
    ldarg.0 ldarg.1 mul ldc.r8 1e-3 mul ldarg.2 add starg.s a
    ldarg.1 ldarg.3 sub ldc.r8 0.5 mul ldarg.s e add starg.s b
    ldarg.s g ldarg.s l mul ldc.r4 0.5 add starg.s g
    ldarg.s h ldarg.s j add ldarg.s k mul ldc.r8 1e-2 mul starg.s h
    ldarg.s f ldarg.s g conv.r8 add starg.s f
    ldloc.0 ldc.i4.1 add dup stloc.0 ldarg.s n blt LOOP
    ldarg.0 ldarg.1 add ldarg.2 add ldarg.3 add ldarg.s e add ldarg.s f add ldarg.s g conv.r8 add
    ldarg.s h add ldarg.s j add ldarg.s k add ldarg.s l conv.r8 add ret
  }
  .method public static float64 ArgsInMemory(float64 a, float64 b, float64 c, float64 d, float64 e, float64 f,
                                     float32 g, float64 h, float64 j, float64 k, float32 l, int32 n) cil managed noinlining
  {
    .locals init (int32 i)
    ldarga.s a pop ldarga.s b pop ldarga.s c pop ldarga.s d pop ldarga.s e pop ldarga.s f pop
    ldarga.s g pop ldarga.s h pop ldarga.s j pop ldarga.s k pop ldarga.s l pop
  LOOP:
    ldarg.0 ldarg.1 mul ldc.r8 1e-3 mul ldarg.2 add starg.s a
    ldarg.1 ldarg.3 sub ldc.r8 0.5 mul ldarg.s e add starg.s b
    ldarg.s g ldarg.s l mul ldc.r4 0.5 add starg.s g
    ldarg.s h ldarg.s j add ldarg.s k mul ldc.r8 1e-2 mul starg.s h
    ldarg.s f ldarg.s g conv.r8 add starg.s f
    ldloc.0 ldc.i4.1 add dup stloc.0 ldarg.s n blt LOOP
    ldarg.0 ldarg.1 add ldarg.2 add ldarg.3 add ldarg.s e add ldarg.s f add ldarg.s g conv.r8 add
    ldarg.s h add ldarg.s j add ldarg.s k add ldarg.s l conv.r8 add ret
  }

  // A loop whose double is used after a handler caught a division by zero inside it.
  .method public static float64 WithHandler(float64 x, int32 n, int32 zero) cil managed noinlining
  {
    .locals init (float64 s, int32 i)
    ldarg.0 stloc.0
  LOOP:
    ldloc.0 ldc.r8 1.0001 mul ldc.r8 0.5 add stloc.0
    ldloc.1 ldc.i4 500 bne.un NEXT
    .try {
      ldloc.0 ldc.r8 2 mul stloc.0
      ldc.i4.1 ldarg.2 div pop
      ldloc.0 ldc.r8 1000 add stloc.0
      leave NEXT
    } catch [System.Private.CoreLib]System.DivideByZeroException {
      pop ldloc.0 ldc.r8 3 add stloc.0 leave NEXT
    }
  NEXT:
    ldloc.1 ldc.i4.1 add dup stloc.1 ldarg.1 blt LOOP
    ldloc.0 ret
  }

  // The other thread: collections until told to stop, each one counted.
  .method public static void Collector() cil managed
  {
  LOOP:
    call void [System.Private.CoreLib]System.GC::Collect()
    ldsflda int32 Program::collections
    call int32 [System.Private.CoreLib]System.Threading.Interlocked::Increment(int32&)
    pop
    volatile. ldsfld int32 Program::stop brfalse LOOP
    ret
  }
  // Runs until the other thread has collected 20 times (or the cap); the count goes to *done.
  .method public static float64 WhileCollecting(float64 x, int32 cap, int32& done) cil managed noinlining
  {
    .locals init (float64 a, float64 b, float64 c, int32 i)
    ldarg.0 stloc.0 ldc.r8 1 stloc.1 ldc.r8 0 stloc.2
  LOOP:
    ldloc.0 ldloc.1 mul ldc.r8 1e-6 mul ldloc.2 add stloc.2
    ldloc.1 ldc.r8 1.000001 mul stloc.1
    ldloc.0 ldloc.2 add ldc.r8 0.5 mul stloc.0
    ldloc.3 ldc.i4.1 add stloc.3
    ldloc.3 ldarg.1 bge END
    volatile. ldsfld int32 Program::collections ldc.i4.s 20 blt LOOP
  END:
    ldarg.2 ldloc.3 stind.i4
    ldloc.0 ldloc.1 add ldloc.2 add ret
  }
  .method public static float64 Replay(float64 x, int32 count) cil managed noinlining
  {
    .locals init (float64 a, float64 b, float64 c, int32 i)
    ldloca.s a pop ldloca.s b pop ldloca.s c pop
    ldarg.0 stloc.0 ldc.r8 1 stloc.1 ldc.r8 0 stloc.2
  LOOP:
    ldloc.0 ldloc.1 mul ldc.r8 1e-6 mul ldloc.2 add stloc.2
    ldloc.1 ldc.r8 1.000001 mul stloc.1
    ldloc.0 ldloc.2 add ldc.r8 0.5 mul stloc.0
    ldloc.3 ldc.i4.1 add dup stloc.3 ldarg.1 blt LOOP
    ldloc.0 ldloc.1 add ldloc.2 add ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 16
    .locals init (class [System.Private.CoreLib]System.Threading.Thread t, int32 done, float64 r)
    ldc.r8 0.75 ldc.i4 1000 call float64 Program::Pressure(float64, int32)
    ldc.r8 0.75 ldc.i4 1000 call float64 Program::PressureInMemory(float64, int32)
    call bool Program::SameBits(float64, float64) brtrue C2
    ldc.i4.1 ret
  C2:
    ldc.r4 0.1 ldc.i4 5000 call float32 Program::SumR4(float32, int32) conv.r8
    ldc.r4 0.1 ldc.i4 5000 call float32 Program::SumR4InMemory(float32, int32) conv.r8
    call bool Program::SameBits(float64, float64) brtrue C3
    ldc.i4.2 ret
  C3:
    ldc.r8 1.25 ldc.i4 777 call float64 Program::AcrossCall(float64, int32)
    ldc.r8 1.25 ldc.i4 777 call float64 Program::AcrossCallInMemory(float64, int32)
    call bool Program::SameBits(float64, float64) brtrue C4
    ldc.i4.4 ret
  C4:
    ldc.r8 0.5 ldc.r8 1.5 ldc.r8 -2 ldc.r8 3.25 ldc.r8 0.125 ldc.r8 7 ldc.r4 0.3 ldc.r8 -1 ldc.r8 2 ldc.r8 0.01 ldc.r4 0.7 ldc.i4 300
    call float64 Program::Args(float64, float64, float64, float64, float64, float64, float32, float64, float64, float64, float32, int32)
    ldc.r8 0.5 ldc.r8 1.5 ldc.r8 -2 ldc.r8 3.25 ldc.r8 0.125 ldc.r8 7 ldc.r4 0.3 ldc.r8 -1 ldc.r8 2 ldc.r8 0.01 ldc.r4 0.7 ldc.i4 300
    call float64 Program::ArgsInMemory(float64, float64, float64, float64, float64, float64, float32, float64, float64, float64, float32, int32)
    call bool Program::SameBits(float64, float64) brtrue C5
    ldc.i4.5 ret
  C5:
    // Caught once: 2x, then +3, no +1000.
    ldc.r8 1 ldc.i4 1000 ldc.i4.0 call float64 Program::WithHandler(float64, int32, int32)
    ldc.r8 1 ldc.i4 1000 ldc.i4.1 call float64 Program::WithHandler(float64, int32, int32)
    sub ldc.r8 0 bne.un C6
    ldc.i4.6 ret
  C6:
    ldnull ldftn void Program::Collector()
    newobj instance void [System.Private.CoreLib]System.Threading.ThreadStart::.ctor(object, native int)
    newobj instance void [System.Private.CoreLib]System.Threading.Thread::.ctor(class [System.Private.CoreLib]System.Threading.ThreadStart)
    stloc.0
    ldloc.0 callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Start()
    ldc.r8 0.5 ldc.i4 2000000000 ldloca.s done call float64 Program::WhileCollecting(float64, int32, int32&)
    stloc.2
    ldc.i4.1 volatile. stsfld int32 Program::stop
    ldloc.0 callvirt instance void [System.Private.CoreLib]System.Threading.Thread::Join()
    ldloc.2 ldc.r8 0.5 ldloc.1 call float64 Program::Replay(float64, int32)
    call bool Program::SameBits(float64, float64) brtrue C7
    ldc.i4.7 ret
  C7:
    ldc.i4 100 ret
  }
}
