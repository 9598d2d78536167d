// Classes that tests set up piece by piece, give recorded failures or corrupt on purpose to
// stand for metadata no valid image holds. No test initialises them all.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly VtRaw { .ver 1:0:0:0 }
.module VtRaw.dll

.class interface public abstract auto ansi Raw.IStress
{
}

.class interface public abstract auto ansi Raw.IBit
{
  .method public hidebysig newslot abstract virtual instance void M0() cil managed { }
}
.class public auto ansi beforefieldinit Raw.BitmapOnly extends [System.Private.CoreLib]System.Object implements Raw.IBit
{
  .method public hidebysig newslot virtual instance void M0() cil managed { ret }
}

// Counted slots: A and C; not the static B nor the abstract final D.
.class interface public abstract auto ansi Raw.ICount
{
  .method public hidebysig newslot abstract virtual instance void A() cil managed { }
  .method public hidebysig static void B() cil managed { ret }
  .method public hidebysig newslot virtual instance void C() cil managed { ret }
  .method private hidebysig newslot abstract virtual final instance void D() cil managed { }
}

.class public auto ansi beforefieldinit Raw.BadGeneric`1<T> extends [System.Private.CoreLib]System.Object
{
}
.class public auto ansi beforefieldinit Raw.BadElementEarly extends [System.Private.CoreLib]System.Object
{
}
.class public auto ansi beforefieldinit Raw.BadElement extends [System.Private.CoreLib]System.Object
{
}
.class public auto ansi beforefieldinit Raw.Broken extends [System.Private.CoreLib]System.Object
{
}
.class public auto ansi beforefieldinit Raw.FailedAccessor extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig instance void M() cil managed { ret }
}

.class interface public abstract auto ansi Raw.ISlow
{
}
.class interface public abstract auto ansi Raw.JSlow implements Raw.ISlow
{
}
.class public auto ansi beforefieldinit Raw.SlowImpl extends [System.Private.CoreLib]System.Object implements Raw.JSlow
{
}
.class public auto ansi beforefieldinit Raw.SlowDerived extends Raw.SlowImpl
{
}

.class interface public abstract auto ansi Raw.IDup
{
}
.class public auto ansi beforefieldinit Raw.DupOffsets extends [System.Private.CoreLib]System.Object
{
}

.class public auto ansi beforefieldinit Raw.SlotB extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot virtual instance void M() cil managed { ret }
}
.class public auto ansi beforefieldinit Raw.SlotC extends Raw.SlotB
{
  .method public hidebysig virtual instance void M() cil managed { ret }
}

.class interface public abstract auto ansi Raw.IBadSlot
{
  .method public hidebysig newslot abstract virtual instance void M() cil managed { }
}
.class public auto ansi beforefieldinit Raw.BadSlotUser extends [System.Private.CoreLib]System.Object implements Raw.IBadSlot
{
  .method public hidebysig newslot virtual instance void M() cil managed { ret }
}

.class public auto ansi beforefieldinit Raw.One extends [System.Private.CoreLib]System.Object
{
}
.class public auto ansi beforefieldinit Raw.Two extends [System.Private.CoreLib]System.Object
{
}

.class public auto ansi beforefieldinit Raw.OrphanHost extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot virtual instance void Listed() cil managed { ret }
}

.class interface public abstract auto ansi Raw.IDumped
{
  .method public hidebysig newslot abstract virtual instance void Run() cil managed { }
}
// Set up only by the vtable print test, which must see its first set-up.
.class public auto ansi beforefieldinit Raw.Dumped extends [System.Private.CoreLib]System.Object implements Raw.IDumped
{
  .method public hidebysig newslot virtual instance void Run() cil managed { ret }
}
