// DebuggableAttribute(false, true): optimiser off.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly DebugBools
{
  .ver 1:0:0:0
  .custom instance void [System.Private.CoreLib]System.Diagnostics.DebuggableAttribute::.ctor(bool, bool)
    = ( 01 00 00 01 00 00 )
}
.module DebugBools.dll
