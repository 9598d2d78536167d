// binary-trees(m) (m = args[0], default 18): one long-lived tree of depth m while trees of depth
// 4, 6, ... m are built and checked 2^(m - d + 4) times each: allocation and collection. Prints
// the node total like the peers' bintree (67283631 for 18) and exits 100.
.assembly extern System.Private.CoreLib {}
.assembly binarytrees {}
.class public auto ansi sealed Node extends [System.Private.CoreLib]System.Object
{
  .field public class Node L
  .field public class Node R
  .method public hidebysig specialname rtspecialname instance void .ctor(class Node l, class Node r) cil managed
  {
    ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0 ldarg.1 stfld class Node Node::L
    ldarg.0 ldarg.2 stfld class Node Node::R
    ret
  }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static class Node Make(int32 d) cil managed
  {
    ldarg.0 brtrue.s INNER
    ldnull ldnull newobj instance void Node::.ctor(class Node, class Node) ret
  INNER:
    ldarg.0 ldc.i4.1 sub call class Node Program::Make(int32)
    ldarg.0 ldc.i4.1 sub call class Node Program::Make(int32)
    newobj instance void Node::.ctor(class Node, class Node) ret
  }
  .method public static int32 Check(class Node n) cil managed
  {
    ldarg.0 ldfld class Node Node::L brtrue.s INNER
    ldc.i4.1 ret
  INNER:
    ldarg.0 ldfld class Node Node::L call int32 Program::Check(class Node)
    ldarg.0 ldfld class Node Node::R call int32 Program::Check(class Node)
    add ldc.i4.1 add ret
  }
  .method public static int32 Main(string[] args) cil managed
  {
    .entrypoint
    .locals init (int32 maxd, int64 total, class Node longlived, int32 d, int32 iters, int32 i)
    ldarg.0 ldc.i4.s 18 call int32 BenchArgs::Size(string[], int32) stloc.0
    ldloc.0 call class Node Program::Make(int32) stloc.2
    ldc.i4.4 stloc.3
    br DEPTH_TEST
  DEPTH:
    ldc.i4.1 ldloc.0 ldloc.3 sub ldc.i4.4 add shl stloc.s iters
    ldc.i4.0 stloc.s i
  ITER:
    ldloc.1 ldloc.3 call class Node Program::Make(int32) call int32 Program::Check(class Node) conv.i8 add stloc.1
    ldloc.s i ldc.i4.1 add dup stloc.s i ldloc.s iters blt ITER
    ldloc.3 ldc.i4.2 add stloc.3
  DEPTH_TEST:
    ldloc.3 ldloc.0 ble DEPTH
    ldloc.1 ldloc.2 call int32 Program::Check(class Node) conv.i8 add stloc.1
    ldloc.1 call void [System.Private.CoreLib]System.Console::WriteLine(int64)
    ldc.i4.s 100 ret
  }
}
