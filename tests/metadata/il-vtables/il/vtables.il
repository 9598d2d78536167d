// Vtable fixtures: overrides, new slots, explicit overrides, interface re-implementation,
// default interface methods and their conflicts, covariant returns, static constructors and
// finalizers. Every class here initialises without a failure.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly VtFix { .ver 1:0:0:0 }
.module VtFix.dll

.class public auto ansi beforefieldinit Vt.Base extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot virtual instance void M() cil managed { ret }
  .method public hidebysig newslot virtual instance void N() cil managed { ret }
}

.class public auto ansi beforefieldinit Vt.Derived extends Vt.Base
{
  .method public hidebysig virtual instance void M() cil managed { ret }
  .method public hidebysig newslot virtual instance void N() cil managed { ret }
}

.class public auto ansi beforefieldinit Vt.Plain extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig instance void Helper() cil managed { ret }
}

.class interface public abstract auto ansi Vt.IRun
{
  .method public hidebysig newslot abstract virtual instance void Run() cil managed { }
}

.class public auto ansi beforefieldinit Vt.Runner extends [System.Private.CoreLib]System.Object implements Vt.IRun
{
  .method public hidebysig newslot virtual instance void Run() cil managed { ret }
}

.class public auto ansi beforefieldinit Vt.ReRunner extends Vt.Runner implements Vt.IRun
{
  .method public hidebysig newslot virtual instance void Run() cil managed { ret }
}

.class public auto ansi beforefieldinit Vt.Explicit extends [System.Private.CoreLib]System.Object implements Vt.IRun
{
  .method private hidebysig newslot virtual final instance void Vt.IRun.Run() cil managed
  {
    .override Vt.IRun::Run
    ret
  }
}

.class interface public abstract auto ansi Vt.IDefault
{
  .method public hidebysig newslot virtual instance void Hello() cil managed { ret }
}

.class public auto ansi beforefieldinit Vt.UsesDefault extends [System.Private.CoreLib]System.Object implements Vt.IDefault
{
}

.class interface public abstract auto ansi Vt.IJ implements Vt.IDefault
{
  .method private hidebysig virtual final instance void Vt.IDefault.Hello() cil managed
  {
    .override Vt.IDefault::Hello
    ret
  }
}

.class interface public abstract auto ansi Vt.IK implements Vt.IDefault
{
  .method private hidebysig virtual final instance void Vt.IDefault.Hello() cil managed
  {
    .override Vt.IDefault::Hello
    ret
  }
}

.class public auto ansi beforefieldinit Vt.Ambiguous extends [System.Private.CoreLib]System.Object implements Vt.IJ, Vt.IK
{
}

.class public auto ansi beforefieldinit Vt.Animal extends [System.Private.CoreLib]System.Object
{
}

.class public auto ansi beforefieldinit Vt.Dog extends Vt.Animal
{
}

.class public auto ansi beforefieldinit Vt.Shelter extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot virtual instance class Vt.Animal Get() cil managed { ldnull ret }
}

.class public auto ansi beforefieldinit Vt.Kennel extends Vt.Shelter
{
  .method public hidebysig newslot virtual final instance class Vt.Dog GetDog() cil managed
  {
    .override method instance class Vt.Animal Vt.Shelter::Get()
    ldnull
    ret
  }
}

.class public auto ansi beforefieldinit Vt.WithCctor extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}

.class public auto ansi beforefieldinit Vt.Finalizing extends [System.Private.CoreLib]System.Object
{
  .method family hidebysig virtual instance void Finalize() cil managed { ret }
}

// UnsafeAccessor targets: overloads that differ only in a required modifier, and the
// signatures an accessor would ask for.
.class public auto ansi beforefieldinit Vt.Marker extends [System.Private.CoreLib]System.Object
{
}

.class public auto ansi beforefieldinit Vt.Overloads extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig instance void Take(int32 x) cil managed { ret }
  .method private hidebysig instance void Take(int32 modreq(Vt.Marker) x) cil managed { ret }
  .method private hidebysig instance void Only(string s) cil managed { ret }
}

