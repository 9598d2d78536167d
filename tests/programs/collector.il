// The collector at work: while one long-lived binary tree and a large int64 vector stay
// reachable, binary trees are built and checked many times (depth 16 thirty-two times; with
// any argument, depth 12 eight times, for the stress runs), then the long-lived structures
// are checked again: every node must still carry its depth and the vector its values. The
// collector's counters must show both nursery and major collections. Each failed check
// returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly collector {}
.class public auto ansi Node extends [System.Private.CoreLib]System.Object
{
  .field public class Node Left
  .field public class Node Right
  .field public int32 Depth
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 d) cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ldarg.0 ldarg.1 stfld int32 Node::Depth ret }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static class Node Make(int32 d) cil managed
  {
    .locals init (class Node n)
    ldarg.0 newobj instance void Node::.ctor(int32) stloc.0
    ldarg.0 brfalse.s LEAF
    ldloc.0 ldarg.0 ldc.i4.1 sub call class Node Program::Make(int32) stfld class Node Node::Left
    ldloc.0 ldarg.0 ldc.i4.1 sub call class Node Program::Make(int32) stfld class Node Node::Right
  LEAF:
    ldloc.0 ret
  }
  // The node count, or -1 when a node's depth or shape is wrong.
  .method public static int32 Check(class Node n, int32 d) cil managed
  {
    .locals init (int32 l, int32 r)
    ldarg.0 ldfld int32 Node::Depth ldarg.1 bne.un.s BAD
    ldarg.1 brtrue.s INNER
    ldarg.0 ldfld class Node Node::Left brtrue.s BAD
    ldc.i4.1 ret
  INNER:
    ldarg.0 ldfld class Node Node::Left ldarg.1 ldc.i4.1 sub call int32 Program::Check(class Node, int32) stloc.0
    ldarg.0 ldfld class Node Node::Right ldarg.1 ldc.i4.1 sub call int32 Program::Check(class Node, int32) stloc.1
    ldloc.0 ldc.i4.0 blt.s BAD
    ldloc.1 ldc.i4.0 blt.s BAD
    ldloc.0 ldloc.1 add ldc.i4.1 add ret
  BAD:
    ldc.i4.m1 ret
  }
  .method public static int32 Main(string[] args) cil managed
  {
    .entrypoint
    .locals init (int32 depth, int32 rounds, class Node kept, int64[] big, int32 i, int64 total, int64 sum)
    ldc.i4.s 16 stloc.0 ldc.i4.s 32 stloc.1
    ldarg.0 ldlen brfalse.s FULL
    ldc.i4.s 12 stloc.0 ldc.i4.8 stloc.1
  FULL:
    ldloc.0 call class Node Program::Make(int32) stloc.2
    ldc.i4 1000000 newarr [System.Private.CoreLib]System.Int64 stloc.3
    ldc.i4.0 stloc.s i
  FILL:
    ldloc.3 ldloc.s i ldloc.s i conv.i8 ldc.i8 3 mul stelem.i8
    ldloc.s i ldc.i4.1 add dup stloc.s i ldc.i4 1000000 blt FILL
    ldc.i4.0 stloc.s i
  ROUND:
    ldloc.s total ldloc.0 call class Node Program::Make(int32) ldloc.0 call int32 Program::Check(class Node, int32) conv.i8 add stloc.s total
    ldloc.s i ldc.i4.1 add dup stloc.s i ldloc.1 blt ROUND
    // Each tree has 2^(depth+1) - 1 nodes.
    ldloc.s total ldc.i4.1 ldloc.0 ldc.i4.1 add shl ldc.i4.1 sub ldloc.1 mul conv.i8 beq C2
    ldc.i4.1 ret
  C2: ldloc.2 ldloc.0 call int32 Program::Check(class Node, int32) ldc.i4.1 ldloc.0 ldc.i4.1 add shl ldc.i4.1 sub beq C3
    ldc.i4.2 ret
  C3: ldc.i4.0 stloc.s i
  SUM:
    ldloc.s sum ldloc.3 ldloc.s i ldelem.i8 add stloc.s sum
    ldloc.s i ldc.i4.1 add dup stloc.s i ldc.i4 1000000 blt SUM
    // 3 * (0 + 1 + ... + 999999)
    ldloc.s sum ldc.i8 1499998500000 beq C4
    ldc.i4.3 ret
    // The short stress run allocates too little to need a major collection: it asks for one.
  C4: ldarg.0 ldlen brfalse.s COUNTERS
    call void [System.Private.CoreLib]System.GC::Collect()
  COUNTERS: ldc.i4.0 call int32 [System.Private.CoreLib]System.GC::CollectionCount(int32) ldc.i4.0 bgt C5
    ldc.i4.4 ret
  C5: ldc.i4.1 call int32 [System.Private.CoreLib]System.GC::CollectionCount(int32) ldc.i4.0 bgt C6
    ldc.i4.5 ret
  C6: ldc.i4.s 100 ret
  }
}
