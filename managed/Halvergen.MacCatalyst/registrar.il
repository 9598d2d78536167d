// The dynamic registrar: managed subclasses of NSObject become Objective-C classes at run time.
// A type's class is named by its RegisterAttribute (else by its full name, every character but a
// letter, digit or '_' made '_'); its superclass is its base type's class. Every method carrying
// ExportAttribute, and every constructor (a parameterless one answers "init" unless exported
// otherwise), becomes a method of the class whose implementation is one of the bridge's
// trampolines and whose type encoding comes from the managed signature. The bridge finds the
// managed method again through the lookup callbacks (callbacks.il), which search the exports of
// the receiver's class and its superclasses.
// Invariants: a type is registered once, with every export checked before its class is made (a
// bad registration leaves no half-built class); the tables only grow, always under `sync`.
// Bad registrations raise a RuntimeException: 4101 a class of the name exists, 4102 one selector
// exported twice by a type, 4103 a selector whose argument count differs from the method's
// parameters, 4104 a parameter or result type without an Objective-C encoding; a lookup that
// finds no export raises 4105.

.class public auto ansi sealed beforefieldinit Foundation.RegisterAttribute extends [System.Private.CoreLib]System.Attribute
{
  .field private string name
  .method public hidebysig specialname rtspecialname instance void .ctor(string name) cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Attribute::.ctor()
    ldarg.0
    ldarg.1
    stfld string Foundation.RegisterAttribute::name
    ret
  }
  .method public hidebysig specialname instance string get_Name() cil managed
  {
    ldarg.0
    ldfld string Foundation.RegisterAttribute::name
    ret
  }
}

.class public auto ansi sealed beforefieldinit Foundation.ExportAttribute extends [System.Private.CoreLib]System.Attribute
{
  .field private string selector
  .method public hidebysig specialname rtspecialname instance void .ctor(string selector) cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Attribute::.ctor()
    ldarg.0
    ldarg.1
    stfld string Foundation.ExportAttribute::selector
    ret
  }
  .method public hidebysig specialname instance string get_Selector() cil managed
  {
    ldarg.0
    ldfld string Foundation.ExportAttribute::selector
    ret
  }
}

// One exported method: the class and selector it answers, whether it is a class method, the
// managed method, its type encoding and the slot of its trampoline in the bridge's table.
.class private auto ansi sealed beforefieldinit ObjCRuntime.ExportedMethod extends [System.Private.CoreLib]System.Object
{
  .field assembly native int klass
  .field assembly native int selector
  .field assembly bool is_static
  .field assembly string selector_name
  .field assembly class [System.Private.CoreLib]System.Reflection.MethodBase 'method'
  .field assembly string encoding
  .field assembly int32 slot
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ret
  }
}

