// Delegate shapes the first invocation settles: an open instance delegate (the receiver is the
// first argument), an instance method over a null target (refused at construction with
// ArgumentException), open instance delegates returning a struct through memory over a
// non-virtual method, a virtual one (the receiver's override runs) and a generic method shared
// over reference types (each built inline and called twice: the code pointer is set on the first
// call), a delegate over a value type's method closed over the boxed value, and a combined
// delegate (both run, the last result is returned). Each failed check returns its own number;
// 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'delegate-shapes' {}
.class public auto ansi sealed BinOp extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public hidebysig newslot virtual instance int32 Invoke(int32 a, int32 b) runtime managed {}
}
.class public auto ansi sealed OpenOp extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public hidebysig newslot virtual instance int32 Invoke(class Scaler s, int32 a, int32 b) runtime managed {}
}
.class public auto ansi sealed OpenPair extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public hidebysig newslot virtual instance valuetype Pair Invoke(class Scaler s, int32 a) runtime managed {}
}
.class public auto ansi sealed Getter extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public hidebysig newslot virtual instance int32 Invoke() runtime managed {}
}
.class public sequential ansi sealed Pair extends [System.Private.CoreLib]System.ValueType
{
  .field public int64 a
  .field public int64 b
  .field public int64 c
}
.class public sequential ansi sealed Counter extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 n
  .method public hidebysig instance int32 Get() cil managed { ldarg.0 ldfld int32 Counter::n ldc.i4.7 add ret }
}
.class public auto ansi Scaler extends [System.Private.CoreLib]System.Object
{
  .field public int32 Factor
  .field public static int32 calls
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 f) cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ldarg.0 ldarg.1 stfld int32 Scaler::Factor ret }
  .method public hidebysig instance int32 Scale(int32 a, int32 b) cil managed
  { ldsfld int32 Scaler::calls ldc.i4.1 add stsfld int32 Scaler::calls ldarg.1 ldarg.2 add ldarg.0 ldfld int32 Scaler::Factor mul ret }
  .method public hidebysig instance int32 Ignore(int32 a, int32 b) cil managed
  { ldarg.0 brtrue BAD ldarg.1 ldarg.2 sub ret BAD: ldc.i4.m1 ret }
  .method public hidebysig instance valuetype Pair MakePair(int32 a) cil managed
  {
    .locals init (valuetype Pair p)
    ldloca.s p ldarg.1 conv.i8 stfld int64 Pair::a
    ldloca.s p ldarg.0 ldfld int32 Scaler::Factor conv.i8 stfld int64 Pair::b
    ldloca.s p ldc.i8 99 stfld int64 Pair::c
    ldloc.0 ret
  }
  .method public hidebysig instance valuetype Pair GPair<T>(int32 a) cil managed
  {
    .locals init (valuetype Pair p)
    ldloca.s p ldarg.1 conv.i8 stfld int64 Pair::a
    ldloca.s p ldtoken !!T call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) ldtoken [System.Private.CoreLib]System.String call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) ceq conv.i8 stfld int64 Pair::b
    ldloca.s p ldc.i8 77 stfld int64 Pair::c
    ldloc.0 ret
  }
  .method public hidebysig newslot virtual instance valuetype Pair VPair(int32 a) cil managed
  {
    .locals init (valuetype Pair p)
    ldloca.s p ldarg.1 conv.i8 stfld int64 Pair::a
    ldloca.s p ldc.i8 1 stfld int64 Pair::b
    ldloc.0 ret
  }
}
.class public auto ansi Scaler2 extends Scaler
{
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 f) cil managed
  { ldarg.0 ldarg.1 call instance void Scaler::.ctor(int32) ret }
  .method public hidebysig virtual instance valuetype Pair VPair(int32 a) cil managed
  {
    .locals init (valuetype Pair p)
    ldloca.s p ldarg.1 conv.i8 stfld int64 Pair::a
    ldloca.s p ldc.i8 2 stfld int64 Pair::b
    ldloc.0 ret
  }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (class Scaler s, valuetype Pair p, valuetype Counter c, class BinOp d1, class BinOp d2, int32 i)
    ldc.i4.3 newobj instance void Scaler::.ctor(int32) stloc.0
    // 1. open instance delegate
    ldnull ldftn instance int32 Scaler::Scale(int32, int32) newobj instance void OpenOp::.ctor(object, native int)
    ldloc.0 ldc.i4.2 ldc.i4.5 callvirt instance int32 OpenOp::Invoke(class Scaler, int32, int32)
    ldc.i4.s 21 beq OK1
    ldc.i4.1 ret
