// An assembly that turns runtime marshalling off: its methods entered from native code may take
// any type native code can pass without conversion (bool and char included), marshal specs are
// not consulted, and a reference or a managed pointer is still refused.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly MarshalNoRuntime
{
  .custom instance void [System.Private.CoreLib]System.Runtime.CompilerServices.DisableRuntimeMarshallingAttribute::.ctor() = ( 01 00 00 00 )
  .ver 1:0:0:0
}
.module MarshalNoRuntime.dll

.class public auto ansi beforefieldinit Tests.Entries extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static int32 TakesBool(bool b) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = ( 01 00 00 00 )
    ldc.i4.0
    ret
  }
  .method public hidebysig static int32 TakesChar(char c) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = ( 01 00 00 00 )
    ldc.i4.0
    ret
  }
  .method public hidebysig static int32 WithSpec(int32 a, int32 marshal(bool) b) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = ( 01 00 00 00 )
    ldc.i4.0
    ret
  }
  .method public hidebysig static int32 TakesString(string s) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = ( 01 00 00 00 )
    ldc.i4.0
    ret
  }
  .method public hidebysig static int32 TakesByRef(int32& r) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = ( 01 00 00 00 )
    ldc.i4.0
    ret
  }
  .method public hidebysig instance int32 Instance(int32 a) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = ( 01 00 00 00 )
    ldc.i4.0
    ret
  }
}

// A structure that is not blittable (a bool): without runtime marshalling it crosses as it is.
.class public sequential ansi sealed beforefieldinit Tests.Flags extends [System.Private.CoreLib]System.ValueType
{
  .field public bool on
  .field public int32 n
}

// A platform invoke taking a string: without runtime marshalling its wrapper throws when called.
.class public auto ansi beforefieldinit Tests.Imports extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static pinvokeimpl("libc" cdecl) valuetype Tests.Flags MakesFlags(valuetype Tests.Flags f) cil managed preservesig {}
  .method public hidebysig static valuetype Tests.Flags EntersFlags(valuetype Tests.Flags f) cil managed
  {
    .custom instance void [System.Private.CoreLib]System.Runtime.InteropServices.UnmanagedCallersOnlyAttribute::.ctor() = ( 01 00 00 00 )
    ldarg.0
    ret
  }
  .method public hidebysig static pinvokeimpl("libc" cdecl) int32 TakesText(int32 n, string text) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("libc" cdecl) int32 TakesInts(int32 n, int64 m) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("libc" cdecl) int32 TextFirst(string text) cil managed preservesig {}
  .method public hidebysig static pinvokeimpl("libc" cdecl lasterr) int32 KeepsLastError(int32 n) cil managed preservesig {}
}
