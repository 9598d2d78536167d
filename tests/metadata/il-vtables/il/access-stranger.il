// A caller VtLib does not name as a friend, and a class overriding VtLib's assembly-private virtual method.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly extern VtLib { .ver 1:0:0:0 }
.assembly VtStranger
{
  .ver 1:0:0:0
}
.module VtStranger.dll

.class public auto ansi beforefieldinit App.Caller extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig instance void Call() cil managed { ret }
}

.class public auto ansi beforefieldinit App.Derived extends [VtLib]Lib.Hooked
{
  .method public hidebysig virtual instance void Hook() cil managed { ret }
}
