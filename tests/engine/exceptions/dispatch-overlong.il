// An assembly whose RuntimeCompatibilityAttribute blob names a property longer than the blob: it
// does not ask for wrapping, and reading it stays inside the blob.
.assembly extern System.Private.CoreLib {}
.assembly DispatchOverlong
{
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeCompatibilityAttribute::.ctor() = ( 01 00 01 00 54 02 7F 57 72 61 70 01 )
}
.class public auto ansi beforefieldinit Wraps extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static void Body() cil managed
  {
    ret
  }
}
