// Bodies with source positions for the importer's sequence points after calls and object
// creations: the offsets the debug information names get the main loop's points, the offset right
// after a call or newobj that it does not name gets one marked as after a call.
.assembly extern System.Private.CoreLib {}
.assembly JitSeqPoints {}
.module JitSeqPoints.dll

.class public auto ansi beforefieldinit Sp.Calls extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    .line 1:1 'src/sp.cs'
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ret
  }

  .method public static int32 Id(int32 x) cil managed noinlining
  {
    .line 2:1 'src/sp.cs'
    ldarg.0
    ret
  }

  // Id (Id (Id (x))): points at 6 and 11; the second marks the first as after a nested call.
  .method public static int32 Nested(int32 x) cil managed
  {
    .line 10:1 'src/sp.cs'
    ldarg.0
    call int32 Sp.Calls::Id(int32)
    call int32 Sp.Calls::Id(int32)
    call int32 Sp.Calls::Id(int32)
    .line 11:1 'src/sp.cs'
    ret
  }

  // The same with a nop at 6, between the first and the second call: the run starts again, so
  // the point at 6 stays unmarked; the point at 12 follows the second call.
  .method public static int32 NopBetween(int32 x) cil managed
  {
    .line 20:1 'src/sp.cs'
    ldarg.0
    call int32 Sp.Calls::Id(int32)
    nop
    call int32 Sp.Calls::Id(int32)
    call int32 Sp.Calls::Id(int32)
    .line 21:1 'src/sp.cs'
    ret
  }

  // The instruction after the call has a position of its own: only the main loop's point is there.
  .method public static void Statements() cil managed
  {
    .line 30:1 'src/sp.cs'
    ldc.i4.1
    call int32 Sp.Calls::Id(int32)
    .line 31:1 'src/sp.cs'
    pop
    .line 32:1 'src/sp.cs'
    ret
  }

  // newobj at 0; the ret at 5 has no position: a point after the creation.
  .method public static object Creates() cil managed
  {
    .line 40:1 'src/sp.cs'
    newobj instance void Sp.Calls::.ctor()
    ret
  }

  // A nop on a non-empty stack adds no point where the debug information decides them.
  .method public static int32 NopOnStack() cil managed
  {
    .line 50:1 'src/sp.cs'
    ldc.i4.1
    nop
    .line 51:1 'src/sp.cs'
    ret
  }
}
