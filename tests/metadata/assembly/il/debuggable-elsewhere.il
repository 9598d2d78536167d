// A DebuggableAttribute class defined outside the core library does not count.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly DebugElsewhere
{
  .ver 1:0:0:0
  .custom instance void System.Diagnostics.DebuggableAttribute::.ctor(bool, bool)
    = ( 01 00 00 01 00 00 )
}
.module DebugElsewhere.dll
.class public auto ansi System.Diagnostics.DebuggableAttribute extends [System.Private.CoreLib]System.Attribute
{
  .method public specialname rtspecialname instance void .ctor(bool tracking, bool disabled) cil managed { ret }
}
