// A later DebuggableAttribute whose blob lacks the prolog is skipped.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly DebugBadProlog
{
  .ver 1:0:0:0
  .custom instance void [System.Private.CoreLib]System.Diagnostics.DebuggableAttribute::.ctor(valuetype [System.Private.CoreLib]System.Diagnostics.DebuggableAttribute/DebuggingModes)
    = ( 01 00 00 01 00 00 00 00 )
  .custom instance void [System.Private.CoreLib]System.Diagnostics.DebuggableAttribute::.ctor(bool, bool)
    = ( 02 00 00 00 )
}
.module DebugBadProlog.dll
