// binary-trees(14): one long-lived tree of depth 14 while trees of depth 4, 6, ... 14 are built
// and walked 2^(14 - d + 4) times each, so the collector runs many nursery collections while the
// long-lived tree survives them. Exits 100 when the node total is 3156655, 1 otherwise.
.assembly extern System.Private.CoreLib {}
.assembly 'binary-trees' {}
.class public auto ansi sealed Node extends [System.Private.CoreLib]System.Object
{
  .field public class Node L
  .field public class Node R
  .method public hidebysig specialname rtspecialname instance void .ctor(class Node l, class Node r) cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0
    ldarg.1
    stfld class Node Node::L
    ldarg.0
    ldarg.2
    stfld class Node Node::R
    ret
  }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  // A complete tree of depth d.
  .method public static class Node Make(int32 d) cil managed
  {
    ldarg.0
    brtrue.s Inner
    ldnull
    ldnull
    newobj instance void Node::.ctor(class Node, class Node)
    ret
  Inner:
    ldarg.0
    ldc.i4.1
    sub
    call class Node Program::Make(int32)
    ldarg.0
    ldc.i4.1
    sub
    call class Node Program::Make(int32)
    newobj instance void Node::.ctor(class Node, class Node)
    ret
  }

  // The number of nodes of a tree.
  .method public static int32 Check(class Node n) cil managed
  {
    ldarg.0
    ldfld class Node Node::L
    brtrue.s Inner
    ldc.i4.1
    ret
  Inner:
    ldarg.0
    ldfld class Node Node::L
    call int32 Program::Check(class Node)
    ldarg.0
    ldfld class Node Node::R
    call int32 Program::Check(class Node)
    add
    ldc.i4.1
    add
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (int32 maxd, int64 total, class Node longlived, int32 d, int32 iters, int32 i)
    ldc.i4.s 14
    stloc.0
    ldloc.0
    call class Node Program::Make(int32)
    stloc.2
    ldc.i4.4
    stloc.3
  Depth:
    ldc.i4.1
    ldloc.0
    ldloc.3
    sub
    ldc.i4.4
    add
    shl
    stloc.s iters
    ldc.i4.0
    stloc.s i
  Iter:
    ldloc.1
    ldloc.3
    call class Node Program::Make(int32)
    call int32 Program::Check(class Node)
    conv.i8
    add
    stloc.1
    ldloc.s i
    ldc.i4.1
    add
    dup
    stloc.s i
    ldloc.s iters
    blt Iter
    ldloc.3
    ldc.i4.2
    add
    dup
    stloc.3
    ldloc.0
    ble Depth
    ldloc.1
    ldloc.2
    call int32 Program::Check(class Node)
    conv.i8
    add
    stloc.1
    ldloc.1
    ldc.i8 3156655
    beq Ok
    ldc.i4.1
    ret
  Ok:
    ldc.i4.s 100
    ret
  }
}
