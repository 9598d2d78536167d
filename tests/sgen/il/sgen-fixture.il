// Classes the collector's tests build vtables over: layouts whose reference bitmaps give each
// descriptor kind, a value type with references and arrays of it.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly SgenFix { .ver 1:0:0:0 }
.module SgenFix.dll

.class public sequential ansi sealed beforefieldinit SgenFix.RefStruct extends [System.Private.CoreLib]System.ValueType
{
  .field public object a
  .field public int64 b
  .field public object c
}

.class public sequential ansi sealed beforefieldinit SgenFix.Plain extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 x
  .field public int64 y
}

.class public auto ansi beforefieldinit SgenFix.Leaf extends [System.Private.CoreLib]System.Object
{
  .field public int32 v
}

.class public sequential ansi beforefieldinit SgenFix.Pair extends [System.Private.CoreLib]System.Object
{
  .field public object first
  .field public object second
}

.class public sequential ansi beforefieldinit SgenFix.Mixed extends [System.Private.CoreLib]System.Object
{
  .field public object o
  .field public int64 n
  .field public string s
}

.class public sequential ansi beforefieldinit SgenFix.Holder extends [System.Private.CoreLib]System.Object
{
  .field public int64 n
  .field public valuetype SgenFix.RefStruct inner
}

.class public sequential ansi beforefieldinit SgenFix.Derived extends SgenFix.Pair
{
  .field public object third
}

.class public sequential ansi beforefieldinit SgenFix.Run extends [System.Private.CoreLib]System.Object
{
  .field public object r0
  .field public object r1
  .field public object r2
  .field public object r3
  .field public object r4
  .field public object r5
  .field public object r6
  .field public object r7
  .field public object r8
  .field public object r9
  .field public object r10
  .field public object r11
  .field public object r12
  .field public object r13
  .field public object r14
  .field public object r15
  .field public object r16
  .field public object r17
  .field public object r18
  .field public object r19
  .field public object r20
  .field public object r21
  .field public object r22
  .field public object r23
  .field public object r24
  .field public object r25
  .field public object r26
  .field public object r27
  .field public object r28
  .field public object r29
  .field public object r30
  .field public object r31
  .field public object r32
  .field public object r33
  .field public object r34
  .field public object r35
  .field public object r36
  .field public object r37
  .field public object r38
  .field public object r39
  .field public object r40
  .field public object r41
  .field public object r42
  .field public object r43
  .field public object r44
  .field public object r45
  .field public object r46
  .field public object r47
  .field public object r48
  .field public object r49
  .field public object r50
  .field public object r51
  .field public object r52
  .field public object r53
  .field public object r54
  .field public object r55
  .field public object r56
  .field public object r57
  .field public object r58
  .field public object r59
  .field public object r60
  .field public object r61
  .field public object r62
  .field public object r63
  .field public object r64
  .field public object r65
  .field public object r66
  .field public object r67
  .field public object r68
}

.class public sequential ansi beforefieldinit SgenFix.Arrays extends [System.Private.CoreLib]System.Object
{
  .field public object[] objects
  .field public valuetype SgenFix.RefStruct[] structs
  .field public valuetype SgenFix.Plain[] plains
  .field public int32[0...,0...] matrix
}
