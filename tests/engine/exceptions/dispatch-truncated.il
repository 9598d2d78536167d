// An assembly whose RuntimeCompatibilityAttribute blob ends before the property's value: it does
// not ask for wrapping, and reading it stays inside the blob.
.assembly extern System.Private.CoreLib {}
.assembly DispatchTruncated
{
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeCompatibilityAttribute::.ctor() = ( 01 00 01 00 54 02 16 57 72 61 70 4E 6F 6E 45 78 63 65 70 74 69 6F 6E 54 68 72 6F 77 73 )
}
.class public auto ansi beforefieldinit Wraps extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static void Body() cil managed
  {
    ret
  }
}
