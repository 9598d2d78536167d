// Bodies the execution tests of virtual, interface, indirect, tail and delegate calls run.
.class public Itp.Animal extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  .method public hidebysig newslot virtual instance int32 Speak() cil managed { ldc.i4.1 ret }
  .method public hidebysig newslot virtual instance int32 Add(int32 x) cil managed { ldarg.1 ldc.i4.1 add ret }
}
.class public Itp.Dog extends Itp.Animal
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void Itp.Animal::.ctor() ret }
  .method public hidebysig virtual instance int32 Speak() cil managed { ldc.i4.2 ret }
  .method public hidebysig virtual instance int32 Add(int32 x) cil managed { ldarg.1 ldc.i4.2 add ret }
}
.class interface public abstract Itp.IShape
{
  .method public hidebysig newslot abstract virtual instance int32 Area() cil managed {}
}
.class public Itp.Square extends [System.Private.CoreLib]System.Object implements Itp.IShape
{
  .field public int32 side
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 s) cil managed
  {
    ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0 ldarg.1 stfld int32 Itp.Square::side ret
  }
  .method public hidebysig newslot virtual final instance int32 Area() cil managed
  { ldarg.0 ldfld int32 Itp.Square::side ldarg.0 ldfld int32 Itp.Square::side mul ret }
}
// A value type overriding a method declared on System.Object.
.class public sealed Itp.Num extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 v
  .method public hidebysig virtual instance int32 GetHashCode() cil managed { ldarg.0 ldfld int32 Itp.Num::v ret }
}
.class public auto ansi sealed Itp.Fn extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public hidebysig newslot virtual instance int32 Invoke(int32 x) runtime managed {}
}
.class public auto ansi sealed Itp.OpenFn extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public hidebysig newslot virtual instance int32 Invoke(class Itp.Animal a, int32 x) runtime managed {}
}
.class public abstract sealed Itp.Calls extends [System.Private.CoreLib]System.Object
{
  // Speak of an Animal (kind 0) or a Dog (kind 1), called twice through the cached slot.
  .method public static int32 Virtual(int32 kind) cil managed
  {
    .locals init (class Itp.Animal a)
    ldarg.0
    brtrue.s DOG
    newobj instance void Itp.Animal::.ctor()
    br.s CALL
  DOG:
    newobj instance void Itp.Dog::.ctor()
  CALL:
    stloc.0
    ldloc.0 callvirt instance int32 Itp.Animal::Speak()
    ldloc.0 callvirt instance int32 Itp.Animal::Speak()
    add ret
  }
  .method public static int32 NullReceiver() cil managed
  {
    ldnull callvirt instance int32 Itp.Animal::Speak() ret
  }
  // The area of a square of side s through the interface, twice: 2 s^2.
  .method public static int32 Interface(int32 s) cil managed
  {
    .locals init (class Itp.IShape shape)
    ldarg.0 newobj instance void Itp.Square::.ctor(int32) stloc.0
    ldloc.0 callvirt instance int32 Itp.IShape::Area()
    ldloc.0 callvirt instance int32 Itp.IShape::Area()
    add ret
  }
  // A boxed Num's GetHashCode through callvirt (the receiver unboxed): v.
  .method public static int32 BoxedVirtual(int32 v) cil managed
  {
    .locals init (valuetype Itp.Num n)
    ldloca.s 0 ldarg.0 stfld int32 Itp.Num::v
    ldloc.0 box Itp.Num
    callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
    ret
  }
  // The same through ldvirtftn and calli: the pointer carries the unbox bit.
  .method public static int32 BoxedCalli(int32 v) cil managed
  {
    .locals init (valuetype Itp.Num n, object o)
    ldloca.s 0 ldarg.0 stfld int32 Itp.Num::v
    ldloc.0 box Itp.Num stloc.1
    ldloc.1
    ldloc.1 ldvirtftn instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
    calli instance int32()
    ret
  }
  .method public static int32 LdvirtftnNull() cil managed
  {
    ldnull ldvirtftn instance int32 [System.Private.CoreLib]System.Object::GetHashCode() pop ldc.i4.1 ret
  }
  .method public static int32 Twice(int32 x) cil managed { ldarg.0 ldc.i4.2 mul ret }
  // Static method called through ldftn and calli: 2x.
  .method public static int32 StaticCalli(int32 x) cil managed
  {
    ldarg.0 ldftn int32 Itp.Calls::Twice(int32) calli int32(int32) ret
  }
  // Counts n down to 0 through tail calls, adding to acc: acc + n.
  .method public static int32 CountDown(int32 n, int32 acc) cil managed
  {
    ldarg.0 brtrue.s MORE
    ldarg.1 ret
  MORE:
    ldarg.0 ldc.i4.1 sub
    ldarg.1 ldc.i4.1 add
    tail. call int32 Itp.Calls::CountDown(int32, int32)
    ret
  }
  .method public static int32 AddClosed(class Itp.Animal a, int32 x) cil managed
  { ldarg.0 callvirt instance int32 Itp.Animal::Speak() ldarg.1 add ret }
  .method public static int32 InvokeFn(class Itp.Fn f, int32 x) cil managed
  { ldarg.0 ldarg.1 callvirt instance int32 Itp.Fn::Invoke(int32) ret }
  .method public static int32 InvokeOpen(class Itp.OpenFn f, class Itp.Animal a, int32 x) cil managed
  { ldarg.0 ldarg.1 ldarg.2 callvirt instance int32 Itp.OpenFn::Invoke(class Itp.Animal, int32) ret }
}
