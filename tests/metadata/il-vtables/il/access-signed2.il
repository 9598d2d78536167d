// A friend by name whose public key has another token (ac27f310965d5180).
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly extern VtLib { .ver 1:0:0:0 }
.assembly VtSigned2
{
  .publickey = ( 20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F 30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F )
  .ver 1:0:0:0
}
.module VtSigned2.dll

.class public auto ansi beforefieldinit App.Caller extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig instance void Call() cil managed { ret }
}

