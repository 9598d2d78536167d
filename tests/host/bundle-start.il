// Start-up of a bundle without runtimeconfig.bin: Main returns 40 plus the number of arguments
// the host handed on (the test passes two, so a correct start exits 42).
.assembly extern System.Private.CoreLib {}
.assembly BridgeDemo {}
.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main(string[] args) cil managed
  {
    .entrypoint
    ldc.i4.s 40
    ldarg.0
    ldlen
    conv.i4
    add
    ret
  }
}
