// Constrained calls over int, long, a struct, an enum and a class, each both written against the
// concrete type and through a generic method (shared over the reference types): ToString and
// GetHashCode of int and long give their values; a struct's own override is called on the
// caller's copy, in place (a state change through an interface method stays in the caller's
// variable); an inherited method of a struct sees a boxed copy; an enum's hash is its value's;
// a class is loaded through the pointer and called virtually; IEquatable<T>.Equals over a
// struct and a class. Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly constrained {}

.class public interface abstract auto ansi ITick
{
  .method public hidebysig newslot abstract virtual instance int32 Tick() cil managed {}
}
.class public sequential ansi sealed Cell extends [System.Private.CoreLib]System.ValueType
  implements ITick, class [System.Private.CoreLib]System.IEquatable`1<valuetype Cell>
{
  .field public int32 Count
  .method public hidebysig newslot virtual final instance int32 Tick() cil managed
  { ldarg.0 ldarg.0 ldfld int32 Cell::Count ldc.i4.1 add stfld int32 Cell::Count ldarg.0 ldfld int32 Cell::Count ret }
  .method public hidebysig virtual instance string ToString() cil managed { ldstr "cell" ret }
  .method public hidebysig virtual instance int32 GetHashCode() cil managed { ldarg.0 ldfld int32 Cell::Count ldc.i4.s 7 mul ret }
  .method public hidebysig newslot virtual final instance bool Equals(valuetype Cell other) cil managed
  { ldarg.0 ldfld int32 Cell::Count ldarga.s other ldfld int32 Cell::Count ceq ret }
}
// A struct without overrides: Object's members see a boxed copy.
.class public sequential ansi sealed Plain extends [System.Private.CoreLib]System.ValueType
{
  .field public int32 V
}
.class public auto ansi sealed Colour extends [System.Private.CoreLib]System.Enum
{
  .field public specialname rtspecialname int32 value__
  .field public static literal valuetype Colour Green = int32(0x1234)
}
.class public auto ansi Ticker extends [System.Private.CoreLib]System.Object
  implements ITick, class [System.Private.CoreLib]System.IEquatable`1<class Ticker>
{
  .field public int32 Count
  .method public specialname rtspecialname instance void .ctor(int32 c) cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ldarg.0 ldarg.1 stfld int32 Ticker::Count ret }
  .method public hidebysig newslot virtual instance int32 Tick() cil managed
  { ldarg.0 ldarg.0 ldfld int32 Ticker::Count ldc.i4.1 add stfld int32 Ticker::Count ldarg.0 ldfld int32 Ticker::Count ret }
  .method public hidebysig virtual instance string ToString() cil managed { ldstr "ticker" ret }
  .method public hidebysig newslot virtual instance bool Equals(class Ticker other) cil managed
  { ldarg.0 ldfld int32 Ticker::Count ldarg.1 ldfld int32 Ticker::Count ceq ret }
}
.class public auto ansi LoudTicker extends Ticker
{
  .method public specialname rtspecialname instance void .ctor(int32 c) cil managed
  { ldarg.0 ldarg.1 call instance void Ticker::.ctor(int32) ret }
  .method public hidebysig virtual instance string ToString() cil managed { ldstr "loud" ret }
}

.class public auto ansi abstract sealed Gen extends [System.Private.CoreLib]System.Object
{
  .method public static string Text<T>(!!T x) cil managed noinlining
  { ldarga.s x constrained. !!T callvirt instance string [System.Private.CoreLib]System.Object::ToString() ret }
  .method public static int32 Hash<T>(!!T x) cil managed noinlining
  { ldarga.s x constrained. !!T callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode() ret }
  .method public static int32 TickTwice<(ITick) T>(!!T& x) cil managed noinlining
  {
    ldarg.0 constrained. !!T callvirt instance int32 ITick::Tick() pop
    ldarg.0 constrained. !!T callvirt instance int32 ITick::Tick() ret
  }
  .method public static bool Same<(class [System.Private.CoreLib]System.IEquatable`1<!!T>) T>(!!T a, !!T b) cil managed noinlining
  {
    ldarga.s a ldarg.1
    constrained. !!T callvirt instance bool class [System.Private.CoreLib]System.IEquatable`1<!!T>::Equals(!0) ret
  }
}

