// Classes the collector's part tests take real vtables and descriptors from: layouts whose
// reference bitmaps give each descriptor kind, value types with references and arrays of them, and
// objects the tests allocate on the heap, one of them with a finalizer that is an internal call the
// tests bind to a recorder.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly SgenPartsFix { .ver 1:0:0:0 }
.module SgenPartsFix.dll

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

// 32 bytes, a reference in word 2.
.class public sequential ansi beforefieldinit Parts.Holder extends [System.Private.CoreLib]System.Object
{
  .field public object target
  .field public int64 pad
}

// 32 bytes without references.
.class public sequential ansi beforefieldinit Parts.Plain32 extends [System.Private.CoreLib]System.Object
{
  .field public int64 a
  .field public int64 b
}

// 40 bytes without references.
.class public sequential ansi beforefieldinit Parts.Plain40 extends [System.Private.CoreLib]System.Object
{
  .field public int64 a
  .field public int64 b
  .field public int64 c
}

// 48 bytes, references in words 3 and 5 (a bitmap).
.class public sequential ansi beforefieldinit Parts.Bitmap35 extends [System.Private.CoreLib]System.Object
{
  .field public int64 w2
  .field public object w3
  .field public int64 w4
  .field public object w5
}

// 568 bytes, references in words 2 and 70 (too far apart for a bitmap or a run).
.class public sequential ansi beforefieldinit Parts.Complex270 extends [System.Private.CoreLib]System.Object
{
  .field public object w0
  .field public int64 w1
  .field public int64 w2
  .field public int64 w3
  .field public int64 w4
  .field public int64 w5
  .field public int64 w6
  .field public int64 w7
  .field public int64 w8
  .field public int64 w9
  .field public int64 w10
  .field public int64 w11
  .field public int64 w12
  .field public int64 w13
  .field public int64 w14
  .field public int64 w15
  .field public int64 w16
  .field public int64 w17
  .field public int64 w18
  .field public int64 w19
  .field public int64 w20
  .field public int64 w21
  .field public int64 w22
  .field public int64 w23
  .field public int64 w24
  .field public int64 w25
  .field public int64 w26
  .field public int64 w27
  .field public int64 w28
  .field public int64 w29
  .field public int64 w30
  .field public int64 w31
  .field public int64 w32
  .field public int64 w33
  .field public int64 w34
  .field public int64 w35
  .field public int64 w36
  .field public int64 w37
  .field public int64 w38
  .field public int64 w39
  .field public int64 w40
  .field public int64 w41
  .field public int64 w42
  .field public int64 w43
  .field public int64 w44
  .field public int64 w45
  .field public int64 w46
  .field public int64 w47
  .field public int64 w48
  .field public int64 w49
  .field public int64 w50
  .field public int64 w51
  .field public int64 w52
  .field public int64 w53
  .field public int64 w54
  .field public int64 w55
  .field public int64 w56
  .field public int64 w57
  .field public int64 w58
  .field public int64 w59
  .field public int64 w60
  .field public int64 w61
  .field public int64 w62
  .field public int64 w63
  .field public int64 w64
  .field public int64 w65
  .field public int64 w66
  .field public int64 w67
  .field public object w68
}

// Pointer-free and larger than the small-object descriptor allows.
.class public sequential ansi beforefieldinit Parts.Big extends [System.Private.CoreLib]System.Object
{
  .size 8984
  .field public int64 first
}

// A 16-byte element whose second word is a reference.
.class public sequential ansi sealed beforefieldinit Parts.LongRef extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 n
  .field public object r
}

