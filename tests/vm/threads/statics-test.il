// Thread-static fields for the thread-static tests: one that fits, and one larger than the
// largest thread-static chunk.
.assembly extern System.Private.CoreLib {}
.assembly ThreadStaticsFix {}

.class public explicit ansi sealed Fix.Huge extends [System.Private.CoreLib]System.ValueType
{
  .pack 1
  .size 16777216
  .field [0] public int32 first
}

.class public auto ansi beforefieldinit Fix.Fits extends [System.Private.CoreLib]System.Object
{
  .field public static object perThread
  .custom instance void [System.Private.CoreLib]System.ThreadStaticAttribute::.ctor() = (01 00 00 00)
}

.class public auto ansi beforefieldinit Fix.TooLarge extends [System.Private.CoreLib]System.Object
{
  .field public static valuetype Fix.Huge perThread
  .custom instance void [System.Private.CoreLib]System.ThreadStaticAttribute::.ctor() = (01 00 00 00)
}

// An entry point that returns at once: running it makes the calling thread the main thread.
.class public auto ansi beforefieldinit Fix.Entry extends [System.Private.CoreLib]System.Object
{
  .method public static void Main(string[] args) cil managed
  {
    .maxstack 1
    ret
  }
}

// Stands for the core library's autorelease-pool class in the autorelease tests.
.class public auto ansi beforefieldinit Fix.Pool extends [System.Private.CoreLib]System.Object
{
  .method public static void CreateAutoreleasePool() cil managed
  {
    .maxstack 1
    ret
  }
  .method public static void DrainAutoreleasePool() cil managed
  {
    .maxstack 1
    ret
  }
}
