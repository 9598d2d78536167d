// The later DebuggableAttribute (modes without DisableOptimizations) wins over the bools.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly DebugLaterModes
{
  .ver 1:0:0:0
  .custom instance void [System.Private.CoreLib]System.Diagnostics.DebuggableAttribute::.ctor(bool, bool)
    = ( 01 00 00 01 00 00 )
  .custom instance void [System.Private.CoreLib]System.Diagnostics.DebuggableAttribute::.ctor(valuetype [System.Private.CoreLib]System.Diagnostics.DebuggableAttribute/DebuggingModes)
    = ( 01 00 02 00 00 00 00 00 )
}
.module DebugLaterModes.dll
