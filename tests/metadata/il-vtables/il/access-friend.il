// A caller VtLib names as a friend.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly extern VtLib { .ver 1:0:0:0 }
.assembly VtFriend
{
  .ver 1:0:0:0
}
.module VtFriend.dll

.class public auto ansi beforefieldinit App.Caller extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig instance void Call() cil managed { ret }
}

