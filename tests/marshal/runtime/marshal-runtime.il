// Classes whose native layouts the Marshal internal-call tests ask about.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly MarshalRuntime { .ver 1:0:0:0 }
.module MarshalRuntime.dll

.class public sequential ansi sealed beforefieldinit Interop.ByteInt extends [System.Private.CoreLib]System.ValueType
{
  .field public uint8 a
  .field public int32 b
}

.class public sequential ansi sealed beforefieldinit Interop.ByteIntPack1 extends [System.Private.CoreLib]System.ValueType
{
  .pack 1
  .size 0
  .field public uint8 a
  .field public int32 b
}

.class public explicit ansi sealed beforefieldinit Interop.Explicit16 extends [System.Private.CoreLib]System.ValueType
{
  .pack 0
  .size 16
  .field [0] public int32 a
  .field [4] public int32 b
}

.class public auto ansi sealed beforefieldinit Interop.AutoStruct extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 x
}

.class public sequential ansi beforefieldinit Interop.Base extends [System.Private.CoreLib]System.Object
{
  .field public int32 first
  .field public static int32 shared
}

.class public sequential ansi beforefieldinit Interop.Derived extends Interop.Base
{
  .field public int64 second
}

.class public sequential ansi sealed beforefieldinit Interop.WithText extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 n
  .field public marshal(lpstr) string text
  .field public marshal(bstr) string wide
}
