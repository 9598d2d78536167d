// DebuggableAttribute with the DisableOptimizations mode.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly DebugModes
{
  .ver 1:0:0:0
  .custom instance void [System.Private.CoreLib]System.Diagnostics.DebuggableAttribute::.ctor(valuetype [System.Private.CoreLib]System.Diagnostics.DebuggableAttribute/DebuggingModes)
    = ( 01 00 00 01 00 00 00 00 )
}
.module DebugModes.dll
