// Methods the trampoline-handler tests call through trampolines: static methods, a class with a
// virtual and an interface method, a value type implementing the interface, and a class that
// lacks it, a delegate class, a class with a static field and a class constructor, and generic
// methods called in their shared form.
.assembly extern System.Private.CoreLib {}
.assembly TrampFixture {}
.class public auto ansi Calls extends [System.Private.CoreLib]System.Object
{
  .method public static void Direct() cil managed { ret }
  .method public static void Absolute() cil managed { ret }
  .method public static void Unregistered() cil managed { ret }
  .method public static void SharedCaller() cil managed { ret }
  .method public static void Jumped() cil managed { ret }
  .method public static void Stressed() cil managed { ret }
  .method public static void Caller() cil managed { ret }
  .method public static void Delegated() cil managed { ret }
  .method public static void Bound() cil managed { ret }
}
// Generic methods called in their shared form: their code depends on the instantiation.
.class public auto ansi SharedForm extends [System.Private.CoreLib]System.Object
{
  .method public static void FromShared<T>() cil managed { ret }
  .method public static void FromUnshared<T>() cil managed { ret }
}
.class public auto ansi sealed Handler extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public hidebysig newslot virtual instance void Invoke() runtime managed {}
}
.class public interface abstract auto ansi IRun
{
  .method public hidebysig newslot abstract virtual instance void Run() cil managed {}
}
.class public auto ansi Impl extends [System.Private.CoreLib]System.Object implements IRun
{
  .method public hidebysig newslot virtual instance void Virt() cil managed { ret }
  .method public hidebysig newslot virtual final instance void Run() cil managed { ret }
}
.class public sequential ansi sealed Val extends [System.Private.CoreLib]System.ValueType implements IRun
{
  .field public int32 x
  .method public hidebysig newslot virtual final instance void Run() cil managed { ret }
}
.class public auto ansi Lacking extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig newslot virtual instance void Virt() cil managed { ret }
}
.class public auto ansi Statics extends [System.Private.CoreLib]System.Object
{
  .field public static int32 counter
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed
  {
    ldc.i4.7
    stsfld int32 Statics::counter
    ret
  }
}
.class public auto ansi Natives extends [System.Private.CoreLib]System.Object
{
  .method public static pinvokeimpl("vorn-absent-library" winapi) void Absent() cil managed preservesig { }
  .method public static void Unregistered() cil managed internalcall { }
}