OK1:
    // 2. an instance method over a null target: ArgumentException at construction
    .try {
      ldnull ldftn instance int32 Scaler::Ignore(int32, int32) newobj instance void BinOp::.ctor(object, native int)
      pop
      leave NO2
    } catch [System.Private.CoreLib]System.ArgumentException {
      pop
      leave OK2
    }
NO2: ldc.i4.2 ret
OK2:
    // 3. open instance over a non-virtual method returning a struct, twice
    ldc.i4.0 stloc.s i
LOOP3:
    ldnull ldftn instance valuetype Pair Scaler::MakePair(int32) newobj instance void OpenPair::.ctor(object, native int)
    ldloc.0 ldc.i4.s 11 callvirt instance valuetype Pair OpenPair::Invoke(class Scaler, int32) stloc.1
    ldloc.1 ldfld int64 Pair::a ldc.i8 11 bne.un BAD3
    ldloc.1 ldfld int64 Pair::b ldc.i8 3 bne.un BAD3
    ldloc.1 ldfld int64 Pair::c ldc.i8 99 bne.un BAD3
    ldloc.s i ldc.i4.1 add stloc.s i
    ldloc.s i ldc.i4.2 blt LOOP3
    br OK3
BAD3: ldc.i4.3 ret
OK3:
    // 4. open instance over a virtual method returning a struct: the receiver's override runs
    ldnull ldftn instance valuetype Pair Scaler::VPair(int32) newobj instance void OpenPair::.ctor(object, native int)
    ldc.i4.1 newobj instance void Scaler2::.ctor(int32) ldc.i4.5 callvirt instance valuetype Pair OpenPair::Invoke(class Scaler, int32) stloc.1
    ldloc.1 ldfld int64 Pair::a ldc.i8 5 bne.un BAD4
    ldloc.1 ldfld int64 Pair::b ldc.i8 2 beq OK4A
BAD4: ldc.i4.4 ret
OK4A:
    // 5. closed over a boxed value type
    ldloca.s c ldc.i4.s 35 stfld int32 Counter::n
    ldloc.2 box Counter ldftn instance int32 Counter::Get() newobj instance void Getter::.ctor(object, native int)
    callvirt instance int32 Getter::Invoke()
    ldc.i4.s 42 beq OK5
    ldc.i4.5 ret
OK5:
    // 6. invocation list: both run, the last result is returned
    ldc.i4.0 stsfld int32 Scaler::calls
    ldloc.0 ldftn instance int32 Scaler::Scale(int32, int32) newobj instance void BinOp::.ctor(object, native int) stloc.3
    ldc.i4.2 newobj instance void Scaler::.ctor(int32) ldftn instance int32 Scaler::Scale(int32, int32) newobj instance void BinOp::.ctor(object, native int) stloc.s d2
    ldloc.3 ldloc.s d2 call class [System.Private.CoreLib]System.Delegate [System.Private.CoreLib]System.Delegate::Combine(class [System.Private.CoreLib]System.Delegate, class [System.Private.CoreLib]System.Delegate)
    castclass BinOp
    ldc.i4.1 ldc.i4.2 callvirt instance int32 BinOp::Invoke(int32, int32)
    ldc.i4.6 bne.un BAD6
    ldsfld int32 Scaler::calls ldc.i4.2 beq OK6
BAD6: ldc.i4.6 ret
OK6:
    // 7. open instance over a shared generic method returning a struct
    ldc.i4.0 stloc.s i
LOOP7:
    ldnull ldftn instance valuetype Pair Scaler::GPair<string>(int32) newobj instance void OpenPair::.ctor(object, native int)
    ldloc.0 ldc.i4.s 12 callvirt instance valuetype Pair OpenPair::Invoke(class Scaler, int32) stloc.1
    ldloc.1 ldfld int64 Pair::a ldc.i8 12 bne.un BAD7
    ldloc.1 ldfld int64 Pair::b ldc.i8 1 bne.un BAD7
    ldloc.1 ldfld int64 Pair::c ldc.i8 77 bne.un BAD7
    ldnull ldftn instance valuetype Pair Scaler::GPair<object>(int32) newobj instance void OpenPair::.ctor(object, native int)
    ldloc.0 ldc.i4.s 13 callvirt instance valuetype Pair OpenPair::Invoke(class Scaler, int32) stloc.1
    ldloc.1 ldfld int64 Pair::a ldc.i8 13 bne.un BAD7
    ldloc.1 ldfld int64 Pair::b ldc.i8 0 bne.un BAD7
    ldloc.s i ldc.i4.1 add stloc.s i
    ldloc.s i ldc.i4.2 blt LOOP7
    ldc.i4.s 100 ret
BAD7: ldc.i4.7 ret
  }
}
