// A modes blob too short for its constructor is skipped.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly DebugShortModes
{
  .ver 1:0:0:0
  .custom instance void [System.Private.CoreLib]System.Diagnostics.DebuggableAttribute::.ctor(valuetype [System.Private.CoreLib]System.Diagnostics.DebuggableAttribute/DebuggingModes)
    = ( 01 00 00 01 )
}
.module DebugShortModes.dll
