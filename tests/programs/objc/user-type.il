// A class implemented in managed code, as the managed registrar would make it: a subclass of
// NSObject carrying the bridge's handle, flags, retain and release implementations (the
// trampoline table's slots 15 to 18, 5 and 4). Assembled into the programs that need one.
.class public auto ansi abstract sealed UserType extends [System.Private.CoreLib]System.Object
{
  .method public static pinvokeimpl("__Internal" cdecl) native int objc_allocateClassPair(native int super, int8* name, native int extra) cil managed preservesig {}
  .method public static pinvokeimpl("__Internal" cdecl) void objc_registerClassPair(native int cls) cil managed preservesig {}
  .method public static pinvokeimpl("__Internal" cdecl) uint8 class_addMethod(native int cls, native int sel, native int imp, int8* types) cil managed preservesig {}

  .method private static void AddMethod(native int cls, string selector, int32 slot, string types) cil managed
  {
    ldarg.0
    ldarg.1
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Selector(string)
    ldarg.2
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Runtime::Trampoline(int32)
    ldarg.3
    call int8* [Halvergen.MacCatalyst]ObjCRuntime.Runtime::ToUtf8Heap(string)
    call uint8 UserType::class_addMethod(native int, native int, native int, int8*)
    pop
    ret
  }

  // A new subclass of NSObject with the registrar's six methods.
  .method public static native int Create(string name) cil managed
  {
    .locals init (native int cls)
    ldstr "NSObject"
    call native int [Halvergen.MacCatalyst]ObjCRuntime.Messaging::Class(string)
    ldarg.0
    call int8* [Halvergen.MacCatalyst]ObjCRuntime.Runtime::ToUtf8Heap(string)
    ldc.i4.0
    conv.i
    call native int UserType::objc_allocateClassPair(native int, int8*, native int)
    stloc.0
    ldloc.0
    ldstr "quorvexGetGCHandle"
    ldc.i4.s 15
    ldstr "Q16@0:8"
    call void UserType::AddMethod(native int, string, int32, string)
    ldloc.0
    ldstr "quorvexSetGCHandle:flags:"
    ldc.i4.s 16
    ldstr "C28@0:8Q16I24"
    call void UserType::AddMethod(native int, string, int32, string)
    ldloc.0
    ldstr "quorvexGetFlags"
    ldc.i4.s 17
    ldstr "I16@0:8"
    call void UserType::AddMethod(native int, string, int32, string)
    ldloc.0
    ldstr "quorvexSetFlags:"
    ldc.i4.s 18
    ldstr "v20@0:8I16"
    call void UserType::AddMethod(native int, string, int32, string)
    ldloc.0
    ldstr "retain"
    ldc.i4.5
    ldstr "@16@0:8"
    call void UserType::AddMethod(native int, string, int32, string)
    ldloc.0
    ldstr "release"
    ldc.i4.4
    ldstr "v16@0:8"
    call void UserType::AddMethod(native int, string, int32, string)
    ldloc.0
    call void UserType::objc_registerClassPair(native int)
    ldloc.0
    ret
  }

}
