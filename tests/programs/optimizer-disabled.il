// An assembly whose DebuggableAttribute disables the JIT optimizer is compiled without inlining:
// even an AggressiveInlining method keeps its own frame. Each failed check returns its own
// number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'optimizer-disabled'
{
  .custom instance void [System.Private.CoreLib]System.Diagnostics.DebuggableAttribute::.ctor(valuetype [System.Private.CoreLib]System.Diagnostics.DebuggableAttribute/DebuggingModes)
    = ( 01 00 00 01 00 00 00 00 )
}

.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  // The name of the method whose frame is innermost here.
  .method public static string Innermost() cil managed aggressiveinlining
  {
    newobj instance void [System.Private.CoreLib]System.Diagnostics.StackTrace::.ctor()
    ldc.i4.0
    callvirt instance class [System.Private.CoreLib]System.Diagnostics.StackFrame [System.Private.CoreLib]System.Diagnostics.StackTrace::GetFrame(int32)
    callvirt instance class [System.Private.CoreLib]System.Reflection.MethodBase [System.Private.CoreLib]System.Diagnostics.StackFrame::GetMethod()
    callvirt instance string [System.Private.CoreLib]System.Reflection.MemberInfo::get_Name()
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    call string Program::Innermost()
    ldstr "Innermost"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brtrue.s OK
    ldc.i4.1 ret
  OK:
    ldc.i4.s 100 ret
  }
}