.class public auto ansi beforefieldinit Vt.Wanted extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig instance void Plain(int32 x) cil managed { ret }
  .method public hidebysig instance void Marked(int32 modreq(Vt.Marker) x) cil managed { ret }
  .method public hidebysig instance void OnlyWithModifier(string modopt(Vt.Marker) s) cil managed { ret }
}

// ---- Layouts slot by slot: one base/derived pair per case ----
.class public abstract auto ansi beforefieldinit Lay.Override.Base extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot virtual instance void M() cil managed { ret }
}
.class public auto ansi beforefieldinit Lay.Override.Derived extends Lay.Override.Base
{
  .method public hidebysig virtual instance void M() cil managed { ret }
}
.class public abstract auto ansi beforefieldinit Lay.NewSlot.Base extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot virtual instance void M() cil managed { ret }
}
.class public auto ansi beforefieldinit Lay.NewSlot.Derived extends Lay.NewSlot.Base
{
  .method public hidebysig newslot virtual instance void M() cil managed { ret }
}
.class public abstract auto ansi beforefieldinit Lay.Abstract.Base extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot abstract virtual instance void M() cil managed { }
}
.class public auto ansi beforefieldinit Lay.Abstract.Derived extends Lay.Abstract.Base
{
  .method public hidebysig virtual instance void M() cil managed { ret }
}
.class public abstract auto ansi beforefieldinit Lay.NonVirtual.Base extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig instance void M() cil managed { ret }
}
.class public auto ansi beforefieldinit Lay.NonVirtual.Derived extends Lay.NonVirtual.Base
{
  .method public hidebysig instance void M() cil managed { ret }
}
.class public abstract auto ansi beforefieldinit Lay.Two.Base extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot virtual instance void A() cil managed { ret }
  .method public hidebysig newslot virtual instance void B() cil managed { ret }
}
.class public auto ansi beforefieldinit Lay.Two.Derived extends Lay.Two.Base
{
  .method public hidebysig virtual instance void B() cil managed { ret }
  .method public hidebysig newslot virtual instance void C() cil managed { ret }
}

// ---- More vtable shapes ----
.class public auto ansi beforefieldinit Shape.ToStr extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig virtual instance string ToString() cil managed { ldnull ret }
}

.class public auto ansi beforefieldinit Shape.ExplicitBase extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot virtual instance void M() cil managed { ret }
}
// A private final implementation of the base method, under another name.
.class public auto ansi beforefieldinit Shape.ExplicitDerived extends Shape.ExplicitBase
{
  .method private hidebysig newslot virtual final instance void Other() cil managed
  {
    .override Shape.ExplicitBase::M
    ret
  }
}

.class interface public abstract auto ansi Shape.IMN
{
  .method public hidebysig newslot abstract virtual instance void M() cil managed { }
  .method public hidebysig newslot abstract virtual instance void N() cil managed { }
}
// Declares N before M: the interface block follows the interface's order.
.class public auto ansi beforefieldinit Shape.FillsByName extends [System.Private.CoreLib]System.Object implements Shape.IMN
{
  .method public hidebysig newslot virtual instance void N() cil managed { ret }
  .method public hidebysig newslot virtual instance void M() cil managed { ret }
}

.class interface public abstract auto ansi Shape.IOne
{
  .method public hidebysig newslot abstract virtual instance void M() cil managed { }
}
.class public auto ansi beforefieldinit Shape.ImplA extends [System.Private.CoreLib]System.Object implements Shape.IOne
{
  .method public hidebysig newslot virtual instance void M() cil managed { ret }
}
.class public auto ansi beforefieldinit Shape.ReimplB extends Shape.ImplA implements Shape.IOne
{
  .method public hidebysig newslot virtual instance void M() cil managed { ret }
}
.class public auto ansi beforefieldinit Shape.OverrideB extends Shape.ImplA
{
  .method public hidebysig virtual instance void M() cil managed { ret }
}

.class public auto ansi beforefieldinit Shape.ReplacesDefault extends [System.Private.CoreLib]System.Object implements Vt.IDefault
{
  .method public hidebysig newslot virtual instance void Hello() cil managed { ret }
}

