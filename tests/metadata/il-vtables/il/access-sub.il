// A caller deriving from VtLib's class, not a friend.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly extern VtLib { .ver 1:0:0:0 }
.assembly VtSub
{
  .ver 1:0:0:0
}
.module VtSub.dll

.class public auto ansi beforefieldinit App.Caller extends [VtLib]Lib.Api
{
  .method public hidebysig instance void Call() cil managed { ret }
}