.class public abstract auto ansi sealed beforefieldinit ObjCRuntime.Registrar extends [System.Private.CoreLib]System.Object
{
  .method private static pinvokeimpl("__Internal" cdecl) native int objc_allocateClassPair(native int super, int8* name, native int extra) cil managed preservesig {}
  .method private static pinvokeimpl("__Internal" cdecl) void objc_registerClassPair(native int cls) cil managed preservesig {}
  .method private static pinvokeimpl("__Internal" cdecl) uint8 class_addMethod(native int cls, native int sel, native int imp, int8* types) cil managed preservesig {}
  .method private static pinvokeimpl("__Internal" cdecl) native int class_getSuperclass(native int cls) cil managed preservesig {}

  // Registered types and their classes, index for index; every export of them.
  .field static private class [System.Private.CoreLib]System.Collections.Generic.List`1<object> types
  .field static private class [System.Private.CoreLib]System.Collections.Generic.List`1<native int> classes
  .field static private class [System.Private.CoreLib]System.Collections.Generic.List`1<object> exports
  .field static private object sync
  // The managed types with an Objective-C encoding, and their encodings, index for index.
  .field static private class [System.Private.CoreLib]System.Type[] encoded_types
  .field static private string[] encodings

  .method private hidebysig specialname rtspecialname static void .cctor() cil managed
  {
    newobj instance void class [System.Private.CoreLib]System.Collections.Generic.List`1<object>::.ctor()
    stsfld class [System.Private.CoreLib]System.Collections.Generic.List`1<object> ObjCRuntime.Registrar::types
    newobj instance void class [System.Private.CoreLib]System.Collections.Generic.List`1<native int>::.ctor()
    stsfld class [System.Private.CoreLib]System.Collections.Generic.List`1<native int> ObjCRuntime.Registrar::classes
    newobj instance void class [System.Private.CoreLib]System.Collections.Generic.List`1<object>::.ctor()
    stsfld class [System.Private.CoreLib]System.Collections.Generic.List`1<object> ObjCRuntime.Registrar::exports
    newobj instance void [System.Private.CoreLib]System.Object::.ctor()
    stsfld object ObjCRuntime.Registrar::sync
    ldc.i4.s 19
    newarr [System.Private.CoreLib]System.Type
    dup
    ldc.i4.0
    ldtoken [System.Private.CoreLib]System.Void
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    stelem.ref
    dup
    ldc.i4.1
    ldtoken [System.Private.CoreLib]System.Boolean
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    stelem.ref
    dup
    ldc.i4.2
    ldtoken [System.Private.CoreLib]System.SByte
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    stelem.ref
    dup
    ldc.i4.3
    ldtoken [System.Private.CoreLib]System.Byte
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    stelem.ref
    dup
    ldc.i4.4
    ldtoken [System.Private.CoreLib]System.Int16
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    stelem.ref
    dup
    ldc.i4.5
    ldtoken [System.Private.CoreLib]System.UInt16
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    stelem.ref
    dup
    ldc.i4.6
    ldtoken [System.Private.CoreLib]System.Char
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    stelem.ref
    dup
    ldc.i4.7
    ldtoken [System.Private.CoreLib]System.Int32
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    stelem.ref
    dup
    ldc.i4.8
    ldtoken [System.Private.CoreLib]System.UInt32
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    stelem.ref
    dup
    ldc.i4.s 9
    ldtoken [System.Private.CoreLib]System.Int64
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    stelem.ref
    dup
    ldc.i4.s 10
    ldtoken [System.Private.CoreLib]System.UInt64
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    stelem.ref
    dup
    ldc.i4.s 11
    ldtoken [System.Private.CoreLib]System.IntPtr
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    stelem.ref
    dup
    ldc.i4.s 12
    ldtoken [System.Private.CoreLib]System.UIntPtr
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    stelem.ref
    dup
    ldc.i4.s 13
    ldtoken [System.Private.CoreLib]System.Single
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    stelem.ref
    dup
    ldc.i4.s 14
    ldtoken [System.Private.CoreLib]System.Double
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    stelem.ref
    dup
    ldc.i4.s 15
    ldtoken [System.Private.CoreLib]System.Runtime.InteropServices.NFloat
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    stelem.ref
    dup
    ldc.i4.s 16
    ldtoken [System.Private.CoreLib]System.String
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    stelem.ref
    dup
    ldc.i4.s 17
    ldtoken ObjCRuntime.Class
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    stelem.ref
    dup
    ldc.i4.s 18
    ldtoken ObjCRuntime.Selector
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    stelem.ref
    stsfld class [System.Private.CoreLib]System.Type[] ObjCRuntime.Registrar::encoded_types
    ldc.i4.s 19
    newarr [System.Private.CoreLib]System.String
    dup
    ldc.i4.0
    ldstr "v"
    stelem.ref
    dup
    ldc.i4.1
    ldstr "c"
    stelem.ref
    dup
    ldc.i4.2
    ldstr "c"
    stelem.ref
    dup
    ldc.i4.3
    ldstr "C"
    stelem.ref
    dup
    ldc.i4.4
    ldstr "s"
    stelem.ref
    dup
    ldc.i4.5
    ldstr "S"
    stelem.ref
    dup
    ldc.i4.6
    ldstr "S"
    stelem.ref
    dup
    ldc.i4.7
    ldstr "i"
    stelem.ref
    dup
    ldc.i4.8
    ldstr "I"
    stelem.ref
    dup
    ldc.i4.s 9
    ldstr "q"
    stelem.ref
    dup
    ldc.i4.s 10
    ldstr "Q"
    stelem.ref
    dup
    ldc.i4.s 11
    ldstr "^v"
    stelem.ref
    dup
    ldc.i4.s 12
    ldstr "^v"
    stelem.ref
    dup
    ldc.i4.s 13
    ldstr "f"
    stelem.ref
    dup
    ldc.i4.s 14
    ldstr "d"
    stelem.ref
    dup
    ldc.i4.s 15
    ldstr "d"
    stelem.ref
    dup
    ldc.i4.s 16
    ldstr "@"
    stelem.ref
    dup
    ldc.i4.s 17
    ldstr "#"
    stelem.ref
    dup
    ldc.i4.s 18
    ldstr ":"
    stelem.ref
    stsfld string[] ObjCRuntime.Registrar::encodings
    ret
  }

  .method private hidebysig static class [System.Private.CoreLib]System.Type TypeOfNSObject() cil managed
  {
    ldtoken Foundation.NSObject
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ret
  }

  // A class of this assembly: its Objective-C class is the framework's of the same name.
  .method private hidebysig static bool IsBindingType(class [System.Private.CoreLib]System.Type 'type') cil managed
  {
    ldarg.0
    callvirt instance class [System.Private.CoreLib]System.Reflection.Assembly [System.Private.CoreLib]System.Type::get_Assembly()
    call class [System.Private.CoreLib]System.Type ObjCRuntime.Registrar::TypeOfNSObject()
    callvirt instance class [System.Private.CoreLib]System.Reflection.Assembly [System.Private.CoreLib]System.Type::get_Assembly()
    ceq
    ret
  }

  // Registers every managed subclass of NSObject the assembly defines, but open generic ones
  // (their methods have no one encoding, and Objective-C cannot make their instances).
  .method public hidebysig static void RegisterAssembly(class [System.Private.CoreLib]System.Reflection.Assembly 'assembly') cil managed
  {
    .locals init (class [System.Private.CoreLib]System.Type[] all, int32 i, class [System.Private.CoreLib]System.Type 'type')
    ldarg.0
    callvirt instance class [System.Private.CoreLib]System.Type[] [System.Private.CoreLib]System.Reflection.Assembly::GetTypes()
    stloc.0
  Next:
    ldloc.1
    ldloc.0
    ldlen
    conv.i4
    bge Done
    ldloc.0
    ldloc.1
    ldelem.ref
    stloc.2
    ldloc.2
    call class [System.Private.CoreLib]System.Type ObjCRuntime.Registrar::TypeOfNSObject()
    callvirt instance bool [System.Private.CoreLib]System.Type::IsSubclassOf(class [System.Private.CoreLib]System.Type)
    brfalse Skip
    ldloc.2
    call bool ObjCRuntime.Registrar::IsBindingType(class [System.Private.CoreLib]System.Type)
    brtrue Skip
    ldloc.2
    callvirt instance bool [System.Private.CoreLib]System.Type::get_ContainsGenericParameters()
    brtrue Skip
    ldloc.2
    call native int ObjCRuntime.Registrar::RegisterType(class [System.Private.CoreLib]System.Type)
    pop
  Skip:
    ldloc.1
    ldc.i4.1
    add
    stloc.1
    br Next
  Done:
    ret
  }

  // The Objective-C class of an NSObject type: the framework's for a binding class, otherwise
  // the one registered for it (registering it now when it is not yet).
  .method assembly hidebysig static native int ClassFor(class [System.Private.CoreLib]System.Type 'type') cil managed
  {
    .locals init (native int cls)
    ldarg.0
    call bool ObjCRuntime.Registrar::IsBindingType(class [System.Private.CoreLib]System.Type)
    brfalse Managed
    ldarg.0
    callvirt instance string [System.Private.CoreLib]System.Reflection.MemberInfo::get_Name()
    call native int ObjCRuntime.Messaging::Class(string)
    stloc.0
    ldloc.0
    brtrue Found
    ldc.i4 4101
    ldc.i4.1
    ldstr "The Objective-C runtime has no class named '"
    ldarg.0
    callvirt instance string [System.Private.CoreLib]System.Reflection.MemberInfo::get_Name()
    ldstr "'."
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    newobj instance void ObjCRuntime.RuntimeException::.ctor(int32, bool, string)
    throw
  Found:
    ldloc.0
    ret
  Managed:
    ldarg.0
    call native int ObjCRuntime.Registrar::RegisterType(class [System.Private.CoreLib]System.Type)
    ret
  }

  // The class registered for the type; 0 when it is not registered. Called under the lock.
  .method private hidebysig static native int RegisteredClass(class [System.Private.CoreLib]System.Type 'type') cil managed
  {
    .locals init (int32 i)
  Next:
    ldloc.0
    ldsfld class [System.Private.CoreLib]System.Collections.Generic.List`1<object> ObjCRuntime.Registrar::types
    callvirt instance int32 class [System.Private.CoreLib]System.Collections.Generic.List`1<object>::get_Count()
    bge Missing
    ldsfld class [System.Private.CoreLib]System.Collections.Generic.List`1<object> ObjCRuntime.Registrar::types
    ldloc.0
    callvirt instance !0 class [System.Private.CoreLib]System.Collections.Generic.List`1<object>::get_Item(int32)
    ldarg.0
    beq Found
    ldloc.0
    ldc.i4.1
    add
    stloc.0
    br Next
  Found:
    ldsfld class [System.Private.CoreLib]System.Collections.Generic.List`1<native int> ObjCRuntime.Registrar::classes
    ldloc.0
    callvirt instance !0 class [System.Private.CoreLib]System.Collections.Generic.List`1<native int>::get_Item(int32)
    ret
  Missing:
    ldc.i4.0
    conv.i
    ret
  }

  // Registers the type (and first its base types) and answers its class.
  .method public hidebysig static native int RegisterType(class [System.Private.CoreLib]System.Type 'type') cil managed
  {
    .locals init (bool taken, native int cls, native int super,
      class [System.Private.CoreLib]System.Collections.Generic.List`1<object> found, string name, int32 i)
    .try
    {
      ldsfld object ObjCRuntime.Registrar::sync
      ldloca.s taken
      call void [System.Private.CoreLib]System.Threading.Monitor::Enter(object, bool&)
      ldarg.0
      call native int ObjCRuntime.Registrar::RegisteredClass(class [System.Private.CoreLib]System.Type)
      stloc.1
      ldloc.1
      brtrue Done
      ldarg.0
      callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::get_BaseType()
      call native int ObjCRuntime.Registrar::ClassFor(class [System.Private.CoreLib]System.Type)
      stloc.2
      ldarg.0
      call class [System.Private.CoreLib]System.Collections.Generic.List`1<object> ObjCRuntime.Registrar::CollectExports(class [System.Private.CoreLib]System.Type)
      stloc.3
      ldarg.0
      call string ObjCRuntime.Registrar::ClassName(class [System.Private.CoreLib]System.Type)
      stloc.s name
      ldloc.2
      ldloc.s name
      call int8* ObjCRuntime.Runtime::ToUtf8Heap(string)
      ldc.i4.0
      conv.i
      call native int ObjCRuntime.Registrar::objc_allocateClassPair(native int, int8*, native int)
      stloc.1
      ldloc.1
      brtrue Made
      ldc.i4 4101
      ldc.i4.1
      ldstr "The type '"
      ldarg.0
      callvirt instance string [System.Private.CoreLib]System.Type::get_FullName()
      ldstr "' cannot be registered: an Objective-C class named '"
      call string [System.Private.CoreLib]System.String::Concat(string, string, string)
      ldloc.s name
      ldstr "' already exists."
      call string [System.Private.CoreLib]System.String::Concat(string, string, string)
      newobj instance void ObjCRuntime.RuntimeException::.ctor(int32, bool, string)
      throw
    Made:
      ldloc.1
      call void ObjCRuntime.Registrar::AddHandleMethods(native int)
    Add:
      ldloc.s i
      ldloc.3
      callvirt instance int32 class [System.Private.CoreLib]System.Collections.Generic.List`1<object>::get_Count()
      bge Added
      ldloc.1
      ldloc.3
      ldloc.s i
      callvirt instance !0 class [System.Private.CoreLib]System.Collections.Generic.List`1<object>::get_Item(int32)
      castclass ObjCRuntime.ExportedMethod
      call void ObjCRuntime.Registrar::AddExport(native int, class ObjCRuntime.ExportedMethod)
      ldsfld class [System.Private.CoreLib]System.Collections.Generic.List`1<object> ObjCRuntime.Registrar::exports
      ldloc.3
      ldloc.s i
      callvirt instance !0 class [System.Private.CoreLib]System.Collections.Generic.List`1<object>::get_Item(int32)
      callvirt instance void class [System.Private.CoreLib]System.Collections.Generic.List`1<object>::Add(!0)
      ldloc.s i
      ldc.i4.1
      add
      stloc.s i
      br Add
    Added:
      ldloc.1
      call void ObjCRuntime.Registrar::objc_registerClassPair(native int)
      ldsfld class [System.Private.CoreLib]System.Collections.Generic.List`1<object> ObjCRuntime.Registrar::types
      ldarg.0
      callvirt instance void class [System.Private.CoreLib]System.Collections.Generic.List`1<object>::Add(!0)
      ldsfld class [System.Private.CoreLib]System.Collections.Generic.List`1<native int> ObjCRuntime.Registrar::classes
      ldloc.1
      callvirt instance void class [System.Private.CoreLib]System.Collections.Generic.List`1<native int>::Add(!0)
    Done:
      leave Return
    }
    finally
    {
      ldloc.0
      brfalse Out
      ldsfld object ObjCRuntime.Registrar::sync
      call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object)
    Out:
      endfinally
    }
  Return:
    ldloc.1
    ret
  }

  // The class name: the RegisterAttribute's, or the full name with every character but a
  // letter, digit or '_' made '_'.
  .method private hidebysig static string ClassName(class [System.Private.CoreLib]System.Type 'type') cil managed
  {
    .locals init (object[] attributes, string name, class [System.Private.CoreLib]System.Text.StringBuilder text, int32 i, char c)
    ldarg.0
    ldtoken Foundation.RegisterAttribute
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldc.i4.0
    callvirt instance object[] [System.Private.CoreLib]System.Reflection.MemberInfo::GetCustomAttributes(class [System.Private.CoreLib]System.Type, bool)
    stloc.0
    ldloc.0
    ldlen
    brfalse FromFullName
    ldloc.0
    ldc.i4.0
    ldelem.ref
    castclass Foundation.RegisterAttribute
    callvirt instance string Foundation.RegisterAttribute::get_Name()
    stloc.1
    ldloc.1
    call bool [System.Private.CoreLib]System.String::IsNullOrEmpty(string)
    brtrue FromFullName
    ldloc.1
    ret
  FromFullName:
    ldarg.0
    callvirt instance string [System.Private.CoreLib]System.Type::get_FullName()
    stloc.1
    newobj instance void [System.Private.CoreLib]System.Text.StringBuilder::.ctor()
    stloc.2
  Next:
    ldloc.3
    ldloc.1
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    bge Done
    ldloc.1
    ldloc.3
    callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
    stloc.s c
    ldloc.s c
    call bool ObjCRuntime.Registrar::IsNameCharacter(char)
    brtrue Keep
    ldc.i4.s 95
    stloc.s c
  Keep:
    ldloc.2
    ldloc.s c
    callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(char)
    pop
    ldloc.3
    ldc.i4.1
    add
    stloc.3
    br Next
  Done:
    ldloc.2
    callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    ret
  }

  .method private hidebysig static bool IsNameCharacter(char c) cil managed
  {
    ldarg.0
    ldc.i4.s 95
    beq Yes
    ldarg.0
    ldc.i4.s 48
    sub
    ldc.i4.s 10
    blt.un Yes
    ldarg.0
    ldc.i4.s 32
    or
    ldc.i4.s 97
    sub
    ldc.i4.s 26
    blt.un Yes
    ldc.i4.0
    ret
  Yes:
    ldc.i4.1
    ret
  }

  // The bridge's handle, flags and reference-counting methods every managed class carries.
  .method private hidebysig static void AddHandleMethods(native int cls) cil managed
  {
    ldarg.0
    ldstr "quorvexGetGCHandle"
    ldc.i4.s 15
    ldstr "Q16@0:8"
    call void ObjCRuntime.Registrar::AddMethod(native int, string, int32, string)
    ldarg.0
    ldstr "quorvexSetGCHandle:flags:"
    ldc.i4.s 16
    ldstr "C28@0:8Q16I24"
    call void ObjCRuntime.Registrar::AddMethod(native int, string, int32, string)
    ldarg.0
    ldstr "quorvexGetFlags"
    ldc.i4.s 17
    ldstr "I16@0:8"
    call void ObjCRuntime.Registrar::AddMethod(native int, string, int32, string)
    ldarg.0
    ldstr "quorvexSetFlags:"
    ldc.i4.s 18
    ldstr "v20@0:8I16"
    call void ObjCRuntime.Registrar::AddMethod(native int, string, int32, string)
    ldarg.0
    ldstr "retain"
    ldc.i4.5
    ldstr "@16@0:8"
    call void ObjCRuntime.Registrar::AddMethod(native int, string, int32, string)
    ldarg.0
    ldstr "release"
    ldc.i4.4
    ldstr "v16@0:8"
    call void ObjCRuntime.Registrar::AddMethod(native int, string, int32, string)
    ret
  }

  // The runtime keeps the encoding's text, which therefore lives as long as the process.
  .method private hidebysig static void AddMethod(native int cls, string selector, int32 slot, string types) cil managed
  {
    ldarg.0
    ldarg.1
    call native int ObjCRuntime.Messaging::Selector(string)
    ldarg.2
    call native int ObjCRuntime.Runtime::Trampoline(int32)
    ldarg.3
    call int8* ObjCRuntime.Runtime::ToUtf8Heap(string)
    call uint8 ObjCRuntime.Registrar::class_addMethod(native int, native int, native int, int8*)
    pop
    ret
  }

  // An export as a method of the class (a class method on its metaclass, which a class, not yet
  // registered, holds in its first word as every object holds its class).
  .method private hidebysig static void AddExport(native int cls, class ObjCRuntime.ExportedMethod export) cil managed
  {
    ldarg.1
    ldarg.0
    stfld native int ObjCRuntime.ExportedMethod::klass
    ldarg.1
    ldarg.1
    ldfld string ObjCRuntime.ExportedMethod::selector_name
    call native int ObjCRuntime.Messaging::Selector(string)
    stfld native int ObjCRuntime.ExportedMethod::selector
    ldarg.1
    ldfld bool ObjCRuntime.ExportedMethod::is_static
    brfalse Instance
    ldarg.0
    ldind.i
    starg.s cls
  Instance:
    ldarg.0
    ldarg.1
    ldfld string ObjCRuntime.ExportedMethod::selector_name
    ldarg.1
    ldfld int32 ObjCRuntime.ExportedMethod::slot
    ldarg.1
    ldfld string ObjCRuntime.ExportedMethod::encoding
    call void ObjCRuntime.Registrar::AddMethod(native int, string, int32, string)
    ret
  }

  // The selector a method or constructor exports; null for none. A parameterless constructor
  // without ExportAttribute answers "init".
  .method private hidebysig static string ExportedSelector(class [System.Private.CoreLib]System.Reflection.MethodBase 'method') cil managed
  {
    .locals init (object[] attributes)
    ldarg.0
    ldtoken Foundation.ExportAttribute
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldc.i4.0
    callvirt instance object[] [System.Private.CoreLib]System.Reflection.MemberInfo::GetCustomAttributes(class [System.Private.CoreLib]System.Type, bool)
    stloc.0
    ldloc.0
    ldlen
    brfalse None
    ldloc.0
    ldc.i4.0
    ldelem.ref
    castclass Foundation.ExportAttribute
    callvirt instance string Foundation.ExportAttribute::get_Selector()
    ret
  None:
    ldarg.0
    isinst [System.Private.CoreLib]System.Reflection.ConstructorInfo
    brfalse Nothing
    ldarg.0
    callvirt instance class [System.Private.CoreLib]System.Reflection.ParameterInfo[] [System.Private.CoreLib]System.Reflection.MethodBase::GetParameters()
    ldlen
    brtrue Nothing
    ldstr "init"
    ret
  Nothing:
    ldnull
    ret
  }

  // The type's exports, checked: each selector once per kind (instance or class method), its
  // argument count the method's, every type encodable.
  .method private hidebysig static class [System.Private.CoreLib]System.Collections.Generic.List`1<object> CollectExports(class [System.Private.CoreLib]System.Type 'type') cil managed
  {
    .locals init (class [System.Private.CoreLib]System.Collections.Generic.List`1<object> found,
      class [System.Private.CoreLib]System.Reflection.MethodBase[] methods, int32 i)
    newobj instance void class [System.Private.CoreLib]System.Collections.Generic.List`1<object>::.ctor()
    stloc.0
    ldarg.0
    ldc.i4.s 62
    callvirt instance class [System.Private.CoreLib]System.Reflection.MethodInfo[] [System.Private.CoreLib]System.Type::GetMethods(valuetype [System.Private.CoreLib]System.Reflection.BindingFlags)
    stloc.1
  NextMethod:
    ldloc.2
    ldloc.1
    ldlen
    conv.i4
    bge Constructors
    ldarg.0
    ldloc.0
    ldloc.1
    ldloc.2
    ldelem.ref
    call void ObjCRuntime.Registrar::CollectExport(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Collections.Generic.List`1<object>, class [System.Private.CoreLib]System.Reflection.MethodBase)
    ldloc.2
    ldc.i4.1
    add
    stloc.2
    br NextMethod
  Constructors:
    ldarg.0
    ldc.i4.s 54
    callvirt instance class [System.Private.CoreLib]System.Reflection.ConstructorInfo[] [System.Private.CoreLib]System.Type::GetConstructors(valuetype [System.Private.CoreLib]System.Reflection.BindingFlags)
    stloc.1
    ldc.i4.0
    stloc.2
  NextConstructor:
    ldloc.2
    ldloc.1
    ldlen
    conv.i4
    bge Done
    ldarg.0
    ldloc.0
    ldloc.1
    ldloc.2
    ldelem.ref
    call void ObjCRuntime.Registrar::CollectExport(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Collections.Generic.List`1<object>, class [System.Private.CoreLib]System.Reflection.MethodBase)
    ldloc.2
    ldc.i4.1
    add
    stloc.2
    br NextConstructor
  Done:
    ldloc.0
    ret
  }

  .method private hidebysig static void CollectExport(class [System.Private.CoreLib]System.Type 'type',
    class [System.Private.CoreLib]System.Collections.Generic.List`1<object> found,
    class [System.Private.CoreLib]System.Reflection.MethodBase 'method') cil managed
  {
    .locals init (string selector, class ObjCRuntime.ExportedMethod export, int32 i, class ObjCRuntime.ExportedMethod other)
    ldarg.2
    call string ObjCRuntime.Registrar::ExportedSelector(class [System.Private.CoreLib]System.Reflection.MethodBase)
    stloc.0
    ldloc.0
    brtrue Exported
    ret
  Exported:
    newobj instance void ObjCRuntime.ExportedMethod::.ctor()
    stloc.1
    ldloc.1
    ldloc.0
    stfld string ObjCRuntime.ExportedMethod::selector_name
    ldloc.1
    ldarg.2
    stfld class [System.Private.CoreLib]System.Reflection.MethodBase ObjCRuntime.ExportedMethod::'method'
    ldloc.1
    ldarg.2
    callvirt instance bool [System.Private.CoreLib]System.Reflection.MethodBase::get_IsStatic()
    stfld bool ObjCRuntime.ExportedMethod::is_static
    ldloc.1
    ldarg.2
    ldloc.0
    call string ObjCRuntime.Registrar::Encoding(class [System.Private.CoreLib]System.Reflection.MethodBase, string)
    stfld string ObjCRuntime.ExportedMethod::encoding
    ldloc.1
    ldarg.2
    call int32 ObjCRuntime.Registrar::TrampolineSlot(class [System.Private.CoreLib]System.Reflection.MethodBase)
    stfld int32 ObjCRuntime.ExportedMethod::slot
  Compare:
    ldloc.2
    ldarg.1
    callvirt instance int32 class [System.Private.CoreLib]System.Collections.Generic.List`1<object>::get_Count()
    bge Unique
    ldarg.1
    ldloc.2
    callvirt instance !0 class [System.Private.CoreLib]System.Collections.Generic.List`1<object>::get_Item(int32)
    castclass ObjCRuntime.ExportedMethod
    stloc.3
    ldloc.3
    ldfld bool ObjCRuntime.ExportedMethod::is_static
    ldloc.1
    ldfld bool ObjCRuntime.ExportedMethod::is_static
    bne.un NotSame
    ldloc.3
    ldfld string ObjCRuntime.ExportedMethod::selector_name
    ldloc.0
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brfalse NotSame
    ldc.i4 4102
    ldc.i4.1
    ldstr "The type '"
    ldarg.0
    callvirt instance string [System.Private.CoreLib]System.Type::get_FullName()
    ldstr "' exports the selector '"
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    ldloc.0
    ldstr "' twice: from '"
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    ldloc.3
    ldfld class [System.Private.CoreLib]System.Reflection.MethodBase ObjCRuntime.ExportedMethod::'method'
    callvirt instance string [System.Private.CoreLib]System.Reflection.MemberInfo::get_Name()
    ldstr "' and from '"
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    ldarg.2
    callvirt instance string [System.Private.CoreLib]System.Reflection.MemberInfo::get_Name()
    ldstr "'."
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    newobj instance void ObjCRuntime.RuntimeException::.ctor(int32, bool, string)
    throw
  NotSame:
    ldloc.2
    ldc.i4.1
    add
    stloc.2
    br Compare
  Unique:
    ldarg.1
    ldloc.1
    callvirt instance void class [System.Private.CoreLib]System.Collections.Generic.List`1<object>::Add(!0)
    ret
  }

  // "Type.Method", as the registrar's errors name a method.
  .method private hidebysig static string MethodName(class [System.Private.CoreLib]System.Reflection.MethodBase 'method') cil managed
  {
    ldarg.0
    callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Reflection.MemberInfo::get_DeclaringType()
    callvirt instance string [System.Private.CoreLib]System.Type::get_FullName()
    ldstr "."
    ldarg.0
    callvirt instance string [System.Private.CoreLib]System.Reflection.MemberInfo::get_Name()
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    ret
  }

  // The method's type encoding with argument offsets: result, frame size, self, _cmd, then one
  // 8-byte slot per parameter. The selector must take one argument per parameter.
  .method private hidebysig static string Encoding(class [System.Private.CoreLib]System.Reflection.MethodBase 'method', string selector) cil managed
  {
    .locals init (class [System.Private.CoreLib]System.Reflection.ParameterInfo[] parameters, int32 colons, int32 i,
      class [System.Private.CoreLib]System.Text.StringBuilder arguments, string result)
    ldarg.0
    callvirt instance class [System.Private.CoreLib]System.Reflection.ParameterInfo[] [System.Private.CoreLib]System.Reflection.MethodBase::GetParameters()
    stloc.0
  Count:
    ldloc.2
    ldarg.1
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    bge Counted
    ldarg.1
    ldloc.2
    callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
    ldc.i4.s 58
    bne.un NotColon
    ldloc.1
    ldc.i4.1
    add
    stloc.1
  NotColon:
    ldloc.2
    ldc.i4.1
    add
    stloc.2
    br Count
  Counted:
    ldloc.1
    ldloc.0
    ldlen
    conv.i4
    beq Matches
    ldc.i4 4103
    ldc.i4.1
    ldstr "The selector '"
    ldarg.1
    ldstr "' of the method '"
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    ldarg.0
    call string ObjCRuntime.Registrar::MethodName(class [System.Private.CoreLib]System.Reflection.MethodBase)
    ldstr "' takes "
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    ldloc.1
    box [System.Private.CoreLib]System.Int32
    ldstr " arguments, but the method has "
    call string [System.Private.CoreLib]System.String::Concat(object, object)
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    ldloc.0
    ldlen
    conv.i4
    box [System.Private.CoreLib]System.Int32
    ldstr " parameters."
    call string [System.Private.CoreLib]System.String::Concat(object, object)
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    newobj instance void ObjCRuntime.RuntimeException::.ctor(int32, bool, string)
    throw
  Matches:
    ldarg.0
    isinst [System.Private.CoreLib]System.Reflection.MethodInfo
    brfalse Constructor
    ldarg.0
    castclass [System.Private.CoreLib]System.Reflection.MethodInfo
    callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Reflection.MethodInfo::get_ReturnType()
    ldarg.0
    ldstr "result"
    call string ObjCRuntime.Registrar::TypeEncoding(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Reflection.MethodBase, string)
    stloc.s result
    br Parameters
  Constructor:
    ldstr "@"
    stloc.s result
  Parameters:
    newobj instance void [System.Private.CoreLib]System.Text.StringBuilder::.ctor()
    stloc.3
    ldloc.3
    ldstr "@0:8"
    callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(string)
    pop
    ldc.i4.0
    stloc.2
  Next:
    ldloc.2
    ldloc.0
    ldlen
    conv.i4
    bge Done
    ldloc.3
    ldloc.0
    ldloc.2
    ldelem.ref
    callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Reflection.ParameterInfo::get_ParameterType()
    ldarg.0
    ldstr "parameter "
    ldloc.2
    ldc.i4.1
    add
    box [System.Private.CoreLib]System.Int32
    call string [System.Private.CoreLib]System.String::Concat(object, object)
    call string ObjCRuntime.Registrar::TypeEncoding(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Reflection.MethodBase, string)
    callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(string)
    ldloc.2
    ldc.i4.8
    mul
    ldc.i4.s 16
    add
    box [System.Private.CoreLib]System.Int32
    callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(object)
    pop
    ldloc.2
    ldc.i4.1
    add
    stloc.2
    br Next
  Done:
    ldloc.s result
    ldloc.0
    ldlen
    conv.i4
    ldc.i4.8
    mul
    ldc.i4.s 16
    add
    box [System.Private.CoreLib]System.Int32
    call string [System.Private.CoreLib]System.String::Concat(object, object)
    ldloc.3
    callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    ret
  }

  // The Objective-C encoding of a parameter or result type: the table's, "@" for an NSObject
  // type or a smart enum passed by value, "^v" for a delegate (it crosses as a block: the bridge converts a pointer of a
  // delegate type both ways, and this platform's runtime parses no block encoding "@?"), "^@"
  // for a string or NSObject passed by reference.
  .method private hidebysig static string TypeEncoding(class [System.Private.CoreLib]System.Type 'type',
    class [System.Private.CoreLib]System.Reflection.MethodBase 'method', string 'role') cil managed
  {
    .locals init (int32 i, string code)
    ldarg.0
    callvirt instance bool [System.Private.CoreLib]System.Type::get_IsByRef()
    brfalse Direct
    ldarg.0
    callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetElementType()
    call bool ObjCRuntime.SmartEnums::IsSmartEnum(class [System.Private.CoreLib]System.Type)
    brtrue Unsupported
    ldarg.0
    callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetElementType()
    call string ObjCRuntime.Registrar::DirectEncoding(class [System.Private.CoreLib]System.Type)
    stloc.1
    ldloc.1
    ldstr "@"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brfalse Unsupported
    ldstr "^@"
    ret
  Direct:
    ldarg.0
    call string ObjCRuntime.Registrar::DirectEncoding(class [System.Private.CoreLib]System.Type)
    stloc.1
    ldloc.1
    brfalse Unsupported
    ldloc.1
    ret
  Unsupported:
    ldc.i4 4104
    ldc.i4.1
    ldstr "The method '"
    ldarg.1
    call string ObjCRuntime.Registrar::MethodName(class [System.Private.CoreLib]System.Reflection.MethodBase)
    ldstr "' cannot be exported: its "
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    ldarg.2
    ldstr " has the type '"
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    ldarg.0
    callvirt instance string [System.Private.CoreLib]System.Type::get_FullName()
    ldstr "', which has no Objective-C type encoding."
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    newobj instance void ObjCRuntime.RuntimeException::.ctor(int32, bool, string)
    throw
  }

  // The encoding of a type passed by value; null when it has none.
  .method private hidebysig static string DirectEncoding(class [System.Private.CoreLib]System.Type 'type') cil managed
  {
    .locals init (int32 i)
  Next:
    ldloc.0
    ldsfld class [System.Private.CoreLib]System.Type[] ObjCRuntime.Registrar::encoded_types
    ldlen
    conv.i4
    bge NotListed
    ldsfld class [System.Private.CoreLib]System.Type[] ObjCRuntime.Registrar::encoded_types
    ldloc.0
    ldelem.ref
    ldarg.0
    call bool [System.Private.CoreLib]System.Type::op_Equality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
    brfalse Other
    ldsfld string[] ObjCRuntime.Registrar::encodings
    ldloc.0
    ldelem.ref
    ret
  Other:
    ldloc.0
    ldc.i4.1
    add
    stloc.0
    br Next
  NotListed:
    ldtoken [System.Private.CoreLib]System.Delegate
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldarg.0
    callvirt instance bool [System.Private.CoreLib]System.Type::IsAssignableFrom(class [System.Private.CoreLib]System.Type)
    brfalse.s NotDelegate
    ldstr "^v"
    ret
  NotDelegate:
    call class [System.Private.CoreLib]System.Type ObjCRuntime.Registrar::TypeOfNSObject()
    ldarg.0
    callvirt instance bool [System.Private.CoreLib]System.Type::IsAssignableFrom(class [System.Private.CoreLib]System.Type)
    brfalse None
    ldstr "@"
    ret
  None:
    ldarg.0
    call bool ObjCRuntime.SmartEnums::IsSmartEnum(class [System.Private.CoreLib]System.Type)
    brfalse Unencoded
    ldstr "@"
    ret
  Unencoded:
    ldnull
    ret
  }

  // The trampoline a method gets (slots of the bridge's table): constructor 7; by the result,
  // float 2 (class method 9), double 3 (10), anything else 0 (6).
  .method private hidebysig static int32 TrampolineSlot(class [System.Private.CoreLib]System.Reflection.MethodBase 'method') cil managed
  {
    .locals init (string code, bool is_static)
    ldarg.0
    isinst [System.Private.CoreLib]System.Reflection.MethodInfo
    brtrue Method
    ldc.i4.7
    ret
  Method:
    ldarg.0
    callvirt instance bool [System.Private.CoreLib]System.Reflection.MethodBase::get_IsStatic()
    stloc.1
    ldarg.0
    castclass [System.Private.CoreLib]System.Reflection.MethodInfo
    callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Reflection.MethodInfo::get_ReturnType()
    call string ObjCRuntime.Registrar::DirectEncoding(class [System.Private.CoreLib]System.Type)
    stloc.0
    ldloc.0
    ldstr "f"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brfalse NotFloat
    ldloc.1
    brtrue StaticFloat
    ldc.i4.2
    ret
  StaticFloat:
    ldc.i4.s 9
    ret
  NotFloat:
    ldloc.0
    ldstr "d"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brfalse Plain
    ldloc.1
    brtrue StaticDouble
    ldc.i4.3
    ret
  StaticDouble:
    ldc.i4.s 10
    ret
  Plain:
    ldloc.1
    brtrue StaticPlain
    ldc.i4.0
    ret
  StaticPlain:
    ldc.i4.6
    ret
  }

  // The export answering the selector for the class or its nearest superclass; null for none.
  .method assembly hidebysig static class ObjCRuntime.ExportedMethod Find(native int cls, native int selector, bool is_static) cil managed
  {
    .locals init (bool taken, class ObjCRuntime.ExportedMethod found, int32 i, class ObjCRuntime.ExportedMethod export)
    .try
    {
      ldsfld object ObjCRuntime.Registrar::sync
      ldloca.s taken
      call void [System.Private.CoreLib]System.Threading.Monitor::Enter(object, bool&)
    Class:
      ldarg.0
      brfalse Done
      ldc.i4.0
      stloc.2
    Next:
      ldloc.2
      ldsfld class [System.Private.CoreLib]System.Collections.Generic.List`1<object> ObjCRuntime.Registrar::exports
      callvirt instance int32 class [System.Private.CoreLib]System.Collections.Generic.List`1<object>::get_Count()
      bge Superclass
      ldsfld class [System.Private.CoreLib]System.Collections.Generic.List`1<object> ObjCRuntime.Registrar::exports
      ldloc.2
      callvirt instance !0 class [System.Private.CoreLib]System.Collections.Generic.List`1<object>::get_Item(int32)
      castclass ObjCRuntime.ExportedMethod
      stloc.3
      ldloc.3
      ldfld native int ObjCRuntime.ExportedMethod::klass
      ldarg.0
      bne.un Other
      ldloc.3
      ldfld native int ObjCRuntime.ExportedMethod::selector
      ldarg.1
      bne.un Other
      ldloc.3
      ldfld bool ObjCRuntime.ExportedMethod::is_static
      ldarg.2
      bne.un Other
      ldloc.3
      stloc.1
      br Done
    Other:
      ldloc.2
      ldc.i4.1
      add
      stloc.2
      br Next
    Superclass:
      ldarg.0
      call native int ObjCRuntime.Registrar::class_getSuperclass(native int)
      starg.s cls
      br Class
    Done:
      leave Return
    }
    finally
    {
      ldloc.0
      brfalse Out
      ldsfld object ObjCRuntime.Registrar::sync
      call void [System.Private.CoreLib]System.Threading.Monitor::Exit(object)
    Out:
      endfinally
    }
  Return:
    ldloc.1
    ret
  }

  // The runtime's untyped selector of the same name, as the exports hold it: a send compiled
  // with the method's types passes a typed selector, another value for the same name.
  .method private hidebysig static native int Untyped(native int selector) cil managed
  {
    ldarg.0
    call int8* ObjCRuntime.Registrar::sel_getName(native int)
    call native int ObjCRuntime.Messaging::sel_registerName(int8*)
    ret
  }

  // Fills the bridge's method description for the selector: the method's handle at offset 0,
  // the semantic (none) at 8, the bind-as types of smart enums. Raises when no export answers
  // the selector.
  .method assembly hidebysig static class [System.Private.CoreLib]System.Reflection.MethodBase Describe(native int cls, native int selector, bool is_static, native int description) cil managed
  {
    .locals init (class ObjCRuntime.ExportedMethod export)
    ldarg.0
    ldarg.1
    call native int ObjCRuntime.Registrar::Untyped(native int)
    ldarg.2
    call class ObjCRuntime.ExportedMethod ObjCRuntime.Registrar::Find(native int, native int, bool)
    stloc.0
    ldloc.0
    brtrue Found
    ldc.i4 4105
    ldc.i4.1
    ldstr "No managed method implements the selector '"
    ldarg.1
    call int8* ObjCRuntime.Registrar::sel_getName(native int)
    newobj instance void [System.Private.CoreLib]System.String::.ctor(int8*)
    ldstr "'."
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    newobj instance void ObjCRuntime.RuntimeException::.ctor(int32, bool, string)
    throw
  Found:
    ldarg.3
    ldloc.0
    ldfld class [System.Private.CoreLib]System.Reflection.MethodBase ObjCRuntime.ExportedMethod::'method'
    call native int ObjCRuntime.Runtime::AllocHandle(object)
    stind.i
    ldarg.3
    ldc.i4.8
    add
    ldc.i4.0
    stind.i4
    ldloc.0
    ldfld class [System.Private.CoreLib]System.Reflection.MethodBase ObjCRuntime.ExportedMethod::'method'
    ldarg.3
    call void ObjCRuntime.Registrar::BindSmartEnums(class [System.Private.CoreLib]System.Reflection.MethodBase, native int)
    ldloc.0
    ldfld class [System.Private.CoreLib]System.Reflection.MethodBase ObjCRuntime.ExportedMethod::'method'
    ret
  }

  // Smart enums travel as NSString: their slots of the description's bind-as handles (count at
  // offset 12, handles from 16: slot 0 the result, n+1 parameter n) get the NSString type. The
  // bridge sized the slots by the selector's arguments, receiver and selector included.
  .method private hidebysig static void BindSmartEnums(class [System.Private.CoreLib]System.Reflection.MethodBase 'method', native int description) cil managed
  {
    .locals init (int32 count, class [System.Private.CoreLib]System.Reflection.ParameterInfo[] parameters, int32 i)
    ldarg.1
    ldc.i4.s 12
    add
    ldind.i4
    stloc.0
    ldarg.0
    isinst [System.Private.CoreLib]System.Reflection.MethodInfo
    brfalse Parameters
    ldloc.0
    ldc.i4.1
    blt Parameters
    ldarg.0
    castclass [System.Private.CoreLib]System.Reflection.MethodInfo
    callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Reflection.MethodInfo::get_ReturnType()
    call bool ObjCRuntime.SmartEnums::IsSmartEnum(class [System.Private.CoreLib]System.Type)
    brfalse Parameters
    ldarg.1
    ldc.i4.0
    call void ObjCRuntime.Registrar::BindAsNSString(native int, int32)
  Parameters:
    ldarg.0
    callvirt instance class [System.Private.CoreLib]System.Reflection.ParameterInfo[] [System.Private.CoreLib]System.Reflection.MethodBase::GetParameters()
    stloc.1
  Next:
    ldloc.2
    ldloc.1
    ldlen
    conv.i4
    bge Done
    ldloc.2
    ldc.i4.2
    add
    ldloc.0
    bge Done
    ldloc.1
    ldloc.2
    ldelem.ref
    callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Reflection.ParameterInfo::get_ParameterType()
    call bool ObjCRuntime.SmartEnums::IsSmartEnum(class [System.Private.CoreLib]System.Type)
    brfalse Other
    ldarg.1
    ldloc.2
    ldc.i4.1
    add
    call void ObjCRuntime.Registrar::BindAsNSString(native int, int32)
  Other:
    ldloc.2
    ldc.i4.1
    add
    stloc.2
    br Next
  Done:
    ret
  }

  // Bind-as slot `slot` of the description: a new handle to the NSString type.
  .method private hidebysig static void BindAsNSString(native int description, int32 slot) cil managed
  {
    ldarg.0
    ldc.i4.s 16
    add
    ldarg.1
    ldc.i4.8
    mul
    conv.i
    add
    ldtoken Foundation.NSString
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call native int ObjCRuntime.Runtime::AllocHandle(object)
    stind.i
    ret
  }

  .method private static pinvokeimpl("__Internal" cdecl) int8* sel_getName(native int selector) cil managed preservesig {}
}
