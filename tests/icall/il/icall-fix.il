// Internal calls outside the core library for the lookup tests: classes nested one and two
// deep, a class without namespace, an overloaded pair, a generic class and a generic method.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly IcallFix { .ver 1:0:0:0 }
.module IcallFix.dll

.class public auto ansi beforefieldinit Tests.Outer extends [System.Private.CoreLib]System.Object
{
  .class nested public auto ansi beforefieldinit Mid extends [System.Private.CoreLib]System.Object
  {
    .class nested public auto ansi beforefieldinit Inner extends [System.Private.CoreLib]System.Object
    {
      .method public hidebysig static int32 Deep(int32 x) cil managed internalcall
      {
      }
    }
    .method public hidebysig static void Shallow() cil managed internalcall
    {
    }
  }
}

.class public auto ansi beforefieldinit NoNamespace extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static void Call(string s, object o) cil managed internalcall
  {
  }
}

.class public auto ansi beforefieldinit Tests.Plain extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static int32 Twice(int32 x) cil managed internalcall
  {
  }
  .method public hidebysig static int32 Twice(int32& x, int32 y) cil managed internalcall
  {
  }
  .method public hidebysig static void Missing() cil managed internalcall
  {
  }
  .method public hidebysig static void Take<T>(!!T x) cil managed internalcall
  {
  }
}

.class public auto ansi beforefieldinit Tests.Box`1<T> extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static void Put(!T x) cil managed internalcall
  {
  }
}
