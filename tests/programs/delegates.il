// Delegates: to a static method, to an instance method (the target's state is used), to a
// virtual method through ldvirtftn (the override runs), of a generic delegate type, a delegate
// passed to and invoked by another method, invoking a null delegate, a delegate to an interface
// method through dup;ldvirtftn (the implementation of the target's class runs) and a delegate to
// a static method closed over its first argument. Each failed check returns its own number; 100
// when all pass.
.assembly extern System.Private.CoreLib {}
.assembly delegates {}
.class public auto ansi sealed BinOp extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public hidebysig newslot virtual instance int32 Invoke(int32 a, int32 b) runtime managed {}
}
.class public auto ansi Scaler extends [System.Private.CoreLib]System.Object
{
  .field public int32 Factor
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 f) cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ldarg.0 ldarg.1 stfld int32 Scaler::Factor ret }
  .method public hidebysig instance int32 Scale(int32 a, int32 b) cil managed
  { ldarg.1 ldarg.2 add ldarg.0 ldfld int32 Scaler::Factor mul ret }
  .method public hidebysig newslot virtual instance int32 Pick(int32 a, int32 b) cil managed { ldarg.1 ret }
}
.class public auto ansi RightScaler extends Scaler
{
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 f) cil managed
  { ldarg.0 ldarg.1 call instance void Scaler::.ctor(int32) ret }
  .method public hidebysig virtual instance int32 Pick(int32 a, int32 b) cil managed { ldarg.2 ret }
}
.class public interface abstract auto ansi IPick
{
  .method public hidebysig newslot abstract virtual instance int32 Choose(int32 a, int32 b) cil managed {}
}
.class public auto ansi MaxPicker extends [System.Private.CoreLib]System.Object implements IPick
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  .method public hidebysig newslot virtual final instance int32 Choose(int32 a, int32 b) cil managed
  { ldarg.1 ldarg.2 bge A ldarg.2 ret A: ldarg.1 ret }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Sub(int32 a, int32 b) cil managed { ldarg.0 ldarg.1 sub ret }
  .method public static int32 Square(int32 a) cil managed { ldarg.0 ldarg.0 mul ret }
  // Closed over its first argument: a + b + the scaler's factor.
  .method public static int32 AddWith(class Scaler s, int32 a, int32 b) cil managed
  { ldarg.1 ldarg.2 add ldarg.0 ldfld int32 Scaler::Factor add ret }
  .method public static int32 Apply(class BinOp op, int32 a, int32 b) cil managed noinlining
  { ldarg.0 ldarg.1 ldarg.2 callvirt instance int32 BinOp::Invoke(int32, int32) ret }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class Scaler s, class BinOp d)
    ldnull ldftn int32 Program::Sub(int32, int32) newobj instance void BinOp::.ctor(object, native int) stloc.1
    ldloc.1 ldc.i4.s 10 ldc.i4.3 callvirt instance int32 BinOp::Invoke(int32, int32) ldc.i4.7 beq C2
    ldc.i4.1 ret
  C2: ldc.i4.5 newobj instance void Scaler::.ctor(int32) stloc.0
    ldloc.0 ldftn instance int32 Scaler::Scale(int32, int32) newobj instance void BinOp::.ctor(object, native int) stloc.1
    ldloc.1 ldc.i4.2 ldc.i4.4 callvirt instance int32 BinOp::Invoke(int32, int32) ldc.i4.s 30 beq C3
    ldc.i4.2 ret
  C3: ldloc.0 ldc.i4.7 stfld int32 Scaler::Factor
    ldloc.1 ldc.i4.2 ldc.i4.4 call int32 Program::Apply(class BinOp, int32, int32) ldc.i4.s 42 beq C4
    ldc.i4.3 ret
  C4: ldc.i4.1 newobj instance void RightScaler::.ctor(int32) stloc.0
    ldloc.0 dup ldvirtftn instance int32 Scaler::Pick(int32, int32) newobj instance void BinOp::.ctor(object, native int) stloc.1
    ldloc.1 ldc.i4.s 8 ldc.i4.s 9 callvirt instance int32 BinOp::Invoke(int32, int32) ldc.i4.s 9 beq C5
    ldc.i4.4 ret
  C5: ldloc.0 ldftn instance int32 Scaler::Pick(int32, int32) newobj instance void BinOp::.ctor(object, native int)
    ldc.i4.s 8 ldc.i4.s 9 callvirt instance int32 BinOp::Invoke(int32, int32) ldc.i4.s 8 beq C6
    ldc.i4.5 ret
  C6: ldnull ldftn int32 Program::Square(int32)
    newobj instance void class [System.Private.CoreLib]System.Func`2<int32, int32>::.ctor(object, native int)
    ldc.i4.s 12 callvirt instance !1 class [System.Private.CoreLib]System.Func`2<int32, int32>::Invoke(!0)
    ldc.i4 144 beq C7
    ldc.i4.6 ret
  C7: .try {
      ldnull ldc.i4.1 ldc.i4.2 call int32 Program::Apply(class BinOp, int32, int32) pop
      leave NO_NRE
    } catch [System.Private.CoreLib]System.NullReferenceException { pop leave NRE }
  NO_NRE: ldc.i4.7 ret
  NRE: newobj instance void MaxPicker::.ctor()
    dup ldvirtftn instance int32 IPick::Choose(int32, int32) newobj instance void BinOp::.ctor(object, native int) stloc.1
    ldloc.1 ldc.i4.3 ldc.i4.s 11 callvirt instance int32 BinOp::Invoke(int32, int32) ldc.i4.s 11 beq C9
    ldc.i4.8 ret
  C9: ldloc.1 ldc.i4.s 20 ldc.i4.s 4 call int32 Program::Apply(class BinOp, int32, int32) ldc.i4.s 20 beq C10
    ldc.i4.s 9 ret
  C10: ldc.i4 1000 newobj instance void Scaler::.ctor(int32)
    ldftn int32 Program::AddWith(class Scaler, int32, int32) newobj instance void BinOp::.ctor(object, native int)
    ldc.i4.2 ldc.i4.3 call int32 Program::Apply(class BinOp, int32, int32) ldc.i4 1005 beq DONE
    ldc.i4.s 10 ret
  DONE: ldc.i4.s 100 ret
  }
}