// IK2 extends both IDefault and IJ and overrides Hello again: the more derived default wins.
.class interface public abstract auto ansi Vt.IK2 implements Vt.IDefault, Vt.IJ
{
  .method private hidebysig virtual final instance void Vt.IDefault.Hello() cil managed
  {
    .override Vt.IDefault::Hello
    ret
  }
}
.class public auto ansi beforefieldinit Vt.MoreDerivedDefault extends [System.Private.CoreLib]System.Object implements Vt.IK2
{
}
.class public auto ansi beforefieldinit Vt.Resolved extends [System.Private.CoreLib]System.Object implements Vt.IJ, Vt.IK, Vt.IDefault
{
  .method public hidebysig newslot virtual instance void Hello() cil managed { ret }
}

.class public abstract auto ansi beforefieldinit Vt.AbstractLazy extends [System.Private.CoreLib]System.Object implements Vt.IRun
{
}

.class public auto ansi beforefieldinit Vt.Box`1<T> extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot virtual instance !T Get() cil managed { ldnull ret }
}

// ---- Interface tables ----
.class interface public abstract auto ansi Ifc.I1
{
  .method public hidebysig newslot abstract virtual instance void M0() cil managed { }
  .method public hidebysig newslot abstract virtual instance void M1() cil managed { }
}
.class interface public abstract auto ansi Ifc.I2
{
  .method public hidebysig newslot abstract virtual instance void M0() cil managed { }
  .method public hidebysig newslot abstract virtual instance void M1() cil managed { }
  .method public hidebysig newslot abstract virtual instance void M2() cil managed { }
}
.class interface public abstract auto ansi Ifc.I3 implements Ifc.I1, Ifc.I2
{
  .method public hidebysig newslot abstract virtual instance void M0() cil managed { }
}
// Generic parameters whose constraints carry interfaces: a class and an interface, an interface
// that extends two others, and a generic base that names the parameter itself.
.class public auto ansi beforefieldinit Ifc.Constrained`2<class (Asg.Animal, Ifc.I1) T, (Ifc.I3) U>
       extends [System.Private.CoreLib]System.Object
{
}
.class public auto ansi beforefieldinit Ifc.SelfBase`1<T> extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot virtual instance !T Get() cil managed { ldnull ret }
}
.class public auto ansi beforefieldinit Ifc.SelfBound`1<(class Ifc.SelfBase`1<!T>, Ifc.I1) T>
       extends [System.Private.CoreLib]System.Object
{
}
.class interface public abstract auto ansi Ifc.I
{
  .method public hidebysig newslot abstract virtual instance void M0() cil managed { }
  .method public hidebysig newslot abstract virtual instance void M1() cil managed { }
}
.class interface public abstract auto ansi Ifc.J
{
  .method public hidebysig newslot abstract virtual instance void M0() cil managed { }
}
.class public auto ansi beforefieldinit Ifc.A extends [System.Private.CoreLib]System.Object implements Ifc.I
{
  .method public hidebysig newslot virtual instance void M0() cil managed { ret }
  .method public hidebysig newslot virtual instance void M1() cil managed { ret }
}
.class public auto ansi beforefieldinit Ifc.B extends Ifc.A implements Ifc.I, Ifc.J
{
  .method public hidebysig newslot virtual instance void M0() cil managed { ret }
}
// A namesake of a core-library interface in another assembly.
.class interface public abstract auto ansi System.Collections.Generic.IList`1<T>
{
}

// ---- Class initialisation ----
.class public auto ansi beforefieldinit Init.B extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot virtual instance void M() cil managed { ret }
}
.class public auto ansi beforefieldinit Init.C extends Init.B
{
}
.class public auto ansi beforefieldinit Init.PlainName extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig static void .cctor() cil managed { ret }
}
.class public auto ansi beforefieldinit Init.Without extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static void Run() cil managed { ret }
}
.class interface public abstract auto ansi Init.IWithCctor
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class public auto ansi beforefieldinit Init.Plain extends [System.Private.CoreLib]System.Object
{
}
.class public auto ansi beforefieldinit Init.FinalizingDerived extends Vt.Finalizing
{
}

