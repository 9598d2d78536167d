// Dynamic methods calling C functions through calli with an unmanaged (cdecl) signature made by
// ILGenerator.EmitCalli; the functions' addresses come from the C library's dlsym and reach the
// dynamic methods as arguments: abs (int), llabs (long), srand (void result) and rand (no
// argument), whose sequence must match the one platform invoke sees. A null function pointer
// raises NullReferenceException; a native calling convention outside Winapi..FastCall is refused.
// Each outcome is printed; each failed check returns its own number, 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'emit-native-calli' {}

.class public auto ansi sealed IntCall extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public newslot virtual instance int32 Invoke(native int f, int32 v) runtime managed {}
}
.class public auto ansi sealed LongCall extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public newslot virtual instance int64 Invoke(native int f, int64 v) runtime managed {}
}
.class public auto ansi sealed VoidCall extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public newslot virtual instance void Invoke(native int f, uint32 v) runtime managed {}
}
.class public auto ansi sealed NoArgCall extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed {}
  .method public newslot virtual instance int32 Invoke(native int f) runtime managed {}
}

.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method static pinvokeimpl("libc.so.6" ansi cdecl) native int dlsym(native int 'handle', string name) cil managed preservesig {}
  .method static pinvokeimpl("libc.so.6" cdecl) void srand(uint32 seed) cil managed preservesig {}
  .method static pinvokeimpl("libc.so.6" cdecl) int32 rand() cil managed preservesig {}

  .method private static class [System.Private.CoreLib]System.Type T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle h) cil managed
  {
    .maxstack 8
    ldarg.0 call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ret
  }

  // The address of a C library function (RTLD_DEFAULT searches the whole process).
  .method private static native int Symbol(string name) cil managed
  {
    .maxstack 8
    ldc.i4.0 conv.i ldarg.0 call native int Program::dlsym(native int, string)
    ret
  }

  // ret name(native int f[, arg a]) { return ((ret (*)(arg)) f)(a); } with arg null for none.
  .method private static class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod
      NativeCaller(string name, class [System.Private.CoreLib]System.Type ret, class [System.Private.CoreLib]System.Type arg) cil managed
  {
    .maxstack 8
    .locals init (class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod dm,
                  class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator il,
                  class [System.Private.CoreLib]System.Type[] managed_params,
                  class [System.Private.CoreLib]System.Type[] native_params)
    ldarg.2 brfalse.s NoArg
    ldc.i4.2 newarr [System.Private.CoreLib]System.Type stloc.2
    ldloc.2 ldc.i4.1 ldarg.2 stelem.ref
    ldc.i4.1 newarr [System.Private.CoreLib]System.Type stloc.3
    ldloc.3 ldc.i4.0 ldarg.2 stelem.ref
    br.s Made
  NoArg:
    ldc.i4.1 newarr [System.Private.CoreLib]System.Type stloc.2
    ldc.i4.0 newarr [System.Private.CoreLib]System.Type stloc.3
  Made:
    ldloc.2 ldc.i4.0 ldtoken [System.Private.CoreLib]System.IntPtr call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle) stelem.ref
    ldarg.0 ldarg.1 ldloc.2
    newobj instance void [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::.ctor(string, class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type[])
    stloc.0
    ldloc.0 callvirt instance class [System.Private.CoreLib]System.Reflection.Emit.ILGenerator [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::GetILGenerator() stloc.1
    ldarg.2 brfalse.s PushPointer
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldarg_1
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
  PushPointer:
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ldarg_0
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Calli
    ldc.i4.2 ldarg.1 ldloc.3
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::EmitCalli(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode,
        valuetype [System.Private.CoreLib]System.Runtime.InteropServices.CallingConvention, class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type[])
    ldloc.1 ldsfld valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode [System.Private.CoreLib]System.Reflection.Emit.OpCodes::Ret
    callvirt instance void [System.Private.CoreLib]System.Reflection.Emit.ILGenerator::Emit(valuetype [System.Private.CoreLib]System.Reflection.Emit.OpCode)
    ldloc.0 ret
  }

  .method private static class [System.Private.CoreLib]System.Delegate DelegateOf(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod dm,
      valuetype [System.Private.CoreLib]System.RuntimeTypeHandle 'type') cil managed
  {
    .maxstack 8
    ldarg.0 ldarg.1 call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    callvirt instance class [System.Private.CoreLib]System.Delegate [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod::CreateDelegate(class [System.Private.CoreLib]System.Type)
    ret
  }

  .method private static int32 CheckAbs() cil managed
  {
    .maxstack 8
    .locals init (class IntCall callee, native int f, int32 i)
    ldstr "abs" call native int Program::Symbol(string) stloc.1
    ldloc.1 brtrue.s Found
    ldc.i4.1 ret
  Found:
    ldstr "Abs" ldtoken [System.Private.CoreLib]System.Int32 call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldtoken [System.Private.CoreLib]System.Int32 call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::NativeCaller(string, class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
    ldtoken IntCall call class [System.Private.CoreLib]System.Delegate Program::DelegateOf(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod, valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    castclass IntCall stloc.0
    ldstr "abs" call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldloc.0 ldloc.1 ldc.i4.s -42 callvirt instance int32 IntCall::Invoke(native int, int32)
    dup call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ldc.i4.s 42 beq.s Second
    ldc.i4.2 ret
  Second:
    // The same call site again, many times: one wrapper serves every call.
  LOOP: ldloc.2 ldc.i4 1000 bge.s DONE
    ldloc.0 ldloc.1 ldloc.2 neg callvirt instance int32 IntCall::Invoke(native int, int32)
    ldloc.2 beq.s NEXT
    ldc.i4.3 ret
  NEXT: ldloc.2 ldc.i4.1 add stloc.2 br.s LOOP
    // A null function pointer is refused at the call.
  DONE:
    .try {
      ldloc.0 ldc.i4.0 conv.i ldc.i4.5 callvirt instance int32 IntCall::Invoke(native int, int32) pop
      leave.s NoThrow
    } catch [System.Private.CoreLib]System.NullReferenceException {
      pop ldstr "null pointer refused" call void [System.Private.CoreLib]System.Console::WriteLine(string) leave.s Thrown
    }
  NoThrow: ldc.i4.s 9 ret
  Thrown: ldc.i4.0 ret
  }

  .method private static int32 CheckLongAbs() cil managed
  {
    .maxstack 8
    .locals init (class LongCall callee, native int f)
    ldstr "llabs" call native int Program::Symbol(string) stloc.1
    ldloc.1 brtrue.s Found
    ldc.i4.4 ret
  Found:
    ldstr "LongAbs" ldtoken [System.Private.CoreLib]System.Int64 call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldtoken [System.Private.CoreLib]System.Int64 call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::NativeCaller(string, class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
    ldtoken LongCall call class [System.Private.CoreLib]System.Delegate Program::DelegateOf(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod, valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    castclass LongCall stloc.0
    ldstr "llabs" call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldloc.0 ldloc.1 ldc.i8 -5000000000 callvirt instance int64 LongCall::Invoke(native int, int64)
    dup call void [System.Private.CoreLib]System.Console::WriteLine(int64)
    ldc.i8 5000000000 beq.s OK
    ldc.i4.5 ret
  OK: ldc.i4.0 ret
  }

  // srand through the dynamic method, then rand through it, against the same seed and rand by
  // platform invoke.
  .method private static int32 CheckRand() cil managed
  {
    .maxstack 8
    .locals init (class VoidCall seed, class NoArgCall next, native int fseed, native int fnext, int32 first, int32 i)
    ldstr "srand" call native int Program::Symbol(string) stloc.2
    ldstr "rand" call native int Program::Symbol(string) stloc.3
    ldloc.2 brfalse.s Missing
    ldloc.3 brtrue.s Found
  Missing:
    ldc.i4.6 ret
  Found:
    ldstr "Seed" ldtoken [System.Private.CoreLib]System.Void call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldtoken [System.Private.CoreLib]System.UInt32 call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::NativeCaller(string, class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
    ldtoken VoidCall call class [System.Private.CoreLib]System.Delegate Program::DelegateOf(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod, valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    castclass VoidCall stloc.0
    ldstr "Next" ldtoken [System.Private.CoreLib]System.Int32 call class [System.Private.CoreLib]System.Type Program::T(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    ldnull
    call class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod Program::NativeCaller(string, class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
    ldtoken NoArgCall call class [System.Private.CoreLib]System.Delegate Program::DelegateOf(class [System.Private.CoreLib]System.Reflection.Emit.DynamicMethod, valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
    castclass NoArgCall stloc.1
    ldloc.0 ldloc.2 ldc.i4 12345 callvirt instance void VoidCall::Invoke(native int, uint32)
    ldloc.1 ldloc.3 callvirt instance int32 NoArgCall::Invoke(native int) stloc.s first
    ldc.i4 12345 call void Program::srand(uint32)
    call int32 Program::rand()
    ldloc.s first beq.s Same
    ldc.i4.7 ret
  Same:
    ldstr "rand sequences agree" call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldc.i4.0 ret
  }

  .method private static int32 CheckRefusedConvention() cil managed
  {
    .maxstack 8
    .try
    {
      ldnull ldc.i4.6 ldnull
      call class [System.Private.CoreLib]System.Reflection.Emit.SignatureHelper [System.Private.CoreLib]System.Reflection.Emit.SignatureHelper::GetMethodSigHelper(class [System.Private.CoreLib]System.Reflection.Module,
          valuetype [System.Private.CoreLib]System.Runtime.InteropServices.CallingConvention, class [System.Private.CoreLib]System.Type)
      pop leave.s Accepted
    }
    catch [System.Private.CoreLib]System.ArgumentException
    {
      pop leave.s Refused
    }
  Accepted:
    ldc.i4.8 ret
  Refused:
    ldstr "calling convention 6 refused" call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldc.i4.0 ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (int32 r)
    call int32 Program::CheckAbs() dup stloc.0 brtrue.s Failed
    call int32 Program::CheckLongAbs() dup stloc.0 brtrue.s Failed
    call int32 Program::CheckRand() dup stloc.0 brtrue.s Failed
    call int32 Program::CheckRefusedConvention() dup stloc.0 brtrue.s Failed
    ldc.i4.s 100 ret
  Failed:
    ldloc.0 ret
  }
}
