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