.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  .method public static bool Eq(string a, string b) cil managed
  { ldarg.0 ldarg.1 call bool [System.Private.CoreLib]System.String::op_Equality(string, string) ret }

  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (int32 i, int64 l, valuetype Cell c, valuetype Plain p, valuetype Colour e, class Ticker t,
                  valuetype Cell c2, class Ticker t2)
    // int32 and int64, direct.
    ldc.i4 -417 stloc.0
    ldloca.s i constrained. [System.Private.CoreLib]System.Int32 callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    ldstr "-417" call bool Program::Eq(string, string) brtrue C2
    ldc.i4.1 ret
  C2: ldc.i8 0x123456789 stloc.1
    ldloca.s l constrained. [System.Private.CoreLib]System.Int64 callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    ldstr "4886718345" call bool Program::Eq(string, string) brtrue C3
    ldc.i4.2 ret
  C3: ldloca.s i constrained. [System.Private.CoreLib]System.Int32 callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
    ldc.i4 -417 beq C4
    ldc.i4.3 ret
    // Through the generic method.
  C4: ldc.i4.s 58 call string Gen::Text<int32>(!!0) ldstr "58" call bool Program::Eq(string, string) brtrue C5
    ldc.i4.4 ret
  C5: ldc.i8 -9000000000 call string Gen::Text<int64>(!!0) ldstr "-9000000000" call bool Program::Eq(string, string) brtrue C6
    ldc.i4.5 ret
    // A struct's own overrides; its interface method runs on the caller's variable.
  C6: ldloca.s c constrained. Cell callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    ldstr "cell" call bool Program::Eq(string, string) brtrue C7
    ldc.i4.6 ret
  C7: ldloca.s c constrained. Cell callvirt instance int32 ITick::Tick() pop
    ldloca.s c constrained. Cell callvirt instance int32 ITick::Tick() ldc.i4.2 beq C7B
    ldc.i4.7 ret
  C7B: ldloca.s c ldfld int32 Cell::Count ldc.i4.2 beq C8
    ldc.i4.7 ret
  C8: ldloca.s c call int32 Gen::TickTwice<valuetype Cell>(!!0&) ldc.i4.4 beq C8B
    ldc.i4.8 ret
  C8B: ldloca.s c ldfld int32 Cell::Count ldc.i4.4 beq C9
    ldc.i4.8 ret
  C9: ldloc.2 call int32 Gen::Hash<valuetype Cell>(!!0) ldc.i4.s 28 beq C10
    ldc.i4.s 9 ret
  C10: ldloc.2 call string Gen::Text<valuetype Cell>(!!0) ldstr "cell" call bool Program::Eq(string, string) brtrue C11
    ldc.i4.s 10 ret
    // A struct without overrides: the boxed copy's answer.
  C11: ldloca.s p constrained. Plain callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    ldloc.3 box Plain callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    call bool Program::Eq(string, string) brtrue C12
    ldc.i4.s 11 ret
  C12: ldloc.3 call string Gen::Text<valuetype Plain>(!!0) ldstr "Plain" call bool Program::Eq(string, string) brtrue C13
    ldc.i4.s 12 ret
    // An enum hashes as its value.
  C13: ldc.i4 0x1234 stloc.s e
    ldloca.s e constrained. Colour callvirt instance int32 [System.Private.CoreLib]System.Object::GetHashCode()
    ldc.i4 0x1234 beq C14
    ldc.i4.s 13 ret
  C14: ldloc.s e call int32 Gen::Hash<valuetype Colour>(!!0) ldc.i4 0x1234 beq C15
    ldc.i4.s 14 ret
    // A class: the reference is loaded and called virtually (the override of a subclass runs).
  C15: ldc.i4.0 newobj instance void LoudTicker::.ctor(int32) stloc.s t
    ldloca.s t constrained. Ticker callvirt instance string [System.Private.CoreLib]System.Object::ToString()
    ldstr "loud" call bool Program::Eq(string, string) brtrue C16
    ldc.i4.s 15 ret
  C16: ldloc.s t call string Gen::Text<class Ticker>(!!0) ldstr "loud" call bool Program::Eq(string, string) brtrue C17
    ldc.i4.s 16 ret
  C17: ldstr "str" call string Gen::Text<string>(!!0) ldstr "str" call bool Program::Eq(string, string) brtrue C18
    ldc.i4.s 17 ret
  C18: ldloca.s t call int32 Gen::TickTwice<class Ticker>(!!0&) ldc.i4.2 beq C19
    ldc.i4.s 18 ret
  C19: ldloc.s t ldfld int32 Ticker::Count ldc.i4.2 beq C20
    ldc.i4.s 19 ret
    // IEquatable<T> over a struct and a class.
  C20: ldloca.s c2 ldc.i4.4 stfld int32 Cell::Count
    ldloc.2 ldloc.s c2 call bool Gen::Same<valuetype Cell>(!!0, !!0) brtrue C21
    ldc.i4.s 20 ret
  C21: ldloca.s c2 ldc.i4.5 stfld int32 Cell::Count
    ldloc.2 ldloc.s c2 call bool Gen::Same<valuetype Cell>(!!0, !!0) brfalse C22
    ldc.i4.s 21 ret
  C22: ldc.i4.2 newobj instance void Ticker::.ctor(int32) stloc.s t2
    ldloc.s t ldloc.s t2 call bool Gen::Same<class Ticker>(!!0, !!0) brtrue C23
    ldc.i4.s 22 ret
  C23: ldloc.s t2 callvirt instance int32 Ticker::Tick() pop
    ldloc.s t ldloc.s t2 call bool Gen::Same<class Ticker>(!!0, !!0) brfalse DONE
    ldc.i4.s 23 ret
  DONE: ldc.i4.s 100 ret
  }
}
