// A second image whose literal text equals one of VmFix's.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly VmFix2 { .ver 1:0:0:0 }
.module VmFix2.dll

.class public auto ansi beforefieldinit Vm.Literals extends [System.Private.CoreLib]System.Object
{
  .method public hidebysig static string Other() cil managed { ldstr "unrelated" ret }
  .method public hidebysig static string Shared() cil managed { ldstr "shared literal" ret }
}

// The module constructor runs once, before the first class constructor of this image.
.method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }

.class public auto ansi Vm.Second extends [System.Private.CoreLib]System.Object
{
  .method private hidebysig specialname rtspecialname static void .cctor() cil managed { ret }
}
