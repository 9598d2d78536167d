// sudoku: reads a puzzle from standard input, nine lines of nine cells (a digit 1-9, or 0 or '.'
// for an empty cell; a line may end in a carriage return), solves it by backtracking and prints
// the solved grid. Exits 100 when solved, 1 when the puzzle has no solution, and 2 with one line
// on standard error naming the first bad line when the input is not a puzzle.
.assembly extern System.Private.CoreLib {}
.assembly sudoku {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  // Whether digit v may go at cell p: no equal digit in its row, column or box.
  .method public static bool Allowed(int32[] grid, int32 p, int32 v) cil managed
  {
    .locals init (int32 row, int32 col, int32 i, int32 box)
    ldarg.1
    ldc.i4.s 9
    div
    stloc.0
    ldarg.1
    ldc.i4.s 9
    rem
    stloc.1
    // box = first cell of the 3x3 box
    ldloc.0
    ldc.i4.3
    div
    ldc.i4.3
    mul
    ldc.i4.s 9
    mul
    ldloc.1
    ldc.i4.3
    div
    ldc.i4.3
    mul
    add
    stloc.3
    ldc.i4.0
    stloc.2
  Loop:
    ldloc.2
    ldc.i4.s 9
    bge.s Yes
    // row
    ldarg.0
    ldloc.0
    ldc.i4.s 9
    mul
    ldloc.2
    add
    ldelem.i4
    ldarg.2
    beq.s No
    // column
    ldarg.0
    ldloc.2
    ldc.i4.s 9
    mul
    ldloc.1
    add
    ldelem.i4
    ldarg.2
    beq.s No
    // box
    ldarg.0
    ldloc.3
    ldloc.2
    ldc.i4.3
    div
    ldc.i4.s 9
    mul
    add
    ldloc.2
    ldc.i4.3
    rem
    add
    ldelem.i4
    ldarg.2
    beq.s No
    ldloc.2
    ldc.i4.1
    add
    stloc.2
    br.s Loop
  Yes:
    ldc.i4.1
    ret
  No:
    ldc.i4.0
    ret
  }

  // Fills the empty cells from p on; the grid is left solved when it returns true.
  .method public static bool Solve(int32[] grid, int32 p) cil managed
  {
    .locals init (int32 v)
  Skip:
    ldarg.1
    ldc.i4.s 81
    blt.s Check
    ldc.i4.1
    ret
  Check:
    ldarg.0
    ldarg.1
    ldelem.i4
    brfalse.s Empty
    ldarg.1
    ldc.i4.1
    add
    starg.s p
    br.s Skip
  Empty:
    ldc.i4.1
    stloc.0
  Try:
    ldloc.0
    ldc.i4.s 9
    bgt.s Fail
    ldarg.0
    ldarg.1
    ldloc.0
    call bool Program::Allowed(int32[], int32, int32)
    brfalse.s Next
    ldarg.0
    ldarg.1
    ldloc.0
    stelem.i4
    ldarg.0
    ldarg.1
    ldc.i4.1
    add
    call bool Program::Solve(int32[], int32)
    brfalse.s Next
    ldc.i4.1
    ret
  Next:
    ldloc.0
    ldc.i4.1
    add
    stloc.0
    br.s Try
  Fail:
    ldarg.0
    ldarg.1
    ldc.i4.0
    stelem.i4
    ldc.i4.0
    ret
  }

  // Reads row r of the puzzle into the grid; false when the line is missing or malformed.
  .method public static bool ReadRow(int32[] grid, int32 r) cil managed
  {
    .locals init (string line, int32 length, int32 i, char c, int32 v)
    call string [System.Private.CoreLib]System.Console::ReadLine()
    stloc.0
    ldloc.0
    brfalse.s Bad
    ldloc.0
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    stloc.1
    // A carriage return before the line end is not part of the row.
    ldloc.1
    ldc.i4.s 10
    bne.un.s Measure
    ldloc.0
    ldc.i4.s 9
    callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
    ldc.i4.s 13
    bne.un.s Bad
    ldc.i4.s 9
    stloc.1
  Measure:
    ldloc.1
    ldc.i4.s 9
    bne.un.s Bad
    ldc.i4.0
    stloc.2
  Cells:
    ldloc.2
    ldc.i4.s 9
    bge.s Good
    ldloc.0
    ldloc.2
    callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
    stloc.3
    ldc.i4.0
    stloc.s v
    ldloc.3
    ldc.i4.s 46
    beq.s Store
    ldloc.3
    ldc.i4.s 48
    blt.s Bad
    ldloc.3
    ldc.i4.s 57
    bgt.s Bad
    ldloc.3
    ldc.i4.s 48
    sub
    stloc.s v
  Store:
    // A given digit must not clash with the ones before it.
    ldloc.s v
    brfalse.s Put
    ldarg.0
    ldarg.1
    ldc.i4.s 9
    mul
    ldloc.2
    add
    ldloc.s v
    call bool Program::Allowed(int32[], int32, int32)
    brfalse.s Bad
  Put:
    ldarg.0
    ldarg.1
    ldc.i4.s 9
    mul
    ldloc.2
    add
    ldloc.s v
    stelem.i4
    ldloc.2
    ldc.i4.1
    add
    stloc.2
    br.s Cells
  Good:
    ldc.i4.1
    ret
  Bad:
    ldc.i4.0
    ret
  }

  .method public static void Print(int32[] grid) cil managed
  {
    .locals init (int32 r, int32 c, class [System.Private.CoreLib]System.Text.StringBuilder line)
    ldc.i4.0
    stloc.0
  Rows:
    ldloc.0
    ldc.i4.s 9
    bge.s End
    newobj instance void [System.Private.CoreLib]System.Text.StringBuilder::.ctor()
    stloc.2
    ldc.i4.0
    stloc.1
  Cols:
    ldloc.1
    ldc.i4.s 9
    bge.s Line
    ldloc.2
    ldarg.0
    ldloc.0
    ldc.i4.s 9
    mul
    ldloc.1
    add
    ldelem.i4
    ldc.i4.s 48
    add
    conv.u2
    callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(char)
    pop
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s Cols
  Line:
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
    .locals init (int32[] grid, int32 r)
    ldc.i4.s 81
    newarr [System.Private.CoreLib]System.Int32
    stloc.0
    ldc.i4.0
    stloc.1
  Read:
    ldloc.1
    ldc.i4.s 9
    bge.s Solve
    ldloc.0
    ldloc.1
    call bool Program::ReadRow(int32[], int32)
    brtrue.s NextRow
    call class [System.Private.CoreLib]System.IO.TextWriter [System.Private.CoreLib]System.Console::get_Error()
    ldstr "sudoku: line "
    callvirt instance void [System.Private.CoreLib]System.IO.TextWriter::Write(string)
    call class [System.Private.CoreLib]System.IO.TextWriter [System.Private.CoreLib]System.Console::get_Error()
    ldloc.1
    ldc.i4.1
    add
    callvirt instance void [System.Private.CoreLib]System.IO.TextWriter::Write(int32)
    call class [System.Private.CoreLib]System.IO.TextWriter [System.Private.CoreLib]System.Console::get_Error()
    ldstr ": expected nine cells, each a digit 1-9 or '.' or 0, none clashing with the digits before it"
    callvirt instance void [System.Private.CoreLib]System.IO.TextWriter::WriteLine(string)
    ldc.i4.2
    ret
  NextRow:
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br.s Read
  Solve:
    ldloc.0
    ldc.i4.0
    call bool Program::Solve(int32[], int32)
    brtrue.s Solved
    ldstr "no solution"
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldc.i4.1
    ret
  Solved:
    ldloc.0
    call void Program::Print(int32[])
    ldc.i4.s 100
    ret
  }
}
