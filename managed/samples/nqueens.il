// n-queens: counts the placements of n queens on an n-by-n board, none attacking another, for n
// from 1 to 10 by backtracking over columns with three occupancy masks (columns and the two
// diagonals), then prints the first placement found for eight queens as a board. Exits 100 when
// every count is the known one, 1 otherwise.
.assembly extern System.Private.CoreLib {}
.assembly nqueens {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  // The number of ways to complete a board whose first `row` rows hold queens; `cols`, `left`
  // and `right` mark the columns and diagonals already attacked on this row.
  .method public static int32 Count(int32 n, int32 row, int32 cols, int32 left, int32 right) cil managed
  {
    .locals init (int32 free, int32 bit, int32 total)
    ldarg.1
    ldarg.0
    bne.un.s Search
    ldc.i4.1
    ret
  Search:
    // free = ~(cols | left | right) & ((1 << n) - 1)
    ldarg.2
    ldarg.3
    or
    ldarg.s right
    or
    not
    ldc.i4.1
    ldarg.0
    shl
    ldc.i4.1
    sub
    and
    stloc.0
  Next:
    ldloc.0
    brfalse.s Done
    // bit = free & -free; free -= bit
    ldloc.0
    ldloc.0
    neg
    and
    stloc.1
    ldloc.0
    ldloc.1
    sub
    stloc.0
    ldloc.2
    ldarg.0
    ldarg.1
    ldc.i4.1
    add
    ldarg.2
    ldloc.1
    or
    ldarg.3
    ldloc.1
    or
    ldc.i4.1
    shl
    ldarg.s right
    ldloc.1
    or
    ldc.i4.1
    shr.un
    call int32 Program::Count(int32, int32, int32, int32, int32)
    add
    stloc.2
    br.s Next
  Done:
    ldloc.2
    ret
  }

  // Whether a queen may stand at (row, col) given the queens of the rows above it.
  .method public static bool Safe(int32[] queens, int32 row, int32 col) cil managed
  {
    .locals init (int32 r, int32 d)
    ldc.i4.0
    stloc.0
  Loop:
    ldloc.0
    ldarg.1
    bge.s Yes
    ldarg.0
    ldloc.0
    ldelem.i4
    ldarg.2
    sub
    stloc.1
    ldloc.1
    brfalse.s No
    // |queens[r] - col| == row - r: same diagonal
    ldloc.1
    ldc.i4.0
    bge.s Positive
    ldloc.1
    neg
    stloc.1
  Positive:
    ldloc.1
    ldarg.1
    ldloc.0
    sub
    beq.s No
    ldloc.0
    ldc.i4.1
    add
    stloc.0
    br.s Loop
  Yes:
    ldc.i4.1
    ret
  No:
    ldc.i4.0
    ret
  }

  // Fills queens[row..] with the first placement in column order; false when there is none.
  .method public static bool Place(int32[] queens, int32 row) cil managed
  {
    .locals init (int32 col)
    ldarg.1
    ldarg.0
    ldlen
    conv.i4
    bne.un.s Try
    ldc.i4.1
    ret
  Try:
    ldc.i4.0
    stloc.0
  Loop:
    ldloc.0
    ldarg.0
    ldlen
    conv.i4
    bge.s None
    ldarg.0
    ldarg.1
    ldloc.0
    call bool Program::Safe(int32[], int32, int32)
    brfalse.s Skip
    ldarg.0
    ldarg.1
    ldloc.0
    stelem.i4
    ldarg.0
    ldarg.1
    ldc.i4.1
    add
    call bool Program::Place(int32[], int32)
    brfalse.s Skip
    ldc.i4.1
    ret
  Skip:
    ldloc.0
    ldc.i4.1
    add
    stloc.0
    br.s Loop
  None:
    ldc.i4.0
    ret
  }

  .method public static void PrintBoard(int32[] queens) cil managed
  {
    .locals init (int32 row, int32 col, class [System.Private.CoreLib]System.Text.StringBuilder line)
    ldc.i4.0
    stloc.0
  Rows:
    ldloc.0
    ldarg.0
    ldlen
    conv.i4
    bge.s End
    newobj instance void [System.Private.CoreLib]System.Text.StringBuilder::.ctor()
    stloc.2
    ldc.i4.0
    stloc.1
  Cols:
    ldloc.1
    ldarg.0
    ldlen
    conv.i4
    bge.s Print
    ldloc.2
    ldarg.0
    ldloc.0
    ldelem.i4
    ldloc.1
    beq.s Queen
    ldstr ". "
    br.s Append
  Queen:
    ldstr "Q "
  Append:
    callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(string)
    pop
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s Cols
  Print:
    ldloc.2
    callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldloc.0
    ldc.i4.1
    add
    stloc.0
    br.s Rows
  End:
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (int32[] known, int32 n, int32 count, int32 status, int32[] queens)
    ldc.i4.s 11
    newarr [System.Private.CoreLib]System.Int32
    dup
    ldtoken field valuetype Counts Program::KnownCounts
    call void [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::InitializeArray(class [System.Private.CoreLib]System.Array, valuetype [System.Private.CoreLib]System.RuntimeFieldHandle)
    stloc.0
    ldc.i4.s 100
    stloc.3
    ldc.i4.1
    stloc.1
  Loop:
    ldloc.1
    ldc.i4.s 10
    bgt.s Board
    ldloc.1
    ldc.i4.0
    ldc.i4.0
    ldc.i4.0
    ldc.i4.0
    call int32 Program::Count(int32, int32, int32, int32, int32)
    stloc.2
    ldloc.1
    call void [System.Private.CoreLib]System.Console::Write(int32)
    ldstr " queens: "
    call void [System.Private.CoreLib]System.Console::Write(string)
    ldloc.2
    call void [System.Private.CoreLib]System.Console::Write(int32)
    ldstr " solutions"
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldloc.2
    ldloc.0
    ldloc.1
    ldelem.i4
    beq.s Counted
    ldc.i4.1
    stloc.3
  Counted:
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s Loop
  Board:
    ldc.i4.8
    newarr [System.Private.CoreLib]System.Int32
    stloc.s queens
    ldloc.s queens
    ldc.i4.0
    call bool Program::Place(int32[], int32)
    brtrue.s Show
    ldc.i4.1
    ret
  Show:
    ldstr "first placement of eight queens:"
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldloc.s queens
    call void Program::PrintBoard(int32[])
    ldloc.3
    ret
  }

  .field private static assembly valuetype Counts KnownCounts at KnownCountsData
}
.class private explicit ansi sealed Counts extends [System.Private.CoreLib]System.ValueType
{
  .pack 1
  .size 44
}
.data KnownCountsData = bytearray (
  00 00 00 00  01 00 00 00  00 00 00 00  00 00 00 00  02 00 00 00  0A 00 00 00
  04 00 00 00  28 00 00 00  5C 00 00 00  60 01 00 00  D4 02 00 00)
