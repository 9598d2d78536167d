// Generic expansion through field layout: static fields whose value types instantiate their own
// class over a larger argument (valid, finite), instance fields that do so (an unbounded size),
// and chains through two definitions of either kind.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly TypesysExpansion { .ver 1:0:0:0 }
.module TypesysExpansion.dll

.class public sequential ansi sealed beforefieldinit Exp.StaticNested`1<T> extends [System.Private.CoreLib]System.ValueType
{
  .field public static valuetype Exp.StaticNested`1<valuetype Exp.StaticNested`1<!0>> f
  .field public int32 x
}

.class public sequential ansi sealed beforefieldinit Exp.StaticArray`1<T> extends [System.Private.CoreLib]System.ValueType
{
  .field public static valuetype Exp.StaticArray`1<!0[]> f
  .field public int64 x
}

.class public sequential ansi sealed beforefieldinit Exp.InstanceNested`1<T> extends [System.Private.CoreLib]System.ValueType
{
  .field public valuetype Exp.InstanceNested`1<valuetype Exp.InstanceNested`1<!0>> f
}

.class public sequential ansi sealed beforefieldinit Exp.HoldsB`1<T> extends [System.Private.CoreLib]System.ValueType
{
  .field public valuetype Exp.StaticOfA`1<!0> b
}

.class public sequential ansi sealed beforefieldinit Exp.StaticOfA`1<U> extends [System.Private.CoreLib]System.ValueType
{
  .field public static valuetype Exp.HoldsB`1<valuetype Exp.HoldsB`1<!0>> f
  .field public int32 x
}

.class public sequential ansi sealed beforefieldinit Exp.Wraps`1<T> extends [System.Private.CoreLib]System.ValueType
{
  .field public valuetype Exp.Box`1<valuetype Exp.Wraps`1<valuetype Exp.Wraps`1<!0>>> d
}

.class public sequential ansi sealed beforefieldinit Exp.Box`1<U> extends [System.Private.CoreLib]System.ValueType
{
  .field public !0 u
}

.class public auto ansi beforefieldinit Exp.UsesStaticNested extends [System.Private.CoreLib]System.Object
{
  .field public static valuetype Exp.StaticNested`1<int32> s
}
