// A reference assembly: carries System.Runtime.CompilerServices.ReferenceAssemblyAttribute,
// which it defines itself (the attribute is recognised by name).
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly RefOnly
{
  .ver 1:0:0:0
  .custom instance void System.Runtime.CompilerServices.ReferenceAssemblyAttribute::.ctor() = ( 01 00 00 00 )
}
.module RefOnly.dll
.class public auto ansi System.Runtime.CompilerServices.ReferenceAssemblyAttribute
{
  .method public specialname rtspecialname instance void .ctor() cil managed { ret }
}
