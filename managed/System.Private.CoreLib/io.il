// System.IO.Stream: only the shape the runtime inspects. The runtime asks whether a subclass
// overrides the asynchronous Begin/End pairs by comparing their vtable slots with Stream's
// own, so those four methods must be virtual here.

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
  }
}
