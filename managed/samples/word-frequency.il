// word-frequency: reads text from standard input and prints its ten most frequent words with
// their counts, most frequent first (ties in word order), then the number of distinct words. A
// word is a run of ASCII letters, compared without case. Counts live in a
// Dictionary<string, int32>; the distinct words are gathered in a List<string> and sorted.
// Exits 100; with no words at all it says so on standard error and exits 2.
.assembly extern System.Private.CoreLib {}
.assembly 'word-frequency' {}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static bool IsLetter(char c) cil managed
  {
    ldarg.0
    ldc.i4.s 32
    or
    ldc.i4.s 97
    sub
    ldc.i4.s 26
    clt.un
    ret
  }

  // Adds one to the count of every word of the line.
  .method public static void CountWords(string line, class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<string, int32> counts) cil managed
  {
    .locals init (int32 i, class [System.Private.CoreLib]System.Text.StringBuilder word, char c, int32 n, string w)
    newobj instance void [System.Private.CoreLib]System.Text.StringBuilder::.ctor()
    stloc.1
  Loop:
    ldloc.0
    ldarg.0
    callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
    bge.s End
    ldarg.0
    ldloc.0
    callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
    stloc.2
    ldloc.0
    ldc.i4.1
    add
    stloc.0
    ldloc.2
    call bool Program::IsLetter(char)
    brfalse.s Boundary
    ldloc.1
    ldloc.2
    ldc.i4.s 32
    or
    conv.u2
    callvirt instance class [System.Private.CoreLib]System.Text.StringBuilder [System.Private.CoreLib]System.Text.StringBuilder::Append(char)
    pop
    br.s Loop
  Boundary:
    ldloc.1
    ldarg.1
    call class [System.Private.CoreLib]System.Text.StringBuilder Program::Flush(class [System.Private.CoreLib]System.Text.StringBuilder, class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<string, int32>)
    stloc.1
    br.s Loop
  End:
    ldloc.1
    ldarg.1
    call class [System.Private.CoreLib]System.Text.StringBuilder Program::Flush(class [System.Private.CoreLib]System.Text.StringBuilder, class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<string, int32>)
    pop
    ret
  }

  // Counts the word gathered so far, if any, and gives an empty builder for the next one.
  .method public static class [System.Private.CoreLib]System.Text.StringBuilder Flush(class [System.Private.CoreLib]System.Text.StringBuilder word, class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<string, int32> counts) cil managed
  {
    .locals init (string w, int32 n)
    ldarg.0
    callvirt instance int32 [System.Private.CoreLib]System.Text.StringBuilder::get_Length()
    brtrue.s Some
    ldarg.0
    ret
  Some:
    ldarg.0
    callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    stloc.0
    ldarg.1
    ldloc.0
    ldloca.s n
    callvirt instance bool class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<string, int32>::TryGetValue(!0, !1&)
    pop
    ldarg.1
    ldloc.0
    ldloc.1
    ldc.i4.1
    add
    callvirt instance void class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<string, int32>::set_Item(!0, !1)
    newobj instance void [System.Private.CoreLib]System.Text.StringBuilder::.ctor()
    ret
  }

  // Whether word a goes before word b: higher count first, then ordinal order of the words.
  .method public static bool Before(string a, string b, class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<string, int32> counts) cil managed
  {
    .locals init (int32 ca, int32 cb)
    ldarg.2
    ldarg.0
    callvirt instance !1 class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<string, int32>::get_Item(!0)
    stloc.0
    ldarg.2
    ldarg.1
    callvirt instance !1 class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<string, int32>::get_Item(!0)
    stloc.1
    ldloc.0
    ldloc.1
    beq.s Tie
    ldloc.0
    ldloc.1
    cgt
    ret
  Tie:
    ldarg.0
    ldarg.1
    call int32 [System.Private.CoreLib]System.String::CompareOrdinal(string, string)
    ldc.i4.0
    clt
    ret
  }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<string, int32> counts,
        class [System.Private.CoreLib]System.Collections.Generic.List`1<string> words, string line,
        valuetype [System.Private.CoreLib]System.Collections.Generic.Dictionary`2/Enumerator<string, int32> e,
        valuetype [System.Private.CoreLib]System.Collections.Generic.KeyValuePair`2<string, int32> pair,
        int32 i, int32 j, string w, int32 shown)
    newobj instance void class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<string, int32>::.ctor()
    stloc.0
  Read:
    call string [System.Private.CoreLib]System.Console::ReadLine()
    dup
    stloc.2
    brfalse.s Gathered
    ldloc.2
    ldloc.0
    call void Program::CountWords(string, class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<string, int32>)
    br.s Read
  Gathered:
    ldloc.0
    callvirt instance int32 class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<string, int32>::get_Count()
    brtrue.s Some
    call class [System.Private.CoreLib]System.IO.TextWriter [System.Private.CoreLib]System.Console::get_Error()
    ldstr "word-frequency: no words on standard input"
    callvirt instance void [System.Private.CoreLib]System.IO.TextWriter::WriteLine(string)
    ldc.i4.2
    ret
  Some:
    newobj instance void class [System.Private.CoreLib]System.Collections.Generic.List`1<string>::.ctor()
    stloc.1
    ldloc.0
    callvirt instance valuetype [System.Private.CoreLib]System.Collections.Generic.Dictionary`2/Enumerator<!0, !1> class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<string, int32>::GetEnumerator()
    stloc.3
  Walk:
    ldloca.s e
    call instance bool valuetype [System.Private.CoreLib]System.Collections.Generic.Dictionary`2/Enumerator<string, int32>::MoveNext()
    brfalse.s Sort
    ldloca.s e
    call instance valuetype [System.Private.CoreLib]System.Collections.Generic.KeyValuePair`2<!0, !1> valuetype [System.Private.CoreLib]System.Collections.Generic.Dictionary`2/Enumerator<string, int32>::get_Current()
    stloc.s pair
    ldloc.1
    ldloca.s pair
    call instance !0 valuetype [System.Private.CoreLib]System.Collections.Generic.KeyValuePair`2<string, int32>::get_Key()
    callvirt instance void class [System.Private.CoreLib]System.Collections.Generic.List`1<string>::Add(!0)
    br.s Walk
  Sort:
    // Insertion sort of the distinct words by Before.
    ldc.i4.1
    stloc.s i
  Outer:
    ldloc.s i
    ldloc.1
    callvirt instance int32 class [System.Private.CoreLib]System.Collections.Generic.List`1<string>::get_Count()
    bge.s Print
    ldloc.1
    ldloc.s i
    callvirt instance !0 class [System.Private.CoreLib]System.Collections.Generic.List`1<string>::get_Item(int32)
    stloc.s w
    ldloc.s i
    stloc.s j
  Inner:
    ldloc.s j
    ldc.i4.0
    ble.s Place
    ldloc.s w
    ldloc.1
    ldloc.s j
    ldc.i4.1
    sub
    callvirt instance !0 class [System.Private.CoreLib]System.Collections.Generic.List`1<string>::get_Item(int32)
    ldloc.0
    call bool Program::Before(string, string, class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<string, int32>)
    brfalse.s Place
    ldloc.1
    ldloc.s j
    ldloc.1
    ldloc.s j
    ldc.i4.1
    sub
    callvirt instance !0 class [System.Private.CoreLib]System.Collections.Generic.List`1<string>::get_Item(int32)
    callvirt instance void class [System.Private.CoreLib]System.Collections.Generic.List`1<string>::set_Item(int32, !0)
    ldloc.s j
    ldc.i4.1
    sub
    stloc.s j
    br.s Inner
  Place:
    ldloc.1
    ldloc.s j
    ldloc.s w
    callvirt instance void class [System.Private.CoreLib]System.Collections.Generic.List`1<string>::set_Item(int32, !0)
    ldloc.s i
    ldc.i4.1
    add
    stloc.s i
    br.s Outer
  Print:
    ldc.i4.0
    stloc.s i
  Top:
    ldloc.s i
    ldc.i4.s 10
    bge.s Total
    ldloc.s i
    ldloc.1
    callvirt instance int32 class [System.Private.CoreLib]System.Collections.Generic.List`1<string>::get_Count()
    bge.s Total
    ldloc.0
    ldloc.1
    ldloc.s i
    callvirt instance !0 class [System.Private.CoreLib]System.Collections.Generic.List`1<string>::get_Item(int32)
    callvirt instance !1 class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<string, int32>::get_Item(!0)
    call void [System.Private.CoreLib]System.Console::Write(int32)
    ldc.i4.s 32
    call void [System.Private.CoreLib]System.Console::Write(char)
    ldloc.1
    ldloc.s i
    callvirt instance !0 class [System.Private.CoreLib]System.Collections.Generic.List`1<string>::get_Item(int32)
    call void [System.Private.CoreLib]System.Console::WriteLine(string)
    ldloc.s i
    ldc.i4.1
    add
    stloc.s i
    br.s Top
  Total:
    ldstr "distinct words: "
    call void [System.Private.CoreLib]System.Console::Write(string)
    ldloc.0
    callvirt instance int32 class [System.Private.CoreLib]System.Collections.Generic.Dictionary`2<string, int32>::get_Count()
    call void [System.Private.CoreLib]System.Console::WriteLine(int32)
    ldc.i4.s 100
    ret
  }
}
