// strbuild(n) (n = args[0], default 1,000,000): for i in [0, n): t = i.ToString(); s = "id" + t
// (a concat); a string builder makes r = s + '=' + t; the lengths of r are summed. Prints the sum
// like the peers' strbuild (14777780 for 1,000,000) and exits 100.
.assembly extern System.Private.CoreLib {}
.assembly strbuild {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main(string[] args) cil managed
  {
    .entrypoint
    .locals init (int32 n, int64 total, int32 i, string t, string s, class [System.Private.CoreLib]System.Text.StringBuilder sb)
    ldarg.0 ldc.i4 1000000 call int32 BenchArgs::Size(string[], int32) stloc.0
    br TEST
  LOOP:
    ldloca.s i call instance string [System.Private.CoreLib]System.Int32::ToString() stloc.3
    ldstr "id" ldloc.3 call string [System.Private.CoreLib]System.String::Concat(string, string) stloc.s s
    newobj instance void [System.Private.CoreLib]System.Text.StringBuilder::.ctor() stloc.s sb
    ldloc.s sb ldloc.s s callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(string)
    ldc.i4.s 61 callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(char)
    ldloc.3 callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(string)
    callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    conv.i8 ldloc.1 add stloc.1
    ldloc.2 ldc.i4.1 add stloc.2
  TEST:
    ldloc.2 ldloc.0 blt LOOP
    ldloc.1 call void [System.Private.CoreLib]System.Console::WriteLine(int64)
    ldc.i4.s 100 ret
  }
}