// ---- Assignability ----
.class public auto ansi beforefieldinit Asg.Animal extends [System.Private.CoreLib]System.Object
{
}
.class public auto ansi beforefieldinit Asg.Dog extends Asg.Animal
{
}
.class public auto ansi beforefieldinit Asg.Cat extends Asg.Animal
{
}
.class interface public abstract auto ansi Asg.IFoo
{
}
.class public auto ansi beforefieldinit Asg.FooImpl extends [System.Private.CoreLib]System.Object implements Asg.IFoo
{
}
.class interface public abstract auto ansi Asg.IComparer`1<-T>
{
  .method public hidebysig newslot abstract virtual instance int32 Compare(!T x, !T y) cil managed { }
}
.class public auto ansi beforefieldinit Asg.CompareObjects extends [System.Private.CoreLib]System.Object
       implements class Asg.IComparer`1<object>
{
  .method public hidebysig newslot virtual final instance int32 Compare(object x, object y) cil managed { ldc.i4.0 ret }
}
.class public auto ansi beforefieldinit Asg.List`1<T> extends [System.Private.CoreLib]System.Object
       implements class [System.Private.CoreLib]System.Collections.Generic.IEnumerable`1<!T>,
                  [System.Private.CoreLib]System.Collections.IEnumerable
{
  .method public hidebysig newslot virtual final instance class [System.Private.CoreLib]System.Collections.Generic.IEnumerator`1<!T>
          GetEnumerator() cil managed { ldnull ret }
  .method private hidebysig newslot virtual final instance class [System.Private.CoreLib]System.Collections.IEnumerator
          System.Collections.IEnumerable.GetEnumerator() cil managed
  {
    .override [System.Private.CoreLib]System.Collections.IEnumerable::GetEnumerator
    ldnull
    ret
  }
}
.class public sequential ansi sealed beforefieldinit Asg.Point extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 x
}
.class public auto ansi sealed Asg.Color extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int32 value__
  .field public static literal valuetype Asg.Color Red = int32(0)
}
.class public auto ansi beforefieldinit Asg.WithClass`1<class (Asg.IFoo) T> extends [System.Private.CoreLib]System.Object
{
}
.class public auto ansi beforefieldinit Asg.Without`1<(Asg.IFoo) T> extends [System.Private.CoreLib]System.Object
{
}
// U : T, V : Dog (unrelated to T).
.class public auto ansi beforefieldinit Asg.G`3<class (Asg.Animal) T, class (!T) U, class (Asg.Dog) V>
       extends [System.Private.CoreLib]System.Object
{
}
.class public auto ansi beforefieldinit Asg.S`1<valuetype .ctor ([System.Private.CoreLib]System.ValueType) T>
       extends [System.Private.CoreLib]System.Object
{
}
.class public auto ansi beforefieldinit Asg.H`1<T> extends [System.Private.CoreLib]System.Object
{
}

// ---- Access checks inside one assembly ----
.class public auto ansi beforefieldinit Acc.Base extends [System.Private.CoreLib]System.Object
{
}
.class public auto ansi beforefieldinit Acc.Derived extends Acc.Base
{
}
.class public auto ansi beforefieldinit Acc.Other extends Acc.Base
{
}
.class public auto ansi beforefieldinit Acc.G`1<T> extends [System.Private.CoreLib]System.Object
{
}
.class public auto ansi beforefieldinit Acc.Sub extends class Acc.G`1<string>
{
}
.class public auto ansi beforefieldinit Acc.Outer extends [System.Private.CoreLib]System.Object
{
  .class nested private auto ansi beforefieldinit Secret extends [System.Private.CoreLib]System.Object
  {
  }
  .class nested public auto ansi beforefieldinit Sibling extends [System.Private.CoreLib]System.Object
  {
    .class nested public auto ansi beforefieldinit Deep extends [System.Private.CoreLib]System.Object
    {
    }
  }
}
.class private auto ansi beforefieldinit Acc.Internal extends [System.Private.CoreLib]System.Object
{
}
.class public auto ansi beforefieldinit Acc.Owner extends [System.Private.CoreLib]System.Object
{
  .class nested private auto ansi beforefieldinit Hidden extends [System.Private.CoreLib]System.Object
  {
  }
}
.class public auto ansi beforefieldinit Acc.Holder`1<T> extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig instance void Get() cil managed { ret }
}

// ---- UnsafeAccessor targets ----
.class public auto ansi beforefieldinit Ua.OtherMarker extends [System.Private.CoreLib]System.Object
{
}
.class public auto ansi beforefieldinit Ua.K extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig instance void Other() cil managed { ret }
  .method private hidebysig instance void Secret(int32 x) cil managed { ret }
  .method private hidebysig static vararg void Log(string s) cil managed { ret }
}
// Overloads that differ only in their modifiers, neither of which a plain request names.
.class public auto ansi beforefieldinit Ua.Dups extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig instance void Dup(string modreq(Vt.Marker) s) cil managed { ret }
  .method private hidebysig instance void Dup(string modreq(Ua.OtherMarker) s) cil managed { ret }
}
// The signatures the requests ask for.
.class public auto ansi beforefieldinit Ua.Wanted extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig instance void Int(int32 x) cil managed { ret }
  .method public hidebysig instance void Str(string s) cil managed { ret }
  .method public hidebysig instance void None() cil managed { ret }
}
.class public auto ansi beforefieldinit Ua.Base extends [System.Private.CoreLib]System.Object
{
  .method family hidebysig instance void Inherited() cil managed { ret }
}
.class public auto ansi beforefieldinit Ua.Derived extends Ua.Base
{
  .method private hidebysig specialname rtspecialname instance void .ctor(int32 x) cil managed { ret }
}
.class public auto ansi beforefieldinit Ua.G`1<T> extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig instance void A() cil managed { ret }
  .method private hidebysig instance void B(int32 x) cil managed { ret }
}

