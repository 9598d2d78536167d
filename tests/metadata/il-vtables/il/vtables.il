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
