// A call into an assembly that is nowhere to be found: the load contexts' resolve callbacks
// answer nothing, and the caller gets a FileNotFoundException it can catch, not a dead process.
// Returns 100, or the number of the failed check.
.assembly extern System.Private.CoreLib {}
.assembly extern Absent {}
.assembly 'missing-reference' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 2
    .try {
      call void Program::CallAbsent()
      leave.s RETURNED
    } catch [System.Private.CoreLib]System.IO.FileNotFoundException {
      pop
      leave.s CAUGHT
    } catch [System.Private.CoreLib]System.Object {
      pop
      leave.s OTHER
    }
  RETURNED:
    ldc.i4.1
    ret
  OTHER:
    ldc.i4.2
    ret
  CAUGHT:
    ldc.i4.s 100
    ret
  }

  .method public static void CallAbsent() cil managed noinlining
  {
    .maxstack 1
    call void [Absent]Gone::Run()
    ret
  }
}
