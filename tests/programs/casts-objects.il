// Boxes, unboxes and casts end to end: unbox of an array and of a boxed long as int32 raise
// InvalidCastException, an int enum unboxes as int32 and a long enum does not; HasFlag on a long
// enum above 32 bits; the type object of a box is the one of its type token, the same after
// collections; refanyval of the wrong class; sizeof of a class; an int32 vector filled from field
// data; isinst and castclass between arrays (object[] over reference and value elements, IList`1
// over a vector and a rank-2 array, vectors against rank-2 arrays); a rank-1 array with lower
// bound 2^31 - 1, whose index -2^31 is out of range at 64 bits although it wraps to 1 at 32. Each
// failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'casts-objects' {}
.class public auto ansi sealed IntEnum extends [System.Private.CoreLib]System.Enum
{ .field public specialname rtspecialname int32 value__ }
.class public auto ansi sealed LongEnum extends [System.Private.CoreLib]System.Enum
{ .field public specialname rtspecialname int64 value__ }
.class public sequential ansi sealed S extends [System.Private.CoreLib]System.ValueType { .field public int32 A }
.class interface public abstract auto ansi IShape {}
.class public explicit ansi sealed Blob12 extends [System.Private.CoreLib]System.ValueType { .size 12 }
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .field assembly static valuetype Blob12 Twelve at D_TWELVE

  // 0 when the operation passes, 1 for InvalidCastException, 2 for any other exception.
  .method public static int32 Unbox(object o) cil managed noinlining
  {
    .locals init (int32 r)
    .try { ldarg.0 unbox [System.Private.CoreLib]System.Int32 ldind.i4 pop leave DONE }
    catch [System.Private.CoreLib]System.InvalidCastException { pop ldc.i4.1 stloc.0 leave DONE }
    catch [System.Private.CoreLib]System.Exception { pop ldc.i4.2 stloc.0 leave DONE }
  DONE: ldloc.0 ret
  }
  .method public static int32 UnboxAnyInt(object o) cil managed noinlining
  {
    .locals init (int32 r)
    .try { ldarg.0 unbox.any [System.Private.CoreLib]System.Int32 pop leave DONE }
    catch [System.Private.CoreLib]System.InvalidCastException { pop ldc.i4.1 stloc.0 leave DONE }
    catch [System.Private.CoreLib]System.Exception { pop ldc.i4.2 stloc.0 leave DONE }
  DONE: ldloc.0 ret
  }
  .method public static int32 CastObjectArray(object o) cil managed noinlining
  {
    .locals init (int32 r)
    .try { ldarg.0 castclass object[] pop leave DONE }
    catch [System.Private.CoreLib]System.InvalidCastException { pop ldc.i4.1 stloc.0 leave DONE }
    catch [System.Private.CoreLib]System.Exception { pop ldc.i4.2 stloc.0 leave DONE }
  DONE: ldloc.0 ret
  }
  // refanyval int64 of a reference to an int32: 1 for InvalidCastException.
  .method public static int32 RefAnyValWrong() cil managed noinlining
  {
    .locals init (int32 r, int32 x)
    .try { ldloca.s x mkrefany [System.Private.CoreLib]System.Int32 refanyval [System.Private.CoreLib]System.Int64 pop leave DONE }
    catch [System.Private.CoreLib]System.InvalidCastException { pop ldc.i4.1 stloc.0 leave DONE }
    catch [System.Private.CoreLib]System.Exception { pop ldc.i4.2 stloc.0 leave DONE }
  DONE: ldloc.0 ret
  }
  .method public static int32 RefAnyValRight(int32 v) cil managed noinlining
  {
    ldarga.s v mkrefany [System.Private.CoreLib]System.Int32 refanyval [System.Private.CoreLib]System.Int32 ldind.i4 ret
  }
  // The compiler's form of e.HasFlag(f): the enum's address below the boxed flag.
  .method public static bool HasFlag(valuetype LongEnum v, int64 flag) cil managed noinlining
  {
    ldarga.s v ldarg.1 box LongEnum constrained. LongEnum
    callvirt instance bool [System.Private.CoreLib]System.Enum::HasFlag(class [System.Private.CoreLib]System.Enum) ret
  }
  .method public static class [System.Private.CoreLib]System.Type BoxedType(int32 v) cil managed noinlining
  {
    ldarg.0 box [System.Private.CoreLib]System.Int32
    call instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType() ret
  }
  .method public static void Garbage() cil managed noinlining
  {
    .locals init (int32 i)
  LOOP: ldloc.0 ldc.i4 5000 bge DONE
    ldc.i4.4 newarr [System.Private.CoreLib]System.Int64 pop
    ldloc.0 ldc.i4.1 add stloc.0 br LOOP
  DONE: ret
  }
  // Element i of a: 0 when read, 1 for IndexOutOfRangeException, 2 for any other exception.
  .method public static int32 GetBounded(int32[...] a, int32 i) cil managed noinlining
  {
    .locals init (int32 r)
    .try { ldarg.0 ldarg.1 call instance int32 int32[...]::Get(int32) pop leave DONE }
    catch [System.Private.CoreLib]System.IndexOutOfRangeException { pop ldc.i4.1 stloc.0 leave DONE }
    catch [System.Private.CoreLib]System.Exception { pop ldc.i4.2 stloc.0 leave DONE }
  DONE: ldloc.0 ret
  }
  .method public static bool IsObjectArray(object o) cil managed noinlining
  { ldarg.0 isinst object[] ldnull cgt.un ret }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class [System.Private.CoreLib]System.Type t, int32[] ints, int32 i)
    // Unbox: an array, a boxed long as int32, an int enum as int32, a long enum as int32.
    ldc.i4.3 newarr [System.Private.CoreLib]System.Int32 call int32 Program::Unbox(object) ldc.i4.1 beq C2
    ldc.i4.1 ret
  C2: ldc.i8 5 box [System.Private.CoreLib]System.Int64 call int32 Program::UnboxAnyInt(object) ldc.i4.1 beq C3
    ldc.i4.2 ret
  C3: ldc.i4.7 box IntEnum call int32 Program::UnboxAnyInt(object) brfalse C4
    ldc.i4.3 ret
  C4: ldc.i4.7 box IntEnum unbox.any [System.Private.CoreLib]System.Int32 ldc.i4.7 beq C5
    ldc.i4.4 ret
  C5: ldc.i8 7 box LongEnum call int32 Program::UnboxAnyInt(object) ldc.i4.1 beq C6
    ldc.i4.5 ret
    // HasFlag at 64 bits: 2^32 is set in 2^32 + 3, 4 is not, 2^32 + 1 is.
  C6: ldc.i8 0x100000003 ldc.i8 0x100000000 call bool Program::HasFlag(valuetype LongEnum, int64) brtrue C7
    ldc.i4.6 ret
  C7: ldc.i8 0x100000003 ldc.i8 4 call bool Program::HasFlag(valuetype LongEnum, int64) brfalse C8
    ldc.i4.7 ret
  C8: ldc.i8 0x100000003 ldc.i8 0x100000001 call bool Program::HasFlag(valuetype LongEnum, int64) brtrue C9
    ldc.i4.8 ret
    // The type object of a boxed int32 is its token's, and stays the same through collections.
  C9: ldc.i4.1 call class [System.Private.CoreLib]System.Type Program::BoxedType(int32) stloc.0
    ldloc.0 ldtoken [System.Private.CoreLib]System.Int32
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    beq C10
    ldc.i4.s 9 ret
  C10: call void Program::Garbage()
    ldc.i4.0 call void [System.Private.CoreLib]System.GC::Collect(int32)
    call void Program::Garbage()
    ldc.i4.2 call void [System.Private.CoreLib]System.GC::Collect(int32)
    ldc.i4.2 call class [System.Private.CoreLib]System.Type Program::BoxedType(int32) ldloc.0 beq C11
    ldc.i4.s 10 ret
    // refanyval checks the class; sizeof of a class is a reference's size.
  C11: call int32 Program::RefAnyValWrong() ldc.i4.1 beq C12
    ldc.i4.s 11 ret
  C12: ldc.i4.s -42 call int32 Program::RefAnyValRight(int32) ldc.i4.s -42 beq C13
    ldc.i4.s 12 ret
  C13: sizeof [System.Private.CoreLib]System.Object ldc.i4.8 beq C14
    ldc.i4.s 13 ret
    // An int32 vector of 3 from 12 bytes of field data.
  C14: ldc.i4.3 newarr [System.Private.CoreLib]System.Int32 dup
    ldtoken field valuetype Blob12 Program::Twelve
    call void [System.Private.CoreLib]System.Runtime.CompilerServices.RuntimeHelpers::InitializeArray(class [System.Private.CoreLib]System.Array, valuetype [System.Private.CoreLib]System.RuntimeFieldHandle)
    stloc.1
  ELEM: ldloc.2 ldc.i4.3 bge C15
    ldloc.1 ldloc.2 ldelem.i4 ldloc.2 ldc.i4.1 add beq NEXT
    ldc.i4.s 14 ret
  NEXT: ldloc.2 ldc.i4.1 add stloc.2 br ELEM
    // isinst object[]: arrays of classes, interfaces and Enum are; of structs and int32 not.
  C15: ldc.i4.1 newarr [System.Private.CoreLib]System.String call bool Program::IsObjectArray(object) brtrue C16
    ldc.i4.s 15 ret
  C16: ldc.i4.1 newarr IShape call bool Program::IsObjectArray(object) brtrue C17
    ldc.i4.s 16 ret
  C17: ldc.i4.1 newarr [System.Private.CoreLib]System.Enum call bool Program::IsObjectArray(object) brtrue C18
    ldc.i4.s 17 ret
  C18: ldc.i4.1 newarr S call bool Program::IsObjectArray(object) brfalse C19
    ldc.i4.s 18 ret
  C19: ldc.i4.1 newarr [System.Private.CoreLib]System.Int32 call bool Program::IsObjectArray(object) brfalse C21
    ldc.i4.s 19 ret
    // castclass object[] likewise.
  C21: ldc.i4.1 newarr [System.Private.CoreLib]System.Int32 call int32 Program::CastObjectArray(object) ldc.i4.1 beq C23
    ldc.i4.s 21 ret
  C23: ldc.i4.1 newarr [System.Private.CoreLib]System.String call int32 Program::CastObjectArray(object) brfalse C24
    ldc.i4.s 23 ret
    // A vector is an IList`1 of its element; a rank-2 array is not.
  C24: ldc.i4.2 newarr [System.Private.CoreLib]System.Int32
    isinst class [System.Private.CoreLib]System.Collections.Generic.IList`1<int32> brtrue C25
    ldc.i4.s 24 ret
  C25: ldc.i4.2 ldc.i4.2 newobj instance void int32[0...,0...]::.ctor(int32, int32)
    isinst class [System.Private.CoreLib]System.Collections.Generic.IList`1<int32> brfalse C26
    ldc.i4.s 25 ret
    // A vector is not a rank-2 array, nor the reverse.
  C26: ldc.i4.2 newarr [System.Private.CoreLib]System.String isinst string[0...,0...] brfalse C27
    ldc.i4.s 26 ret
  C27: ldc.i4.2 ldc.i4.2 newobj instance void string[0...,0...]::.ctor(int32, int32) isinst string[] brfalse C28
    ldc.i4.s 27 ret
    // Lower bound 2^31 - 1, length 2: index -2^31 is refused, the lower bound itself read.
  C28: ldc.i4 0x7FFFFFFF ldc.i4.2 newobj instance void int32[...]::.ctor(int32, int32)
    ldc.i4 0x80000000 call int32 Program::GetBounded(int32[...], int32) ldc.i4.1 beq C29
    ldc.i4.s 28 ret
  C29: ldc.i4 0x7FFFFFFF ldc.i4.2 newobj instance void int32[...]::.ctor(int32, int32)
    ldc.i4 0x7FFFFFFF call int32 Program::GetBounded(int32[...], int32) brfalse PASSED
    ldc.i4.s 29 ret
  PASSED: ldc.i4.s 100 ret
  }
}
.data D_TWELVE = bytearray (01 00 00 00 02 00 00 00 03 00 00 00)
