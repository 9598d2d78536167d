// Type.GetType by name: a name without assembly resolves in the calling assembly first (the
// program's own N.Shared, not its library's; the library's when the library asks), then in the
// core library; an assembly part loads that assembly by name; an assembly that does not load, a
// path in the assembly part and a malformed name give null, or the exception asked for; a name
// with an embedded NUL names nothing; ignore-case; nested and generic names. Prints each failed
// check; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly extern TypeByNameLib {}
.assembly 'type-by-name' {}

.namespace N
{
  .class public auto ansi Shared extends [System.Private.CoreLib]System.Object
  {
  }

  .class public auto ansi Outer extends [System.Private.CoreLib]System.Object
  {
    .class nested public auto ansi Inner extends [System.Private.CoreLib]System.Object
    {
    }
  }

  .class public auto ansi Box`1<T> extends [System.Private.CoreLib]System.Object
  {
  }

  .class public auto ansi P extends [System.Private.CoreLib]System.Object
  {
    .field static int32 failures

    .method static void Check(bool ok, string what) cil managed
    {
      .maxstack 8
      ldarg.0
      brtrue.s Done
      ldstr "FAIL "
      ldarg.1
      call string [System.Private.CoreLib]System.String::Concat(string, string)
      call void [System.Private.CoreLib]System.Console::WriteLine(string)
      ldsfld int32 N.P::failures
      ldc.i4.1
      add
      stsfld int32 N.P::failures
    Done:
      ret
    }

    .method static class [System.Private.CoreLib]System.Type TypeOf(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle h) cil managed
    {
      .maxstack 8
      ldarg.0
      call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetTypeFromHandle(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
      ret
    }

    .method static bool Same(class [System.Private.CoreLib]System.Type a, class [System.Private.CoreLib]System.Type b) cil managed
    {
      .maxstack 8
      ldarg.0
      ldarg.1
      call bool [System.Private.CoreLib]System.Type::op_Equality(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
      ret
    }

    .method static class [System.Private.CoreLib]System.Type Find(string name, bool ignoreCase) cil managed
    {
      .maxstack 8
      ldarg.0
      ldc.i4.0
      ldarg.1
      call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetType(string, bool, bool)
      ret
    }

    // The message of the exception GetType(name, true) raises, prefixed with its type's name;
    // "" when it raises none.
    .method static string Raised(string name) cil managed
    {
      .maxstack 8
      .locals init (string V_text, class [System.Private.CoreLib]System.Exception V_caught)
      ldstr ""
      stloc.0
      .try
      {
        ldarg.0
        ldc.i4.1
        call class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Type::GetType(string, bool)
        pop
        leave.s Done
      }
      catch [System.Private.CoreLib]System.Exception
      {
        stloc.1
        ldloc.1
        call instance class [System.Private.CoreLib]System.Type [System.Private.CoreLib]System.Object::GetType()
        callvirt instance string [System.Private.CoreLib]System.Reflection.MemberInfo::get_Name()
        ldstr ": "
        ldloc.1
        callvirt instance string [System.Private.CoreLib]System.Exception::get_Message()
        call string [System.Private.CoreLib]System.String::Concat(string, string, string)
        stloc.0
        leave.s Done
      }
    Done:
      ldloc.0
      ret
    }

    .method static void CheckRaised(string name, string expected, string what) cil managed
    {
      .maxstack 8
      .locals init (string V_text)
      ldarg.0
      call string N.P::Raised(string)
      stloc.0
      ldloc.0
      ldarg.1
      call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
      dup
      brtrue.s Report
      ldstr "got ["
      ldloc.0
      ldstr "]"
      call string [System.Private.CoreLib]System.String::Concat(string, string, string)
      call void [System.Private.CoreLib]System.Console::WriteLine(string)
    Report:
      ldarg.2
      call void N.P::Check(bool, string)
      ret
    }

    .method public static int32 Main() cil managed
    {
      .entrypoint
      .maxstack 8
      ldstr "N.Shared"
      ldc.i4.0
      call class [System.Private.CoreLib]System.Type N.P::Find(string, bool)
      ldtoken N.Shared
      call class [System.Private.CoreLib]System.Type N.P::TypeOf(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
      call bool N.P::Same(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
      ldstr "a name without assembly resolves in the calling assembly"
      call void N.P::Check(bool, string)
      ldstr "N.Shared"
      call class [System.Private.CoreLib]System.Type [TypeByNameLib]N.Finder::Find(string)
      ldtoken [TypeByNameLib]N.Shared
      call class [System.Private.CoreLib]System.Type N.P::TypeOf(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
      call bool N.P::Same(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
      ldstr "N.OnlyInLib"
      call class [System.Private.CoreLib]System.Type [TypeByNameLib]N.Finder::Find(string)
      ldtoken [TypeByNameLib]N.OnlyInLib
      call class [System.Private.CoreLib]System.Type N.P::TypeOf(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
      call bool N.P::Same(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
      and
      ldstr "N.OnlyInLib"
      ldc.i4.0
      call class [System.Private.CoreLib]System.Type N.P::Find(string, bool)
      ldnull
      ceq
      and
      ldstr "the library's own lookups are charged to the library"
      call void N.P::Check(bool, string)
      ldstr "System.Int32"
      ldc.i4.0
      call class [System.Private.CoreLib]System.Type N.P::Find(string, bool)
      ldtoken [System.Private.CoreLib]System.Int32
      call class [System.Private.CoreLib]System.Type N.P::TypeOf(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
      call bool N.P::Same(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
      ldstr "then the core library"
      call void N.P::Check(bool, string)
      ldstr "n.shared"
      ldc.i4.1
      call class [System.Private.CoreLib]System.Type N.P::Find(string, bool)
      ldtoken N.Shared
      call class [System.Private.CoreLib]System.Type N.P::TypeOf(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
      call bool N.P::Same(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
      ldstr "n.shared"
      ldc.i4.0
      call class [System.Private.CoreLib]System.Type N.P::Find(string, bool)
      ldnull
      ceq
      and
      ldstr "ignore-case"
      call void N.P::Check(bool, string)
      ldstr "N.Outer+Inner"
      ldc.i4.0
      call class [System.Private.CoreLib]System.Type N.P::Find(string, bool)
      ldtoken N.Outer/Inner
      call class [System.Private.CoreLib]System.Type N.P::TypeOf(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
      call bool N.P::Same(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
      ldstr "N.Box`1[System.Int32]"
      ldc.i4.0
      call class [System.Private.CoreLib]System.Type N.P::Find(string, bool)
      ldtoken class N.Box`1<int32>
      call class [System.Private.CoreLib]System.Type N.P::TypeOf(valuetype [System.Private.CoreLib]System.RuntimeTypeHandle)
      call bool N.P::Same(class [System.Private.CoreLib]System.Type, class [System.Private.CoreLib]System.Type)
      and
      ldstr "nested and generic names"
      call void N.P::Check(bool, string)
      ldstr "N.U, TypeByNameLoaded"
      ldc.i4.0
      call class [System.Private.CoreLib]System.Type N.P::Find(string, bool)
      dup
      brfalse.s NotLoaded
      callvirt instance string [System.Private.CoreLib]System.Type::get_FullName()
      ldstr "N.U"
      call bool [System.Private.CoreLib]System.String::op_Equality(string, string)
      br.s Loaded
    NotLoaded:
      pop
      ldc.i4.0
    Loaded:
      ldstr "an assembly part loads the assembly"
      call void N.P::Check(bool, string)
      ldstr "N.U, Nope"
      ldc.i4.0
      call class [System.Private.CoreLib]System.Type N.P::Find(string, bool)
      ldnull
      ceq
      ldstr "N.U, ../lib/TypeByNameLoaded"
      ldc.i4.0
      call class [System.Private.CoreLib]System.Type N.P::Find(string, bool)
      ldnull
      ceq
      and
      ldstr "N.Shared, Nope"
      ldc.i4.0
      call class [System.Private.CoreLib]System.Type N.P::Find(string, bool)
      ldnull
      ceq
      and
      ldstr "an assembly that does not load, or a path, gives null"
      call void N.P::Check(bool, string)
      ldstr "N.U, Nope"
      ldstr "TypeLoadException: Could not load type 'N.U' from assembly 'Nope'."
      ldstr "asked to throw, the type-load error names the assembly"
      call void N.P::CheckRaised(string, string, string)
      ldstr "N.Missing"
      ldstr "TypeLoadException: Could not load type 'N.Missing' from assembly 'type-by-name, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null'."
      ldstr "without an assembly part it names the caller's"
      call void N.P::CheckRaised(string, string, string)
      ldstr "N.T["
      ldc.i4.0
      call class [System.Private.CoreLib]System.Type N.P::Find(string, bool)
      ldnull
      ceq
      ldstr "N.Shared"
      ldc.i4.0
      ldc.i4.1
      newobj instance void [System.Private.CoreLib]System.String::.ctor(char, int32)
      ldstr "garbage"
      call string [System.Private.CoreLib]System.String::Concat(string, string, string)
      ldc.i4.0
      call class [System.Private.CoreLib]System.Type N.P::Find(string, bool)
      ldnull
      ceq
      and
      ldstr "a malformed name or one with a NUL gives null"
      call void N.P::Check(bool, string)
      ldstr "N.T["
      ldstr "ArgumentException: failed parse: N.T[ (Parameter 'typeName@0')"
      ldstr "asked to throw, a malformed name is an argument error"
      call void N.P::CheckRaised(string, string, string)
      ldnull
      call string N.P::Raised(string)
      ldstr "ArgumentNullException: "
      call bool N.P::Begins(string, string)
      ldstr "a null name is refused"
      call void N.P::Check(bool, string)
      ldsfld int32 N.P::failures
      brtrue.s Failed
      ldc.i4 100
      ret
    Failed:
      ldsfld int32 N.P::failures
      ret
    }

    .method static bool Begins(string text, string prefix) cil managed
    {
      .maxstack 8
      .locals init (int32 V_index)
      ldarg.0
      callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
      ldarg.1
      callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
      bge.s Next
      ldc.i4.0
      ret
    Unit:
      ldarg.0
      ldloc.0
      callvirt instance char [System.Private.CoreLib]System.String::get_Chars(int32)
      ldarg.1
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
      ldarg.1
      callvirt instance int32 [System.Private.CoreLib]System.String::get_Length()
      blt.s Unit
      ldc.i4.1
      ret
    }
  }
}
