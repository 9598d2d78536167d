// Allocations and reference stores compiled by the JIT for the collector's end-to-end tests:
// each method is one kind of allocation (object, vector, boxed value, string) or one store, and
// Churn builds a checked list while allocating enough garbage to run nursery collections; the
// Shadow classes are the shadow-graph checker's, laid out by the runtime core.
.assembly extern System.Private.CoreLib {}
.assembly SgenJitFixture {}

.class public auto ansi beforefieldinit Node extends [System.Private.CoreLib]System.Object
{
  .field public class Node next
  .field public int32 'value'
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ret
  }
}

.class public abstract auto ansi sealed SgenJit extends [System.Private.CoreLib]System.Object
{
  .method public static class Node NewNode() cil managed
  {
    newobj instance void Node::.ctor()
    ret
  }

  .method public static object[] NewVector(int32 n) cil managed
  {
    ldarg.0
    newarr [System.Private.CoreLib]System.Object
    ret
  }

  .method public static object Box(int32 v) cil managed
  {
    ldarg.0
    box [System.Private.CoreLib]System.Int32
    ret
  }

  .method public static string NewString(int32 n) cil managed
  {
    ldc.i4.s 97
    ldarg.0
    newobj instance void [System.Private.CoreLib]System.String::.ctor(char, int32)
    ret
  }

  .method public static void SetNext(class Node n, class Node v) cil managed
  {
    ldarg.0
    ldarg.1
    stfld class Node Node::next
    ret
  }

  .method public static void SetElement(object[] a, int32 i, object v) cil managed
  {
    ldarg.0
    ldarg.1
    ldarg.2
    stelem.ref
    ret
  }

  // A list of n nodes holding 0 .. n-1, with `garbage` dead nodes and dead 3-element vectors
  // allocated after each; answers the sum of the values read back through the list.
  .method public static int64 Churn(int32 n, int32 garbage) cil managed
  {
    .maxstack 4
    .locals init (class Node head, int32 i, int32 j, class Node cur, int64 sum)
    ldc.i4.0
    stloc.1
    br Check
  Loop:
    newobj instance void Node::.ctor()
    stloc.3
    ldloc.3
    ldloc.1
    stfld int32 Node::'value'
    ldloc.3
    ldloc.0
    stfld class Node Node::next
    ldloc.3
    stloc.0
    ldc.i4.0
    stloc.2
    br GarbageCheck
  GarbageLoop:
    newobj instance void Node::.ctor()
    pop
    ldc.i4.3
    newarr [System.Private.CoreLib]System.Object
    pop
    ldloc.2
    ldc.i4.1
    add
    stloc.2
  GarbageCheck:
    ldloc.2
    ldarg.1
    blt GarbageLoop
    ldloc.1
    ldc.i4.1
    add
    stloc.1
  Check:
    ldloc.1
    ldarg.0
    blt Loop
    ldc.i4.0
    conv.i8
    stloc.s 4
    br SumCheck
  SumLoop:
    ldloc.s 4
    ldloc.0
    ldfld int32 Node::'value'
    conv.i8
    add
    stloc.s 4
    ldloc.0
    ldfld class Node Node::next
    stloc.0
  SumCheck:
    ldloc.0
    brtrue SumLoop
    ldloc.s 4
    ret
  }
}

// The shadow-graph checker's classes (tests/support/sgen-shadow-graph.h): ShadowRP holds an int64 id, then R references, then P int64 payload words, at the word
// offsets the checker reads; ShadowPair is the element of its struct arrays.
.class public sequential ansi sealed beforefieldinit ShadowPair extends [System.Private.CoreLib]System.ValueType
{
  .field public object 'ref'
  .field public int64 payload
}
.class public explicit ansi beforefieldinit Shadow00 extends [System.Private.CoreLib]System.Object
{
  .field [0] public int64 id
}
.class public explicit ansi beforefieldinit Shadow01 extends [System.Private.CoreLib]System.Object
{
  .field [0] public int64 id
  .field [8] public int64 p0
}
.class public explicit ansi beforefieldinit Shadow02 extends [System.Private.CoreLib]System.Object
{
  .field [0] public int64 id
  .field [8] public int64 p0
  .field [16] public int64 p1
}
.class public explicit ansi beforefieldinit Shadow03 extends [System.Private.CoreLib]System.Object
{
  .field [0] public int64 id
  .field [8] public int64 p0
  .field [16] public int64 p1
  .field [24] public int64 p2
}
.class public explicit ansi beforefieldinit Shadow10 extends [System.Private.CoreLib]System.Object
{
  .field [0] public int64 id
  .field [8] public object r0
}
.class public explicit ansi beforefieldinit Shadow11 extends [System.Private.CoreLib]System.Object
{
  .field [0] public int64 id
  .field [8] public object r0
  .field [16] public int64 p0
}
.class public explicit ansi beforefieldinit Shadow12 extends [System.Private.CoreLib]System.Object
{
  .field [0] public int64 id
  .field [8] public object r0
  .field [16] public int64 p0
  .field [24] public int64 p1
}
.class public explicit ansi beforefieldinit Shadow13 extends [System.Private.CoreLib]System.Object
{
  .field [0] public int64 id
  .field [8] public object r0
  .field [16] public int64 p0
  .field [24] public int64 p1
  .field [32] public int64 p2
}
.class public explicit ansi beforefieldinit Shadow20 extends [System.Private.CoreLib]System.Object
{
  .field [0] public int64 id
  .field [8] public object r0
  .field [16] public object r1
}
.class public explicit ansi beforefieldinit Shadow21 extends [System.Private.CoreLib]System.Object
{
  .field [0] public int64 id
  .field [8] public object r0
  .field [16] public object r1
  .field [24] public int64 p0
}
.class public explicit ansi beforefieldinit Shadow22 extends [System.Private.CoreLib]System.Object
{
  .field [0] public int64 id
  .field [8] public object r0
  .field [16] public object r1
  .field [24] public int64 p0
  .field [32] public int64 p1
}
.class public explicit ansi beforefieldinit Shadow23 extends [System.Private.CoreLib]System.Object
{
  .field [0] public int64 id
  .field [8] public object r0
  .field [16] public object r1
  .field [24] public int64 p0
  .field [32] public int64 p1
  .field [40] public int64 p2
}
.class public explicit ansi beforefieldinit Shadow30 extends [System.Private.CoreLib]System.Object
{
  .field [0] public int64 id
  .field [8] public object r0
  .field [16] public object r1
  .field [24] public object r2
}
.class public explicit ansi beforefieldinit Shadow31 extends [System.Private.CoreLib]System.Object
{
  .field [0] public int64 id
  .field [8] public object r0
  .field [16] public object r1
  .field [24] public object r2
  .field [32] public int64 p0
}
.class public explicit ansi beforefieldinit Shadow32 extends [System.Private.CoreLib]System.Object
{
  .field [0] public int64 id
  .field [8] public object r0
  .field [16] public object r1
  .field [24] public object r2
  .field [32] public int64 p0
  .field [40] public int64 p1
}
.class public explicit ansi beforefieldinit Shadow33 extends [System.Private.CoreLib]System.Object
{
  .field [0] public int64 id
  .field [8] public object r0
  .field [16] public object r1
  .field [24] public object r2
  .field [32] public int64 p0
  .field [40] public int64 p1
  .field [48] public int64 p2
}