// ---- Methods and slots ----
.class public auto ansi beforefieldinit Ms.K extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig instance void Run(int32 a) cil managed { ret }
  .method public hidebysig static void Run(int32 a, int32 b) cil managed { ret }
  .method public hidebysig newslot virtual instance void M() cil managed { ret }
}
.class public auto ansi beforefieldinit Ms.G`1<T> extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot virtual instance void A() cil managed { ret }
  .method public hidebysig newslot virtual instance void B() cil managed { ret }
}
.class interface public abstract auto ansi Ms.IBase
{
}
.class interface public abstract auto ansi Ms.ILeft implements Ms.IBase
{
}
.class interface public abstract auto ansi Ms.IRight implements Ms.IBase
{
}
.class public auto ansi beforefieldinit Ms.Both extends [System.Private.CoreLib]System.Object implements Ms.ILeft, Ms.IRight
{
}
.class public auto ansi beforefieldinit Ms.None extends [System.Private.CoreLib]System.Object
{
}
.class public auto ansi beforefieldinit Ms.A extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot virtual instance void Foo() cil managed { ret }
}
.class public auto ansi beforefieldinit Ms.B extends Ms.A
{
  .method public hidebysig virtual instance void Foo() cil managed { ret }
}
.class public auto ansi beforefieldinit Ms.C extends Ms.B
{
  .method public hidebysig virtual instance void Foo() cil managed { ret }
}
.class public auto ansi beforefieldinit Ms.D extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig instance void Plain() cil managed { ret }
}
.class public auto ansi beforefieldinit Ms.CtorPublic extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ret }
}
.class public auto ansi beforefieldinit Ms.CtorPrivate extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname instance void .ctor() cil managed { ret }
}
.class public auto ansi beforefieldinit Ms.CtorWithArgument extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 x) cil managed { ret }
}
.class public auto ansi beforefieldinit Ms.CctorOnly extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
.class interface public abstract auto ansi Ms.IRun
{
  .method public hidebysig newslot abstract virtual instance void Run() cil managed { }
}
.class public auto ansi beforefieldinit Ms.Runner extends [System.Private.CoreLib]System.Object implements Ms.IRun
{
  .method public hidebysig newslot virtual instance void Run() cil managed { ret }
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
