// Blocks: a managed delegate passed where Objective-C takes a block, and an Objective-C block
// called from managed code.
// A delegate type crosses as a block when it carries BlockCallersAttribute, naming a class with
//   - static Invoke (UnmanagedCallersOnly; the block itself, then the delegate's parameters):
//     the function of every block made for such a delegate, calling the delegate the block holds
//     (BlockLiteral.GetTarget);
//   - static Create (native int block) returning the delegate type: a delegate that calls an
//     Objective-C block, whose copy it then owns (usually through a NativeBlock subclass).
// BlockLiteral is the platform's block layout with the bridge's two handles (48 bytes, pinned
// by the bridge). A block managed code makes lives on its stack and gets its own heap
// descriptor, a copy of the bridge's template whose count (1) stands for the block itself; the
// platform's copies add to it, CleanupBlock gives the block's share back, and the bridge frees
// the descriptor when the last share goes. A copy holds the delegate by its own handle, so a
// block the platform kept outlives the stack block that was copied.
// Errors are RuntimeExceptions: 4106 a delegate type that names no block callers, 4107 block
// callers without a fitting Invoke or Create.

.class public sequential ansi sealed beforefieldinit ObjCRuntime.BlockLiteral extends [System.Private.CoreLib]System.ValueType
{
  .field private native int isa
  .field private int32 flags
  .field private int32 reserved
  .field private native int invoke
  .field private native int block_descriptor
  .field private native int local_handle
  .field private native int global_handle

  // Makes this a block calling the delegate, through its type's block callers.
  .method public hidebysig instance void SetupBlock(class [System.Private.CoreLib]System.Delegate target) cil managed
  {
    ldarg.1
    brtrue.s Given
    ldstr "target"
    newobj instance void [System.Private.CoreLib]System.ArgumentNullException::.ctor(string)
    throw
  Given:
    ldarg.0
    ldarg.1
    callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType()
    call native int ObjCRuntime.Blocks::TrampolineOf(class [System.Private.CoreLib]System.Type)
    ldarg.1
    call native int ObjCRuntime.Blocks::quorvex_get_block_descriptor()
    call instance void ObjCRuntime.BlockLiteral::SetupBlockWith(native int, class [System.Private.CoreLib]System.Delegate, native int)
    ret
  }

  // A stack block with the function `trampoline`, a handle to the delegate and a heap copy of
  // the descriptor `template` (its helpers and signature) holding one share for this block.
  .method assembly hidebysig instance void SetupBlockWith(native int trampoline, class [System.Private.CoreLib]System.Delegate target, native int template) cil managed
  {
    .locals init (native int descriptor)
    ldc.i4.s 48
    conv.u
    call void* ObjCRuntime.Messaging::quorvex_calloc(native uint)
    stloc.0
    ldloc.0
    ldarg.3
    ldc.i4.s 40
    cpblk
    ldloc.0
    ldc.i4.s 40
    add
    ldc.i4.1
    stind.i4
    ldarg.0
    call native int ObjCRuntime.Blocks::StackBlockClass()
    stfld native int ObjCRuntime.BlockLiteral::isa
    ldarg.0
    ldc.i4 0x02000000
    ldloc.0
    ldc.i4.s 32
    add
    ldind.i
    brfalse.s Unsigned
    ldc.i4 0x40000000
    or
  Unsigned:
    stfld int32 ObjCRuntime.BlockLiteral::flags
    ldarg.0
    ldc.i4.0
    stfld int32 ObjCRuntime.BlockLiteral::reserved
    ldarg.0
    ldarg.1
    stfld native int ObjCRuntime.BlockLiteral::invoke
    ldarg.0
    ldloc.0
    stfld native int ObjCRuntime.BlockLiteral::block_descriptor
    ldarg.0
    ldarg.2
    call native int ObjCRuntime.Runtime::AllocHandle(object)
    stfld native int ObjCRuntime.BlockLiteral::local_handle
    ldarg.0
    ldc.i4.0
    conv.i
    stfld native int ObjCRuntime.BlockLiteral::global_handle
    ret
  }

  // Ends the stack block: frees its handle and gives back its share of the descriptor. Copies
  // the platform made keep working.
  .method public hidebysig instance void CleanupBlock() cil managed
  {
    .locals init (valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle handle)
    ldarg.0
    ldfld native int ObjCRuntime.BlockLiteral::local_handle
    brfalse.s Released
    ldarg.0
    ldfld native int ObjCRuntime.BlockLiteral::local_handle
    call valuetype [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::FromIntPtr(native int)
    stloc.0
    ldloca.s handle
    call instance void [System.Private.CoreLib]System.Runtime.InteropServices.GCHandle::Free()
    ldarg.0
    ldc.i4.0
    conv.i
    stfld native int ObjCRuntime.BlockLiteral::local_handle
  Released:
    ldarg.0
    ldfld native int ObjCRuntime.BlockLiteral::block_descriptor
    call void ObjCRuntime.Blocks::quorvex_block_descriptor_release(native int)
    ldarg.0
    ldc.i4.0
    conv.i
    stfld native int ObjCRuntime.BlockLiteral::block_descriptor
    ret
  }

  // The delegate a block made by managed code calls: a copy's own handle, else the stack
  // block's.
  .method public hidebysig static class [System.Private.CoreLib]System.Delegate GetTarget(native int block) cil managed
  {
    ldarg.0
    ldc.i4.s 40
    add
    ldind.i
    dup
    brtrue.s Held
    pop
    ldarg.0
    ldc.i4.s 32
    add
    ldind.i
  Held:
    call object ObjCRuntime.Runtime::TargetOf(native int)
    castclass [System.Private.CoreLib]System.Delegate
    ret
  }
}

// Names the block callers of a delegate type (see the head of this file).
.class public auto ansi sealed beforefieldinit ObjCRuntime.BlockCallersAttribute extends [System.Private.CoreLib]System.Attribute
{
  .field private class [System.Private.CoreLib]System.Type callers
  .method public hidebysig specialname rtspecialname instance void .ctor(class [System.Private.CoreLib]System.Type callers) cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Attribute::.ctor()
    ldarg.0
    ldarg.1
    stfld class [System.Private.CoreLib]System.Type ObjCRuntime.BlockCallersAttribute::callers
    ret
  }
  .method public hidebysig specialname instance class [System.Private.CoreLib]System.Type get_Type() cil managed
  {
    ldarg.0
    ldfld class [System.Private.CoreLib]System.Type ObjCRuntime.BlockCallersAttribute::callers
    ret
  }
}

