// The later DebuggableAttribute (two bools, optimiser on) wins over the modes.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly DebugLaterBools
{
  .ver 1:0:0:0
  .custom instance void [System.Private.CoreLib]System.Diagnostics.DebuggableAttribute::.ctor(valuetype [System.Private.CoreLib]System.Diagnostics.DebuggableAttribute/DebuggingModes)
    = ( 01 00 07 01 00 00 00 00 )
  .custom instance void [System.Private.CoreLib]System.Diagnostics.DebuggableAttribute::.ctor(bool, bool)
    = ( 01 00 01 00 00 00 )
}
.module DebugLaterBools.dll
