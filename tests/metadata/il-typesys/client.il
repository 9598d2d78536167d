// A second assembly that reaches the fixtures through TypeRefs and MemberRefs.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly extern TypesysFix { .ver 1:0:0:0 }
.assembly extern MissingLib { .ver 1:0:0:0 }
.assembly TypesysClient { .ver 1:0:0:0 }
.module TypesysClient.dll

.class public auto ansi beforefieldinit Client.Sub extends [TypesysFix]Fix.Widget
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed { ret }
}

.class public auto ansi beforefieldinit Client.Calls extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static void UseParentMethod() cil managed
  {
    ldnull
    ldc.i4.0
    call instance void [TypesysFix]Fix.Derived::Foo(int32)
    ret
  }
  .method public hidebysig static void UseParentCtorOnly() cil managed
  {
    newobj instance void [TypesysFix]Fix.Derived::.ctor()
    pop
    ret
  }
  .method public hidebysig static void UseField() cil managed
  {
    ldnull
    ldfld int32 [TypesysFix]Fix.Outer/Inner/Deeper::depth
    pop
    ret
  }
  .method public hidebysig static void UseArray() cil managed
  {
    ldnull
    ldc.i4.0
    ldc.i4.0
    call instance int32 int32[,]::Get(int32, int32)
    pop
    ret
  }
  .method public hidebysig static void UseMissing() cil managed
  {
    ldnull
    call instance void [MissingLib]Gone.Thing::Run()
    ret
  }
  .method public hidebysig static void UseAbsentClass() cil managed
  {
    ldnull
    call instance void [TypesysFix]Fix.NotThere::Run()
    ret
  }
}

// A vararg method and a call site passing one extra argument: the call site is a MemberRef whose
// parent is the MethodDef.
.class public auto ansi beforefieldinit Client.Varargs extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static vararg int32 Sum(int32 first) cil managed
  {
    ldarg.0
    ret
  }
  .method public hidebysig static int32 CallSum() cil managed
  {
    ldc.i4.1
    ldc.i4.2
    call vararg int32 Client.Varargs::Sum(int32, ..., int32)
    ret
  }
}

// A method whose parameter names a class of an assembly that cannot be found: its signature does
// not load.
.class public auto ansi beforefieldinit Client.BadSignature extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static void Take(class [MissingLib]Gone.Thing thing) cil managed { ret }
}