// An Objective-C block held by managed code: a copy this object owns and releases (on the main
// thread) when it is finalized.
.class public abstract auto ansi beforefieldinit ObjCRuntime.NativeBlock extends [System.Private.CoreLib]System.Object
{
  .field private native int block
  .method family hidebysig specialname rtspecialname instance void .ctor(native int block) cil managed
  {
    ldarg.0
    call instance void [System.Private.CoreLib]System.Object::.ctor()
    ldarg.0
    ldarg.1
    stfld native int ObjCRuntime.NativeBlock::block
    ret
  }
  .method public hidebysig specialname instance native int get_Block() cil managed
  {
    ldarg.0
    ldfld native int ObjCRuntime.NativeBlock::block
    ret
  }
  // The block's function; it takes the block, then the block's parameters.
  .method public hidebysig specialname instance native int get_Invoke() cil managed
  {
    ldarg.0
    ldfld native int ObjCRuntime.NativeBlock::block
    ldc.i4.s 16
    add
    ldind.i
    ret
  }
  .method family hidebysig virtual instance void Finalize() cil managed
  {
    ldarg.0
    ldfld native int ObjCRuntime.NativeBlock::block
    brfalse.s Done
    ldarg.0
    ldfld native int ObjCRuntime.NativeBlock::block
    call void ObjCRuntime.Blocks::quorvex_release_block_on_main_thread(native int)
  Done:
    ret
  }
}

