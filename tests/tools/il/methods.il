// Method bodies: every operand kind, prefixes, labels, switch, exception handling in the
// block and label forms, calli, ldtoken, varargs, platform invoke and generic methods.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly Methods { .ver 1:0:0:0 }
.module Methods.exe

.class public auto ansi beforefieldinit Program extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Counter
  .field public int64 Wide

  .method public hidebysig static int32 Main(string[] args) cil managed
  {
    .entrypoint
    .maxstack 8
    .locals init (int32 V_0, float64 d, valuetype [System.Private.CoreLib]System.TypedReference tr, native int p, uint8& pinned pin)
    nop
    ldarg.0
    ldlen
    conv.i4
    stloc.0
    ldloc V_0
    ldc.i4.m1
    add
    stloc.s V_0
    ldc.i4 123456
    ldc.i4.s -5
    sub
    pop
    ldc.i8 0x123456789ABCDEF0
    conv.i4
    pop
    ldc.r4 1.5
    conv.r8
    ldc.r8 2.25
    add
    stloc.1
    ldc.r8 float64(0x3FF0000000000000)
    pop
    ldc.r4 float32(0x3F800000)
    pop
    ldsfld int32 Program::Counter
    ldc.i4.1
    add
    stsfld int32 Program::Counter
    ldloca.s d
    pop
    ldstr "héllo\n\"world\""
    ldstr bytearray(41 00 42 00)
    pop
    pop
    ldtoken Program
    pop
    ldtoken method int32 Program::Main(string[])
    pop
    ldtoken field int32 Program::Counter
    pop
    ldtoken int32[]
    pop
    ldc.i4.2
    switch (Case0, Case1, Case2)
    br Done
  Case0:
    br.s Done
  Case1:
    ldc.i4.0
    brtrue.s Case0
    ldc.i4.0
    brfalse Done
  Case2:
    ldc.i4.0
    ldc.i4.1
    beq Done
  Done:
    call void Program::Handlers()
    call vararg void Program::Log(string, ...)
    ldstr "x"
    ldc.i4.1
    ldc.r8 1.0
    call vararg void Program::Log(string, ..., int32, float64)
    ldftn void Program::Handlers()
    calli void()
    ldloc.0
    ret
  }

  .method public hidebysig static vararg void Log(string fmt) cil managed
  {
    arglist
    pop
    ret
  }

  .method public hidebysig static void Handlers() cil managed
  {
    .maxstack 2
    .try
    {
      .try
      {
        newobj instance void [System.Private.CoreLib]System.Exception::.ctor()
        throw
      }
      catch [System.Private.CoreLib]System.Exception
      {
        pop
        leave.s After1
      }
    After1:
      leave.s After2
    }
    finally
    {
      endfinally
    }
  After2:
    .try
    {
      leave After3
    }
    filter
    {
      pop
      ldc.i4.1
      endfilter
    }
    {
      pop
      leave After3
    }
  After3:
    .try
    {
      leave.s After4
    }
    fault
    {
      endfault
    }
  After4:
    ret
  }

  .method public hidebysig static int32 ScopedLocals() cil managed
  {
    .locals init ([0] int32 first, [1] string text)
    {
      .locals ([0] int32 reused)
      ldc.i4.3
      stloc reused
    }
    ldloc first
    ret
  }

  .method public hidebysig static void LabelForm() cil managed
  {
  TryStart:
    nop
    leave.s End
  TryEnd:
  HandlerStart:
    pop
    leave.s End
  HandlerEnd:
  End:
    ret
    .try TryStart to TryEnd catch [System.Private.CoreLib]System.Object handler HandlerStart to HandlerEnd
  }

  .method public hidebysig instance void Prefixes(int32* ptr, native int size) cil managed
  {
    ldarg.1
    unaligned. 1
    volatile.
    ldind.i4
    pop
    ldarg.1
    ldarg.1
    ldarg.2
    cpblk
    ldarg.0
    constrained. Program
    callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    pop
    ldarg.0
    ldflda int64 Program::Wide
    readonly.
    pop
    tail.
    call void Program::Handlers()
    ret
  }

  .method public hidebysig static !!T Identity<T>(!!T x) cil managed
  {
    ldarg.0
    ret
  }

  .method public hidebysig static int32 CallGeneric() cil managed
  {
    ldc.i4.7
    call !!0 Program::Identity<int32>(!!0)
    ldc.i4.1
    newarr int32
    ldc.i4.0
    ldelem int32
    add
    ldc.i4.1
    box int32
    unbox.any int32
    add
    ret
  }

  .method public hidebysig static int32 Arrays(int32[0...,0...] grid, int32[,] plain, int32[5] sized,
      string[] strings, int32** pp, typedref tr, method int32 *(int32) fn,
      int32 modopt([System.Private.CoreLib]System.Runtime.CompilerServices.IsConst) c,
      int32& modreq([System.Private.CoreLib]System.Runtime.InteropServices.InAttribute) r) cil managed
  {
    ldarg.0
    ldc.i4.0
    ldc.i4.0
    call instance int32 int32[0...,0...]::Get(int32, int32)
    ret
  }

  .method public static pinvokeimpl("libc.so.6" as "getpid" cdecl lasterr) int32 GetPid() cil managed preservesig { }
  .method public static pinvokeimpl("libm.so.6" cdecl) float64 cos([in] float64 x) cil managed { }
  .method public hidebysig static int32 Intrinsic(object o) cil managed internalcall { }
  .method public hidebysig static bool marshal(bool) WithMarshal([out] int32& x, string marshal(lpstr) s, int32[] marshal([+1]) arr) cil managed
  {
    ldarg.0
    ldc.i4.0
    stind.i4
    ldc.i4.1
    ret
  }
}

.class public auto ansi sealed Callback extends [System.Private.CoreLib]System.MulticastDelegate
{
  .method public hidebysig specialname rtspecialname instance void .ctor(object 'object', native int 'method') runtime managed { }
  .method public hidebysig newslot virtual instance int32 Invoke(int32 x) runtime managed { }
}
