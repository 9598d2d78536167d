// Arrays: a vector of every element kind written and read back through the typed
// ldelem/stelem forms, the token forms and element addresses (neighbours left intact), vectors
// of structs and strings, multi-dimensional arrays with lower bounds (rank, bounds, lengths,
// out-of-bounds access), IndexOutOfRangeException caught for vectors, a negative length, and
// covariant stores (ArrayTypeMismatchException) into arrays of each element kind the typed
// store tells apart (sealed, shallow and deep classes, interfaces, arrays). Each failed check
// returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'array-kinds' {}
.class public sequential ansi sealed Pair extends [System.Private.CoreLib]System.ValueType
{ .field public int32 A .field public int64 B }
.class interface public abstract auto ansi IShape {}
.class public auto ansi Circle extends [System.Private.CoreLib]System.Object implements IShape
{ .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret } }
.class public auto ansi L1 extends [System.Private.CoreLib]System.Object
{ .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret } }
.class public auto ansi L2 extends L1 { .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ldarg.0 call instance void L1::.ctor() ret } }
.class public auto ansi L3 extends L2 { .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ldarg.0 call instance void L2::.ctor() ret } }
.class public auto ansi L4 extends L3 { .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ldarg.0 call instance void L3::.ctor() ret } }
.class public auto ansi L5 extends L4 { .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ldarg.0 call instance void L4::.ctor() ret } }
.class public auto ansi L6 extends L5 { .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ldarg.0 call instance void L5::.ctor() ret } }
.class public auto ansi L7 extends L6 { .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ldarg.0 call instance void L6::.ctor() ret } }
.class public auto ansi L8 extends L7 { .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ldarg.0 call instance void L7::.ctor() ret } }
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  // Stores v at index 0 of a: 0 when stored, 1 for ArrayTypeMismatchException, 2 for any other.
  .method public static int32 Store(object[] a, object v) cil managed noinlining
  {
    .locals init (int32 r)
    .try { ldarg.0 ldc.i4.0 ldarg.1 stelem.ref ldc.i4.0 stloc.0 leave DONE }
    catch [System.Private.CoreLib]System.ArrayTypeMismatchException { pop ldc.i4.1 stloc.0 leave DONE }
    catch [System.Private.CoreLib]System.Exception { pop ldc.i4.2 stloc.0 leave DONE }
  DONE: ldloc.0 ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class [System.Private.CoreLib]System.Array a, valuetype Pair[] pairs, string[] strs, object[] objs, int32[0...,0...] m, int32 i)
    // bool: element 1 written, 0 and 2 stay zero.
    ldc.i4.3 newarr [System.Private.CoreLib]System.Boolean stloc.0
    ldloc.0 castclass bool[] ldc.i4.1 ldc.i4.1 stelem.i1
    ldloc.0 castclass bool[] ldc.i4.1 ldelem.u1 ldc.i4.1 beq C1
    ldc.i4 1 ret
  C1:
    ldloc.0 castclass bool[] ldc.i4.1 ldelem [System.Private.CoreLib]System.Boolean ldc.i4.1 beq C2
    ldc.i4 2 ret
  C2:
    ldloc.0 castclass bool[] ldc.i4.1 ldelema [System.Private.CoreLib]System.Boolean ldobj [System.Private.CoreLib]System.Boolean ldc.i4.1 beq C3
    ldc.i4 3 ret
  C3:
    ldloc.0 castclass bool[] ldc.i4.0 ldelem.u1 ldc.i4.0 bne.un Z4
    ldloc.0 castclass bool[] ldc.i4.2 ldelem.u1 ldc.i4.0 beq C4
  Z4:
    ldc.i4 4 ret
  C4:
    ldloc.0 castclass bool[] ldlen conv.i4 ldc.i4.3 beq C5
    ldc.i4 5 ret
  C5:
    // char: element 1 written, 0 and 2 stay zero.
    ldc.i4.3 newarr [System.Private.CoreLib]System.Char stloc.0
    ldloc.0 castclass char[] ldc.i4.1 ldc.i4 0xFFFE stelem.i2
    ldloc.0 castclass char[] ldc.i4.1 ldelem.u2 ldc.i4 0xFFFE beq C6
    ldc.i4 6 ret
  C6:
    ldloc.0 castclass char[] ldc.i4.1 ldelem [System.Private.CoreLib]System.Char ldc.i4 0xFFFE beq C7
    ldc.i4 7 ret
  C7:
    ldloc.0 castclass char[] ldc.i4.1 ldelema [System.Private.CoreLib]System.Char ldobj [System.Private.CoreLib]System.Char ldc.i4 0xFFFE beq C8
    ldc.i4 8 ret
  C8:
    ldloc.0 castclass char[] ldc.i4.0 ldelem.u2 ldc.i4.0 bne.un Z9
    ldloc.0 castclass char[] ldc.i4.2 ldelem.u2 ldc.i4.0 beq C9
  Z9:
    ldc.i4 9 ret
  C9:
    ldloc.0 castclass char[] ldlen conv.i4 ldc.i4.3 beq C10
    ldc.i4 10 ret
  C10:
    // int8: element 1 written, 0 and 2 stay zero.
    ldc.i4.3 newarr [System.Private.CoreLib]System.SByte stloc.0
    ldloc.0 castclass int8[] ldc.i4.1 ldc.i4 0xF0 stelem.i1
    ldloc.0 castclass int8[] ldc.i4.1 ldelem.i1 ldc.i4.s -16 beq C11
    ldc.i4 11 ret
  C11:
    ldloc.0 castclass int8[] ldc.i4.1 ldelem [System.Private.CoreLib]System.SByte ldc.i4.s -16 beq C12
    ldc.i4 12 ret
  C12:
    ldloc.0 castclass int8[] ldc.i4.1 ldelema [System.Private.CoreLib]System.SByte ldobj [System.Private.CoreLib]System.SByte ldc.i4.s -16 beq C13
    ldc.i4 13 ret
  C13:
    ldloc.0 castclass int8[] ldc.i4.0 ldelem.i1 ldc.i4.0 bne.un Z14
    ldloc.0 castclass int8[] ldc.i4.2 ldelem.i1 ldc.i4.0 beq C14
  Z14:
    ldc.i4 14 ret
  C14:
    ldloc.0 castclass int8[] ldlen conv.i4 ldc.i4.3 beq C15
    ldc.i4 15 ret
  C15:
    // uint8: element 1 written, 0 and 2 stay zero.
    ldc.i4.3 newarr [System.Private.CoreLib]System.Byte stloc.0
    ldloc.0 castclass uint8[] ldc.i4.1 ldc.i4 0x1F0 stelem.i1
    ldloc.0 castclass uint8[] ldc.i4.1 ldelem.u1 ldc.i4 0xF0 beq C16
    ldc.i4 16 ret
  C16:
    ldloc.0 castclass uint8[] ldc.i4.1 ldelem [System.Private.CoreLib]System.Byte ldc.i4 0xF0 beq C17
    ldc.i4 17 ret
  C17:
    ldloc.0 castclass uint8[] ldc.i4.1 ldelema [System.Private.CoreLib]System.Byte ldobj [System.Private.CoreLib]System.Byte ldc.i4 0xF0 beq C18
    ldc.i4 18 ret
  C18:
    ldloc.0 castclass uint8[] ldc.i4.0 ldelem.u1 ldc.i4.0 bne.un Z19
    ldloc.0 castclass uint8[] ldc.i4.2 ldelem.u1 ldc.i4.0 beq C19
  Z19:
    ldc.i4 19 ret
  C19:
    ldloc.0 castclass uint8[] ldlen conv.i4 ldc.i4.3 beq C20
    ldc.i4 20 ret
  C20:
    // int16: element 1 written, 0 and 2 stay zero.
    ldc.i4.3 newarr [System.Private.CoreLib]System.Int16 stloc.0
    ldloc.0 castclass int16[] ldc.i4.1 ldc.i4 0x8001 stelem.i2
    ldloc.0 castclass int16[] ldc.i4.1 ldelem.i2 ldc.i4 -32767 beq C21
    ldc.i4 21 ret
  C21:
    ldloc.0 castclass int16[] ldc.i4.1 ldelem [System.Private.CoreLib]System.Int16 ldc.i4 -32767 beq C22
    ldc.i4 22 ret
  C22:
    ldloc.0 castclass int16[] ldc.i4.1 ldelema [System.Private.CoreLib]System.Int16 ldobj [System.Private.CoreLib]System.Int16 ldc.i4 -32767 beq C23
    ldc.i4 23 ret
  C23:
    ldloc.0 castclass int16[] ldc.i4.0 ldelem.i2 ldc.i4.0 bne.un Z24
    ldloc.0 castclass int16[] ldc.i4.2 ldelem.i2 ldc.i4.0 beq C24
  Z24:
    ldc.i4 24 ret
  C24:
    ldloc.0 castclass int16[] ldlen conv.i4 ldc.i4.3 beq C25
    ldc.i4 25 ret
  C25:
    // uint16: element 1 written, 0 and 2 stay zero.
    ldc.i4.3 newarr [System.Private.CoreLib]System.UInt16 stloc.0
    ldloc.0 castclass uint16[] ldc.i4.1 ldc.i4 0x18001 stelem.i2
    ldloc.0 castclass uint16[] ldc.i4.1 ldelem.u2 ldc.i4 0x8001 beq C26
    ldc.i4 26 ret
  C26:
    ldloc.0 castclass uint16[] ldc.i4.1 ldelem [System.Private.CoreLib]System.UInt16 ldc.i4 0x8001 beq C27
    ldc.i4 27 ret
  C27:
    ldloc.0 castclass uint16[] ldc.i4.1 ldelema [System.Private.CoreLib]System.UInt16 ldobj [System.Private.CoreLib]System.UInt16 ldc.i4 0x8001 beq C28
    ldc.i4 28 ret
  C28:
    ldloc.0 castclass uint16[] ldc.i4.0 ldelem.u2 ldc.i4.0 bne.un Z29
    ldloc.0 castclass uint16[] ldc.i4.2 ldelem.u2 ldc.i4.0 beq C29
  Z29:
    ldc.i4 29 ret
  C29:
    ldloc.0 castclass uint16[] ldlen conv.i4 ldc.i4.3 beq C30
    ldc.i4 30 ret
  C30:
    // int32: element 1 written, 0 and 2 stay zero.
    ldc.i4.3 newarr [System.Private.CoreLib]System.Int32 stloc.0
    ldloc.0 castclass int32[] ldc.i4.1 ldc.i4 0x80000001 stelem.i4
    ldloc.0 castclass int32[] ldc.i4.1 ldelem.i4 ldc.i4 0x80000001 beq C31
    ldc.i4 31 ret
  C31:
    ldloc.0 castclass int32[] ldc.i4.1 ldelem [System.Private.CoreLib]System.Int32 ldc.i4 0x80000001 beq C32
    ldc.i4 32 ret
  C32:
    ldloc.0 castclass int32[] ldc.i4.1 ldelema [System.Private.CoreLib]System.Int32 ldobj [System.Private.CoreLib]System.Int32 ldc.i4 0x80000001 beq C33
    ldc.i4 33 ret
  C33:
    ldloc.0 castclass int32[] ldc.i4.0 ldelem.i4 ldc.i4.0 bne.un Z34
    ldloc.0 castclass int32[] ldc.i4.2 ldelem.i4 ldc.i4.0 beq C34
  Z34:
    ldc.i4 34 ret
  C34:
    ldloc.0 castclass int32[] ldlen conv.i4 ldc.i4.3 beq C35
    ldc.i4 35 ret
  C35:
    // uint32: element 1 written, 0 and 2 stay zero.
    ldc.i4.3 newarr [System.Private.CoreLib]System.UInt32 stloc.0
    ldloc.0 castclass uint32[] ldc.i4.1 ldc.i4.m1 stelem.i4
    ldloc.0 castclass uint32[] ldc.i4.1 ldelem.u4 ldc.i4.m1 beq C36
    ldc.i4 36 ret
  C36:
    ldloc.0 castclass uint32[] ldc.i4.1 ldelem [System.Private.CoreLib]System.UInt32 ldc.i4.m1 beq C37
    ldc.i4 37 ret
  C37:
    ldloc.0 castclass uint32[] ldc.i4.1 ldelema [System.Private.CoreLib]System.UInt32 ldobj [System.Private.CoreLib]System.UInt32 ldc.i4.m1 beq C38
    ldc.i4 38 ret
  C38:
    ldloc.0 castclass uint32[] ldc.i4.0 ldelem.u4 ldc.i4.0 bne.un Z39
    ldloc.0 castclass uint32[] ldc.i4.2 ldelem.u4 ldc.i4.0 beq C39
  Z39:
    ldc.i4 39 ret
  C39:
    ldloc.0 castclass uint32[] ldlen conv.i4 ldc.i4.3 beq C40
    ldc.i4 40 ret
  C40:
    // int64: element 1 written, 0 and 2 stay zero.
    ldc.i4.3 newarr [System.Private.CoreLib]System.Int64 stloc.0
    ldloc.0 castclass int64[] ldc.i4.1 ldc.i8 0x8000000000000001 stelem.i8
    ldloc.0 castclass int64[] ldc.i4.1 ldelem.i8 ldc.i8 0x8000000000000001 beq C41
    ldc.i4 41 ret
  C41:
    ldloc.0 castclass int64[] ldc.i4.1 ldelem [System.Private.CoreLib]System.Int64 ldc.i8 0x8000000000000001 beq C42
    ldc.i4 42 ret
  C42:
    ldloc.0 castclass int64[] ldc.i4.1 ldelema [System.Private.CoreLib]System.Int64 ldobj [System.Private.CoreLib]System.Int64 ldc.i8 0x8000000000000001 beq C43
    ldc.i4 43 ret
  C43:
    ldloc.0 castclass int64[] ldc.i4.0 ldelem.i8 ldc.i8 0 bne.un Z44
    ldloc.0 castclass int64[] ldc.i4.2 ldelem.i8 ldc.i8 0 beq C44
  Z44:
    ldc.i4 44 ret
  C44:
    ldloc.0 castclass int64[] ldlen conv.i4 ldc.i4.3 beq C45
    ldc.i4 45 ret
  C45:
    // uint64: element 1 written, 0 and 2 stay zero.
    ldc.i4.3 newarr [System.Private.CoreLib]System.UInt64 stloc.0
    ldloc.0 castclass uint64[] ldc.i4.1 ldc.i8 -2 stelem.i8
    ldloc.0 castclass uint64[] ldc.i4.1 ldelem.i8 ldc.i8 -2 beq C46
    ldc.i4 46 ret
  C46:
    ldloc.0 castclass uint64[] ldc.i4.1 ldelem [System.Private.CoreLib]System.UInt64 ldc.i8 -2 beq C47
    ldc.i4 47 ret
  C47:
    ldloc.0 castclass uint64[] ldc.i4.1 ldelema [System.Private.CoreLib]System.UInt64 ldobj [System.Private.CoreLib]System.UInt64 ldc.i8 -2 beq C48
    ldc.i4 48 ret
  C48:
    ldloc.0 castclass uint64[] ldc.i4.0 ldelem.i8 ldc.i8 0 bne.un Z49
    ldloc.0 castclass uint64[] ldc.i4.2 ldelem.i8 ldc.i8 0 beq C49
  Z49:
    ldc.i4 49 ret
  C49:
    ldloc.0 castclass uint64[] ldlen conv.i4 ldc.i4.3 beq C50
    ldc.i4 50 ret
  C50:
    // float32: element 1 written, 0 and 2 stay zero.
    ldc.i4.3 newarr [System.Private.CoreLib]System.Single stloc.0
    ldloc.0 castclass float32[] ldc.i4.1 ldc.r4 -1.5 stelem.r4
    ldloc.0 castclass float32[] ldc.i4.1 ldelem.r4 ldc.r4 -1.5 beq C51
    ldc.i4 51 ret
  C51:
    ldloc.0 castclass float32[] ldc.i4.1 ldelem [System.Private.CoreLib]System.Single ldc.r4 -1.5 beq C52
    ldc.i4 52 ret
  C52:
    ldloc.0 castclass float32[] ldc.i4.1 ldelema [System.Private.CoreLib]System.Single ldobj [System.Private.CoreLib]System.Single ldc.r4 -1.5 beq C53
    ldc.i4 53 ret
  C53:
    ldloc.0 castclass float32[] ldc.i4.0 ldelem.r4 ldc.r4 0 bne.un Z54
    ldloc.0 castclass float32[] ldc.i4.2 ldelem.r4 ldc.r4 0 beq C54
  Z54:
    ldc.i4 54 ret
  C54:
    ldloc.0 castclass float32[] ldlen conv.i4 ldc.i4.3 beq C55
    ldc.i4 55 ret
  C55:
    // float64: element 1 written, 0 and 2 stay zero.
    ldc.i4.3 newarr [System.Private.CoreLib]System.Double stloc.0
    ldloc.0 castclass float64[] ldc.i4.1 ldc.r8 3.25e100 stelem.r8
    ldloc.0 castclass float64[] ldc.i4.1 ldelem.r8 ldc.r8 3.25e100 beq C56
    ldc.i4 56 ret
  C56:
    ldloc.0 castclass float64[] ldc.i4.1 ldelem [System.Private.CoreLib]System.Double ldc.r8 3.25e100 beq C57
    ldc.i4 57 ret
  C57:
    ldloc.0 castclass float64[] ldc.i4.1 ldelema [System.Private.CoreLib]System.Double ldobj [System.Private.CoreLib]System.Double ldc.r8 3.25e100 beq C58
    ldc.i4 58 ret
  C58:
    ldloc.0 castclass float64[] ldc.i4.0 ldelem.r8 ldc.r8 0 bne.un Z59
    ldloc.0 castclass float64[] ldc.i4.2 ldelem.r8 ldc.r8 0 beq C59
  Z59:
    ldc.i4 59 ret
  C59:
    ldloc.0 castclass float64[] ldlen conv.i4 ldc.i4.3 beq C60
    ldc.i4 60 ret
  C60:
    // native int: element 1 written, 0 and 2 stay zero.
    ldc.i4.3 newarr [System.Private.CoreLib]System.IntPtr stloc.0
    ldloc.0 castclass native int[] ldc.i4.1 ldc.i4.s -3 conv.i stelem.i
    ldloc.0 castclass native int[] ldc.i4.1 ldelem.i ldc.i4.s -3 conv.i beq C61
    ldc.i4 61 ret
  C61:
    ldloc.0 castclass native int[] ldc.i4.1 ldelem [System.Private.CoreLib]System.IntPtr ldc.i4.s -3 conv.i beq C62
    ldc.i4 62 ret
  C62:
    ldloc.0 castclass native int[] ldc.i4.1 ldelema [System.Private.CoreLib]System.IntPtr ldobj [System.Private.CoreLib]System.IntPtr ldc.i4.s -3 conv.i beq C63
    ldc.i4 63 ret
  C63:
    ldloc.0 castclass native int[] ldc.i4.0 ldelem.i ldc.i4.0 conv.i bne.un Z64
    ldloc.0 castclass native int[] ldc.i4.2 ldelem.i ldc.i4.0 conv.i beq C64
  Z64:
    ldc.i4 64 ret
  C64:
    ldloc.0 castclass native int[] ldlen conv.i4 ldc.i4.3 beq C65
    ldc.i4 65 ret
  C65:
    ldc.i4.4 newarr Pair stloc.1
    ldloc.1 ldc.i4.2 ldelema Pair ldc.i4.7 stfld int32 Pair::A
    ldloc.1 ldc.i4.2 ldelema Pair ldc.i8 -9 stfld int64 Pair::B
    ldloc.1 ldc.i4.3 ldloc.1 ldc.i4.2 ldelem Pair stelem Pair
    ldloc.1 ldc.i4.3 ldelema Pair ldfld int64 Pair::B ldc.i8 -9 beq C66
    ldc.i4 66 ret
  C66:
    ldloc.1 ldc.i4.1 ldelema Pair ldfld int32 Pair::A brfalse C67
    ldc.i4 67 ret
  C67:
    ldc.i4.2 newarr [System.Private.CoreLib]System.String stloc.2
    ldloc.2 ldc.i4.1 ldstr "x" stelem.ref
    ldloc.2 ldc.i4.1 ldelem.ref ldstr "x" beq C68
    ldc.i4 68 ret
  C68:
    ldloc.2 ldc.i4.0 ldelem.ref brfalse C69
    ldc.i4 69 ret
  C69:
    ldloc.2 stloc.3
    ldloc.3 ldc.i4.0 ldstr "y" stelem.ref
    ldloc.2 ldc.i4.0 ldelem.ref ldstr "y" beq C70
    ldc.i4 70 ret
  C70:
    .try {
      ldloc.3 ldc.i4.0 newobj instance void [System.Private.CoreLib]System.Object::.ctor() stelem.ref
      leave NO_ATM
    } catch [System.Private.CoreLib]System.ArrayTypeMismatchException { pop leave ATM }
  NO_ATM:
    ldc.i4 71 ret
  ATM:
    ldloc.3 ldc.i4.0 ldnull stelem.ref
    ldloc.2 ldc.i4.0 ldelem.ref brfalse C72
    ldc.i4 72 ret
  C72:
    .try {
      ldloc.2 ldc.i4.2 ldelem.ref pop
      leave NO_IOR73
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException { pop leave IOR73 }
  NO_IOR73:
    ldc.i4 73 ret
  IOR73:
    .try {
      ldloc.2 ldc.i4.m1 ldstr "z" stelem.ref
      leave NO_IOR74
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException { pop leave IOR74 }
  NO_IOR74:
    ldc.i4 74 ret
  IOR74:
    .try {
      ldc.i4.m1 newarr [System.Private.CoreLib]System.Int32 pop leave NO_NEG
    } catch [System.Private.CoreLib]System.OverflowException { pop leave NEG }
  NO_NEG:
    ldc.i4 75 ret
  NEG:
    ldc.i4.s -2 ldc.i4.4 ldc.i4.5 ldc.i4.3 newobj instance void int32[0...,0...]::.ctor(int32, int32, int32, int32) stloc.s m
    ldloc.s m callvirt instance int32 [System.Private.CoreLib]System.Array::get_Rank() ldc.i4.2 beq C76
    ldc.i4 76 ret
  C76:
    ldloc.s m callvirt instance int32 [System.Private.CoreLib]System.Array::get_Length() ldc.i4.s 12 beq C77
    ldc.i4 77 ret
  C77:
    ldloc.s m ldc.i4.0 callvirt instance int32 [System.Private.CoreLib]System.Array::GetLowerBound(int32) ldc.i4.s -2 beq C78
    ldc.i4 78 ret
  C78:
    ldloc.s m ldc.i4.1 callvirt instance int32 [System.Private.CoreLib]System.Array::GetUpperBound(int32) ldc.i4.7 beq C79
    ldc.i4 79 ret
  C79:
    ldloc.s m ldc.i4.1 callvirt instance int32 [System.Private.CoreLib]System.Array::GetLength(int32) ldc.i4.3 beq C80
    ldc.i4 80 ret
  C80:
    ldc.i4.s -2 stloc.s i
  ROW:
    ldloc.s m ldloc.s i ldc.i4.5 ldloc.s i ldc.i4.s 10 mul ldc.i4.5 add call instance void int32[0...,0...]::Set(int32, int32, int32)
    ldloc.s m ldloc.s i ldc.i4.6 ldloc.s i ldc.i4.s 10 mul ldc.i4.6 add call instance void int32[0...,0...]::Set(int32, int32, int32)
    ldloc.s m ldloc.s i ldc.i4.7 ldloc.s i ldc.i4.s 10 mul ldc.i4.7 add call instance void int32[0...,0...]::Set(int32, int32, int32)
    ldloc.s i ldc.i4.1 add stloc.s i ldloc.s i ldc.i4.2 blt ROW
    ldloc.s m ldc.i4.s -2 ldc.i4.5 call instance int32 int32[0...,0...]::Get(int32, int32) ldc.i4.s -15 beq C81
    ldc.i4 81 ret
  C81:
    ldloc.s m ldc.i4.1 ldc.i4.7 call instance int32 int32[0...,0...]::Get(int32, int32) ldc.i4.s 17 beq C82
    ldc.i4 82 ret
  C82:
    ldloc.s m ldc.i4.0 ldc.i4.6 call instance int32& int32[0...,0...]::Address(int32, int32) ldind.i4 ldc.i4.6 beq C83
    ldc.i4 83 ret
  C83:
    .try {
      ldloc.s m ldc.i4.s -3 ldc.i4.5 call instance int32 int32[0...,0...]::Get(int32, int32) pop leave NO_MD84
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException { pop leave MD84 }
  NO_MD84:
    ldc.i4 84 ret
  MD84:
    .try {
      ldloc.s m ldc.i4.0 ldc.i4.4 call instance int32 int32[0...,0...]::Get(int32, int32) pop leave NO_MD85
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException { pop leave MD85 }
  NO_MD85:
    ldc.i4 85 ret
  MD85:
    .try {
      ldloc.s m ldc.i4.2 ldc.i4.5 call instance int32 int32[0...,0...]::Get(int32, int32) pop leave NO_MD86
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException { pop leave MD86 }
  NO_MD86:
    ldc.i4 86 ret
  MD86:
    .try {
      ldloc.s m ldc.i4.0 ldc.i4.8 call instance int32 int32[0...,0...]::Get(int32, int32) pop leave NO_MD87
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException { pop leave MD87 }
  NO_MD87:
    ldc.i4 87 ret
  MD87:
    ldc.i4.2 ldc.i4.3 ldc.i4.4 newobj instance void float64[0...,0...,0...]::.ctor(int32, int32, int32) stloc.0
    ldloc.0 castclass float64[0...,0...,0...] ldc.i4.1 ldc.i4.2 ldc.i4.3 ldc.r8 2.5 call instance void float64[0...,0...,0...]::Set(int32, int32, int32, float64)
    ldloc.0 castclass float64[0...,0...,0...] ldc.i4.1 ldc.i4.2 ldc.i4.3 call instance float64 float64[0...,0...,0...]::Get(int32, int32, int32) ldc.r8 2.5 beq C88
    ldc.i4 88 ret
  C88:
    ldloc.0 callvirt instance int32 [System.Private.CoreLib]System.Array::get_Length() ldc.i4.s 24 beq C89
    ldc.i4 89 ret
  C89:
    ldc.i4.1 newarr L3 newobj instance void L1::.ctor() call int32 Program::Store(object[], object) ldc.i4.1 beq C90
    ldc.i4 90 ret
  C90:
    ldc.i4.1 newarr L3 newobj instance void L4::.ctor() call int32 Program::Store(object[], object) ldc.i4.0 beq C91
    ldc.i4 91 ret
  C91:
    ldc.i4.1 newarr L7 newobj instance void L1::.ctor() call int32 Program::Store(object[], object) ldc.i4.1 beq C92
    ldc.i4 92 ret
  C92:
    ldc.i4.1 newarr L7 newobj instance void L8::.ctor() call int32 Program::Store(object[], object) ldc.i4.0 beq C93
    ldc.i4 93 ret
  C93:
    ldc.i4.1 newarr IShape newobj instance void L1::.ctor() call int32 Program::Store(object[], object) ldc.i4.1 beq C94
    ldc.i4 94 ret
  C94:
    ldc.i4.1 newarr IShape newobj instance void Circle::.ctor() call int32 Program::Store(object[], object) ldc.i4.0 beq C95
    ldc.i4 95 ret
  C95:
    ldc.i4.1 newarr object[] newobj instance void L1::.ctor() call int32 Program::Store(object[], object) ldc.i4.1 beq C96
    ldc.i4 96 ret
  C96:
    ldc.i4.1 newarr object[] ldc.i4.1 newarr [System.Private.CoreLib]System.String call int32 Program::Store(object[], object) ldc.i4.0 beq C97
    ldc.i4 97 ret
  C97:
    ldc.i4.1 newarr string[] ldc.i4.1 newarr object call int32 Program::Store(object[], object) ldc.i4.1 beq C98
    ldc.i4 98 ret
  C98:
    ldc.i4.s 100 ret
  }
}
