// String literals are interned (one object per text), have their length, and concatenate.
.assembly extern System.Private.CoreLib {}
.assembly strings {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static string Hello() cil managed { ldstr "hello" ret }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    ldstr "hello"
    call string Program::Hello()
    beq SAME_OK
    ldc.i4.1
    ret
  SAME_OK:
    ldstr "hello"
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    ldc.i4.5
    beq LENGTH_OK
    ldc.i4.2
    ret
  LENGTH_OK:
    ldstr "hello, "
    ldstr "world"
    call string [System.Private.CoreLib]System.String::Concat(string, string)
    ldstr "hello, world"
    call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
    brtrue CONCAT_OK
    ldc.i4.3
    ret
  CONCAT_OK:
    ldc.i4.s 100
    ret
  }
}
