// A friend by name without a public key, where VtLib requires one.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly extern VtLib { .ver 1:0:0:0 }
.assembly VtUnsigned
{
  .ver 1:0:0:0
}
.module VtUnsigned.dll

.class public auto ansi beforefieldinit App.Caller extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig instance void Call() cil managed { ret }
}

