// Custom attributes of every argument kind for vorn-metadump --attributes: System.Type values,
// enums, arrays, boxed values and arrays, null values, a named field, a blob longer than the
// dump prints, and a blob cut short.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly AttrKinds { .ver 1:0:0:0 }
.module AttrKinds.dll

.class public auto ansi sealed Att.Color extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int32 value__
  .field public static literal valuetype Att.Color Red = int32(0)
}

.class public auto ansi beforefieldinit Att.ArgsAttribute extends [System.Private.CoreLib]System.Attribute
{
  .field public int32 Count
  .method public hidebysig specialname rtspecialname instance void .ctor(class [System.Private.CoreLib]System.Type t,
      valuetype Att.Color c, int32[] a, object o, string s) cil managed
  {
    ret
  }
}

.class public auto ansi beforefieldinit Att.Every extends [System.Private.CoreLib]System.Object
{
  .custom instance void Att.ArgsAttribute::.ctor(class [System.Private.CoreLib]System.Type, valuetype Att.Color, int32[], object, string) = ( 01 00 09 41 74 74 2E 43 6F 6C 6F 72 02 00 00 00 03 00 00 00 01 00 00 00 02 00 00 00 03 00 00 00 55 09 41 74 74 2E 43 6F 6C 6F 72 01 00 00 00 02 68 69 01 00 53 08 05 43 6F 75 6E 74 07 00 00 00 )
  .custom instance void Att.ArgsAttribute::.ctor(class [System.Private.CoreLib]System.Type, valuetype Att.Color, int32[], object, string) = ( 01 00 FF 00 00 00 00 FF FF FF FF 1D 0E 02 00 00 00 01 61 01 62 FF 00 00 )
  .custom instance void Att.ArgsAttribute::.ctor(class [System.Private.CoreLib]System.Type, valuetype Att.Color, int32[], object, string) = ( 01 00 FF 00 00 00 00 FF FF FF FF 08 FF FF FF FF 81 2C 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 00 00 )
  .custom instance void Att.ArgsAttribute::.ctor(class [System.Private.CoreLib]System.Type, valuetype Att.Color, int32[], object, string) = ( 01 00 05 41 74 74 2E 43 )
}
