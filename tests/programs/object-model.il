// Objects: instance fields of every size packed side by side, statics, class constructors
// (run once and lazily, at the first static access, unless beforefieldinit), virtual,
// interface (implicit and explicit .override), base and non-virtual calls, newslot against
// override, abstract classes. Each failed check returns its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'object-model' {}
.class public auto ansi Fields extends [System.Private.CoreLib]System.Object
{
  .field public bool F1
  .field public int8 F2
  .field public int16 F3
  .field public uint8 F4
  .field public char F5
  .field public int32 F6
  .field public uint16 F7
  .field public int64 F8
  .field public float32 F9
  .field public float64 F10
  .field public native int F11
  .field public object F12
  .field public uint32 F13
  .field public uint64 F14
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
}
// The order class constructors ran in, one decimal digit per run.
.class public auto ansi Log extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Order
  .method public static void Note(int32 id) cil managed
  { ldsfld int32 Log::Order ldc.i4.s 10 mul ldarg.0 add stsfld int32 Log::Order ret }
}
.class public auto ansi Strict extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Value
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed
  { ldc.i4.1 call void Log::Note(int32) ldc.i4.s 41 stsfld int32 Strict::Value ret }
}
.class public auto ansi StrictCall extends [System.Private.CoreLib]System.Object
{
  .field private static int32 Seen
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed
  { ldc.i4.2 call void Log::Note(int32) ldc.i4.7 stsfld int32 StrictCall::Seen ret }
  .method public static int32 Get() cil managed { ldsfld int32 StrictCall::Seen ret }
}
.class public auto ansi beforefieldinit Relaxed extends [System.Private.CoreLib]System.Object
{
  .field public static int32 Value
  .field public static int32 Runs
  // May run as early as the runtime likes, so it counts its runs apart from Log.
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed
  { ldsfld int32 Relaxed::Runs ldc.i4.1 add stsfld int32 Relaxed::Runs ldc.i4.s 43 stsfld int32 Relaxed::Value ret }
}
.class interface public abstract auto ansi IArea
{
  .method public hidebysig newslot abstract virtual instance int32 Area() cil managed {}
}
.class interface public abstract auto ansi INamed
{
  .method public hidebysig newslot abstract virtual instance int32 Code() cil managed {}
}
.class public abstract auto ansi Shape extends [System.Private.CoreLib]System.Object implements IArea
{
  .method family hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  .method public hidebysig newslot abstract virtual instance int32 Area() cil managed {}
  .method public hidebysig instance int32 Twice() cil managed { ldarg.0 callvirt instance int32 Shape::Area() ldc.i4.2 mul ret }
}
.class public auto ansi Rect extends Shape implements INamed
{
  .field public int32 W
  .field public int32 H
  .method public hidebysig specialname rtspecialname instance void .ctor(int32 w, int32 h) cil managed
  {
    ldarg.0 call instance void Shape::.ctor()
    ldarg.0 ldarg.1 stfld int32 Rect::W
    ldarg.0 ldarg.2 stfld int32 Rect::H
    ret
  }
  .method public hidebysig virtual instance int32 Area() cil managed
  { ldarg.0 ldfld int32 Rect::W ldarg.0 ldfld int32 Rect::H mul ret }
  .method private hidebysig newslot virtual final instance int32 INamed_Code() cil managed
  {
    .override INamed::Code
    ldc.i4.s 77 ret
  }
}
.class public auto ansi A extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
  .method public hidebysig newslot virtual instance int32 M() cil managed { ldc.i4.1 ret }
}
.class public auto ansi B extends A
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void A::.ctor() ret }
  // Overrides A::M and calls the base body.
  .method public hidebysig virtual instance int32 M() cil managed
  { ldarg.0 call instance int32 A::M() ldc.i4.s 10 add ret }
}
.class public auto ansi C extends B
{
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void B::.ctor() ret }
  // A new slot: calls through A or B still reach B::M.
  .method public hidebysig newslot virtual instance int32 M() cil managed { ldc.i4.3 ret }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .locals init (class Fields f, class A a, class Rect r, object o)
    newobj instance void Fields::.ctor() stloc.0
    ldloc.0 ldc.i4.1 stfld bool Fields::F1
    ldloc.0 ldc.i4.s -2 stfld int8 Fields::F2
    ldloc.0 ldc.i4 -30000 stfld int16 Fields::F3
    ldloc.0 ldc.i4 250 stfld uint8 Fields::F4
    ldloc.0 ldc.i4 0xBEEF stfld char Fields::F5
    ldloc.0 ldc.i4 0x7654321 stfld int32 Fields::F6
    ldloc.0 ldc.i4 0xFFFE stfld uint16 Fields::F7
    ldloc.0 ldc.i8 0x1122334455667788 stfld int64 Fields::F8
    ldloc.0 ldc.r4 1.25 stfld float32 Fields::F9
    ldloc.0 ldc.r8 -6.5 stfld float64 Fields::F10
    ldloc.0 ldc.i4.s -9 conv.i stfld native int Fields::F11
    ldloc.0 ldloc.0 stfld object Fields::F12
    ldloc.0 ldc.i4 0xFFFFFFF0 stfld uint32 Fields::F13
    ldloc.0 ldc.i8 -3 stfld uint64 Fields::F14
    ldloc.0 ldfld bool Fields::F1 ldc.i4.1 beq C2
    ldc.i4.1 ret
  C2: ldloc.0 ldfld int8 Fields::F2 ldc.i4.s -2 beq C3
    ldc.i4.2 ret
  C3: ldloc.0 ldfld int16 Fields::F3 ldc.i4 -30000 beq C4
    ldc.i4.3 ret
  C4: ldloc.0 ldfld uint8 Fields::F4 ldc.i4 250 beq C5
    ldc.i4.4 ret
  C5: ldloc.0 ldfld char Fields::F5 ldc.i4 0xBEEF beq C6
    ldc.i4.5 ret
  C6: ldloc.0 ldfld int32 Fields::F6 ldc.i4 0x7654321 beq C7
    ldc.i4.6 ret
  C7: ldloc.0 ldfld uint16 Fields::F7 ldc.i4 0xFFFE beq C8
    ldc.i4.7 ret
  C8: ldloc.0 ldfld int64 Fields::F8 ldc.i8 0x1122334455667788 beq C9
    ldc.i4.8 ret
  C9: ldloc.0 ldfld float32 Fields::F9 ldc.r4 1.25 beq C10
    ldc.i4.s 9 ret
  C10: ldloc.0 ldfld float64 Fields::F10 ldc.r8 -6.5 beq C11
    ldc.i4.s 10 ret
  C11: ldloc.0 ldfld native int Fields::F11 ldc.i4.s -9 conv.i beq C12
    ldc.i4.s 11 ret
  C12: ldloc.0 ldfld object Fields::F12 ldloc.0 beq C13
    ldc.i4.s 12 ret
  C13: ldloc.0 ldfld uint32 Fields::F13 ldc.i4 0xFFFFFFF0 beq C14
    ldc.i4.s 13 ret
  C14: ldloc.0 ldfld uint64 Fields::F14 ldc.i8 -3 beq C15
    ldc.i4.s 14 ret
    // No class constructor has run yet: Strict's runs at its first field access, once.
  C15: ldsfld int32 Log::Order brfalse C16
    ldc.i4.s 15 ret
  C16: ldsfld int32 Strict::Value ldc.i4.s 41 beq C17
    ldc.i4.s 16 ret
  C17: ldsfld int32 Log::Order ldc.i4.1 beq C18
    ldc.i4.s 17 ret
  C18: ldsfld int32 Strict::Value pop ldsfld int32 Log::Order ldc.i4.1 beq C19
    ldc.i4.s 18 ret
    // A static method call runs the class constructor first.
  C19: call int32 StrictCall::Get() ldc.i4.7 beq C20
    ldc.i4.s 19 ret
  C20: ldsfld int32 Log::Order ldc.i4.s 12 beq C21
    ldc.i4.s 20 ret
    // beforefieldinit: run by the first field access at the latest, and once.
  C21: ldsfld int32 Relaxed::Value ldc.i4.s 43 beq C22
    ldc.i4.s 21 ret
  C22: ldsfld int32 Relaxed::Value pop ldsfld int32 Relaxed::Runs ldc.i4.1 beq C23
    ldc.i4.s 22 ret
  C23: ldsfld int32 Log::Order ldc.i4.s 12 beq C24
    ldc.i4.s 23 ret
    // Virtual, base, non-virtual and newslot calls.
  C24: newobj instance void B::.ctor() stloc.1
    ldloc.1 callvirt instance int32 A::M() ldc.i4.s 11 beq C25
    ldc.i4.s 24 ret
  C25: ldloc.1 call instance int32 A::M() ldc.i4.1 beq C26
    ldc.i4.s 25 ret
  C26: newobj instance void C::.ctor() stloc.1
    ldloc.1 callvirt instance int32 A::M() ldc.i4.s 11 beq C27
    ldc.i4.s 26 ret
  C27: ldloc.1 castclass C callvirt instance int32 C::M() ldc.i4.3 beq C28
    ldc.i4.s 27 ret
  C28: ldloc.1 castclass B callvirt instance int32 B::M() ldc.i4.s 11 beq C29
    ldc.i4.s 28 ret
    // Abstract class, interface through the abstract slot and through an explicit .override.
  C29: ldc.i4.6 ldc.i4.7 newobj instance void Rect::.ctor(int32, int32) stloc.2
    ldloc.2 callvirt instance int32 Shape::Area() ldc.i4.s 42 beq C30
    ldc.i4.s 29 ret
  C30: ldloc.2 call instance int32 Shape::Twice() ldc.i4.s 84 beq C31
    ldc.i4.s 30 ret
  C31: ldloc.2 callvirt instance int32 IArea::Area() ldc.i4.s 42 beq C32
    ldc.i4.s 31 ret
  C32: ldloc.2 stloc.3 ldloc.3 isinst INamed callvirt instance int32 INamed::Code() ldc.i4.s 77 beq C33
    ldc.i4.s 32 ret
  C33: ldloc.3 isinst A brfalse C34
    ldc.i4.s 33 ret
  C34: ldloc.3 isinst IArea brtrue C35
    ldc.i4.s 34 ret
  C35:
    ldc.i4.s 100
    ret
  }
}
