// Interface calls past the IMT's slot count: 33 interface methods over two interfaces, so
// several share a slot and reach their targets through the collision thunk; two classes
// implement them (one explicitly), and each call site sees both. Each failed check returns
// its own number; 100 when all pass.
.assembly extern System.Private.CoreLib {}
.assembly 'imt-collisions' {}
.class interface public abstract auto ansi IWide
{
  .method public hidebysig newslot abstract virtual instance int32 M0(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 M1(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 M2(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 M3(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 M4(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 M5(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 M6(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 M7(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 M8(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 M9(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 M10(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 M11(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 M12(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 M13(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 M14(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 M15(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 M16(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 M17(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 M18(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 M19(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 M20(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 M21(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 M22(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 M23(int32 x) cil managed {}
}
.class interface public abstract auto ansi IOther
{
  .method public hidebysig newslot abstract virtual instance int32 N0(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 N1(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 N2(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 N3(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 N4(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 N5(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 N6(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 N7(int32 x) cil managed {}
  .method public hidebysig newslot abstract virtual instance int32 N8(int32 x) cil managed {}
}
.class public auto ansi Alpha extends [System.Private.CoreLib]System.Object implements IWide, IOther
{
  .method public hidebysig newslot virtual final instance int32 'M0'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 0 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'M1'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 1 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'M2'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 2 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'M3'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 3 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'M4'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 4 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'M5'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 5 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'M6'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 6 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'M7'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 7 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'M8'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 8 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'M9'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 9 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'M10'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 10 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'M11'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 11 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'M12'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 12 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'M13'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 13 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'M14'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 14 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'M15'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 15 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'M16'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 16 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'M17'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 17 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'M18'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 18 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'M19'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 19 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'M20'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 20 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'M21'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 21 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'M22'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 22 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'M23'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 23 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'N0'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 100 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'N1'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 101 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'N2'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 102 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'N3'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 103 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'N4'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 104 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'N5'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 105 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'N6'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 106 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'N7'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 107 add ret
  }
  .method public hidebysig newslot virtual final instance int32 'N8'(int32 x) cil managed
  {
    ldarg.1 ldc.i4 1000 mul ldc.i4 108 add ret
  }
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
}
.class public auto ansi Beta extends [System.Private.CoreLib]System.Object implements IWide, IOther
{
  .method private hidebysig newslot virtual final instance int32 'IWide.M0'(int32 x) cil managed
  {
    .override IWide::M0
    ldarg.1 ldc.i4 1000 mul ldc.i4 0 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IWide.M1'(int32 x) cil managed
  {
    .override IWide::M1
    ldarg.1 ldc.i4 1000 mul ldc.i4 3 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IWide.M2'(int32 x) cil managed
  {
    .override IWide::M2
    ldarg.1 ldc.i4 1000 mul ldc.i4 6 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IWide.M3'(int32 x) cil managed
  {
    .override IWide::M3
    ldarg.1 ldc.i4 1000 mul ldc.i4 9 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IWide.M4'(int32 x) cil managed
  {
    .override IWide::M4
    ldarg.1 ldc.i4 1000 mul ldc.i4 12 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IWide.M5'(int32 x) cil managed
  {
    .override IWide::M5
    ldarg.1 ldc.i4 1000 mul ldc.i4 15 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IWide.M6'(int32 x) cil managed
  {
    .override IWide::M6
    ldarg.1 ldc.i4 1000 mul ldc.i4 18 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IWide.M7'(int32 x) cil managed
  {
    .override IWide::M7
    ldarg.1 ldc.i4 1000 mul ldc.i4 21 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IWide.M8'(int32 x) cil managed
  {
    .override IWide::M8
    ldarg.1 ldc.i4 1000 mul ldc.i4 24 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IWide.M9'(int32 x) cil managed
  {
    .override IWide::M9
    ldarg.1 ldc.i4 1000 mul ldc.i4 27 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IWide.M10'(int32 x) cil managed
  {
    .override IWide::M10
    ldarg.1 ldc.i4 1000 mul ldc.i4 30 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IWide.M11'(int32 x) cil managed
  {
    .override IWide::M11
    ldarg.1 ldc.i4 1000 mul ldc.i4 33 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IWide.M12'(int32 x) cil managed
  {
    .override IWide::M12
    ldarg.1 ldc.i4 1000 mul ldc.i4 36 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IWide.M13'(int32 x) cil managed
  {
    .override IWide::M13
    ldarg.1 ldc.i4 1000 mul ldc.i4 39 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IWide.M14'(int32 x) cil managed
  {
    .override IWide::M14
    ldarg.1 ldc.i4 1000 mul ldc.i4 42 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IWide.M15'(int32 x) cil managed
  {
    .override IWide::M15
    ldarg.1 ldc.i4 1000 mul ldc.i4 45 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IWide.M16'(int32 x) cil managed
  {
    .override IWide::M16
    ldarg.1 ldc.i4 1000 mul ldc.i4 48 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IWide.M17'(int32 x) cil managed
  {
    .override IWide::M17
    ldarg.1 ldc.i4 1000 mul ldc.i4 51 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IWide.M18'(int32 x) cil managed
  {
    .override IWide::M18
    ldarg.1 ldc.i4 1000 mul ldc.i4 54 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IWide.M19'(int32 x) cil managed
  {
    .override IWide::M19
    ldarg.1 ldc.i4 1000 mul ldc.i4 57 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IWide.M20'(int32 x) cil managed
  {
    .override IWide::M20
    ldarg.1 ldc.i4 1000 mul ldc.i4 60 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IWide.M21'(int32 x) cil managed
  {
    .override IWide::M21
    ldarg.1 ldc.i4 1000 mul ldc.i4 63 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IWide.M22'(int32 x) cil managed
  {
    .override IWide::M22
    ldarg.1 ldc.i4 1000 mul ldc.i4 66 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IWide.M23'(int32 x) cil managed
  {
    .override IWide::M23
    ldarg.1 ldc.i4 1000 mul ldc.i4 69 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IOther.N0'(int32 x) cil managed
  {
    .override IOther::N0
    ldarg.1 ldc.i4 1000 mul ldc.i4 300 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IOther.N1'(int32 x) cil managed
  {
    .override IOther::N1
    ldarg.1 ldc.i4 1000 mul ldc.i4 303 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IOther.N2'(int32 x) cil managed
  {
    .override IOther::N2
    ldarg.1 ldc.i4 1000 mul ldc.i4 306 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IOther.N3'(int32 x) cil managed
  {
    .override IOther::N3
    ldarg.1 ldc.i4 1000 mul ldc.i4 309 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IOther.N4'(int32 x) cil managed
  {
    .override IOther::N4
    ldarg.1 ldc.i4 1000 mul ldc.i4 312 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IOther.N5'(int32 x) cil managed
  {
    .override IOther::N5
    ldarg.1 ldc.i4 1000 mul ldc.i4 315 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IOther.N6'(int32 x) cil managed
  {
    .override IOther::N6
    ldarg.1 ldc.i4 1000 mul ldc.i4 318 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IOther.N7'(int32 x) cil managed
  {
    .override IOther::N7
    ldarg.1 ldc.i4 1000 mul ldc.i4 321 add ret
  }
  .method private hidebysig newslot virtual final instance int32 'IOther.N8'(int32 x) cil managed
  {
    .override IOther::N8
    ldarg.1 ldc.i4 1000 mul ldc.i4 324 add ret
  }
  .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
  { ldarg.0 call instance void [System.Private.CoreLib]System.Object::.ctor() ret }
}
.class public auto ansi Program extends [System.Private.CoreLib]System.Object
{
  // 0 when every method of IWide answers x * 1000 + (its number) * k, else the method's number + 1.
  .method public static int32 CheckIWide(class IWide o, int32 x, int32 k) cil managed
  {
    .maxstack 4
    ldarg.0 ldarg.1 callvirt instance int32 IWide::M0(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 0 ldarg.2 mul add
    beq MOK0
    ldc.i4 1 ret
  MOK0:
    ldarg.0 ldarg.1 callvirt instance int32 IWide::M1(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 1 ldarg.2 mul add
    beq MOK1
    ldc.i4 2 ret
  MOK1:
    ldarg.0 ldarg.1 callvirt instance int32 IWide::M2(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 2 ldarg.2 mul add
    beq MOK2
    ldc.i4 3 ret
  MOK2:
    ldarg.0 ldarg.1 callvirt instance int32 IWide::M3(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 3 ldarg.2 mul add
    beq MOK3
    ldc.i4 4 ret
  MOK3:
    ldarg.0 ldarg.1 callvirt instance int32 IWide::M4(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 4 ldarg.2 mul add
    beq MOK4
    ldc.i4 5 ret
  MOK4:
    ldarg.0 ldarg.1 callvirt instance int32 IWide::M5(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 5 ldarg.2 mul add
    beq MOK5
    ldc.i4 6 ret
  MOK5:
    ldarg.0 ldarg.1 callvirt instance int32 IWide::M6(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 6 ldarg.2 mul add
    beq MOK6
    ldc.i4 7 ret
  MOK6:
    ldarg.0 ldarg.1 callvirt instance int32 IWide::M7(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 7 ldarg.2 mul add
    beq MOK7
    ldc.i4 8 ret
  MOK7:
    ldarg.0 ldarg.1 callvirt instance int32 IWide::M8(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 8 ldarg.2 mul add
    beq MOK8
    ldc.i4 9 ret
  MOK8:
    ldarg.0 ldarg.1 callvirt instance int32 IWide::M9(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 9 ldarg.2 mul add
    beq MOK9
    ldc.i4 10 ret
  MOK9:
    ldarg.0 ldarg.1 callvirt instance int32 IWide::M10(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 10 ldarg.2 mul add
    beq MOK10
    ldc.i4 11 ret
  MOK10:
    ldarg.0 ldarg.1 callvirt instance int32 IWide::M11(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 11 ldarg.2 mul add
    beq MOK11
    ldc.i4 12 ret
  MOK11:
    ldarg.0 ldarg.1 callvirt instance int32 IWide::M12(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 12 ldarg.2 mul add
    beq MOK12
    ldc.i4 13 ret
  MOK12:
    ldarg.0 ldarg.1 callvirt instance int32 IWide::M13(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 13 ldarg.2 mul add
    beq MOK13
    ldc.i4 14 ret
  MOK13:
    ldarg.0 ldarg.1 callvirt instance int32 IWide::M14(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 14 ldarg.2 mul add
    beq MOK14
    ldc.i4 15 ret
  MOK14:
    ldarg.0 ldarg.1 callvirt instance int32 IWide::M15(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 15 ldarg.2 mul add
    beq MOK15
    ldc.i4 16 ret
  MOK15:
    ldarg.0 ldarg.1 callvirt instance int32 IWide::M16(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 16 ldarg.2 mul add
    beq MOK16
    ldc.i4 17 ret
  MOK16:
    ldarg.0 ldarg.1 callvirt instance int32 IWide::M17(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 17 ldarg.2 mul add
    beq MOK17
    ldc.i4 18 ret
  MOK17:
    ldarg.0 ldarg.1 callvirt instance int32 IWide::M18(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 18 ldarg.2 mul add
    beq MOK18
    ldc.i4 19 ret
  MOK18:
    ldarg.0 ldarg.1 callvirt instance int32 IWide::M19(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 19 ldarg.2 mul add
    beq MOK19
    ldc.i4 20 ret
  MOK19:
    ldarg.0 ldarg.1 callvirt instance int32 IWide::M20(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 20 ldarg.2 mul add
    beq MOK20
    ldc.i4 21 ret
  MOK20:
    ldarg.0 ldarg.1 callvirt instance int32 IWide::M21(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 21 ldarg.2 mul add
    beq MOK21
    ldc.i4 22 ret
  MOK21:
    ldarg.0 ldarg.1 callvirt instance int32 IWide::M22(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 22 ldarg.2 mul add
    beq MOK22
    ldc.i4 23 ret
  MOK22:
    ldarg.0 ldarg.1 callvirt instance int32 IWide::M23(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 23 ldarg.2 mul add
    beq MOK23
    ldc.i4 24 ret
  MOK23:
    ldc.i4.0 ret
  }
  // 0 when every method of IOther answers x * 1000 + (its number) * k, else the method's number + 1.
  .method public static int32 CheckIOther(class IOther o, int32 x, int32 k) cil managed
  {
    .maxstack 4
    ldarg.0 ldarg.1 callvirt instance int32 IOther::N0(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 100 ldarg.2 mul add
    beq NOK0
    ldc.i4 1 ret
  NOK0:
    ldarg.0 ldarg.1 callvirt instance int32 IOther::N1(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 101 ldarg.2 mul add
    beq NOK1
    ldc.i4 2 ret
  NOK1:
    ldarg.0 ldarg.1 callvirt instance int32 IOther::N2(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 102 ldarg.2 mul add
    beq NOK2
    ldc.i4 3 ret
  NOK2:
    ldarg.0 ldarg.1 callvirt instance int32 IOther::N3(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 103 ldarg.2 mul add
    beq NOK3
    ldc.i4 4 ret
  NOK3:
    ldarg.0 ldarg.1 callvirt instance int32 IOther::N4(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 104 ldarg.2 mul add
    beq NOK4
    ldc.i4 5 ret
  NOK4:
    ldarg.0 ldarg.1 callvirt instance int32 IOther::N5(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 105 ldarg.2 mul add
    beq NOK5
    ldc.i4 6 ret
  NOK5:
    ldarg.0 ldarg.1 callvirt instance int32 IOther::N6(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 106 ldarg.2 mul add
    beq NOK6
    ldc.i4 7 ret
  NOK6:
    ldarg.0 ldarg.1 callvirt instance int32 IOther::N7(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 107 ldarg.2 mul add
    beq NOK7
    ldc.i4 8 ret
  NOK7:
    ldarg.0 ldarg.1 callvirt instance int32 IOther::N8(int32)
    ldarg.1 ldc.i4 1000 mul ldc.i4 108 ldarg.2 mul add
    beq NOK8
    ldc.i4 9 ret
  NOK8:
    ldc.i4.0 ret
  }
  .method public static int32 Main() cil managed
  {
    .entrypoint
    .maxstack 4
    .locals init (class Alpha a, class Beta b, int32 round)
    newobj instance void Alpha::.ctor() stloc.0
    newobj instance void Beta::.ctor() stloc.1
    // Three rounds: the first goes through the trampolines, later ones through the thunks.
  LOOP:
    ldloc.0 ldloc.2 ldc.i4.7 add ldc.i4 1 call int32 Program::CheckIWide(class IWide, int32, int32)
    brfalse OK1
    ldc.i4 1 ret
  OK1:
    ldloc.1 ldloc.2 ldc.i4.7 add ldc.i4 3 call int32 Program::CheckIWide(class IWide, int32, int32)
    brfalse OK2
    ldc.i4 2 ret
  OK2:
    ldloc.0 ldloc.2 ldc.i4.7 add ldc.i4 1 call int32 Program::CheckIOther(class IOther, int32, int32)
    brfalse OK3
    ldc.i4 3 ret
  OK3:
    ldloc.1 ldloc.2 ldc.i4.7 add ldc.i4 3 call int32 Program::CheckIOther(class IOther, int32, int32)
    brfalse OK4
    ldc.i4 4 ret
  OK4:
    // A Beta seen as IWide is not an Alpha's method table: a cast check on the same objects.
    ldloc.1 isinst Alpha brfalse OK5
    ldc.i4.5 ret
  OK5:
    ldloc.2 ldc.i4.1 add dup stloc.2 ldc.i4.3 blt LOOP
    ldc.i4 100 ret
  }
}
