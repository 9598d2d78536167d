// InternalsVisibleTo blobs that give no friend: a null string, too short, a wrong prolog, a
// length running past the end, a name that does not parse; then one good name.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly FriendsMalformed
{
  .ver 1:0:0:0
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.InternalsVisibleToAttribute::.ctor(string)
    = ( 01 00 FF 00 00 )
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.InternalsVisibleToAttribute::.ctor(string)
    = ( 01 00 00 )
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.InternalsVisibleToAttribute::.ctor(string)
    = ( 02 00 03 4C 69 62 00 00 )
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.InternalsVisibleToAttribute::.ctor(string)
    = ( 01 00 20 4C 69 62 )
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.InternalsVisibleToAttribute::.ctor(string)
    = ( 01 00 03 61 2F 62 00 00 )
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.InternalsVisibleToAttribute::.ctor(string)
    = ( 01 00 04 47 6F 6F 64 00 00 )
}
.module FriendsMalformed.dll
