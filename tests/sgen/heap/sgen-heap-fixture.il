// Classes of the heap tests beside the shadow-graph classes: Wide is a 1032-byte object (not an
// array) whose first field is a reference and whose last word lies in a card of its own when the
// object starts 16 bytes into a card; PlainPair is a 16-byte value type without references;
// Triple is a 24-byte value type whose second word is a reference.
.assembly extern System.Private.CoreLib {}
.assembly SgenHeapFixture {}

.class public explicit ansi beforefieldinit Wide extends [System.Private.CoreLib]System.Object
{
  .field [0] public object r0
  .field [1008] public int64 tail
}

.class public sequential ansi sealed beforefieldinit PlainPair extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 a
  .field public int64 b
}

.class public sequential ansi sealed beforefieldinit Triple extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 a
  .field public object r
  .field public int64 c
}

// A binary tree's node for the collector benchmarks: 32 bytes, the two references in words 2 and 3.
.class public sequential ansi beforefieldinit TreeNode extends [System.Private.CoreLib]System.Object
{
  .field public object left
  .field public object right
}
