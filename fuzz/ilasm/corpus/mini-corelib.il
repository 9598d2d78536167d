// A tiny core library: keywords (object, string, int32) and System.* names bind to the
// definitions below, since this assembly is the core library itself.
.assembly System.Private.CoreLib { .ver 1:0:0:0 }
.module System.Private.CoreLib.dll

.namespace System
{
  .class public auto ansi serializable beforefieldinit Object
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ret }
    .method public hidebysig newslot virtual instance string ToString() cil managed
    {
      ldstr "System.Object"
      ret
    }
  }
  .class public abstract auto ansi serializable ValueType extends System.Object { }
  .class public abstract auto ansi serializable Enum extends System.ValueType { }
  .class public sequential ansi sealed serializable String extends [System.Private.CoreLib]System.Object
  {
    .field private int32 _length
    .field private char _firstChar
    .method public hidebysig instance int32 get_Length() cil managed
    {
      ldarg.0
      ldfld int32 System.String::_length
      ret
    }
    .property instance int32 Length() { .get instance int32 System.String::get_Length() }
  }
  .class public sequential ansi sealed serializable Int32 extends System.ValueType { .field private int32 m_value }
  .class public sequential ansi sealed serializable Boolean extends System.ValueType { .field private bool m_value }
  .class public sequential ansi sealed serializable Char extends System.ValueType { .field private char m_value }
  .class public abstract auto ansi serializable Array extends System.Object { }
  .class public auto ansi serializable Exception extends System.Object
  {
    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    {
      ldarg.0
      call instance void object::.ctor()
      ret
    }
  }
  .class public auto ansi sealed serializable Attribute extends System.Object { }
}

.class public auto ansi abstract sealed Helpers extends object
{
  .method public hidebysig static object Box(int32 v) cil managed
  {
    ldarg.0
    box int32
    ret
  }
  .method public hidebysig static string[] MakeArray() cil managed
  {
    ldc.i4.2
    newarr string
    ret
  }
}
