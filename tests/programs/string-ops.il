// Strings beyond the literals of strings.il: characters (non-ASCII included) and an index past
// the end, literal identity across methods and after Intern, a built string equal but not
// identical to a literal, equality and inequality, the empty string, three-way and object
// concatenation, hash codes of equal strings, and a StringBuilder. Each failed check returns its
// own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'string-ops' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static string Ab() cil managed noinlining { ldstr "ab" ret }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (string built, class [System.Private.CoreLib]System.Text.StringBuilder sb)
    ldstr "hé世!"
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    ldc.i4.4 beq C2
    ldc.i4.1 ret
  C2: ldstr "hé世!" ldc.i4.1 callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
    ldc.i4 0xE9 beq C3
    ldc.i4.2 ret
  C3: ldstr "hé世!" ldc.i4.2 callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
    ldc.i4 0x4E16 beq C4
    ldc.i4.3 ret
  C4: .try {
      ldstr "abc" ldc.i4.3 callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32) pop
      leave NO_IOR
    } catch [System.Private.CoreLib]System.IndexOutOfRangeException { pop leave IOR }
  NO_IOR: ldc.i4.4 ret
  IOR: ldstr "" callvirt instance int32 [System.Private.CoreLib]System.String::get_Length() brfalse C6
    ldc.i4.5 ret
  C6: ldstr "" call bool [System.Private.CoreLib]System.String::IsNullOrEmpty(string) brtrue C7
    ldc.i4.6 ret
  C7: ldnull call bool [System.Private.CoreLib]System.String::IsNullOrEmpty(string) brtrue C8
    ldc.i4.7 ret
    // A string built at run time equals the literal but is another object until interned.
  C8: ldstr "a" ldstr "b" call string [System.Private.CoreLib]System.String::Concat(string, string) stloc.0
    ldloc.0 call string Program::Ab() beq C8F
    ldloc.0 call string Program::Ab() call bool [System.Private.CoreLib]System.String::op_Equality(string, string) brtrue C9
  C8F: ldc.i4.8 ret
  C9: ldloc.0 call string [System.Private.CoreLib]System.String::Intern(string) ldstr "ab" beq C10
    ldc.i4.s 9 ret
  C10: ldloc.0 call string Program::Ab() callvirt instance bool [System.Private.CoreLib]System.String::Equals(string) brtrue C11
    ldc.i4.s 10 ret
  C11: ldloc.0 ldstr "aB" call bool [System.Private.CoreLib]System.String::op_Inequality(string, string) brtrue C12
    ldc.i4.s 11 ret
  C12: ldloc.0 ldstr "abc" call bool [System.Private.CoreLib]System.String::op_Equality(string, string) brfalse C13
    ldc.i4.s 12 ret
  C13: ldloc.0 ldnull call bool [System.Private.CoreLib]System.String::op_Equality(string, string) brfalse C14
    ldc.i4.s 13 ret
  C14: ldloc.0 callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
    call string Program::Ab() callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode() beq C15
    ldc.i4.s 14 ret
  C15: ldstr "x" ldstr "" ldstr "yz" call string [System.Private.CoreLib]System.String::Concat(string, string, string)
    ldstr "xyz" call bool [System.Private.CoreLib]System.String::op_Equality(string, string) brtrue C16
    ldc.i4.s 15 ret
  C16: ldstr "n=" ldnull call string [System.Private.CoreLib]System.String::Concat(object, object)
    ldstr "n=" call bool [System.Private.CoreLib]System.String::op_Equality(string, string) brtrue C17
    ldc.i4.s 16 ret
  C17: newobj instance void [System.Private.CoreLib]System.Text.StringBuilder::.ctor() stloc.1
    ldloc.1 ldstr "ab" callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(string) pop
    ldloc.1 ldc.i4.s 99 callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(char) pop
    ldloc.1 callvirt instance int32 [System.Private.CoreLib]System.Text.StringBuilder::get_Length() ldc.i4.3 beq C18
    ldc.i4.s 17 ret
  C18: ldloc.1 callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    ldstr "abc" call bool [System.Private.CoreLib]System.String::op_Equality(string, string) brtrue C19
    ldc.i4.s 18 ret
  C19: ldstr "abc" callvirt instance string [System.Private.CoreLib]System.Object::ToString() ldstr "abc" beq C20
    ldc.i4.s 19 ret
  C20:
    ldc.i4.s 100
    ret
  }
}
