// A friend with the public key whose token VtLib requires (42a6f99213780a68).
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly extern VtLib { .ver 1:0:0:0 }
.assembly VtSigned
{
  .publickey = ( 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F )
  .ver 1:0:0:0
}
.module VtSigned.dll

.class public auto ansi beforefieldinit App.Caller extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig instance void Call() cil managed { ret }
}

