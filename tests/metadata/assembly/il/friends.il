// Friend names: InternalsVisibleTo of the core library (one with a token, one with a key and
// a name long enough for a two-byte length), one of a class of that name defined here (no
// friend), and IgnoresAccessChecksTo of a class defined here (counted wherever it is defined).
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly Friends
{
  .ver 1:0:0:0
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.InternalsVisibleToAttribute::.ctor(string)
    = ( 01 00 05 46 69 72 73 74 00 00 )
  .custom instance void System.Runtime.CompilerServices.InternalsVisibleToAttribute::.ctor(string)
    = ( 01 00 0A 4E 6F 74 41 46 72 69 65 6E 64 00 00 )
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.InternalsVisibleToAttribute::.ctor(string)
    = (
      01 00 27 53 65 63 6F 6E 64 2C 20 50 75 62 6C 69 63 4B 65 79 54 6F 6B 65
      6E 3D 30 31 32 33 34 35 36 37 38 39 61 62 63 64 65 66 00 00 )
  .custom instance void System.Runtime.CompilerServices.IgnoresAccessChecksToAttribute::.ctor(string)
    = ( 01 00 06 54 61 72 67 65 74 00 00 )
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.InternalsVisibleToAttribute::.ctor(string)
    = (
      01 00 81 39 4B 65 79 65 64 2C 20 50 75 62 6C 69 63 4B 65 79 3D 30 36 30
      32 30 30 30 30 30 30 32 34 30 30 30 30 35 32 35 33 34 31 33 31 30 30 30
      34 30 30 30 30 30 31 30 30 30 31 30 30 61 62 61 62 61 62 61 62 61 62 61
      62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61
      62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61
      62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61
      62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61
      62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61
      62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61
      62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61
      62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61
      62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61
      62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61 62 61
      62 61 62 61 62 00 00 )
}
.module Friends.dll
.class public auto ansi System.Runtime.CompilerServices.InternalsVisibleToAttribute extends [System.Private.CoreLib]System.Attribute
{
  .method public specialname rtspecialname instance void .ctor(string name) cil managed { ret }
}
.class public auto ansi System.Runtime.CompilerServices.IgnoresAccessChecksToAttribute extends [System.Private.CoreLib]System.Attribute
{
  .method public specialname rtspecialname instance void .ctor(string name) cil managed { ret }
}
