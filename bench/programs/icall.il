// icall(n) (n = args[0], default 100,000,000): n calls through one interface call site over three
// implementing classes chosen round-robin from a 3-element array, acc = ops[k].Apply(acc) (Add:
// x + 3, Xor: x ^ 0x5A5A5A5A, Mul: x * 7, wrapping). Prints acc like the peers' icall, exits 100.
.assembly extern System.Private.CoreLib {}
.assembly icall {}
.class interface public abstract auto ansi IOp
{
  .method public hidebysig newslot abstract virtual instance int32 Apply(int32 x) cil managed {}
}
.class public auto ansi sealed Add extends [System.Private.CoreLib]System.Object implements IOp
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  .method public hidebysig newslot virtual final instance int32 Apply(int32 x) cil managed
  { ldarg.1 ldc.i4.3 add ret }
}
.class public auto ansi sealed Xor extends [System.Private.CoreLib]System.Object implements IOp
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  .method public hidebysig newslot virtual final instance int32 Apply(int32 x) cil managed
  { ldarg.1 ldc.i4 0x5A5A5A5A xor ret }
}
.class public auto ansi sealed Mul extends [System.Private.CoreLib]System.Object implements IOp
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  .method public hidebysig newslot virtual final instance int32 Apply(int32 x) cil managed
  { ldarg.1 ldc.i4.7 mul ret }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main(string[] args) cil managed
  {
    .entrypoint
    .locals init (int32 n, class IOp[] ops, int32 acc, int32 k, int32 i)
    ldarg.0 ldc.i4 100000000 call int32 BenchArgs::Size(string[], int32) stloc.0
    ldc.i4.3 newarr IOp stloc.1
    ldloc.1 ldc.i4.0 newobj instance void Add::.ctor() stelem.ref
    ldloc.1 ldc.i4.1 newobj instance void Xor::.ctor() stelem.ref
    ldloc.1 ldc.i4.2 newobj instance void Mul::.ctor() stelem.ref
    br TEST
  LOOP:
    ldloc.1 ldloc.3 ldelem.ref ldloc.2 callvirt instance int32 IOp::Apply(int32) stloc.2
    ldloc.3 ldc.i4.1 add dup stloc.3 ldc.i4.3 bne.un NEXT
    ldc.i4.0 stloc.3
  NEXT:
    ldloc.s i ldc.i4.1 add stloc.s i
  TEST:
    ldloc.s i ldloc.0 blt LOOP
    ldloc.2 call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ldc.i4.s 100 ret
  }
}
