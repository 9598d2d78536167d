// The loops of the array, field-walk and type-check benchmarks. The first argument names the loop:
// "none" (nothing: start-up and compilation alone), "array" (a[i] = 3 * a[i - 1] + a[i] over 4,096
// int32 elements, 250,000 passes), "list" (a walk of a 4,096-node list summing a field, 250,000
// times), or a type check "isinst-T" / "castclass-T" run 10^8 times, T one of "sealed",
// "depth6", "depth8", "iface" and "cached" (a variant interface, answered by the cast cache), and
// "loop" (the same count with no check, the baseline the checks are measured against). The
// program exits 100 when its loop's result is the expected one, so a wrong path never passes for
// a fast one.
.assembly extern System.Private.CoreLib {}
.assembly 'array-cast' {}
.class public auto ansi sealed Leaf extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
}
.class public auto ansi D1 extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
}
.class public auto ansi D2 extends D1
{ .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ldarg.0 call instance void D1::.ctor() ret } }
.class public auto ansi D3 extends D2
{ .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ldarg.0 call instance void D2::.ctor() ret } }
.class public auto ansi D4 extends D3
{ .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ldarg.0 call instance void D3::.ctor() ret } }
.class public auto ansi D5 extends D4
{ .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ldarg.0 call instance void D4::.ctor() ret } }
.class public auto ansi D6 extends D5
{ .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ldarg.0 call instance void D5::.ctor() ret } }
.class public auto ansi D7 extends D6
{ .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ldarg.0 call instance void D6::.ctor() ret } }
.class public auto ansi D8 extends D7
{ .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ldarg.0 call instance void D7::.ctor() ret } }
.class interface public abstract auto ansi IFace {}
.class interface public abstract auto ansi IVar`1<+ T> {}
.class public auto ansi Impl extends [System.Private.CoreLib]System.Object implements IFace, class IVar`1<string>
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
}
.class public auto ansi Node extends [System.Private.CoreLib]System.Object
{
  .field public int32 Value
  .field public class Node Next
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  // 250,000 passes of a[i] = 3 * a[i - 1] + a[i], a[i] starting at i; answers the last element.
  .method public static int32 ArrayLoop(int32[] a, int32 passes) cil managed noinlining
  {
    .locals init (int32 p, int32 i)
  P: ldloc.0 ldarg.1 bge.s DONE
    ldc.i4.1 stloc.1
  I: ldloc.1 ldarg.0 ldlen conv.i4 bge.s NEXT
    ldarg.0 ldloc.1
    ldc.i4.3 ldarg.0 ldloc.1 ldc.i4.1 sub ldelem.i4 mul
    ldarg.0 ldloc.1 ldelem.i4 add
    stelem.i4
    ldloc.1 ldc.i4.1 add stloc.1 br.s I
  NEXT: ldloc.0 ldc.i4.1 add stloc.0 br.s P
  DONE: ldarg.0 ldc.i4 4095 ldelem.i4 ret
  }
  .method public static int32 ListWalk(class Node head, int32 walks) cil managed noinlining
  {
    .locals init (int32 w, int32 sum, class Node n)
  W: ldloc.0 ldarg.1 bge.s DONE
    ldarg.0 stloc.2
  N: ldloc.2 brfalse.s NEXT
    ldloc.1 ldloc.2 ldfld int32 Node::Value add stloc.1
    ldloc.2 ldfld class Node Node::Next stloc.2 br.s N
  NEXT: ldloc.0 ldc.i4.1 add stloc.0 br.s W
  DONE: ldloc.1 ret
  }
  .method public static int32 Loop(object o, int32 n) cil managed noinlining
  {
    .locals init (int32 acc, int32 i)
  L: ldloc.1 ldarg.1 bge.s D
    ldloc.0 ldc.i4.1 add stloc.0
    ldloc.1 ldc.i4.1 add stloc.1 br.s L
  D: ldloc.0 ret
  }
  .method public static int32 IsSealed(object o, int32 n) cil managed noinlining
  {
    .locals init (int32 acc, int32 i)
  L: ldloc.1 ldarg.1 bge.s D
    ldarg.0 isinst Leaf brfalse.s S ldloc.0 ldc.i4.1 add stloc.0
  S: ldloc.1 ldc.i4.1 add stloc.1 br.s L
  D: ldloc.0 ret
  }
  .method public static int32 IsDepth6(object o, int32 n) cil managed noinlining
  {
    .locals init (int32 acc, int32 i)
  L: ldloc.1 ldarg.1 bge.s D
    ldarg.0 isinst D5 brfalse.s S ldloc.0 ldc.i4.1 add stloc.0
  S: ldloc.1 ldc.i4.1 add stloc.1 br.s L
  D: ldloc.0 ret
  }
  .method public static int32 IsDepth8(object o, int32 n) cil managed noinlining
  {
    .locals init (int32 acc, int32 i)
  L: ldloc.1 ldarg.1 bge.s D
    ldarg.0 isinst D7 brfalse.s S ldloc.0 ldc.i4.1 add stloc.0
  S: ldloc.1 ldc.i4.1 add stloc.1 br.s L
  D: ldloc.0 ret
  }
  .method public static int32 IsIface(object o, int32 n) cil managed noinlining
  {
    .locals init (int32 acc, int32 i)
  L: ldloc.1 ldarg.1 bge.s D
    ldarg.0 isinst IFace brfalse.s S ldloc.0 ldc.i4.1 add stloc.0
  S: ldloc.1 ldc.i4.1 add stloc.1 br.s L
  D: ldloc.0 ret
  }
  .method public static int32 IsCached(object o, int32 n) cil managed noinlining
  {
    .locals init (int32 acc, int32 i)
  L: ldloc.1 ldarg.1 bge.s D
    ldarg.0 isinst class IVar`1<object> brfalse.s S ldloc.0 ldc.i4.1 add stloc.0
  S: ldloc.1 ldc.i4.1 add stloc.1 br.s L
  D: ldloc.0 ret
  }
  .method public static int32 CastSealed(object o, int32 n) cil managed noinlining
  {
    .locals init (int32 acc, int32 i)
  L: ldloc.1 ldarg.1 bge.s D
    ldarg.0 castclass Leaf pop ldloc.0 ldc.i4.1 add stloc.0
    ldloc.1 ldc.i4.1 add stloc.1 br.s L
  D: ldloc.0 ret
  }
  .method public static int32 CastDepth6(object o, int32 n) cil managed noinlining
  {
    .locals init (int32 acc, int32 i)
  L: ldloc.1 ldarg.1 bge.s D
    ldarg.0 castclass D5 pop ldloc.0 ldc.i4.1 add stloc.0
    ldloc.1 ldc.i4.1 add stloc.1 br.s L
  D: ldloc.0 ret
  }
  .method public static int32 CastDepth8(object o, int32 n) cil managed noinlining
  {
    .locals init (int32 acc, int32 i)
  L: ldloc.1 ldarg.1 bge.s D
    ldarg.0 castclass D7 pop ldloc.0 ldc.i4.1 add stloc.0
    ldloc.1 ldc.i4.1 add stloc.1 br.s L
  D: ldloc.0 ret
  }
  .method public static int32 CastIface(object o, int32 n) cil managed noinlining
  {
    .locals init (int32 acc, int32 i)
  L: ldloc.1 ldarg.1 bge.s D
    ldarg.0 castclass IFace pop ldloc.0 ldc.i4.1 add stloc.0
    ldloc.1 ldc.i4.1 add stloc.1 br.s L
  D: ldloc.0 ret
  }
  .method public static int32 CastCached(object o, int32 n) cil managed noinlining
  {
    .locals init (int32 acc, int32 i)
  L: ldloc.1 ldarg.1 bge.s D
    ldarg.0 castclass class IVar`1<object> pop ldloc.0 ldc.i4.1 add stloc.0
    ldloc.1 ldc.i4.1 add stloc.1 br.s L
  D: ldloc.0 ret
  }
  .method public static bool Is(string a, string b) cil managed
  { ldarg.0 ldarg.1 call bool [System.Private.CoreLib]System.String::op_Equality(string, string) ret }
  .method public static int32 Array() cil managed
  {
    .locals init (int32[] a, int32 i)
    ldc.i4 4096 newarr [System.Private.CoreLib]System.Int32 stloc.0
  F: ldloc.1 ldc.i4 4096 bge.s RUN
    ldloc.0 ldloc.1 ldloc.1 stelem.i4 ldloc.1 ldc.i4.1 add stloc.1 br.s F
  RUN: ldloc.0 ldc.i4 250000 call int32 Program::ArrayLoop(int32[], int32)
    ldc.i4 -870439424 beq.s OK
    ldc.i4.1 ret
  OK: ldc.i4.s 100 ret
  }
  // 4,096 nodes holding 0 to 4,095 (sum 8,386,560), walked 250,000 times (the int32 sum wraps).
  .method public static int32 List() cil managed
  {
    .locals init (class Node head, class Node n, int32 i)
  F: ldloc.2 ldc.i4 4096 bge.s RUN
    newobj instance void Node::.ctor() stloc.1
    ldloc.1 ldloc.2 stfld int32 Node::Value
    ldloc.1 ldloc.0 stfld class Node Node::Next
    ldloc.1 stloc.0 ldloc.2 ldc.i4.1 add stloc.2 br.s F
  RUN: ldloc.0 ldc.i4 250000 call int32 Program::ListWalk(class Node, int32)
    ldc.i4 8386560 ldc.i4 250000 mul beq.s OK
    ldc.i4.1 ret
  OK: ldc.i4.s 100 ret
  }
  .method public static int32 Main(string[] args) cil managed
  {
    .entrypoint
    .locals init (string mode, int32 n, int32 got)
    ldarg.0 ldlen conv.i4 ldc.i4.1 beq.s HAVE
    ldc.i4.2 ret
  HAVE: ldarg.0 ldc.i4.0 ldelem.ref stloc.0
    ldc.i4 100000000 stloc.1
    ldloc.0 ldstr "none" call bool Program::Is(string, string) brfalse.s A
    ldc.i4.s 100 ret
  A: ldloc.0 ldstr "array" call bool Program::Is(string, string) brfalse.s B
    call int32 Program::Array() ret
  B: ldloc.0 ldstr "list" call bool Program::Is(string, string) brfalse.s C0
    call int32 Program::List() ret
  C0: ldloc.0 ldstr "loop" call bool Program::Is(string, string) brfalse.s C1
    newobj instance void Leaf::.ctor() ldloc.1 call int32 Program::Loop(object, int32) stloc.2 br CHECK
  C1: ldloc.0 ldstr "isinst-sealed" call bool Program::Is(string, string) brfalse.s C2
    newobj instance void Leaf::.ctor() ldloc.1 call int32 Program::IsSealed(object, int32) stloc.2 br CHECK
  C2: ldloc.0 ldstr "isinst-depth6" call bool Program::Is(string, string) brfalse.s C3
    newobj instance void D8::.ctor() ldloc.1 call int32 Program::IsDepth6(object, int32) stloc.2 br CHECK
  C3: ldloc.0 ldstr "isinst-depth8" call bool Program::Is(string, string) brfalse.s C4
    newobj instance void D8::.ctor() ldloc.1 call int32 Program::IsDepth8(object, int32) stloc.2 br CHECK
  C4: ldloc.0 ldstr "isinst-iface" call bool Program::Is(string, string) brfalse.s C5
    newobj instance void Impl::.ctor() ldloc.1 call int32 Program::IsIface(object, int32) stloc.2 br CHECK
  C5: ldloc.0 ldstr "isinst-cached" call bool Program::Is(string, string) brfalse.s C6
    newobj instance void Impl::.ctor() ldloc.1 call int32 Program::IsCached(object, int32) stloc.2 br CHECK
  C6: ldloc.0 ldstr "castclass-sealed" call bool Program::Is(string, string) brfalse.s C7
    newobj instance void Leaf::.ctor() ldloc.1 call int32 Program::CastSealed(object, int32) stloc.2 br CHECK
  C7: ldloc.0 ldstr "castclass-depth6" call bool Program::Is(string, string) brfalse.s C8
    newobj instance void D8::.ctor() ldloc.1 call int32 Program::CastDepth6(object, int32) stloc.2 br CHECK
  C8: ldloc.0 ldstr "castclass-depth8" call bool Program::Is(string, string) brfalse.s C9
    newobj instance void D8::.ctor() ldloc.1 call int32 Program::CastDepth8(object, int32) stloc.2 br CHECK
  C9: ldloc.0 ldstr "castclass-iface" call bool Program::Is(string, string) brfalse.s C10
    newobj instance void Impl::.ctor() ldloc.1 call int32 Program::CastIface(object, int32) stloc.2 br CHECK
  C10: ldloc.0 ldstr "castclass-cached" call bool Program::Is(string, string) brfalse.s UNKNOWN
    newobj instance void Impl::.ctor() ldloc.1 call int32 Program::CastCached(object, int32) stloc.2 br CHECK
  UNKNOWN: ldc.i4.3 ret
  CHECK: ldloc.2 ldloc.1 beq.s OK
    ldc.i4.1 ret
  OK: ldc.i4.s 100 ret
  }
}