// What the bridge's block callbacks and BlockLiteral need from a delegate type's block callers.
.class public abstract auto ansi sealed beforefieldinit ObjCRuntime.Blocks extends [System.Private.CoreLib]System.Object
{
  .field private static native int stack_block_class

  .method assembly hidebysig static pinvokeimpl("__Internal" cdecl) native int _Block_copy(native int block) cil managed preservesig {}
  .method assembly hidebysig static pinvokeimpl("__Internal" cdecl) native int quorvex_get_block_descriptor() cil managed preservesig {}
  .method assembly hidebysig static pinvokeimpl("__Internal" cdecl) void quorvex_block_descriptor_release(native int descriptor) cil managed preservesig {}
  .method assembly hidebysig static pinvokeimpl("__Internal" cdecl) void quorvex_release_block_on_main_thread(native int block) cil managed preservesig {}
  .method private hidebysig static pinvokeimpl("__Internal" cdecl) native int dlsym(native int library, int8* name) cil managed preservesig {}

  // The class of stack blocks, which the platform exports as data (found in every loaded object).
  .method assembly hidebysig static native int StackBlockClass() cil managed
  {
    .locals init (int8* name)
    ldsfld native int ObjCRuntime.Blocks::stack_block_class
    brtrue.s Known
    ldstr "_NSConcreteStackBlock"
    call int8* ObjCRuntime.Runtime::ToUtf8Heap(string)
    stloc.0
    ldc.i4.0
    conv.i
    ldloc.0
    call native int ObjCRuntime.Blocks::dlsym(native int, int8*)
    stsfld native int ObjCRuntime.Blocks::stack_block_class
    ldloc.0
    call void ObjCRuntime.Messaging::quorvex_free(void*)
  Known:
    ldsfld native int ObjCRuntime.Blocks::stack_block_class
    ret
  }

  // The block callers the delegate type names.
  .method assembly hidebysig static class [System.Private.CoreLib]System.Type CallersOf(class [System.Private.CoreLib]System.Type delegateType) cil managed
  {
    .locals init (object[] attributes)
    ldtoken [System.Private.CoreLib]System.Delegate
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldarg.0
    callvirt instance bool [System.Private.CoreLib]System.Type::IsAssignableFrom(class [System.Private.CoreLib]System.Type)
    brfalse.s Unnamed
    ldarg.0
    ldtoken ObjCRuntime.BlockCallersAttribute
    call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldc.i4.0
    callvirt instance object[] [System.Private.CoreLib]System.Reflection.MemberInfo::GetCustomAttributes(class [System.Private.CoreLib]System.Type, bool)
    stloc.0
    ldloc.0
    ldlen
    brfalse.s Unnamed
    ldloc.0
    ldc.i4.0
    ldelem.ref
    castclass ObjCRuntime.BlockCallersAttribute
    callvirt instance class [System.Private.CoreLib]System.Type ObjCRuntime.BlockCallersAttribute::get_Type()
    dup
    brfalse.s UnnamedWithNull
    ret
  UnnamedWithNull:
    pop
  Unnamed:
    ldc.i4 4106
    ldc.i4.1
    ldstr "The type '"
    ldarg.0
    call string ObjCRuntime.Blocks::NameOf(class [System.Private.CoreLib]System.Type)
    ldstr "' cannot cross as a block: it is not a delegate type naming its block callers with ObjCRuntime.BlockCallersAttribute."
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    newobj instance void ObjCRuntime.RuntimeException::.ctor(int32, bool, string)
    throw
  }

  .method private hidebysig static string NameOf(class [System.Private.CoreLib]System.Type 'type') cil managed
  {
    ldarg.0
    brtrue.s Named
    ldstr "(null)"
    ret
  Named:
    ldarg.0
    callvirt instance string [System.Private.CoreLib]System.Type::get_FullName()
    ret
  }

  // The callers' static method `name`; 4107 when they have none.
  .method private hidebysig static class [System.Private.CoreLib]System.Reflection.MethodInfo CallerMethod(class [System.Private.CoreLib]System.Type delegateType, string name) cil managed
  {
    .locals init (class [System.Private.CoreLib]System.Type callers, class [System.Private.CoreLib]System.Reflection.MethodInfo 'method')
    ldarg.0
    call class [System.Private.CoreLib]System.Type ObjCRuntime.Blocks::CallersOf(class [System.Private.CoreLib]System.Type)
    stloc.0
    ldloc.0
    ldarg.1
    callvirt instance class [System.Private.CoreLib]System.Reflection.MethodInfo [System.Private.CoreLib]System.Type::GetMethod(string)
    stloc.1
    ldloc.1
    brfalse.s Missing
    ldloc.1
    callvirt instance bool [System.Private.CoreLib]System.Reflection.MethodBase::get_IsStatic()
    brfalse.s Missing
    ldloc.1
    ret
  Missing:
    ldc.i4 4107
    ldc.i4.1
    ldstr "The block callers '"
    ldloc.0
    call string ObjCRuntime.Blocks::NameOf(class [System.Private.CoreLib]System.Type)
    ldstr "' of '"
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    ldarg.0
    call string ObjCRuntime.Blocks::NameOf(class [System.Private.CoreLib]System.Type)
    ldstr "' have no static method "
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    ldarg.1
    ldstr "."
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    newobj instance void ObjCRuntime.RuntimeException::.ctor(int32, bool, string)
    throw
  }

  // The function of blocks made for delegates of the type: its callers' Invoke.
  .method assembly hidebysig static native int TrampolineOf(class [System.Private.CoreLib]System.Type delegateType) cil managed
  {
    .locals init (valuetype [System.Private.CoreLib]System.RuntimeMethodHandle handle)
    ldarg.0
    ldstr "Invoke"
    call class [System.Private.CoreLib]System.Reflection.MethodInfo ObjCRuntime.Blocks::CallerMethod(class [System.Private.CoreLib]System.Type, string)
    call instance valuetype [System.Private.CoreLib]System.RuntimeMethodHandle [System.Private.CoreLib]System.Reflection.MethodBase::get_MethodHandle()
    stloc.0
    ldloca.s handle
    call instance native int [System.Private.CoreLib]System.RuntimeMethodHandle::GetFunctionPointer()
    ret
  }

  // The creator of delegates of the type that call Objective-C blocks: its callers' Create,
  // which must answer that delegate type.
  .method assembly hidebysig static class [System.Private.CoreLib]System.Reflection.MethodInfo CreatorOf(class [System.Private.CoreLib]System.Type delegateType) cil managed
  {
    .locals init (class [System.Private.CoreLib]System.Reflection.MethodInfo creator)
    ldarg.0
    ldstr "Create"
    call class [System.Private.CoreLib]System.Reflection.MethodInfo ObjCRuntime.Blocks::CallerMethod(class [System.Private.CoreLib]System.Type, string)
    stloc.0
    ldloc.0
    callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Reflection.MethodInfo::get_ReturnType()
    ldarg.0
    call bool [System.Private.CoreLib]System.Type::op_Equality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
    brfalse.s Unfit
    ldloc.0
    ret
  Unfit:
    ldc.i4 4107
    ldc.i4.1
    ldstr "The Create of the block callers of '"
    ldarg.0
    call string ObjCRuntime.Blocks::NameOf(class [System.Private.CoreLib]System.Type)
    ldstr "' does not answer that delegate type."
    call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    newobj instance void ObjCRuntime.RuntimeException::.ctor(int32, bool, string)
    throw
  }

  // A delegate calling the block copy, made by the creator; the exception of the creator itself
  // when it raised.
  .method assembly hidebysig static class [System.Private.CoreLib]System.Delegate DelegateFor(class [System.Private.CoreLib]System.Reflection.MethodInfo creator, native int block) cil managed
  {
    .locals init (object[] arguments, object result)
    ldc.i4.1
    newarr [System.Private.CoreLib]System.Object
    stloc.0
    ldloc.0
    ldc.i4.0
    ldarg.1
    box [System.Private.CoreLib]System.IntPtr
    stelem.ref
    .try
    {
      ldarg.0
      ldnull
      ldloc.0
      callvirt instance object [System.Private.CoreLib]System.Reflection.MethodBase::Invoke(object, object[])
      stloc.1
      leave.s Done
    }
    catch [System.Private.CoreLib]System.Reflection.TargetInvocationException
    {
      callvirt instance class [System.Private.CoreLib]System.Exception [System.Private.CoreLib]System.Exception::get_InnerException()
      throw
    }
  Done:
    ldloc.1
    castclass [System.Private.CoreLib]System.Delegate
    ret
  }

  // A heap block calling the delegate (0 for null), with a copy of `descriptor` (the bridge's
  // template when 0); the caller owns the block.
  .method assembly hidebysig static native int BlockFor(class [System.Private.CoreLib]System.Delegate target, native int descriptor) cil managed
  {
    .locals init (valuetype ObjCRuntime.BlockLiteral literal, native int copy)
    ldarg.0
    brtrue.s Given
    ldc.i4.0
    conv.i
    ret
  Given:
    ldarg.1
    brtrue.s Described
    call native int ObjCRuntime.Blocks::quorvex_get_block_descriptor()
    starg.s descriptor
  Described:
    ldloca.s literal
    ldarg.0
    callvirt instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType()
    call native int ObjCRuntime.Blocks::TrampolineOf(class [System.Private.CoreLib]System.Type)
    ldarg.0
    ldarg.1
    call instance void ObjCRuntime.BlockLiteral::SetupBlockWith(native int, class [System.Private.CoreLib]System.Delegate, native int)
    .try
    {
      ldloca.s literal
      conv.u
      call native int ObjCRuntime.Blocks::_Block_copy(native int)
      stloc.1
      leave.s Done
    }
    finally
    {
      ldloca.s literal
      call instance void ObjCRuntime.BlockLiteral::CleanupBlock()
      endfinally
    }
  Done:
    ldloc.1
    ret
  }
}
