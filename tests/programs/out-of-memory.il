// A program that fills a limited heap (run with max-heap-size): each allocation past the limit
// raises an OutOfMemoryException the program catches, the list it built becomes garbage, and the
// program goes on allocating. The list lives only in Grow's frame, so once Grow returns nothing
// holds it.
.assembly extern System.Private.CoreLib {}
.assembly 'out-of-memory' {}
.class public auto ansi Node extends [System.Private.CoreLib]System.Object
{
  .field public class Node next
  .field public int64 a
  .field public int64 b
  .method public specialname rtspecialname instance void .ctor(class Node n) cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0
    ldarg.1
    stfld class Node Node::next
    ret
  }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  // Grows a list until the heap refuses; 1 when that ended in a caught OutOfMemoryException.
  .method public static int32 Grow() cil managed noinlining
  {
    .locals init (class Node head)
    .try
    {
    LOOP:
      ldloc.0
      newobj instance void Node::.ctor(class Node)
      stloc.0
      br LOOP
    }
    catch [System.Private.CoreLib]System.OutOfMemoryException
    {
      pop
      ldnull
      stloc.0
      leave CAUGHT
    }
  CAUGHT:
    ldc.i4.1
    ret
  }

  // An array larger than the whole heap limit.
  .method public static int32 HugeArray() cil managed noinlining
  {
    .try
    {
      ldc.i4 0x10000000
      newarr [System.Private.CoreLib]System.Int64
      pop
      leave RETURNED
    }
    catch [System.Private.CoreLib]System.OutOfMemoryException
    {
      pop
      leave CAUGHT
    }
  RETURNED:
    ldc.i4.0
    ret
  CAUGHT:
    ldc.i4.1
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    // Twice: the first list is garbage once the first Grow returns, so the second fills the heap
    // again from empty.
    call int32 Program::Grow()
    brfalse FAIL
    call int32 Program::Grow()
    brfalse FAIL
    call int32 Program::HugeArray()
    brfalse FAIL
    ldc.i4.s 100
    ret
  FAIL:
    ldc.i4.1
    ret
  }
}
