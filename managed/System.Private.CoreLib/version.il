// System.Version: the four parts of an assembly version; a part not given is -1 (build and
// revision only), and the text form lists the parts given.
.namespace System
{
  .class public auto ansi sealed serializable beforefieldinit Version extends System.Object
  {
    .field private int32 _Major
    .field private int32 _Minor
    .field private int32 _Build
    .field private int32 _Revision

    .method public hidebysig specialname rtspecialname instance void .ctor() cil managed
    { .maxstack 8 ldarg.0 ldc.i4.0 ldc.i4.0 ldc.i4.m1 ldc.i4.m1 call instance void System.Version::Init(int32, int32, int32, int32) ret }
    .method public hidebysig specialname rtspecialname instance void .ctor(int32 major, int32 minor) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldarg.2 ldc.i4.m1 ldc.i4.m1 call instance void System.Version::Init(int32, int32, int32, int32) ret }
    .method public hidebysig specialname rtspecialname instance void .ctor(int32 major, int32 minor, int32 build) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldarg.2 ldarg.3 ldc.i4.m1 call instance void System.Version::Init(int32, int32, int32, int32) ret }
    .method public hidebysig specialname rtspecialname instance void .ctor(int32 major, int32 minor, int32 build,
        int32 revision) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 ldarg.2 ldarg.3 ldarg.s revision call instance void System.Version::Init(int32, int32, int32, int32) ret }

    // Parts below their least value (0 for major and minor, -1 for the others) are refused.
    .method private hidebysig instance void Init(int32 major, int32 minor, int32 build, int32 revision) cil managed
    {
      .maxstack 8
      ldarg.0 call instance void System.Object::.ctor()
      ldarg.1 ldc.i4.0 blt Bad
      ldarg.2 ldc.i4.0 blt Bad
      ldarg.3 ldc.i4.m1 blt Bad
      ldarg.s revision ldc.i4.m1 blt Bad
      ldarg.0 ldarg.1 stfld int32 System.Version::_Major
      ldarg.0 ldarg.2 stfld int32 System.Version::_Minor
      ldarg.0 ldarg.3 stfld int32 System.Version::_Build
      ldarg.0 ldarg.s revision stfld int32 System.Version::_Revision
      ret
    Bad:
      ldstr "version" ldstr "Version's parameters must be greater than or equal to zero."
      newobj instance void System.ArgumentOutOfRangeException::.ctor(string, string) throw
    }

    .method public hidebysig specialname instance int32 get_Major() cil managed { .maxstack 8 ldarg.0 ldfld int32 System.Version::_Major ret }
    .method public hidebysig specialname instance int32 get_Minor() cil managed { .maxstack 8 ldarg.0 ldfld int32 System.Version::_Minor ret }
    .method public hidebysig specialname instance int32 get_Build() cil managed { .maxstack 8 ldarg.0 ldfld int32 System.Version::_Build ret }
    .method public hidebysig specialname instance int32 get_Revision() cil managed { .maxstack 8 ldarg.0 ldfld int32 System.Version::_Revision ret }

    .method public hidebysig virtual instance string ToString() cil managed
    {
      .maxstack 8
      .locals init (int32 parts)
      ldc.i4.2 stloc parts
      ldarg.0 ldfld int32 System.Version::_Build ldc.i4.0 blt.s Count
      ldc.i4.3 stloc parts
      ldarg.0 ldfld int32 System.Version::_Revision ldc.i4.0 blt.s Count
      ldc.i4.4 stloc parts
    Count:
      ldarg.0 ldloc parts call instance string System.Version::ToString(int32) ret
    }

    .method public hidebysig instance string ToString(int32 fieldCount) cil managed
    {
      .maxstack 8
      .locals init (class System.Text.StringBuilder sb)
      ldarg.1 ldc.i4.0 blt Bad
      ldarg.1 ldc.i4.4 bgt Bad
      ldarg.1 ldc.i4.2 ble.s Counted
      ldarg.0 ldfld int32 System.Version::_Build ldc.i4.0 blt Bad
      ldarg.1 ldc.i4.3 ble.s Counted
      ldarg.0 ldfld int32 System.Version::_Revision ldc.i4.0 blt Bad
    Counted:
      newobj instance void System.Text.StringBuilder::.ctor() stloc sb
      ldarg.1 brfalse Done
      ldloc sb ldarg.0 ldflda int32 System.Version::_Major call instance string System.Int32::ToString() callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(string) pop
      ldarg.1 ldc.i4.1 ble Done
      ldloc sb ldc.i4.s 46 callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(char)
      ldarg.0 ldflda int32 System.Version::_Minor call instance string System.Int32::ToString() callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(string) pop
      ldarg.1 ldc.i4.2 ble Done
      ldloc sb ldc.i4.s 46 callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(char)
      ldarg.0 ldflda int32 System.Version::_Build call instance string System.Int32::ToString() callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(string) pop
      ldarg.1 ldc.i4.3 ble Done
      ldloc sb ldc.i4.s 46 callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(char)
      ldarg.0 ldflda int32 System.Version::_Revision call instance string System.Int32::ToString() callvirt instance class System.Text.StringBuilder System.Text.StringBuilder::Append(string) pop
    Done:
      ldloc sb callvirt instance string System.Object::ToString() ret
    Bad:
      ldstr "fieldCount" newobj instance void System.ArgumentException::.ctor(string) throw
    }

    .method public hidebysig virtual instance bool Equals(object obj) cil managed
    {
      .maxstack 8
      .locals init (class System.Version v)
      ldarg.1 isinst System.Version stloc v
      ldloc v brfalse.s No
      ldarg.0 ldfld int32 System.Version::_Major ldloc v ldfld int32 System.Version::_Major bne.un.s No
      ldarg.0 ldfld int32 System.Version::_Minor ldloc v ldfld int32 System.Version::_Minor bne.un.s No
      ldarg.0 ldfld int32 System.Version::_Build ldloc v ldfld int32 System.Version::_Build bne.un.s No
      ldarg.0 ldfld int32 System.Version::_Revision ldloc v ldfld int32 System.Version::_Revision ceq ret
    No:
      ldc.i4.0 ret
    }

    .method public hidebysig virtual instance int32 GetHashCode() cil managed
    {
      .maxstack 8
      ldarg.0 ldfld int32 System.Version::_Major ldc.i4.s 28 shl
      ldarg.0 ldfld int32 System.Version::_Minor ldc.i4 0xFF and ldc.i4.s 20 shl or
      ldarg.0 ldfld int32 System.Version::_Build ldc.i4 0xFF and ldc.i4.s 12 shl or
      ldarg.0 ldfld int32 System.Version::_Revision ldc.i4 0xFFF and or
      ret
    }

    .method public hidebysig specialname static bool op_Equality(class System.Version v1, class System.Version v2) cil managed
    {
      .maxstack 8
      ldarg.0 brtrue.s Have
      ldarg.1 ldnull ceq ret
    Have:
      ldarg.0 ldarg.1 callvirt instance bool System.Object::Equals(object) ret
    }
    .method public hidebysig specialname static bool op_Inequality(class System.Version v1, class System.Version v2) cil managed
    { .maxstack 8 ldarg.0 ldarg.1 call bool System.Version::op_Equality(class System.Version, class System.Version) ldc.i4.0 ceq ret }

    .property instance int32 Major() { .get instance int32 System.Version::get_Major() }
    .property instance int32 Minor() { .get instance int32 System.Version::get_Minor() }
    .property instance int32 Build() { .get instance int32 System.Version::get_Build() }
    .property instance int32 Revision() { .get instance int32 System.Version::get_Revision() }
  }
}
