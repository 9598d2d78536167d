// The library of the access tests: one method per access level, a private and a public field,
// an assembly-private virtual method, and its friends: "vtfriend" by name (matched ignoring
// case) and three names that require the public key token 42A6F99213780A68.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly VtLib
{
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.InternalsVisibleToAttribute::.ctor(string) = ( 01 00 08 76 74 66 72 69 65 6E 64 00 00 )
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.InternalsVisibleToAttribute::.ctor(string) = ( 01 00 29 56 74 53 69 67 6E 65 64 2C 20 50 75 62 6C 69 63 4B 65 79 54 6F 6B 65 6E 3D 34 32 41 36 46 39 39 32 31 33 37 38 30 41 36 38 00 00 )
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.InternalsVisibleToAttribute::.ctor(string) = ( 01 00 2A 56 74 53 69 67 6E 65 64 32 2C 20 50 75 62 6C 69 63 4B 65 79 54 6F 6B 65 6E 3D 34 32 61 36 66 39 39 32 31 33 37 38 30 61 36 38 00 00 )
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.InternalsVisibleToAttribute::.ctor(string) = ( 01 00 2B 56 74 55 6E 73 69 67 6E 65 64 2C 20 50 75 62 6C 69 63 4B 65 79 54 6F 6B 65 6E 3D 34 32 61 36 66 39 39 32 31 33 37 38 30 61 36 38 00 00 )
  .ver 1:0:0:0
}
.module VtLib.dll

.class public auto ansi beforefieldinit Lib.Api extends [System.Private.CoreLib]System.Object
{
  .field private int32 secret
  .field public int32 open
  .method private hidebysig instance void L1() cil managed { ret }
  .method famandassem hidebysig instance void L2() cil managed { ret }
  .method assembly hidebysig instance void L3() cil managed { ret }
  .method family hidebysig instance void L4() cil managed { ret }
  .method famorassem hidebysig instance void L5() cil managed { ret }
  .method public hidebysig instance void L6() cil managed { ret }
}

.class public auto ansi beforefieldinit Lib.Hooked extends [System.Private.CoreLib]System.Object
{
  .method assembly hidebysig newslot virtual instance void Hook() cil managed { ret }
}
