// System.IO.Stream and UnmanagedMemoryStream (a read-only stream over native memory that
// outlives it, such as a manifest resource of a loaded image). The runtime asks whether a
// subclass overrides the asynchronous Begin/End pairs by comparing their vtable slots with
// Stream's own, so those four methods must be virtual here.

.namespace System.IO
{
  .class public abstract auto ansi serializable beforefieldinit Stream extends System.Object
      implements System.IDisposable
  {
    .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      .maxstack 8
      ldarg.0
      call instance void System.Object::.ctor()
      ret
    }

    .method private hidebysig instance bool HasOverriddenBeginEndRead() cil managed internalcall
    {
    }

    .method private hidebysig instance bool HasOverriddenBeginEndWrite() cil managed internalcall
    {
    }

    .method public hidebysig newslot abstract virtual instance int32 Read(uint8[] buffer, int32 offset,
        int32 count) cil managed
    {
    }

    .method public hidebysig newslot abstract virtual instance void Write(uint8[] buffer, int32 offset,
        int32 count) cil managed
    {
    }

    .method public hidebysig newslot virtual instance class System.IAsyncResult BeginRead(uint8[] buffer,
        int32 offset, int32 count, class System.AsyncCallback callback, object state) cil managed
    {
      .maxstack 8
      ldstr "Asynchronous stream operations are not supported."
      newobj instance void System.NotSupportedException::.ctor(string)
      throw
    }

    .method public hidebysig newslot virtual instance int32 EndRead(class System.IAsyncResult asyncResult) cil managed
    {
      .maxstack 8
      ldstr "Asynchronous stream operations are not supported."
      newobj instance void System.NotSupportedException::.ctor(string)
      throw
    }

    .method public hidebysig newslot virtual instance class System.IAsyncResult BeginWrite(uint8[] buffer,
        int32 offset, int32 count, class System.AsyncCallback callback, object state) cil managed
    {
      .maxstack 8
      ldstr "Asynchronous stream operations are not supported."
      newobj instance void System.NotSupportedException::.ctor(string)
      throw
    }

    .method public hidebysig newslot virtual instance void EndWrite(class System.IAsyncResult asyncResult) cil managed
    {
      .maxstack 8
      ldstr "Asynchronous stream operations are not supported."
      newobj instance void System.NotSupportedException::.ctor(string)
      throw
    }

    .method public hidebysig newslot virtual instance void Dispose() cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.1
      callvirt instance void System.IO.Stream::Dispose(bool)
      ret
    }

    .method family hidebysig newslot virtual instance void Dispose(bool disposing) cil managed
    {
      .maxstack 8
      ret
    }

    // A stream that does not say what it can do supports none of it.
    .method public hidebysig newslot specialname virtual instance bool get_CanRead() cil managed { .maxstack 8 ldc.i4.0 ret }
    .method public hidebysig newslot specialname virtual instance bool get_CanSeek() cil managed { .maxstack 8 ldc.i4.0 ret }
    .method public hidebysig newslot specialname virtual instance bool get_CanWrite() cil managed { .maxstack 8 ldc.i4.0 ret }
    .method public hidebysig newslot specialname virtual instance int64 get_Length() cil managed
    { .maxstack 8 ldstr "Stream does not support seeking." newobj instance void System.NotSupportedException::.ctor(string) throw }
    .method public hidebysig newslot specialname virtual instance int64 get_Position() cil managed
    { .maxstack 8 ldstr "Stream does not support seeking." newobj instance void System.NotSupportedException::.ctor(string) throw }
    .method public hidebysig newslot specialname virtual instance void set_Position(int64 'value') cil managed
    { .maxstack 8 ldstr "Stream does not support seeking." newobj instance void System.NotSupportedException::.ctor(string) throw }

    // The next byte, or -1 at the end.
    .method public hidebysig newslot virtual instance int32 ReadByte() cil managed
    {
      .maxstack 8
      .locals init (uint8[] one)
      ldc.i4.1 newarr System.Byte stloc one
      ldarg.0 ldloc one ldc.i4.0 ldc.i4.1 callvirt instance int32 System.IO.Stream::Read(uint8[], int32, int32) brtrue.s Got
      ldc.i4.m1 ret
    Got:
      ldloc one ldc.i4.0 ldelem.u1 ret
    }

    .property instance bool CanRead() { .get instance bool System.IO.Stream::get_CanRead() }
    .property instance bool CanSeek() { .get instance bool System.IO.Stream::get_CanSeek() }
    .property instance bool CanWrite() { .get instance bool System.IO.Stream::get_CanWrite() }
    .property instance int64 Length() { .get instance int64 System.IO.Stream::get_Length() }
    .property instance int64 Position()
    {
      .get instance int64 System.IO.Stream::get_Position()
      .set instance void System.IO.Stream::set_Position(int64)
    }
  }

  .class public auto ansi beforefieldinit UnmanagedMemoryStream extends System.IO.Stream
  {
    .field private uint8* _mem
    .field private int64 _length
    .field private int64 _position

    .method public hidebysig specialname rtspecialname instance void .ctor(uint8* pointer, int64 length) cil managed
    {
      .maxstack 8
      ldarg.0 call instance void System.IO.Stream::.ctor()
      ldarg.1 brtrue.s Have
      ldstr "pointer" newobj instance void System.ArgumentNullException::.ctor(string) throw
    Have:
      ldarg.2 ldc.i4.0 conv.i8 bge.s Length
      ldstr "length" ldstr "Non-negative number required."
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string, string) throw
    Length:
      ldarg.0 ldarg.1 stfld uint8* System.IO.UnmanagedMemoryStream::_mem
      ldarg.0 ldarg.2 stfld int64 System.IO.UnmanagedMemoryStream::_length
      ret
    }

    .method public hidebysig specialname virtual instance bool get_CanRead() cil managed { .maxstack 8 ldc.i4.1 ret }
    .method public hidebysig specialname virtual instance bool get_CanSeek() cil managed { .maxstack 8 ldc.i4.1 ret }
    .method public hidebysig specialname virtual instance bool get_CanWrite() cil managed { .maxstack 8 ldc.i4.0 ret }
    .method public hidebysig specialname virtual instance int64 get_Length() cil managed
    { .maxstack 8 ldarg.0 ldfld int64 System.IO.UnmanagedMemoryStream::_length ret }
    .method public hidebysig specialname virtual instance int64 get_Position() cil managed
    { .maxstack 8 ldarg.0 ldfld int64 System.IO.UnmanagedMemoryStream::_position ret }
    .method public hidebysig specialname virtual instance void set_Position(int64 'value') cil managed
    {
      .maxstack 8
      ldarg.1 ldc.i4.0 conv.i8 bge.s Ok
      ldstr "value" ldstr "Non-negative number required."
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string, string) throw
    Ok:
      ldarg.0 ldarg.1 stfld int64 System.IO.UnmanagedMemoryStream::_position
      ret
    }

    // Copies up to count bytes from the current position into buffer at offset.
    .method public hidebysig virtual instance int32 Read(uint8[] buffer, int32 offset, int32 count) cil managed
    {
      .maxstack 8
      .locals init (int64 left, int32 n, int32 i)
      ldarg.1 brtrue.s HaveBuffer
      ldstr "buffer" newobj instance void System.ArgumentNullException::.ctor(string) throw
    HaveBuffer:
      ldarg.2 ldc.i4.0 blt Range
      ldarg.3 ldc.i4.0 blt Range
      ldarg.1 ldlen conv.i4 ldarg.2 sub ldarg.3 blt Range
      ldarg.0 ldfld int64 System.IO.UnmanagedMemoryStream::_length
      ldarg.0 ldfld int64 System.IO.UnmanagedMemoryStream::_position sub stloc left
      ldloc left ldc.i4.0 conv.i8 bgt.s Some
      ldc.i4.0 ret
    Some:
      ldarg.3 stloc n
      ldloc left ldarg.3 conv.i8 bge.s Copy
      ldloc left conv.i4 stloc n
    Copy:
      ldloc i ldloc n bge.s Done
      ldarg.1 ldarg.2 ldloc i add
      ldarg.0 ldfld uint8* System.IO.UnmanagedMemoryStream::_mem
      ldarg.0 ldfld int64 System.IO.UnmanagedMemoryStream::_position conv.i add ldloc i add ldind.u1
      stelem.i1
      ldloc i ldc.i4.1 add stloc i br.s Copy
    Done:
      ldarg.0 dup ldfld int64 System.IO.UnmanagedMemoryStream::_position ldloc n conv.i8 add
      stfld int64 System.IO.UnmanagedMemoryStream::_position
      ldloc n ret
    Range:
      ldstr "count" ldstr "Offset and length were out of bounds for the array."
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string, string) throw
    }

    .method public hidebysig virtual instance void Write(uint8[] buffer, int32 offset, int32 count) cil managed
    { .maxstack 8 ldstr "Stream does not support writing." newobj instance void System.NotSupportedException::.ctor(string) throw }
  }
}
