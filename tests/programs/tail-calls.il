// Tail calls: mutual recursion 1,000,000 deep through `tail. call` (static), `tail. callvirt`
// (virtual, over references) and self recursion, each run with the stack pointer unchanged at the
// bottom: the address of a local in the deepest frame is within a page of the same local's
// address taken before the first call. That address is taken in Start, next to the recursion,
// so both lie on one stack when Program alone runs compiled and the rest interpreted. A refused
// `tail.` (by-reference argument) still calls correctly. Each failed check returns its own
// number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'tail-calls' {}

.class public auto ansi abstract sealed Depth extends [System.Private.CoreLib]System.Object
{
  // 1 when this frame's local lies within a page of the given address, else 0.
  .method public static int32 SameFrame(native int top) cil managed noinlining
  {
    .locals init (int32 here, native int d)
    ldloca.s here conv.u ldarg.0 sub stloc.1
    ldloc.1 ldc.i4 -4096 conv.i blt FAR
    ldloc.1 ldc.i4 4096 conv.i bgt FAR
    ldc.i4.1 ret
  FAR: ldc.i4.0 ret
  }
}

// Even and odd by mutual tail calls; at zero the frame depth is measured.
.class public auto ansi abstract sealed Parity extends [System.Private.CoreLib]System.Object
{
  .method public static int32 IsEven(int32 n, native int top) cil managed noinlining
  {
    ldarg.0 brtrue MORE
    ldarg.1 call int32 Depth::SameFrame(native int) ret
  MORE: ldarg.0 ldc.i4.1 sub ldarg.1 tail. call int32 Parity::IsOdd(int32, native int) ret
  }
  .method public static int32 IsOdd(int32 n, native int top) cil managed noinlining
  {
    ldarg.0 brtrue MORE
    ldc.i4.0 ret
  MORE: ldarg.0 ldc.i4.1 sub ldarg.1 tail. call int32 Parity::IsEven(int32, native int) ret
  }
  // The sum 1 + ... + n with the accumulator passed down (self recursion).
  .method public static int64 Sum(int32 n, int64 acc) cil managed noinlining
  {
    ldarg.0 brtrue MORE
    ldarg.1 ret
  MORE: ldarg.0 ldc.i4.1 sub ldarg.1 ldarg.0 conv.i8 add tail. call int64 Parity::Sum(int32, int64) ret
  }
  // A by-reference argument may point into this frame: the prefix is refused, the call still made.
  .method public static int32 Read(int32& p) cil managed noinlining { ldarg.0 ldind.i4 ret }
  .method public static int32 ThroughRef(int32 v) cil managed noinlining
  {
    ldarga.s v tail. call int32 Parity::Read(int32&) ret
  }
}

// Ping and Pong alternate through virtual calls on each other; Ping counts down the rounds, and
// at zero measures the frame depth.
.class public auto ansi Counter extends [System.Private.CoreLib]System.Object
{
  .field public int32 Left
  .field public native int Top
  .field public int32 Same
  .method public specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
}
.class public auto ansi abstract Player extends [System.Private.CoreLib]System.Object
{
  .field public class Player Other
  .method public specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  .method public hidebysig newslot abstract virtual instance object Hit(class Counter c) cil managed {}
}
.class public auto ansi Ping extends Player
{
  .method public specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void Player::.ctor() ret }
  .method public hidebysig virtual instance object Hit(class Counter c) cil managed noinlining
  {
    ldarg.1 ldfld int32 Counter::Left brtrue MORE
    ldarg.1 ldarg.1 ldfld native int Counter::Top call int32 Depth::SameFrame(native int)
    stfld int32 Counter::Same
    ldarg.0 ret
  MORE: ldarg.1 ldarg.1 ldfld int32 Counter::Left ldc.i4.1 sub stfld int32 Counter::Left
    ldarg.0 ldfld class Player Player::Other ldarg.1 tail. callvirt instance object Player::Hit(class Counter) ret
  }
}
.class public auto ansi Pong extends Player
{
  .method public specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void Player::.ctor() ret }
  .method public hidebysig virtual instance object Hit(class Counter c) cil managed noinlining
  {
    ldarg.0 ldfld class Player Player::Other ldarg.1 tail. callvirt instance object Player::Hit(class Counter) ret
  }
}

// Starts each recursion from a frame whose local marks the stack's depth before the first call.
.class public auto ansi abstract sealed Start extends [System.Private.CoreLib]System.Object
{
  .method public static int32 IsEven(int32 n) cil managed noinlining
  {
    .locals init (int32 mark)
    ldarg.0 ldloca.s mark conv.u call int32 Parity::IsEven(int32, native int) ret
  }
  .method public static object Play(class Player first, class Counter c) cil managed noinlining
  {
    .locals init (int32 mark)
    ldarg.1 ldloca.s mark conv.u stfld native int Counter::Top
    ldarg.0 ldarg.1 callvirt instance object Player::Hit(class Counter) ret
  }
}

.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class Counter c, class Player ping, class Player pong)
    ldc.i4 1000000 call int32 Start::IsEven(int32) ldc.i4.1 beq C2
    ldc.i4.1 ret
  C2: ldc.i4 1000001 call int32 Start::IsEven(int32) brfalse C3
    ldc.i4.2 ret
  C3: ldc.i4 1000000 ldc.i4.0 conv.i8 call int64 Parity::Sum(int32, int64) ldc.i8 500000500000 beq C4
    ldc.i4.3 ret
  C4: ldc.i4.s 42 call int32 Parity::ThroughRef(int32) ldc.i4.s 42 beq C5
    ldc.i4.4 ret
  C5: newobj instance void Counter::.ctor() stloc.0
    ldloc.0 ldc.i4 1000000 stfld int32 Counter::Left
    newobj instance void Ping::.ctor() stloc.1
    newobj instance void Pong::.ctor() stloc.2
    ldloc.1 ldloc.2 stfld class Player Player::Other
    ldloc.2 ldloc.1 stfld class Player Player::Other
    ldloc.2 ldloc.0 call object Start::Play(class Player, class Counter) ldloc.1 beq C6
    ldc.i4.5 ret
  C6: ldloc.0 ldfld int32 Counter::Same ldc.i4.1 beq DONE
    ldc.i4.6 ret
  DONE: ldc.i4.s 100 ret
  }
}
