// A managed comparer called by the C library's qsort throws: the exception cannot unwind into
// native frames, so the unhandled-exception report is printed and the process exits 1.
.assembly extern System.Private.CoreLib {}
.assembly 'pinvoke-unhandled' {}

.class public auto ansi sealed Compare extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public newslot virtual instance int32 Invoke(native int a, native int b) runtime managed {}
}

.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method static pinvokeimpl("libc.so.6" cdecl) void qsort(int32[] base, native int count, native int size,
      class Compare compare) cil managed preservesig {}

  .method static int32 Refuse(native int a, native int b) cil managed
  {
    ldstr "the comparer refuses"
    newobj instance void [System.Private.CoreLib]System.InvalidOperationException::.ctor(string)
    throw
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 5
    ldstr "sorting"
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldc.i4.3
    newarr [System.Private.CoreLib]System.Int32
    ldc.i4.3
    conv.i
    ldc.i4.4
    conv.i
    ldnull
    ldftn int32 Program::Refuse(native int, native int)
    newobj instance void Compare::.ctor(object, native int)
    call void Program::qsort(int32[], native int, native int, class Compare)
    ldstr "not reached"
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldc.i4.s 100
    ret
  }
}
