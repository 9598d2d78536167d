// ValueType.Equals and GetHashCode, which compare and hash a boxed structure's fields through the
// runtime, against overrides written by hand for the same fields, called on the same boxes:
// structures of four Int32 and of Int32, Double and String. Each pair is timed in this run
// (best of five rounds of 2,000,000 calls), and the program prints ns per call and the ratio of
// the field-wise call to the override. Exit 100.
.assembly extern System.Private.CoreLib {}
.assembly 'valuetype-equality' {}

.namespace Bench
{
  .class public sequential ansi sealed Four extends [System.Private.CoreLib]System.ValueType
  {
    .field public int32 a
    .field public int32 b
    .field public int32 c
    .field public int32 d
  }

  .class public sequential ansi sealed FourByHand extends [System.Private.CoreLib]System.ValueType
  {
    .field public int32 a
    .field public int32 b
    .field public int32 c
    .field public int32 d

    .method public hidebysig virtual instance bool Equals(object obj) cil managed
    {
      .maxstack 8
      .locals init (valuetype Bench.FourByHand V_other)
      ldarg.1
      isinst Bench.FourByHand
      brfalse.s Different
      ldarg.1
      unbox.any Bench.FourByHand
      stloc.0
      ldarg.0
      ldfld int32 Bench.FourByHand::a
      ldloc.0
      ldfld int32 Bench.FourByHand::a
      bne.un.s Different
      ldarg.0
      ldfld int32 Bench.FourByHand::b
      ldloc.0
      ldfld int32 Bench.FourByHand::b
      bne.un.s Different
      ldarg.0
      ldfld int32 Bench.FourByHand::c
      ldloc.0
      ldfld int32 Bench.FourByHand::c
      bne.un.s Different
      ldarg.0
      ldfld int32 Bench.FourByHand::d
      ldloc.0
      ldfld int32 Bench.FourByHand::d
      ceq
      ret
    Different:
      ldc.i4.0
      ret
    }

    .method public hidebysig virtual instance int32 GetHashCode() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld int32 Bench.FourByHand::a
      ldarg.0
      ldfld int32 Bench.FourByHand::b
      xor
      ldarg.0
      ldfld int32 Bench.FourByHand::c
      xor
      ldarg.0
      ldfld int32 Bench.FourByHand::d
      xor
      ret
    }
  }

  .class public sequential ansi sealed Mixed extends [System.Private.CoreLib]System.ValueType
  {
    .field public int32 i
    .field public float64 d
    .field public string s
  }

  .class public sequential ansi sealed MixedByHand extends [System.Private.CoreLib]System.ValueType
  {
    .field public int32 i
    .field public float64 d
    .field public string s

    .method public hidebysig virtual instance bool Equals(object obj) cil managed
    {
      .maxstack 8
      .locals init (valuetype Bench.MixedByHand V_other)
      ldarg.1
      isinst Bench.MixedByHand
      brfalse.s Different
      ldarg.1
      unbox.any Bench.MixedByHand
      stloc.0
      ldarg.0
      ldfld int32 Bench.MixedByHand::i
      ldloc.0
      ldfld int32 Bench.MixedByHand::i
      bne.un.s Different
      ldarg.0
      ldfld float64 Bench.MixedByHand::d
      ldloc.0
      ldfld float64 Bench.MixedByHand::d
      bne.un.s Different
      ldarg.0
      ldfld string Bench.MixedByHand::s
      ldloc.0
      ldfld string Bench.MixedByHand::s
      call bool [System.Private.CoreLib]System.String::Equals(string, string)
      ret
    Different:
      ldc.i4.0
      ret
    }

    .method public hidebysig virtual instance int32 GetHashCode() cil managed
    {
      .maxstack 8
      ldarg.0
      ldfld int32 Bench.MixedByHand::i
      ldarg.0
      ldflda float64 Bench.MixedByHand::d
      call instance int32 [System.Private.CoreLib]System.Double::GetHashCode()
      xor
      ldarg.0
      ldfld string Bench.MixedByHand::s
      callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
      xor
      ret
    }
  }

  .class public auto ansi abstract sealed Run extends [System.Private.CoreLib]System.Object
  {
    .method static int64 Now() cil managed
    {
      .maxstack 8
      call int64 [System.Private.CoreLib]System.Environment::get_TickCount64()
      ret
    }

    // Milliseconds for 2,000,000 calls of Equals (or of GetHashCode when hash is set) on x.
    .method static int64 Time(object x, object y, bool hash) cil managed noinlining
    {
      .maxstack 8
      .locals init (int64 V_start, int32 V_pass, int32 V_sink)
      call int64 Bench.Run::Now()
      stloc.0
      br.s Next
    Call:
      ldarg.2
      brtrue.s Hash
      ldarg.0
      ldarg.1
      callvirt instance bool [System.Private.CoreLib]System.Object::Equals(object)
      ldloc.2
      add
      stloc.2
      br.s Advance
    Hash:
      ldarg.0
      callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
      ldloc.2
      xor
      stloc.2
    Advance:
      ldloc.1
      ldc.i4.1
      add
      stloc.1
    Next:
      ldloc.1
      ldc.i4 2000000
      blt.s Call
      call int64 Bench.Run::Now()
      ldloc.0
      sub
      ret
    }

    .method static int64 Best(object x, object y, bool hash) cil managed
    {
      .maxstack 8
      .locals init (int64 V_best, int32 V_round, int64 V_time)
      ldc.i8 0x7fffffffffffffff
      stloc.0
      br.s Next
    Round:
      ldarg.0
      ldarg.1
      ldarg.2
      call int64 Bench.Run::Time(object, object, bool)
      stloc.2
      ldloc.2
      ldloc.0
      bge.s Advance
      ldloc.2
      stloc.0
    Advance:
      ldloc.1
      ldc.i4.1
      add
      stloc.1
    Next:
      ldloc.1
      ldc.i4.5
      blt.s Round
      ldloc.0
      ret
    }

    // "what: field-wise N ns, by hand M ns, ratio R" (times of 2,000,000 calls, in ms).
    .method static void Report(string what, int64 fieldwise, int64 byhand) cil managed
    {
      .maxstack 8
      ldstr "{0}: field-wise {1} ns, by hand {2} ns, ratio {3}"
      ldc.i4.4
      newarr [System.Private.CoreLib]System.Object
      dup
      ldc.i4.0
      ldarg.0
      stelem.ref
      dup
      ldc.i4.1
      ldarg.1
      conv.r8
      ldc.r8 2
      div
      box [System.Private.CoreLib]System.Double
      stelem.ref
      dup
      ldc.i4.2
      ldarg.2
      conv.r8
      ldc.r8 2
      div
      box [System.Private.CoreLib]System.Double
      stelem.ref
      dup
      ldc.i4.3
      ldarg.1
      conv.r8
      ldarg.2
      ldc.i4.1
      conv.i8
      call int64 [System.Private.CoreLib]System.Math::Max(int64, int64)
      conv.r8
      div
      box [System.Private.CoreLib]System.Double
      stelem.ref
      call void Bench.Run::Print(string, object[])
      ret
    }

    .method static void Print(string format, object[] args) cil managed
    {
      .maxstack 8
      ldarg.0
      ldstr "{0}"
      ldarg.1
      ldc.i4.0
      ldelem.ref
      callvirt instance string [System.Private.CoreLib]System.Object::ToString()
      call string Bench.Run::Replace(string, string, string)
      ldstr "{1}"
      ldarg.1
      ldc.i4.1
      ldelem.ref
      callvirt instance string [System.Private.CoreLib]System.Object::ToString()
      call string Bench.Run::Replace(string, string, string)
      ldstr "{2}"
      ldarg.1
      ldc.i4.2
      ldelem.ref
      callvirt instance string [System.Private.CoreLib]System.Object::ToString()
      call string Bench.Run::Replace(string, string, string)
      ldstr "{3}"
      ldarg.1
      ldc.i4.3
      ldelem.ref
      callvirt instance string [System.Private.CoreLib]System.Object::ToString()
      call string Bench.Run::Replace(string, string, string)
      call void [System.Private.CoreLib]System.Console::WriteLine(string)
      ret
    }

    // text with its first occurrence of mark replaced.
    .method static string Replace(string text, string mark, string 'value') cil managed
    {
      .maxstack 8
      .locals init (int32 V_at, class [System.Private.CoreLib]System.Text.StringBuilder V_sb, int32 V_index)
      newobj instance void [System.Private.CoreLib]System.Text.StringBuilder::.ctor()
      stloc.1
    Scan:
      ldloc.2
      ldarg.0
      callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
      bge.s Done
      ldloc.2
      ldarg.1
      callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
      add
      ldarg.0
      callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
      bgt.s Copy
      ldarg.0
      ldloc.2
      ldarg.1
      call bool Bench.Run::At(string, int32, string)
      brfalse.s Copy
      ldloc.1
      ldarg.2
      callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(string)
      pop
      ldloc.2
      ldarg.1
      callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
      add
      stloc.2
      br.s Scan
    Copy:
      ldloc.1
      ldarg.0
      ldloc.2
      callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
      callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(char)
      pop
      ldloc.2
      ldc.i4.1
      add
      stloc.2
      br.s Scan
    Done:
      ldloc.1
      callvirt instance string [System.Private.CoreLib]System.Object::ToString()
      ret
    }

    .method static bool At(string text, int32 at, string mark) cil managed
    {
      .maxstack 8
      .locals init (int32 V_index)
      br.s Next
    Unit:
      ldarg.0
      ldarg.1
      ldloc.0
      add
      callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
      ldarg.2
      ldloc.0
      callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
      beq.s Same
      ldc.i4.0
      ret
    Same:
      ldloc.0
      ldc.i4.1
      add
      stloc.0
    Next:
      ldloc.0
      ldarg.2
      callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
      blt.s Unit
      ldc.i4.1
      ret
    }

    .method public static int32 Main() cil managed
    {
      .entrypoint
      .maxstack 8
      .locals init (valuetype Bench.Four V_four, valuetype Bench.FourByHand V_fourByHand,
          valuetype Bench.Mixed V_mixed, valuetype Bench.MixedByHand V_mixedByHand,
          object V_x, object V_y, object V_hx, object V_hy)
      ldloca.s V_four
      ldc.i4.1
      stfld int32 Bench.Four::a
      ldloca.s V_four
      ldc.i4.2
      stfld int32 Bench.Four::b
      ldloca.s V_four
      ldc.i4.3
      stfld int32 Bench.Four::c
      ldloca.s V_four
      ldc.i4.4
      stfld int32 Bench.Four::d
      ldloca.s V_fourByHand
      ldc.i4.1
      stfld int32 Bench.FourByHand::a
      ldloca.s V_fourByHand
      ldc.i4.2
      stfld int32 Bench.FourByHand::b
      ldloca.s V_fourByHand
      ldc.i4.3
      stfld int32 Bench.FourByHand::c
      ldloca.s V_fourByHand
      ldc.i4.4
      stfld int32 Bench.FourByHand::d
      ldloc.0
      box Bench.Four
      stloc.s V_x
      ldloc.0
      box Bench.Four
      stloc.s V_y
      ldloc.1
      box Bench.FourByHand
      stloc.s V_hx
      ldloc.1
      box Bench.FourByHand
      stloc.s V_hy
      ldstr "four Int32, Equals"
      ldloc.s V_x
      ldloc.s V_y
      ldc.i4.0
      call int64 Bench.Run::Best(object, object, bool)
      ldloc.s V_hx
      ldloc.s V_hy
      ldc.i4.0
      call int64 Bench.Run::Best(object, object, bool)
      call void Bench.Run::Report(string, int64, int64)
      ldstr "four Int32, GetHashCode"
      ldloc.s V_x
      ldloc.s V_y
      ldc.i4.1
      call int64 Bench.Run::Best(object, object, bool)
      ldloc.s V_hx
      ldloc.s V_hy
      ldc.i4.1
      call int64 Bench.Run::Best(object, object, bool)
      call void Bench.Run::Report(string, int64, int64)
      ldloca.s V_mixed
      ldc.i4.7
      stfld int32 Bench.Mixed::i
      ldloca.s V_mixed
      ldc.r8 2.5
      stfld float64 Bench.Mixed::d
      ldloca.s V_mixed
      ldstr "seven"
      stfld string Bench.Mixed::s
      ldloca.s V_mixedByHand
      ldc.i4.7
      stfld int32 Bench.MixedByHand::i
      ldloca.s V_mixedByHand
      ldc.r8 2.5
      stfld float64 Bench.MixedByHand::d
      ldloca.s V_mixedByHand
      ldstr "seven"
      stfld string Bench.MixedByHand::s
      ldloc.2
      box Bench.Mixed
      stloc.s V_x
      ldloc.2
      box Bench.Mixed
      stloc.s V_y
      ldloc.3
      box Bench.MixedByHand
      stloc.s V_hx
      ldloc.3
      box Bench.MixedByHand
      stloc.s V_hy
      ldstr "Int32, Double, String, Equals"
      ldloc.s V_x
      ldloc.s V_y
      ldc.i4.0
      call int64 Bench.Run::Best(object, object, bool)
      ldloc.s V_hx
      ldloc.s V_hy
      ldc.i4.0
      call int64 Bench.Run::Best(object, object, bool)
      call void Bench.Run::Report(string, int64, int64)
      ldstr "Int32, Double, String, GetHashCode"
      ldloc.s V_x
      ldloc.s V_y
      ldc.i4.1
      call int64 Bench.Run::Best(object, object, bool)
      ldloc.s V_hx
      ldloc.s V_hy
      ldc.i4.1
      call int64 Bench.Run::Best(object, object, bool)
      call void Bench.Run::Report(string, int64, int64)
      ldc.i4 100
      ret
    }
  }
}
