// Vtable fixtures that a valid image would not hold; each class must end in a type-load failure.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly VtBad { .ver 1:0:0:0 }
.module VtBad.dll

.class interface public abstract auto ansi Bad.IRun
{
  .method public hidebysig newslot abstract virtual instance void Run() cil managed { }
}

// Implements nothing of the interface it declares.
.class public auto ansi beforefieldinit Bad.Lazy extends [System.Private.CoreLib]System.Object implements Bad.IRun
{
}

.class public auto ansi beforefieldinit Bad.Stranger extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot virtual instance void Other() cil managed { ret }
}

// Overrides a method of a class it does not extend.
.class public auto ansi beforefieldinit Bad.Unrelated extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot virtual instance void Mine() cil managed
  {
    .override Bad.Stranger::Other
    ret
  }
}

.class public auto ansi beforefieldinit Bad.Base extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot virtual instance class [System.Private.CoreLib]System.String Get() cil managed { ldnull ret }
}

// A covariant return that is not assignable to the base method's return type.
.class public auto ansi beforefieldinit Bad.WrongReturn extends Bad.Base
{
  .method public hidebysig newslot virtual final instance class Bad.Stranger GetOther() cil managed
  {
    .override method instance class [System.Private.CoreLib]System.String Bad.Base::Get()
    ldnull
    ret
  }
}

// A concrete class that leaves an inherited abstract slot empty.
.class public abstract auto ansi beforefieldinit Bad.AbstractBase extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot abstract virtual instance void M() cil managed { }
}
.class public auto ansi beforefieldinit Bad.NoImpl extends Bad.AbstractBase
{
}

// Explicit overrides that no valid image holds.
.class public auto ansi beforefieldinit Bad.OvBase extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot virtual instance void M() cil managed { ret }
  .method public hidebysig instance void Plain() cil managed { ret }
}
.class public auto ansi beforefieldinit Bad.Foreign extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot virtual instance void X() cil managed { ret }
}
// The body belongs to a class that is not the one declaring the override.
.class public auto ansi beforefieldinit Bad.ForeignBody extends Bad.OvBase
{
  .override Bad.OvBase::M with instance void Bad.Foreign::X()
}
.class public auto ansi beforefieldinit Bad.StaticBody extends Bad.OvBase
{
  .method public hidebysig static void Impl() cil managed
  {
    .override method instance void Bad.OvBase::M()
    ret
  }
}
.class public auto ansi beforefieldinit Bad.NonVirtualBody extends Bad.OvBase
{
  .method public hidebysig instance void Impl() cil managed
  {
    .override Bad.OvBase::M
    ret
  }
}
.class public auto ansi beforefieldinit Bad.NonVirtualDeclaration extends Bad.OvBase
{
  .method public hidebysig newslot virtual instance void Impl() cil managed
  {
    .override Bad.OvBase::Plain
    ret
  }
}

// Declares a finalizer but cannot build its vtable.
.class public auto ansi beforefieldinit Bad.Broken extends [System.Private.CoreLib]System.Object implements Bad.IRun
{
  .method family hidebysig virtual instance void Finalize() cil managed { ret }
}

// Interfaces that extend each other.
.class interface public abstract auto ansi Bad.ICycA implements Bad.ICycB
{
}
.class interface public abstract auto ansi Bad.ICycB implements Bad.ICycA
{
}
.class public auto ansi beforefieldinit Bad.CycleUser extends [System.Private.CoreLib]System.Object implements Bad.ICycA
{
}

// Type parameters constrained by each other.
.class public auto ansi beforefieldinit Bad.Cyc`2<class (!U) T, class (!T) U> extends [System.Private.CoreLib]System.Object
{
}
.class public auto ansi beforefieldinit Bad.Other extends [System.Private.CoreLib]System.Object
{
}

// An interface overriding a static method of the interface it extends.
.class interface public abstract auto ansi Bad.IStaticHelper
{
  .method public hidebysig static void Helper() cil managed { ret }
}
.class interface public abstract auto ansi Bad.JOverridesStatic implements Bad.IStaticHelper
{
  .method private hidebysig virtual final instance void Bad.IStaticHelper.Helper() cil managed
  {
    .override method void Bad.IStaticHelper::Helper()
    ret
  }
}
.class public auto ansi beforefieldinit Bad.StaticUser extends [System.Private.CoreLib]System.Object implements Bad.JOverridesStatic
{
}

// A parameter whose class constraint cannot build its vtable, with an interface beside it.
.class public auto ansi beforefieldinit Bad.FailingConstraint`1<(Bad.NoImpl, Bad.IRun) T>
       extends [System.Private.CoreLib]System.Object
{
}

// Classes whose vtables depend on one that cannot be built: a subclass of a class that leaves
// an abstract slot empty (both used by this one test only, so the parent has not failed yet when
// the subclass initialises), a generic definition that leaves the same slot empty, and a generic
// instance over an instance of it.
.class public auto ansi beforefieldinit Bad.UnbuiltNoImpl extends Bad.AbstractBase
{
}
.class public auto ansi beforefieldinit Bad.ChildOfUnbuilt extends Bad.UnbuiltNoImpl
{
}
.class public auto ansi beforefieldinit Bad.GenNoImpl`1<T> extends Bad.AbstractBase
{
}
.class public auto ansi beforefieldinit Bad.Holder`1<T> extends [System.Private.CoreLib]System.Object
{
}