// A 1024-byte element with references in its words 0 and 127 (arrays of it need the complex
// array descriptor).
.class public sequential ansi sealed beforefieldinit Parts.Wide extends [System.Private.CoreLib]System.ValueType
{
  .field public object e0
  .field public int64 e1
  .field public int64 e2
  .field public int64 e3
  .field public int64 e4
  .field public int64 e5
  .field public int64 e6
  .field public int64 e7
  .field public int64 e8
  .field public int64 e9
  .field public int64 e10
  .field public int64 e11
  .field public int64 e12
  .field public int64 e13
  .field public int64 e14
  .field public int64 e15
  .field public int64 e16
  .field public int64 e17
  .field public int64 e18
  .field public int64 e19
  .field public int64 e20
  .field public int64 e21
  .field public int64 e22
  .field public int64 e23
  .field public int64 e24
  .field public int64 e25
  .field public int64 e26
  .field public int64 e27
  .field public int64 e28
  .field public int64 e29
  .field public int64 e30
  .field public int64 e31
  .field public int64 e32
  .field public int64 e33
  .field public int64 e34
  .field public int64 e35
  .field public int64 e36
  .field public int64 e37
  .field public int64 e38
  .field public int64 e39
  .field public int64 e40
  .field public int64 e41
  .field public int64 e42
  .field public int64 e43
  .field public int64 e44
  .field public int64 e45
  .field public int64 e46
  .field public int64 e47
  .field public int64 e48
  .field public int64 e49
  .field public int64 e50
  .field public int64 e51
  .field public int64 e52
  .field public int64 e53
  .field public int64 e54
  .field public int64 e55
  .field public int64 e56
  .field public int64 e57
  .field public int64 e58
  .field public int64 e59
  .field public int64 e60
  .field public int64 e61
  .field public int64 e62
  .field public int64 e63
  .field public int64 e64
  .field public int64 e65
  .field public int64 e66
  .field public int64 e67
  .field public int64 e68
  .field public int64 e69
  .field public int64 e70
  .field public int64 e71
  .field public int64 e72
  .field public int64 e73
  .field public int64 e74
  .field public int64 e75
  .field public int64 e76
  .field public int64 e77
  .field public int64 e78
  .field public int64 e79
  .field public int64 e80
  .field public int64 e81
  .field public int64 e82
  .field public int64 e83
  .field public int64 e84
  .field public int64 e85
  .field public int64 e86
  .field public int64 e87
  .field public int64 e88
  .field public int64 e89
  .field public int64 e90
  .field public int64 e91
  .field public int64 e92
  .field public int64 e93
  .field public int64 e94
  .field public int64 e95
  .field public int64 e96
  .field public int64 e97
  .field public int64 e98
  .field public int64 e99
  .field public int64 e100
  .field public int64 e101
  .field public int64 e102
  .field public int64 e103
  .field public int64 e104
  .field public int64 e105
  .field public int64 e106
  .field public int64 e107
  .field public int64 e108
  .field public int64 e109
  .field public int64 e110
  .field public int64 e111
  .field public int64 e112
  .field public int64 e113
  .field public int64 e114
  .field public int64 e115
  .field public int64 e116
  .field public int64 e117
  .field public int64 e118
  .field public int64 e119
  .field public int64 e120
  .field public int64 e121
  .field public int64 e122
  .field public int64 e123
  .field public int64 e124
  .field public int64 e125
  .field public int64 e126
  .field public object e127
}

// A 1024-byte pointer-free element.
.class public sequential ansi sealed beforefieldinit Parts.WidePlain extends [System.Private.CoreLib]System.ValueType
{
  .size 1024
  .field public int64 first
}

.class public sequential ansi beforefieldinit Parts.Finalizable extends [System.Private.CoreLib]System.Object
{
  .field public int64 a
  .field public int64 b
  .method family hidebysig virtual instance void Finalize() cil managed internalcall {}
}

// Finalizable classes whose names the collector's do-not-finalize option lists or not.
.class public sequential ansi beforefieldinit NS.A extends [System.Private.CoreLib]System.Object
{
  .field public int64 a
  .field public int64 b
  .method family hidebysig virtual instance void Finalize() cil managed internalcall {}
}

.class public sequential ansi beforefieldinit NS.B extends [System.Private.CoreLib]System.Object
{
  .field public int64 a
  .field public int64 b
  .method family hidebysig virtual instance void Finalize() cil managed internalcall {}
}

.class public sequential ansi beforefieldinit NS.C extends [System.Private.CoreLib]System.Object
{
  .field public int64 a
  .field public int64 b
  .method family hidebysig virtual instance void Finalize() cil managed internalcall {}
}

.class public sequential ansi beforefieldinit Bare extends [System.Private.CoreLib]System.Object
{
  .field public int64 a
  .field public int64 b
  .method family hidebysig virtual instance void Finalize() cil managed internalcall {}
}
