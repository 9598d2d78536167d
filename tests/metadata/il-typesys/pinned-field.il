// A field whose signature carries PINNED (0x45), which only a local may: the reader refuses it.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly TypesysPinned { .ver 1:0:0:0 }
.module TypesysPinned.dll

.class public auto ansi beforefieldinit Pin.Holder extends [System.Private.CoreLib]System.Object
{
  .field public int32 pinned bad
  .field public int32 good
}

.class public auto ansi beforefieldinit Pin.Fine extends [System.Private.CoreLib]System.Object
{
  .field public int32& good
}

// A struct whose only field has such a signature: its layout fails while its size is computed.
.class public sequential ansi sealed beforefieldinit Pin.BadStruct extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 pinned bad
}
