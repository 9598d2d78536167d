// Main(string[]) sees the program's arguments ("one" "two"), without the program path.
.assembly extern System.Private.CoreLib {}
.assembly 'main-args' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main(string[] args) cil managed
  {
    .entrypoint
    ldarg.0
    ldlen
    conv.i4
    ldc.i4.2
    bne.un FAIL
    ldarg.0
    ldc.i4.0
    ldelem.ref
    ldstr "one"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brfalse FAIL
    ldarg.0
    ldc.i4.1
    ldelem.ref
    ldstr "two"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brfalse FAIL
    ldc.i4.s 100
    ret
  FAIL:
    ldc.i4.1
    ret
  }
}
