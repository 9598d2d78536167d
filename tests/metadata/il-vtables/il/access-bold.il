// A caller that ignores access checks to VtLib (named in upper case).
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly extern VtLib { .ver 1:0:0:0 }
.assembly VtBold
{
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.IgnoresAccessChecksToAttribute::.ctor(string) = ( 01 00 05 56 54 4C 49 42 00 00 )
  .ver 1:0:0:0
}
.module VtBold.dll

.class public auto ansi beforefieldinit App.Caller extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig instance void Call() cil managed { ret }
}

