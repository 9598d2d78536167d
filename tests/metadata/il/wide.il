// Generated-style fixture with many rows, so the round trip covers long tables.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly Wide { .ver 1:0:0:0 }
.module Wide.dll

.class public auto ansi beforefieldinit C0 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F0_0
  .field public int32 F0_1
  .field public int32 F0_2
  .method public hidebysig static int32 M0_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 0
    add
    ret
  }
  .method public hidebysig static int32 M0_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1
    add
    ret
  }
}
.class public auto ansi beforefieldinit C1 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F1_0
  .field public int32 F1_1
  .field public int32 F1_2
  .method public hidebysig static int32 M1_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 10
    add
    ret
  }
  .method public hidebysig static int32 M1_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 11
    add
    ret
  }
}
.class public auto ansi beforefieldinit C2 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F2_0
  .field public int32 F2_1
  .field public int32 F2_2
  .method public hidebysig static int32 M2_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 20
    add
    ret
  }
  .method public hidebysig static int32 M2_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 21
    add
    ret
  }
}
.class public auto ansi beforefieldinit C3 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F3_0
  .field public int32 F3_1
  .field public int32 F3_2
  .method public hidebysig static int32 M3_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 30
    add
    ret
  }
  .method public hidebysig static int32 M3_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 31
    add
    ret
  }
}
.class public auto ansi beforefieldinit C4 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F4_0
  .field public int32 F4_1
  .field public int32 F4_2
  .method public hidebysig static int32 M4_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 40
    add
    ret
  }
  .method public hidebysig static int32 M4_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 41
    add
    ret
  }
}
.class public auto ansi beforefieldinit C5 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F5_0
  .field public int32 F5_1
  .field public int32 F5_2
  .method public hidebysig static int32 M5_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 50
    add
    ret
  }
  .method public hidebysig static int32 M5_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 51
    add
    ret
  }
}
.class public auto ansi beforefieldinit C6 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F6_0
  .field public int32 F6_1
  .field public int32 F6_2
  .method public hidebysig static int32 M6_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 60
    add
    ret
  }
  .method public hidebysig static int32 M6_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 61
    add
    ret
  }
}
.class public auto ansi beforefieldinit C7 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F7_0
  .field public int32 F7_1
  .field public int32 F7_2
  .method public hidebysig static int32 M7_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 70
    add
    ret
  }
  .method public hidebysig static int32 M7_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 71
    add
    ret
  }
}
.class public auto ansi beforefieldinit C8 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F8_0
  .field public int32 F8_1
  .field public int32 F8_2
  .method public hidebysig static int32 M8_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 80
    add
    ret
  }
  .method public hidebysig static int32 M8_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 81
    add
    ret
  }
}
.class public auto ansi beforefieldinit C9 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F9_0
  .field public int32 F9_1
  .field public int32 F9_2
  .method public hidebysig static int32 M9_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 90
    add
    ret
  }
  .method public hidebysig static int32 M9_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 91
    add
    ret
  }
}
.class public auto ansi beforefieldinit C10 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F10_0
  .field public int32 F10_1
  .field public int32 F10_2
  .method public hidebysig static int32 M10_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 100
    add
    ret
  }
  .method public hidebysig static int32 M10_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 101
    add
    ret
  }
}
.class public auto ansi beforefieldinit C11 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F11_0
  .field public int32 F11_1
  .field public int32 F11_2
  .method public hidebysig static int32 M11_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 110
    add
    ret
  }
  .method public hidebysig static int32 M11_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 111
    add
    ret
  }
}
.class public auto ansi beforefieldinit C12 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F12_0
  .field public int32 F12_1
  .field public int32 F12_2
  .method public hidebysig static int32 M12_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 120
    add
    ret
  }
  .method public hidebysig static int32 M12_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 121
    add
    ret
  }
}
.class public auto ansi beforefieldinit C13 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F13_0
  .field public int32 F13_1
  .field public int32 F13_2
  .method public hidebysig static int32 M13_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 130
    add
    ret
  }
  .method public hidebysig static int32 M13_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 131
    add
    ret
  }
}
.class public auto ansi beforefieldinit C14 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F14_0
  .field public int32 F14_1
  .field public int32 F14_2
  .method public hidebysig static int32 M14_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 140
    add
    ret
  }
  .method public hidebysig static int32 M14_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 141
    add
    ret
  }
}
.class public auto ansi beforefieldinit C15 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F15_0
  .field public int32 F15_1
  .field public int32 F15_2
  .method public hidebysig static int32 M15_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 150
    add
    ret
  }
  .method public hidebysig static int32 M15_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 151
    add
    ret
  }
}
.class public auto ansi beforefieldinit C16 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F16_0
  .field public int32 F16_1
  .field public int32 F16_2
  .method public hidebysig static int32 M16_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 160
    add
    ret
  }
  .method public hidebysig static int32 M16_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 161
    add
    ret
  }
}
.class public auto ansi beforefieldinit C17 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F17_0
  .field public int32 F17_1
  .field public int32 F17_2
  .method public hidebysig static int32 M17_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 170
    add
    ret
  }
  .method public hidebysig static int32 M17_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 171
    add
    ret
  }
}
.class public auto ansi beforefieldinit C18 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F18_0
  .field public int32 F18_1
  .field public int32 F18_2
  .method public hidebysig static int32 M18_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 180
    add
    ret
  }
  .method public hidebysig static int32 M18_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 181
    add
    ret
  }
}
.class public auto ansi beforefieldinit C19 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F19_0
  .field public int32 F19_1
  .field public int32 F19_2
  .method public hidebysig static int32 M19_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 190
    add
    ret
  }
  .method public hidebysig static int32 M19_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 191
    add
    ret
  }
}
.class public auto ansi beforefieldinit C20 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F20_0
  .field public int32 F20_1
  .field public int32 F20_2
  .method public hidebysig static int32 M20_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 200
    add
    ret
  }
  .method public hidebysig static int32 M20_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 201
    add
    ret
  }
}
.class public auto ansi beforefieldinit C21 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F21_0
  .field public int32 F21_1
  .field public int32 F21_2
  .method public hidebysig static int32 M21_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 210
    add
    ret
  }
  .method public hidebysig static int32 M21_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 211
    add
    ret
  }
}
.class public auto ansi beforefieldinit C22 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F22_0
  .field public int32 F22_1
  .field public int32 F22_2
  .method public hidebysig static int32 M22_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 220
    add
    ret
  }
  .method public hidebysig static int32 M22_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 221
    add
    ret
  }
}
.class public auto ansi beforefieldinit C23 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F23_0
  .field public int32 F23_1
  .field public int32 F23_2
  .method public hidebysig static int32 M23_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 230
    add
    ret
  }
  .method public hidebysig static int32 M23_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 231
    add
    ret
  }
}
.class public auto ansi beforefieldinit C24 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F24_0
  .field public int32 F24_1
  .field public int32 F24_2
  .method public hidebysig static int32 M24_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 240
    add
    ret
  }
  .method public hidebysig static int32 M24_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 241
    add
    ret
  }
}
.class public auto ansi beforefieldinit C25 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F25_0
  .field public int32 F25_1
  .field public int32 F25_2
  .method public hidebysig static int32 M25_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 250
    add
    ret
  }
  .method public hidebysig static int32 M25_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 251
    add
    ret
  }
}
.class public auto ansi beforefieldinit C26 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F26_0
  .field public int32 F26_1
  .field public int32 F26_2
  .method public hidebysig static int32 M26_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 260
    add
    ret
  }
  .method public hidebysig static int32 M26_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 261
    add
    ret
  }
}
.class public auto ansi beforefieldinit C27 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F27_0
  .field public int32 F27_1
  .field public int32 F27_2
  .method public hidebysig static int32 M27_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 270
    add
    ret
  }
  .method public hidebysig static int32 M27_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 271
    add
    ret
  }
}
.class public auto ansi beforefieldinit C28 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F28_0
  .field public int32 F28_1
  .field public int32 F28_2
  .method public hidebysig static int32 M28_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 280
    add
    ret
  }
  .method public hidebysig static int32 M28_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 281
    add
    ret
  }
}
.class public auto ansi beforefieldinit C29 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F29_0
  .field public int32 F29_1
  .field public int32 F29_2
  .method public hidebysig static int32 M29_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 290
    add
    ret
  }
  .method public hidebysig static int32 M29_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 291
    add
    ret
  }
}
.class public auto ansi beforefieldinit C30 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F30_0
  .field public int32 F30_1
  .field public int32 F30_2
  .method public hidebysig static int32 M30_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 300
    add
    ret
  }
  .method public hidebysig static int32 M30_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 301
    add
    ret
  }
}
.class public auto ansi beforefieldinit C31 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F31_0
  .field public int32 F31_1
  .field public int32 F31_2
  .method public hidebysig static int32 M31_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 310
    add
    ret
  }
  .method public hidebysig static int32 M31_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 311
    add
    ret
  }
}
.class public auto ansi beforefieldinit C32 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F32_0
  .field public int32 F32_1
  .field public int32 F32_2
  .method public hidebysig static int32 M32_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 320
    add
    ret
  }
  .method public hidebysig static int32 M32_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 321
    add
    ret
  }
}
.class public auto ansi beforefieldinit C33 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F33_0
  .field public int32 F33_1
  .field public int32 F33_2
  .method public hidebysig static int32 M33_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 330
    add
    ret
  }
  .method public hidebysig static int32 M33_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 331
    add
    ret
  }
}
.class public auto ansi beforefieldinit C34 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F34_0
  .field public int32 F34_1
  .field public int32 F34_2
  .method public hidebysig static int32 M34_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 340
    add
    ret
  }
  .method public hidebysig static int32 M34_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 341
    add
    ret
  }
}
.class public auto ansi beforefieldinit C35 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F35_0
  .field public int32 F35_1
  .field public int32 F35_2
  .method public hidebysig static int32 M35_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 350
    add
    ret
  }
  .method public hidebysig static int32 M35_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 351
    add
    ret
  }
}
.class public auto ansi beforefieldinit C36 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F36_0
  .field public int32 F36_1
  .field public int32 F36_2
  .method public hidebysig static int32 M36_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 360
    add
    ret
  }
  .method public hidebysig static int32 M36_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 361
    add
    ret
  }
}
.class public auto ansi beforefieldinit C37 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F37_0
  .field public int32 F37_1
  .field public int32 F37_2
  .method public hidebysig static int32 M37_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 370
    add
    ret
  }
  .method public hidebysig static int32 M37_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 371
    add
    ret
  }
}
.class public auto ansi beforefieldinit C38 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F38_0
  .field public int32 F38_1
  .field public int32 F38_2
  .method public hidebysig static int32 M38_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 380
    add
    ret
  }
  .method public hidebysig static int32 M38_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 381
    add
    ret
  }
}
.class public auto ansi beforefieldinit C39 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F39_0
  .field public int32 F39_1
  .field public int32 F39_2
  .method public hidebysig static int32 M39_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 390
    add
    ret
  }
  .method public hidebysig static int32 M39_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 391
    add
    ret
  }
}
.class public auto ansi beforefieldinit C40 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F40_0
  .field public int32 F40_1
  .field public int32 F40_2
  .method public hidebysig static int32 M40_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 400
    add
    ret
  }
  .method public hidebysig static int32 M40_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 401
    add
    ret
  }
}
.class public auto ansi beforefieldinit C41 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F41_0
  .field public int32 F41_1
  .field public int32 F41_2
  .method public hidebysig static int32 M41_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 410
    add
    ret
  }
  .method public hidebysig static int32 M41_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 411
    add
    ret
  }
}
.class public auto ansi beforefieldinit C42 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F42_0
  .field public int32 F42_1
  .field public int32 F42_2
  .method public hidebysig static int32 M42_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 420
    add
    ret
  }
  .method public hidebysig static int32 M42_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 421
    add
    ret
  }
}
.class public auto ansi beforefieldinit C43 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F43_0
  .field public int32 F43_1
  .field public int32 F43_2
  .method public hidebysig static int32 M43_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 430
    add
    ret
  }
  .method public hidebysig static int32 M43_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 431
    add
    ret
  }
}
.class public auto ansi beforefieldinit C44 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F44_0
  .field public int32 F44_1
  .field public int32 F44_2
  .method public hidebysig static int32 M44_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 440
    add
    ret
  }
  .method public hidebysig static int32 M44_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 441
    add
    ret
  }
}
.class public auto ansi beforefieldinit C45 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F45_0
  .field public int32 F45_1
  .field public int32 F45_2
  .method public hidebysig static int32 M45_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 450
    add
    ret
  }
  .method public hidebysig static int32 M45_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 451
    add
    ret
  }
}
.class public auto ansi beforefieldinit C46 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F46_0
  .field public int32 F46_1
  .field public int32 F46_2
  .method public hidebysig static int32 M46_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 460
    add
    ret
  }
  .method public hidebysig static int32 M46_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 461
    add
    ret
  }
}
.class public auto ansi beforefieldinit C47 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F47_0
  .field public int32 F47_1
  .field public int32 F47_2
  .method public hidebysig static int32 M47_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 470
    add
    ret
  }
  .method public hidebysig static int32 M47_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 471
    add
    ret
  }
}
.class public auto ansi beforefieldinit C48 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F48_0
  .field public int32 F48_1
  .field public int32 F48_2
  .method public hidebysig static int32 M48_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 480
    add
    ret
  }
  .method public hidebysig static int32 M48_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 481
    add
    ret
  }
}
.class public auto ansi beforefieldinit C49 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F49_0
  .field public int32 F49_1
  .field public int32 F49_2
  .method public hidebysig static int32 M49_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 490
    add
    ret
  }
  .method public hidebysig static int32 M49_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 491
    add
    ret
  }
}
.class public auto ansi beforefieldinit C50 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F50_0
  .field public int32 F50_1
  .field public int32 F50_2
  .method public hidebysig static int32 M50_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 500
    add
    ret
  }
  .method public hidebysig static int32 M50_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 501
    add
    ret
  }
}
.class public auto ansi beforefieldinit C51 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F51_0
  .field public int32 F51_1
  .field public int32 F51_2
  .method public hidebysig static int32 M51_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 510
    add
    ret
  }
  .method public hidebysig static int32 M51_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 511
    add
    ret
  }
}
.class public auto ansi beforefieldinit C52 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F52_0
  .field public int32 F52_1
  .field public int32 F52_2
  .method public hidebysig static int32 M52_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 520
    add
    ret
  }
  .method public hidebysig static int32 M52_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 521
    add
    ret
  }
}
.class public auto ansi beforefieldinit C53 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F53_0
  .field public int32 F53_1
  .field public int32 F53_2
  .method public hidebysig static int32 M53_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 530
    add
    ret
  }
  .method public hidebysig static int32 M53_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 531
    add
    ret
  }
}
.class public auto ansi beforefieldinit C54 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F54_0
  .field public int32 F54_1
  .field public int32 F54_2
  .method public hidebysig static int32 M54_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 540
    add
    ret
  }
  .method public hidebysig static int32 M54_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 541
    add
    ret
  }
}
.class public auto ansi beforefieldinit C55 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F55_0
  .field public int32 F55_1
  .field public int32 F55_2
  .method public hidebysig static int32 M55_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 550
    add
    ret
  }
  .method public hidebysig static int32 M55_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 551
    add
    ret
  }
}
.class public auto ansi beforefieldinit C56 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F56_0
  .field public int32 F56_1
  .field public int32 F56_2
  .method public hidebysig static int32 M56_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 560
    add
    ret
  }
  .method public hidebysig static int32 M56_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 561
    add
    ret
  }
}
.class public auto ansi beforefieldinit C57 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F57_0
  .field public int32 F57_1
  .field public int32 F57_2
  .method public hidebysig static int32 M57_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 570
    add
    ret
  }
  .method public hidebysig static int32 M57_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 571
    add
    ret
  }
}
.class public auto ansi beforefieldinit C58 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F58_0
  .field public int32 F58_1
  .field public int32 F58_2
  .method public hidebysig static int32 M58_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 580
    add
    ret
  }
  .method public hidebysig static int32 M58_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 581
    add
    ret
  }
}
.class public auto ansi beforefieldinit C59 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F59_0
  .field public int32 F59_1
  .field public int32 F59_2
  .method public hidebysig static int32 M59_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 590
    add
    ret
  }
  .method public hidebysig static int32 M59_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 591
    add
    ret
  }
}
.class public auto ansi beforefieldinit C60 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F60_0
  .field public int32 F60_1
  .field public int32 F60_2
  .method public hidebysig static int32 M60_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 600
    add
    ret
  }
  .method public hidebysig static int32 M60_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 601
    add
    ret
  }
}
.class public auto ansi beforefieldinit C61 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F61_0
  .field public int32 F61_1
  .field public int32 F61_2
  .method public hidebysig static int32 M61_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 610
    add
    ret
  }
  .method public hidebysig static int32 M61_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 611
    add
    ret
  }
}
.class public auto ansi beforefieldinit C62 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F62_0
  .field public int32 F62_1
  .field public int32 F62_2
  .method public hidebysig static int32 M62_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 620
    add
    ret
  }
  .method public hidebysig static int32 M62_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 621
    add
    ret
  }
}
.class public auto ansi beforefieldinit C63 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F63_0
  .field public int32 F63_1
  .field public int32 F63_2
  .method public hidebysig static int32 M63_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 630
    add
    ret
  }
  .method public hidebysig static int32 M63_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 631
    add
    ret
  }
}
.class public auto ansi beforefieldinit C64 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F64_0
  .field public int32 F64_1
  .field public int32 F64_2
  .method public hidebysig static int32 M64_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 640
    add
    ret
  }
  .method public hidebysig static int32 M64_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 641
    add
    ret
  }
}
.class public auto ansi beforefieldinit C65 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F65_0
  .field public int32 F65_1
  .field public int32 F65_2
  .method public hidebysig static int32 M65_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 650
    add
    ret
  }
  .method public hidebysig static int32 M65_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 651
    add
    ret
  }
}
.class public auto ansi beforefieldinit C66 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F66_0
  .field public int32 F66_1
  .field public int32 F66_2
  .method public hidebysig static int32 M66_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 660
    add
    ret
  }
  .method public hidebysig static int32 M66_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 661
    add
    ret
  }
}
.class public auto ansi beforefieldinit C67 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F67_0
  .field public int32 F67_1
  .field public int32 F67_2
  .method public hidebysig static int32 M67_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 670
    add
    ret
  }
  .method public hidebysig static int32 M67_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 671
    add
    ret
  }
}
.class public auto ansi beforefieldinit C68 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F68_0
  .field public int32 F68_1
  .field public int32 F68_2
  .method public hidebysig static int32 M68_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 680
    add
    ret
  }
  .method public hidebysig static int32 M68_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 681
    add
    ret
  }
}
.class public auto ansi beforefieldinit C69 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F69_0
  .field public int32 F69_1
  .field public int32 F69_2
  .method public hidebysig static int32 M69_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 690
    add
    ret
  }
  .method public hidebysig static int32 M69_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 691
    add
    ret
  }
}
.class public auto ansi beforefieldinit C70 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F70_0
  .field public int32 F70_1
  .field public int32 F70_2
  .method public hidebysig static int32 M70_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 700
    add
    ret
  }
  .method public hidebysig static int32 M70_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 701
    add
    ret
  }
}
.class public auto ansi beforefieldinit C71 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F71_0
  .field public int32 F71_1
  .field public int32 F71_2
  .method public hidebysig static int32 M71_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 710
    add
    ret
  }
  .method public hidebysig static int32 M71_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 711
    add
    ret
  }
}
.class public auto ansi beforefieldinit C72 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F72_0
  .field public int32 F72_1
  .field public int32 F72_2
  .method public hidebysig static int32 M72_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 720
    add
    ret
  }
  .method public hidebysig static int32 M72_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 721
    add
    ret
  }
}
.class public auto ansi beforefieldinit C73 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F73_0
  .field public int32 F73_1
  .field public int32 F73_2
  .method public hidebysig static int32 M73_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 730
    add
    ret
  }
  .method public hidebysig static int32 M73_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 731
    add
    ret
  }
}
.class public auto ansi beforefieldinit C74 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F74_0
  .field public int32 F74_1
  .field public int32 F74_2
  .method public hidebysig static int32 M74_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 740
    add
    ret
  }
  .method public hidebysig static int32 M74_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 741
    add
    ret
  }
}
.class public auto ansi beforefieldinit C75 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F75_0
  .field public int32 F75_1
  .field public int32 F75_2
  .method public hidebysig static int32 M75_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 750
    add
    ret
  }
  .method public hidebysig static int32 M75_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 751
    add
    ret
  }
}
.class public auto ansi beforefieldinit C76 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F76_0
  .field public int32 F76_1
  .field public int32 F76_2
  .method public hidebysig static int32 M76_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 760
    add
    ret
  }
  .method public hidebysig static int32 M76_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 761
    add
    ret
  }
}
.class public auto ansi beforefieldinit C77 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F77_0
  .field public int32 F77_1
  .field public int32 F77_2
  .method public hidebysig static int32 M77_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 770
    add
    ret
  }
  .method public hidebysig static int32 M77_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 771
    add
    ret
  }
}
.class public auto ansi beforefieldinit C78 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F78_0
  .field public int32 F78_1
  .field public int32 F78_2
  .method public hidebysig static int32 M78_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 780
    add
    ret
  }
  .method public hidebysig static int32 M78_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 781
    add
    ret
  }
}
.class public auto ansi beforefieldinit C79 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F79_0
  .field public int32 F79_1
  .field public int32 F79_2
  .method public hidebysig static int32 M79_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 790
    add
    ret
  }
  .method public hidebysig static int32 M79_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 791
    add
    ret
  }
}
.class public auto ansi beforefieldinit C80 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F80_0
  .field public int32 F80_1
  .field public int32 F80_2
  .method public hidebysig static int32 M80_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 800
    add
    ret
  }
  .method public hidebysig static int32 M80_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 801
    add
    ret
  }
}
.class public auto ansi beforefieldinit C81 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F81_0
  .field public int32 F81_1
  .field public int32 F81_2
  .method public hidebysig static int32 M81_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 810
    add
    ret
  }
  .method public hidebysig static int32 M81_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 811
    add
    ret
  }
}
.class public auto ansi beforefieldinit C82 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F82_0
  .field public int32 F82_1
  .field public int32 F82_2
  .method public hidebysig static int32 M82_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 820
    add
    ret
  }
  .method public hidebysig static int32 M82_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 821
    add
    ret
  }
}
.class public auto ansi beforefieldinit C83 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F83_0
  .field public int32 F83_1
  .field public int32 F83_2
  .method public hidebysig static int32 M83_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 830
    add
    ret
  }
  .method public hidebysig static int32 M83_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 831
    add
    ret
  }
}
.class public auto ansi beforefieldinit C84 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F84_0
  .field public int32 F84_1
  .field public int32 F84_2
  .method public hidebysig static int32 M84_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 840
    add
    ret
  }
  .method public hidebysig static int32 M84_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 841
    add
    ret
  }
}
.class public auto ansi beforefieldinit C85 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F85_0
  .field public int32 F85_1
  .field public int32 F85_2
  .method public hidebysig static int32 M85_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 850
    add
    ret
  }
  .method public hidebysig static int32 M85_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 851
    add
    ret
  }
}
.class public auto ansi beforefieldinit C86 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F86_0
  .field public int32 F86_1
  .field public int32 F86_2
  .method public hidebysig static int32 M86_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 860
    add
    ret
  }
  .method public hidebysig static int32 M86_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 861
    add
    ret
  }
}
.class public auto ansi beforefieldinit C87 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F87_0
  .field public int32 F87_1
  .field public int32 F87_2
  .method public hidebysig static int32 M87_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 870
    add
    ret
  }
  .method public hidebysig static int32 M87_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 871
    add
    ret
  }
}
.class public auto ansi beforefieldinit C88 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F88_0
  .field public int32 F88_1
  .field public int32 F88_2
  .method public hidebysig static int32 M88_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 880
    add
    ret
  }
  .method public hidebysig static int32 M88_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 881
    add
    ret
  }
}
.class public auto ansi beforefieldinit C89 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F89_0
  .field public int32 F89_1
  .field public int32 F89_2
  .method public hidebysig static int32 M89_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 890
    add
    ret
  }
  .method public hidebysig static int32 M89_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 891
    add
    ret
  }
}
.class public auto ansi beforefieldinit C90 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F90_0
  .field public int32 F90_1
  .field public int32 F90_2
  .method public hidebysig static int32 M90_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 900
    add
    ret
  }
  .method public hidebysig static int32 M90_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 901
    add
    ret
  }
}
.class public auto ansi beforefieldinit C91 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F91_0
  .field public int32 F91_1
  .field public int32 F91_2
  .method public hidebysig static int32 M91_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 910
    add
    ret
  }
  .method public hidebysig static int32 M91_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 911
    add
    ret
  }
}
.class public auto ansi beforefieldinit C92 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F92_0
  .field public int32 F92_1
  .field public int32 F92_2
  .method public hidebysig static int32 M92_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 920
    add
    ret
  }
  .method public hidebysig static int32 M92_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 921
    add
    ret
  }
}
.class public auto ansi beforefieldinit C93 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F93_0
  .field public int32 F93_1
  .field public int32 F93_2
  .method public hidebysig static int32 M93_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 930
    add
    ret
  }
  .method public hidebysig static int32 M93_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 931
    add
    ret
  }
}
.class public auto ansi beforefieldinit C94 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F94_0
  .field public int32 F94_1
  .field public int32 F94_2
  .method public hidebysig static int32 M94_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 940
    add
    ret
  }
  .method public hidebysig static int32 M94_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 941
    add
    ret
  }
}
.class public auto ansi beforefieldinit C95 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F95_0
  .field public int32 F95_1
  .field public int32 F95_2
  .method public hidebysig static int32 M95_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 950
    add
    ret
  }
  .method public hidebysig static int32 M95_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 951
    add
    ret
  }
}
.class public auto ansi beforefieldinit C96 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F96_0
  .field public int32 F96_1
  .field public int32 F96_2
  .method public hidebysig static int32 M96_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 960
    add
    ret
  }
  .method public hidebysig static int32 M96_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 961
    add
    ret
  }
}
.class public auto ansi beforefieldinit C97 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F97_0
  .field public int32 F97_1
  .field public int32 F97_2
  .method public hidebysig static int32 M97_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 970
    add
    ret
  }
  .method public hidebysig static int32 M97_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 971
    add
    ret
  }
}
.class public auto ansi beforefieldinit C98 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F98_0
  .field public int32 F98_1
  .field public int32 F98_2
  .method public hidebysig static int32 M98_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 980
    add
    ret
  }
  .method public hidebysig static int32 M98_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 981
    add
    ret
  }
}
.class public auto ansi beforefieldinit C99 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F99_0
  .field public int32 F99_1
  .field public int32 F99_2
  .method public hidebysig static int32 M99_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 990
    add
    ret
  }
  .method public hidebysig static int32 M99_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 991
    add
    ret
  }
}
.class public auto ansi beforefieldinit C100 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F100_0
  .field public int32 F100_1
  .field public int32 F100_2
  .method public hidebysig static int32 M100_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1000
    add
    ret
  }
  .method public hidebysig static int32 M100_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1001
    add
    ret
  }
}
.class public auto ansi beforefieldinit C101 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F101_0
  .field public int32 F101_1
  .field public int32 F101_2
  .method public hidebysig static int32 M101_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1010
    add
    ret
  }
  .method public hidebysig static int32 M101_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1011
    add
    ret
  }
}
.class public auto ansi beforefieldinit C102 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F102_0
  .field public int32 F102_1
  .field public int32 F102_2
  .method public hidebysig static int32 M102_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1020
    add
    ret
  }
  .method public hidebysig static int32 M102_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1021
    add
    ret
  }
}
.class public auto ansi beforefieldinit C103 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F103_0
  .field public int32 F103_1
  .field public int32 F103_2
  .method public hidebysig static int32 M103_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1030
    add
    ret
  }
  .method public hidebysig static int32 M103_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1031
    add
    ret
  }
}
.class public auto ansi beforefieldinit C104 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F104_0
  .field public int32 F104_1
  .field public int32 F104_2
  .method public hidebysig static int32 M104_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1040
    add
    ret
  }
  .method public hidebysig static int32 M104_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1041
    add
    ret
  }
}
.class public auto ansi beforefieldinit C105 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F105_0
  .field public int32 F105_1
  .field public int32 F105_2
  .method public hidebysig static int32 M105_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1050
    add
    ret
  }
  .method public hidebysig static int32 M105_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1051
    add
    ret
  }
}
.class public auto ansi beforefieldinit C106 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F106_0
  .field public int32 F106_1
  .field public int32 F106_2
  .method public hidebysig static int32 M106_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1060
    add
    ret
  }
  .method public hidebysig static int32 M106_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1061
    add
    ret
  }
}
.class public auto ansi beforefieldinit C107 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F107_0
  .field public int32 F107_1
  .field public int32 F107_2
  .method public hidebysig static int32 M107_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1070
    add
    ret
  }
  .method public hidebysig static int32 M107_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1071
    add
    ret
  }
}
.class public auto ansi beforefieldinit C108 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F108_0
  .field public int32 F108_1
  .field public int32 F108_2
  .method public hidebysig static int32 M108_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1080
    add
    ret
  }
  .method public hidebysig static int32 M108_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1081
    add
    ret
  }
}
.class public auto ansi beforefieldinit C109 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F109_0
  .field public int32 F109_1
  .field public int32 F109_2
  .method public hidebysig static int32 M109_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1090
    add
    ret
  }
  .method public hidebysig static int32 M109_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1091
    add
    ret
  }
}
.class public auto ansi beforefieldinit C110 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F110_0
  .field public int32 F110_1
  .field public int32 F110_2
  .method public hidebysig static int32 M110_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1100
    add
    ret
  }
  .method public hidebysig static int32 M110_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1101
    add
    ret
  }
}
.class public auto ansi beforefieldinit C111 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F111_0
  .field public int32 F111_1
  .field public int32 F111_2
  .method public hidebysig static int32 M111_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1110
    add
    ret
  }
  .method public hidebysig static int32 M111_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1111
    add
    ret
  }
}
.class public auto ansi beforefieldinit C112 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F112_0
  .field public int32 F112_1
  .field public int32 F112_2
  .method public hidebysig static int32 M112_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1120
    add
    ret
  }
  .method public hidebysig static int32 M112_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1121
    add
    ret
  }
}
.class public auto ansi beforefieldinit C113 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F113_0
  .field public int32 F113_1
  .field public int32 F113_2
  .method public hidebysig static int32 M113_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1130
    add
    ret
  }
  .method public hidebysig static int32 M113_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1131
    add
    ret
  }
}
.class public auto ansi beforefieldinit C114 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F114_0
  .field public int32 F114_1
  .field public int32 F114_2
  .method public hidebysig static int32 M114_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1140
    add
    ret
  }
  .method public hidebysig static int32 M114_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1141
    add
    ret
  }
}
.class public auto ansi beforefieldinit C115 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F115_0
  .field public int32 F115_1
  .field public int32 F115_2
  .method public hidebysig static int32 M115_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1150
    add
    ret
  }
  .method public hidebysig static int32 M115_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1151
    add
    ret
  }
}
.class public auto ansi beforefieldinit C116 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F116_0
  .field public int32 F116_1
  .field public int32 F116_2
  .method public hidebysig static int32 M116_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1160
    add
    ret
  }
  .method public hidebysig static int32 M116_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1161
    add
    ret
  }
}
.class public auto ansi beforefieldinit C117 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F117_0
  .field public int32 F117_1
  .field public int32 F117_2
  .method public hidebysig static int32 M117_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1170
    add
    ret
  }
  .method public hidebysig static int32 M117_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1171
    add
    ret
  }
}
.class public auto ansi beforefieldinit C118 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F118_0
  .field public int32 F118_1
  .field public int32 F118_2
  .method public hidebysig static int32 M118_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1180
    add
    ret
  }
  .method public hidebysig static int32 M118_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1181
    add
    ret
  }
}
.class public auto ansi beforefieldinit C119 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F119_0
  .field public int32 F119_1
  .field public int32 F119_2
  .method public hidebysig static int32 M119_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1190
    add
    ret
  }
  .method public hidebysig static int32 M119_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1191
    add
    ret
  }
}
.class public auto ansi beforefieldinit C120 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F120_0
  .field public int32 F120_1
  .field public int32 F120_2
  .method public hidebysig static int32 M120_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1200
    add
    ret
  }
  .method public hidebysig static int32 M120_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1201
    add
    ret
  }
}
.class public auto ansi beforefieldinit C121 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F121_0
  .field public int32 F121_1
  .field public int32 F121_2
  .method public hidebysig static int32 M121_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1210
    add
    ret
  }
  .method public hidebysig static int32 M121_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1211
    add
    ret
  }
}
.class public auto ansi beforefieldinit C122 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F122_0
  .field public int32 F122_1
  .field public int32 F122_2
  .method public hidebysig static int32 M122_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1220
    add
    ret
  }
  .method public hidebysig static int32 M122_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1221
    add
    ret
  }
}
.class public auto ansi beforefieldinit C123 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F123_0
  .field public int32 F123_1
  .field public int32 F123_2
  .method public hidebysig static int32 M123_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1230
    add
    ret
  }
  .method public hidebysig static int32 M123_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1231
    add
    ret
  }
}
.class public auto ansi beforefieldinit C124 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F124_0
  .field public int32 F124_1
  .field public int32 F124_2
  .method public hidebysig static int32 M124_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1240
    add
    ret
  }
  .method public hidebysig static int32 M124_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1241
    add
    ret
  }
}
.class public auto ansi beforefieldinit C125 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F125_0
  .field public int32 F125_1
  .field public int32 F125_2
  .method public hidebysig static int32 M125_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1250
    add
    ret
  }
  .method public hidebysig static int32 M125_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1251
    add
    ret
  }
}
.class public auto ansi beforefieldinit C126 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F126_0
  .field public int32 F126_1
  .field public int32 F126_2
  .method public hidebysig static int32 M126_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1260
    add
    ret
  }
  .method public hidebysig static int32 M126_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1261
    add
    ret
  }
}
.class public auto ansi beforefieldinit C127 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F127_0
  .field public int32 F127_1
  .field public int32 F127_2
  .method public hidebysig static int32 M127_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1270
    add
    ret
  }
  .method public hidebysig static int32 M127_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1271
    add
    ret
  }
}
.class public auto ansi beforefieldinit C128 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F128_0
  .field public int32 F128_1
  .field public int32 F128_2
  .method public hidebysig static int32 M128_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1280
    add
    ret
  }
  .method public hidebysig static int32 M128_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1281
    add
    ret
  }
}
.class public auto ansi beforefieldinit C129 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F129_0
  .field public int32 F129_1
  .field public int32 F129_2
  .method public hidebysig static int32 M129_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1290
    add
    ret
  }
  .method public hidebysig static int32 M129_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1291
    add
    ret
  }
}
.class public auto ansi beforefieldinit C130 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F130_0
  .field public int32 F130_1
  .field public int32 F130_2
  .method public hidebysig static int32 M130_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1300
    add
    ret
  }
  .method public hidebysig static int32 M130_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1301
    add
    ret
  }
}
.class public auto ansi beforefieldinit C131 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F131_0
  .field public int32 F131_1
  .field public int32 F131_2
  .method public hidebysig static int32 M131_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1310
    add
    ret
  }
  .method public hidebysig static int32 M131_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1311
    add
    ret
  }
}
.class public auto ansi beforefieldinit C132 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F132_0
  .field public int32 F132_1
  .field public int32 F132_2
  .method public hidebysig static int32 M132_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1320
    add
    ret
  }
  .method public hidebysig static int32 M132_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1321
    add
    ret
  }
}
.class public auto ansi beforefieldinit C133 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F133_0
  .field public int32 F133_1
  .field public int32 F133_2
  .method public hidebysig static int32 M133_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1330
    add
    ret
  }
  .method public hidebysig static int32 M133_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1331
    add
    ret
  }
}
.class public auto ansi beforefieldinit C134 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F134_0
  .field public int32 F134_1
  .field public int32 F134_2
  .method public hidebysig static int32 M134_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1340
    add
    ret
  }
  .method public hidebysig static int32 M134_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1341
    add
    ret
  }
}
.class public auto ansi beforefieldinit C135 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F135_0
  .field public int32 F135_1
  .field public int32 F135_2
  .method public hidebysig static int32 M135_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1350
    add
    ret
  }
  .method public hidebysig static int32 M135_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1351
    add
    ret
  }
}
.class public auto ansi beforefieldinit C136 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F136_0
  .field public int32 F136_1
  .field public int32 F136_2
  .method public hidebysig static int32 M136_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1360
    add
    ret
  }
  .method public hidebysig static int32 M136_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1361
    add
    ret
  }
}
.class public auto ansi beforefieldinit C137 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F137_0
  .field public int32 F137_1
  .field public int32 F137_2
  .method public hidebysig static int32 M137_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1370
    add
    ret
  }
  .method public hidebysig static int32 M137_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1371
    add
    ret
  }
}
.class public auto ansi beforefieldinit C138 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F138_0
  .field public int32 F138_1
  .field public int32 F138_2
  .method public hidebysig static int32 M138_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1380
    add
    ret
  }
  .method public hidebysig static int32 M138_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1381
    add
    ret
  }
}
.class public auto ansi beforefieldinit C139 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F139_0
  .field public int32 F139_1
  .field public int32 F139_2
  .method public hidebysig static int32 M139_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1390
    add
    ret
  }
  .method public hidebysig static int32 M139_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1391
    add
    ret
  }
}
.class public auto ansi beforefieldinit C140 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F140_0
  .field public int32 F140_1
  .field public int32 F140_2
  .method public hidebysig static int32 M140_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1400
    add
    ret
  }
  .method public hidebysig static int32 M140_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1401
    add
    ret
  }
}
.class public auto ansi beforefieldinit C141 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F141_0
  .field public int32 F141_1
  .field public int32 F141_2
  .method public hidebysig static int32 M141_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1410
    add
    ret
  }
  .method public hidebysig static int32 M141_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1411
    add
    ret
  }
}
.class public auto ansi beforefieldinit C142 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F142_0
  .field public int32 F142_1
  .field public int32 F142_2
  .method public hidebysig static int32 M142_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1420
    add
    ret
  }
  .method public hidebysig static int32 M142_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1421
    add
    ret
  }
}
.class public auto ansi beforefieldinit C143 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F143_0
  .field public int32 F143_1
  .field public int32 F143_2
  .method public hidebysig static int32 M143_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1430
    add
    ret
  }
  .method public hidebysig static int32 M143_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1431
    add
    ret
  }
}
.class public auto ansi beforefieldinit C144 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F144_0
  .field public int32 F144_1
  .field public int32 F144_2
  .method public hidebysig static int32 M144_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1440
    add
    ret
  }
  .method public hidebysig static int32 M144_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1441
    add
    ret
  }
}
.class public auto ansi beforefieldinit C145 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F145_0
  .field public int32 F145_1
  .field public int32 F145_2
  .method public hidebysig static int32 M145_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1450
    add
    ret
  }
  .method public hidebysig static int32 M145_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1451
    add
    ret
  }
}
.class public auto ansi beforefieldinit C146 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F146_0
  .field public int32 F146_1
  .field public int32 F146_2
  .method public hidebysig static int32 M146_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1460
    add
    ret
  }
  .method public hidebysig static int32 M146_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1461
    add
    ret
  }
}
.class public auto ansi beforefieldinit C147 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F147_0
  .field public int32 F147_1
  .field public int32 F147_2
  .method public hidebysig static int32 M147_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1470
    add
    ret
  }
  .method public hidebysig static int32 M147_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1471
    add
    ret
  }
}
.class public auto ansi beforefieldinit C148 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F148_0
  .field public int32 F148_1
  .field public int32 F148_2
  .method public hidebysig static int32 M148_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1480
    add
    ret
  }
  .method public hidebysig static int32 M148_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1481
    add
    ret
  }
}
.class public auto ansi beforefieldinit C149 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F149_0
  .field public int32 F149_1
  .field public int32 F149_2
  .method public hidebysig static int32 M149_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1490
    add
    ret
  }
  .method public hidebysig static int32 M149_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1491
    add
    ret
  }
}
.class public auto ansi beforefieldinit C150 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F150_0
  .field public int32 F150_1
  .field public int32 F150_2
  .method public hidebysig static int32 M150_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1500
    add
    ret
  }
  .method public hidebysig static int32 M150_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1501
    add
    ret
  }
}
.class public auto ansi beforefieldinit C151 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F151_0
  .field public int32 F151_1
  .field public int32 F151_2
  .method public hidebysig static int32 M151_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1510
    add
    ret
  }
  .method public hidebysig static int32 M151_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1511
    add
    ret
  }
}
.class public auto ansi beforefieldinit C152 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F152_0
  .field public int32 F152_1
  .field public int32 F152_2
  .method public hidebysig static int32 M152_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1520
    add
    ret
  }
  .method public hidebysig static int32 M152_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1521
    add
    ret
  }
}
.class public auto ansi beforefieldinit C153 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F153_0
  .field public int32 F153_1
  .field public int32 F153_2
  .method public hidebysig static int32 M153_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1530
    add
    ret
  }
  .method public hidebysig static int32 M153_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1531
    add
    ret
  }
}
.class public auto ansi beforefieldinit C154 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F154_0
  .field public int32 F154_1
  .field public int32 F154_2
  .method public hidebysig static int32 M154_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1540
    add
    ret
  }
  .method public hidebysig static int32 M154_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1541
    add
    ret
  }
}
.class public auto ansi beforefieldinit C155 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F155_0
  .field public int32 F155_1
  .field public int32 F155_2
  .method public hidebysig static int32 M155_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1550
    add
    ret
  }
  .method public hidebysig static int32 M155_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1551
    add
    ret
  }
}
.class public auto ansi beforefieldinit C156 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F156_0
  .field public int32 F156_1
  .field public int32 F156_2
  .method public hidebysig static int32 M156_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1560
    add
    ret
  }
  .method public hidebysig static int32 M156_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1561
    add
    ret
  }
}
.class public auto ansi beforefieldinit C157 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F157_0
  .field public int32 F157_1
  .field public int32 F157_2
  .method public hidebysig static int32 M157_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1570
    add
    ret
  }
  .method public hidebysig static int32 M157_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1571
    add
    ret
  }
}
.class public auto ansi beforefieldinit C158 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F158_0
  .field public int32 F158_1
  .field public int32 F158_2
  .method public hidebysig static int32 M158_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1580
    add
    ret
  }
  .method public hidebysig static int32 M158_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1581
    add
    ret
  }
}
.class public auto ansi beforefieldinit C159 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F159_0
  .field public int32 F159_1
  .field public int32 F159_2
  .method public hidebysig static int32 M159_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1590
    add
    ret
  }
  .method public hidebysig static int32 M159_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1591
    add
    ret
  }
}
.class public auto ansi beforefieldinit C160 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F160_0
  .field public int32 F160_1
  .field public int32 F160_2
  .method public hidebysig static int32 M160_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1600
    add
    ret
  }
  .method public hidebysig static int32 M160_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1601
    add
    ret
  }
}
.class public auto ansi beforefieldinit C161 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F161_0
  .field public int32 F161_1
  .field public int32 F161_2
  .method public hidebysig static int32 M161_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1610
    add
    ret
  }
  .method public hidebysig static int32 M161_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1611
    add
    ret
  }
}
.class public auto ansi beforefieldinit C162 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F162_0
  .field public int32 F162_1
  .field public int32 F162_2
  .method public hidebysig static int32 M162_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1620
    add
    ret
  }
  .method public hidebysig static int32 M162_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1621
    add
    ret
  }
}
.class public auto ansi beforefieldinit C163 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F163_0
  .field public int32 F163_1
  .field public int32 F163_2
  .method public hidebysig static int32 M163_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1630
    add
    ret
  }
  .method public hidebysig static int32 M163_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1631
    add
    ret
  }
}
.class public auto ansi beforefieldinit C164 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F164_0
  .field public int32 F164_1
  .field public int32 F164_2
  .method public hidebysig static int32 M164_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1640
    add
    ret
  }
  .method public hidebysig static int32 M164_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1641
    add
    ret
  }
}
.class public auto ansi beforefieldinit C165 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F165_0
  .field public int32 F165_1
  .field public int32 F165_2
  .method public hidebysig static int32 M165_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1650
    add
    ret
  }
  .method public hidebysig static int32 M165_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1651
    add
    ret
  }
}
.class public auto ansi beforefieldinit C166 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F166_0
  .field public int32 F166_1
  .field public int32 F166_2
  .method public hidebysig static int32 M166_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1660
    add
    ret
  }
  .method public hidebysig static int32 M166_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1661
    add
    ret
  }
}
.class public auto ansi beforefieldinit C167 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F167_0
  .field public int32 F167_1
  .field public int32 F167_2
  .method public hidebysig static int32 M167_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1670
    add
    ret
  }
  .method public hidebysig static int32 M167_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1671
    add
    ret
  }
}
.class public auto ansi beforefieldinit C168 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F168_0
  .field public int32 F168_1
  .field public int32 F168_2
  .method public hidebysig static int32 M168_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1680
    add
    ret
  }
  .method public hidebysig static int32 M168_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1681
    add
    ret
  }
}
.class public auto ansi beforefieldinit C169 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F169_0
  .field public int32 F169_1
  .field public int32 F169_2
  .method public hidebysig static int32 M169_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1690
    add
    ret
  }
  .method public hidebysig static int32 M169_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1691
    add
    ret
  }
}
.class public auto ansi beforefieldinit C170 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F170_0
  .field public int32 F170_1
  .field public int32 F170_2
  .method public hidebysig static int32 M170_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1700
    add
    ret
  }
  .method public hidebysig static int32 M170_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1701
    add
    ret
  }
}
.class public auto ansi beforefieldinit C171 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F171_0
  .field public int32 F171_1
  .field public int32 F171_2
  .method public hidebysig static int32 M171_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1710
    add
    ret
  }
  .method public hidebysig static int32 M171_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1711
    add
    ret
  }
}
.class public auto ansi beforefieldinit C172 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F172_0
  .field public int32 F172_1
  .field public int32 F172_2
  .method public hidebysig static int32 M172_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1720
    add
    ret
  }
  .method public hidebysig static int32 M172_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1721
    add
    ret
  }
}
.class public auto ansi beforefieldinit C173 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F173_0
  .field public int32 F173_1
  .field public int32 F173_2
  .method public hidebysig static int32 M173_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1730
    add
    ret
  }
  .method public hidebysig static int32 M173_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1731
    add
    ret
  }
}
.class public auto ansi beforefieldinit C174 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F174_0
  .field public int32 F174_1
  .field public int32 F174_2
  .method public hidebysig static int32 M174_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1740
    add
    ret
  }
  .method public hidebysig static int32 M174_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1741
    add
    ret
  }
}
.class public auto ansi beforefieldinit C175 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F175_0
  .field public int32 F175_1
  .field public int32 F175_2
  .method public hidebysig static int32 M175_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1750
    add
    ret
  }
  .method public hidebysig static int32 M175_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1751
    add
    ret
  }
}
.class public auto ansi beforefieldinit C176 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F176_0
  .field public int32 F176_1
  .field public int32 F176_2
  .method public hidebysig static int32 M176_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1760
    add
    ret
  }
  .method public hidebysig static int32 M176_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1761
    add
    ret
  }
}
.class public auto ansi beforefieldinit C177 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F177_0
  .field public int32 F177_1
  .field public int32 F177_2
  .method public hidebysig static int32 M177_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1770
    add
    ret
  }
  .method public hidebysig static int32 M177_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1771
    add
    ret
  }
}
.class public auto ansi beforefieldinit C178 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F178_0
  .field public int32 F178_1
  .field public int32 F178_2
  .method public hidebysig static int32 M178_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1780
    add
    ret
  }
  .method public hidebysig static int32 M178_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1781
    add
    ret
  }
}
.class public auto ansi beforefieldinit C179 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F179_0
  .field public int32 F179_1
  .field public int32 F179_2
  .method public hidebysig static int32 M179_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1790
    add
    ret
  }
  .method public hidebysig static int32 M179_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1791
    add
    ret
  }
}
.class public auto ansi beforefieldinit C180 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F180_0
  .field public int32 F180_1
  .field public int32 F180_2
  .method public hidebysig static int32 M180_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1800
    add
    ret
  }
  .method public hidebysig static int32 M180_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1801
    add
    ret
  }
}
.class public auto ansi beforefieldinit C181 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F181_0
  .field public int32 F181_1
  .field public int32 F181_2
  .method public hidebysig static int32 M181_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1810
    add
    ret
  }
  .method public hidebysig static int32 M181_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1811
    add
    ret
  }
}
.class public auto ansi beforefieldinit C182 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F182_0
  .field public int32 F182_1
  .field public int32 F182_2
  .method public hidebysig static int32 M182_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1820
    add
    ret
  }
  .method public hidebysig static int32 M182_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1821
    add
    ret
  }
}
.class public auto ansi beforefieldinit C183 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F183_0
  .field public int32 F183_1
  .field public int32 F183_2
  .method public hidebysig static int32 M183_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1830
    add
    ret
  }
  .method public hidebysig static int32 M183_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1831
    add
    ret
  }
}
.class public auto ansi beforefieldinit C184 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F184_0
  .field public int32 F184_1
  .field public int32 F184_2
  .method public hidebysig static int32 M184_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1840
    add
    ret
  }
  .method public hidebysig static int32 M184_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1841
    add
    ret
  }
}
.class public auto ansi beforefieldinit C185 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F185_0
  .field public int32 F185_1
  .field public int32 F185_2
  .method public hidebysig static int32 M185_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1850
    add
    ret
  }
  .method public hidebysig static int32 M185_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1851
    add
    ret
  }
}
.class public auto ansi beforefieldinit C186 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F186_0
  .field public int32 F186_1
  .field public int32 F186_2
  .method public hidebysig static int32 M186_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1860
    add
    ret
  }
  .method public hidebysig static int32 M186_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1861
    add
    ret
  }
}
.class public auto ansi beforefieldinit C187 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F187_0
  .field public int32 F187_1
  .field public int32 F187_2
  .method public hidebysig static int32 M187_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1870
    add
    ret
  }
  .method public hidebysig static int32 M187_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1871
    add
    ret
  }
}
.class public auto ansi beforefieldinit C188 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F188_0
  .field public int32 F188_1
  .field public int32 F188_2
  .method public hidebysig static int32 M188_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1880
    add
    ret
  }
  .method public hidebysig static int32 M188_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1881
    add
    ret
  }
}
.class public auto ansi beforefieldinit C189 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F189_0
  .field public int32 F189_1
  .field public int32 F189_2
  .method public hidebysig static int32 M189_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1890
    add
    ret
  }
  .method public hidebysig static int32 M189_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1891
    add
    ret
  }
}
.class public auto ansi beforefieldinit C190 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F190_0
  .field public int32 F190_1
  .field public int32 F190_2
  .method public hidebysig static int32 M190_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1900
    add
    ret
  }
  .method public hidebysig static int32 M190_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1901
    add
    ret
  }
}
.class public auto ansi beforefieldinit C191 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F191_0
  .field public int32 F191_1
  .field public int32 F191_2
  .method public hidebysig static int32 M191_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1910
    add
    ret
  }
  .method public hidebysig static int32 M191_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1911
    add
    ret
  }
}
.class public auto ansi beforefieldinit C192 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F192_0
  .field public int32 F192_1
  .field public int32 F192_2
  .method public hidebysig static int32 M192_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1920
    add
    ret
  }
  .method public hidebysig static int32 M192_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1921
    add
    ret
  }
}
.class public auto ansi beforefieldinit C193 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F193_0
  .field public int32 F193_1
  .field public int32 F193_2
  .method public hidebysig static int32 M193_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1930
    add
    ret
  }
  .method public hidebysig static int32 M193_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1931
    add
    ret
  }
}
.class public auto ansi beforefieldinit C194 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F194_0
  .field public int32 F194_1
  .field public int32 F194_2
  .method public hidebysig static int32 M194_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1940
    add
    ret
  }
  .method public hidebysig static int32 M194_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1941
    add
    ret
  }
}
.class public auto ansi beforefieldinit C195 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F195_0
  .field public int32 F195_1
  .field public int32 F195_2
  .method public hidebysig static int32 M195_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1950
    add
    ret
  }
  .method public hidebysig static int32 M195_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1951
    add
    ret
  }
}
.class public auto ansi beforefieldinit C196 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F196_0
  .field public int32 F196_1
  .field public int32 F196_2
  .method public hidebysig static int32 M196_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1960
    add
    ret
  }
  .method public hidebysig static int32 M196_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1961
    add
    ret
  }
}
.class public auto ansi beforefieldinit C197 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F197_0
  .field public int32 F197_1
  .field public int32 F197_2
  .method public hidebysig static int32 M197_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1970
    add
    ret
  }
  .method public hidebysig static int32 M197_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1971
    add
    ret
  }
}
.class public auto ansi beforefieldinit C198 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F198_0
  .field public int32 F198_1
  .field public int32 F198_2
  .method public hidebysig static int32 M198_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1980
    add
    ret
  }
  .method public hidebysig static int32 M198_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1981
    add
    ret
  }
}
.class public auto ansi beforefieldinit C199 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F199_0
  .field public int32 F199_1
  .field public int32 F199_2
  .method public hidebysig static int32 M199_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1990
    add
    ret
  }
  .method public hidebysig static int32 M199_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 1991
    add
    ret
  }
}
.class public auto ansi beforefieldinit C200 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F200_0
  .field public int32 F200_1
  .field public int32 F200_2
  .method public hidebysig static int32 M200_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2000
    add
    ret
  }
  .method public hidebysig static int32 M200_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2001
    add
    ret
  }
}
.class public auto ansi beforefieldinit C201 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F201_0
  .field public int32 F201_1
  .field public int32 F201_2
  .method public hidebysig static int32 M201_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2010
    add
    ret
  }
  .method public hidebysig static int32 M201_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2011
    add
    ret
  }
}
.class public auto ansi beforefieldinit C202 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F202_0
  .field public int32 F202_1
  .field public int32 F202_2
  .method public hidebysig static int32 M202_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2020
    add
    ret
  }
  .method public hidebysig static int32 M202_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2021
    add
    ret
  }
}
.class public auto ansi beforefieldinit C203 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F203_0
  .field public int32 F203_1
  .field public int32 F203_2
  .method public hidebysig static int32 M203_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2030
    add
    ret
  }
  .method public hidebysig static int32 M203_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2031
    add
    ret
  }
}
.class public auto ansi beforefieldinit C204 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F204_0
  .field public int32 F204_1
  .field public int32 F204_2
  .method public hidebysig static int32 M204_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2040
    add
    ret
  }
  .method public hidebysig static int32 M204_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2041
    add
    ret
  }
}
.class public auto ansi beforefieldinit C205 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F205_0
  .field public int32 F205_1
  .field public int32 F205_2
  .method public hidebysig static int32 M205_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2050
    add
    ret
  }
  .method public hidebysig static int32 M205_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2051
    add
    ret
  }
}
.class public auto ansi beforefieldinit C206 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F206_0
  .field public int32 F206_1
  .field public int32 F206_2
  .method public hidebysig static int32 M206_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2060
    add
    ret
  }
  .method public hidebysig static int32 M206_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2061
    add
    ret
  }
}
.class public auto ansi beforefieldinit C207 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F207_0
  .field public int32 F207_1
  .field public int32 F207_2
  .method public hidebysig static int32 M207_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2070
    add
    ret
  }
  .method public hidebysig static int32 M207_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2071
    add
    ret
  }
}
.class public auto ansi beforefieldinit C208 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F208_0
  .field public int32 F208_1
  .field public int32 F208_2
  .method public hidebysig static int32 M208_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2080
    add
    ret
  }
  .method public hidebysig static int32 M208_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2081
    add
    ret
  }
}
.class public auto ansi beforefieldinit C209 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F209_0
  .field public int32 F209_1
  .field public int32 F209_2
  .method public hidebysig static int32 M209_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2090
    add
    ret
  }
  .method public hidebysig static int32 M209_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2091
    add
    ret
  }
}
.class public auto ansi beforefieldinit C210 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F210_0
  .field public int32 F210_1
  .field public int32 F210_2
  .method public hidebysig static int32 M210_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2100
    add
    ret
  }
  .method public hidebysig static int32 M210_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2101
    add
    ret
  }
}
.class public auto ansi beforefieldinit C211 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F211_0
  .field public int32 F211_1
  .field public int32 F211_2
  .method public hidebysig static int32 M211_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2110
    add
    ret
  }
  .method public hidebysig static int32 M211_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2111
    add
    ret
  }
}
.class public auto ansi beforefieldinit C212 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F212_0
  .field public int32 F212_1
  .field public int32 F212_2
  .method public hidebysig static int32 M212_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2120
    add
    ret
  }
  .method public hidebysig static int32 M212_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2121
    add
    ret
  }
}
.class public auto ansi beforefieldinit C213 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F213_0
  .field public int32 F213_1
  .field public int32 F213_2
  .method public hidebysig static int32 M213_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2130
    add
    ret
  }
  .method public hidebysig static int32 M213_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2131
    add
    ret
  }
}
.class public auto ansi beforefieldinit C214 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F214_0
  .field public int32 F214_1
  .field public int32 F214_2
  .method public hidebysig static int32 M214_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2140
    add
    ret
  }
  .method public hidebysig static int32 M214_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2141
    add
    ret
  }
}
.class public auto ansi beforefieldinit C215 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F215_0
  .field public int32 F215_1
  .field public int32 F215_2
  .method public hidebysig static int32 M215_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2150
    add
    ret
  }
  .method public hidebysig static int32 M215_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2151
    add
    ret
  }
}
.class public auto ansi beforefieldinit C216 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F216_0
  .field public int32 F216_1
  .field public int32 F216_2
  .method public hidebysig static int32 M216_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2160
    add
    ret
  }
  .method public hidebysig static int32 M216_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2161
    add
    ret
  }
}
.class public auto ansi beforefieldinit C217 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F217_0
  .field public int32 F217_1
  .field public int32 F217_2
  .method public hidebysig static int32 M217_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2170
    add
    ret
  }
  .method public hidebysig static int32 M217_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2171
    add
    ret
  }
}
.class public auto ansi beforefieldinit C218 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F218_0
  .field public int32 F218_1
  .field public int32 F218_2
  .method public hidebysig static int32 M218_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2180
    add
    ret
  }
  .method public hidebysig static int32 M218_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2181
    add
    ret
  }
}
.class public auto ansi beforefieldinit C219 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F219_0
  .field public int32 F219_1
  .field public int32 F219_2
  .method public hidebysig static int32 M219_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2190
    add
    ret
  }
  .method public hidebysig static int32 M219_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2191
    add
    ret
  }
}
.class public auto ansi beforefieldinit C220 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F220_0
  .field public int32 F220_1
  .field public int32 F220_2
  .method public hidebysig static int32 M220_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2200
    add
    ret
  }
  .method public hidebysig static int32 M220_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2201
    add
    ret
  }
}
.class public auto ansi beforefieldinit C221 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F221_0
  .field public int32 F221_1
  .field public int32 F221_2
  .method public hidebysig static int32 M221_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2210
    add
    ret
  }
  .method public hidebysig static int32 M221_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2211
    add
    ret
  }
}
.class public auto ansi beforefieldinit C222 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F222_0
  .field public int32 F222_1
  .field public int32 F222_2
  .method public hidebysig static int32 M222_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2220
    add
    ret
  }
  .method public hidebysig static int32 M222_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2221
    add
    ret
  }
}
.class public auto ansi beforefieldinit C223 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F223_0
  .field public int32 F223_1
  .field public int32 F223_2
  .method public hidebysig static int32 M223_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2230
    add
    ret
  }
  .method public hidebysig static int32 M223_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2231
    add
    ret
  }
}
.class public auto ansi beforefieldinit C224 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F224_0
  .field public int32 F224_1
  .field public int32 F224_2
  .method public hidebysig static int32 M224_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2240
    add
    ret
  }
  .method public hidebysig static int32 M224_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2241
    add
    ret
  }
}
.class public auto ansi beforefieldinit C225 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F225_0
  .field public int32 F225_1
  .field public int32 F225_2
  .method public hidebysig static int32 M225_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2250
    add
    ret
  }
  .method public hidebysig static int32 M225_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2251
    add
    ret
  }
}
.class public auto ansi beforefieldinit C226 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F226_0
  .field public int32 F226_1
  .field public int32 F226_2
  .method public hidebysig static int32 M226_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2260
    add
    ret
  }
  .method public hidebysig static int32 M226_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2261
    add
    ret
  }
}
.class public auto ansi beforefieldinit C227 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F227_0
  .field public int32 F227_1
  .field public int32 F227_2
  .method public hidebysig static int32 M227_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2270
    add
    ret
  }
  .method public hidebysig static int32 M227_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2271
    add
    ret
  }
}
.class public auto ansi beforefieldinit C228 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F228_0
  .field public int32 F228_1
  .field public int32 F228_2
  .method public hidebysig static int32 M228_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2280
    add
    ret
  }
  .method public hidebysig static int32 M228_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2281
    add
    ret
  }
}
.class public auto ansi beforefieldinit C229 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F229_0
  .field public int32 F229_1
  .field public int32 F229_2
  .method public hidebysig static int32 M229_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2290
    add
    ret
  }
  .method public hidebysig static int32 M229_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2291
    add
    ret
  }
}
.class public auto ansi beforefieldinit C230 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F230_0
  .field public int32 F230_1
  .field public int32 F230_2
  .method public hidebysig static int32 M230_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2300
    add
    ret
  }
  .method public hidebysig static int32 M230_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2301
    add
    ret
  }
}
.class public auto ansi beforefieldinit C231 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F231_0
  .field public int32 F231_1
  .field public int32 F231_2
  .method public hidebysig static int32 M231_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2310
    add
    ret
  }
  .method public hidebysig static int32 M231_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2311
    add
    ret
  }
}
.class public auto ansi beforefieldinit C232 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F232_0
  .field public int32 F232_1
  .field public int32 F232_2
  .method public hidebysig static int32 M232_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2320
    add
    ret
  }
  .method public hidebysig static int32 M232_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2321
    add
    ret
  }
}
.class public auto ansi beforefieldinit C233 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F233_0
  .field public int32 F233_1
  .field public int32 F233_2
  .method public hidebysig static int32 M233_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2330
    add
    ret
  }
  .method public hidebysig static int32 M233_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2331
    add
    ret
  }
}
.class public auto ansi beforefieldinit C234 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F234_0
  .field public int32 F234_1
  .field public int32 F234_2
  .method public hidebysig static int32 M234_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2340
    add
    ret
  }
  .method public hidebysig static int32 M234_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2341
    add
    ret
  }
}
.class public auto ansi beforefieldinit C235 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F235_0
  .field public int32 F235_1
  .field public int32 F235_2
  .method public hidebysig static int32 M235_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2350
    add
    ret
  }
  .method public hidebysig static int32 M235_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2351
    add
    ret
  }
}
.class public auto ansi beforefieldinit C236 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F236_0
  .field public int32 F236_1
  .field public int32 F236_2
  .method public hidebysig static int32 M236_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2360
    add
    ret
  }
  .method public hidebysig static int32 M236_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2361
    add
    ret
  }
}
.class public auto ansi beforefieldinit C237 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F237_0
  .field public int32 F237_1
  .field public int32 F237_2
  .method public hidebysig static int32 M237_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2370
    add
    ret
  }
  .method public hidebysig static int32 M237_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2371
    add
    ret
  }
}
.class public auto ansi beforefieldinit C238 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F238_0
  .field public int32 F238_1
  .field public int32 F238_2
  .method public hidebysig static int32 M238_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2380
    add
    ret
  }
  .method public hidebysig static int32 M238_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2381
    add
    ret
  }
}
.class public auto ansi beforefieldinit C239 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F239_0
  .field public int32 F239_1
  .field public int32 F239_2
  .method public hidebysig static int32 M239_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2390
    add
    ret
  }
  .method public hidebysig static int32 M239_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2391
    add
    ret
  }
}
.class public auto ansi beforefieldinit C240 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F240_0
  .field public int32 F240_1
  .field public int32 F240_2
  .method public hidebysig static int32 M240_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2400
    add
    ret
  }
  .method public hidebysig static int32 M240_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2401
    add
    ret
  }
}
.class public auto ansi beforefieldinit C241 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F241_0
  .field public int32 F241_1
  .field public int32 F241_2
  .method public hidebysig static int32 M241_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2410
    add
    ret
  }
  .method public hidebysig static int32 M241_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2411
    add
    ret
  }
}
.class public auto ansi beforefieldinit C242 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F242_0
  .field public int32 F242_1
  .field public int32 F242_2
  .method public hidebysig static int32 M242_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2420
    add
    ret
  }
  .method public hidebysig static int32 M242_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2421
    add
    ret
  }
}
.class public auto ansi beforefieldinit C243 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F243_0
  .field public int32 F243_1
  .field public int32 F243_2
  .method public hidebysig static int32 M243_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2430
    add
    ret
  }
  .method public hidebysig static int32 M243_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2431
    add
    ret
  }
}
.class public auto ansi beforefieldinit C244 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F244_0
  .field public int32 F244_1
  .field public int32 F244_2
  .method public hidebysig static int32 M244_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2440
    add
    ret
  }
  .method public hidebysig static int32 M244_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2441
    add
    ret
  }
}
.class public auto ansi beforefieldinit C245 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F245_0
  .field public int32 F245_1
  .field public int32 F245_2
  .method public hidebysig static int32 M245_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2450
    add
    ret
  }
  .method public hidebysig static int32 M245_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2451
    add
    ret
  }
}
.class public auto ansi beforefieldinit C246 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F246_0
  .field public int32 F246_1
  .field public int32 F246_2
  .method public hidebysig static int32 M246_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2460
    add
    ret
  }
  .method public hidebysig static int32 M246_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2461
    add
    ret
  }
}
.class public auto ansi beforefieldinit C247 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F247_0
  .field public int32 F247_1
  .field public int32 F247_2
  .method public hidebysig static int32 M247_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2470
    add
    ret
  }
  .method public hidebysig static int32 M247_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2471
    add
    ret
  }
}
.class public auto ansi beforefieldinit C248 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F248_0
  .field public int32 F248_1
  .field public int32 F248_2
  .method public hidebysig static int32 M248_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2480
    add
    ret
  }
  .method public hidebysig static int32 M248_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2481
    add
    ret
  }
}
.class public auto ansi beforefieldinit C249 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F249_0
  .field public int32 F249_1
  .field public int32 F249_2
  .method public hidebysig static int32 M249_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2490
    add
    ret
  }
  .method public hidebysig static int32 M249_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2491
    add
    ret
  }
}
.class public auto ansi beforefieldinit C250 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F250_0
  .field public int32 F250_1
  .field public int32 F250_2
  .method public hidebysig static int32 M250_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2500
    add
    ret
  }
  .method public hidebysig static int32 M250_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2501
    add
    ret
  }
}
.class public auto ansi beforefieldinit C251 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F251_0
  .field public int32 F251_1
  .field public int32 F251_2
  .method public hidebysig static int32 M251_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2510
    add
    ret
  }
  .method public hidebysig static int32 M251_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2511
    add
    ret
  }
}
.class public auto ansi beforefieldinit C252 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F252_0
  .field public int32 F252_1
  .field public int32 F252_2
  .method public hidebysig static int32 M252_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2520
    add
    ret
  }
  .method public hidebysig static int32 M252_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2521
    add
    ret
  }
}
.class public auto ansi beforefieldinit C253 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F253_0
  .field public int32 F253_1
  .field public int32 F253_2
  .method public hidebysig static int32 M253_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2530
    add
    ret
  }
  .method public hidebysig static int32 M253_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2531
    add
    ret
  }
}
.class public auto ansi beforefieldinit C254 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F254_0
  .field public int32 F254_1
  .field public int32 F254_2
  .method public hidebysig static int32 M254_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2540
    add
    ret
  }
  .method public hidebysig static int32 M254_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2541
    add
    ret
  }
}
.class public auto ansi beforefieldinit C255 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F255_0
  .field public int32 F255_1
  .field public int32 F255_2
  .method public hidebysig static int32 M255_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2550
    add
    ret
  }
  .method public hidebysig static int32 M255_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2551
    add
    ret
  }
}
.class public auto ansi beforefieldinit C256 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F256_0
  .field public int32 F256_1
  .field public int32 F256_2
  .method public hidebysig static int32 M256_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2560
    add
    ret
  }
  .method public hidebysig static int32 M256_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2561
    add
    ret
  }
}
.class public auto ansi beforefieldinit C257 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F257_0
  .field public int32 F257_1
  .field public int32 F257_2
  .method public hidebysig static int32 M257_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2570
    add
    ret
  }
  .method public hidebysig static int32 M257_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2571
    add
    ret
  }
}
.class public auto ansi beforefieldinit C258 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F258_0
  .field public int32 F258_1
  .field public int32 F258_2
  .method public hidebysig static int32 M258_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2580
    add
    ret
  }
  .method public hidebysig static int32 M258_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2581
    add
    ret
  }
}
.class public auto ansi beforefieldinit C259 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F259_0
  .field public int32 F259_1
  .field public int32 F259_2
  .method public hidebysig static int32 M259_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2590
    add
    ret
  }
  .method public hidebysig static int32 M259_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2591
    add
    ret
  }
}
.class public auto ansi beforefieldinit C260 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F260_0
  .field public int32 F260_1
  .field public int32 F260_2
  .method public hidebysig static int32 M260_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2600
    add
    ret
  }
  .method public hidebysig static int32 M260_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2601
    add
    ret
  }
}
.class public auto ansi beforefieldinit C261 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F261_0
  .field public int32 F261_1
  .field public int32 F261_2
  .method public hidebysig static int32 M261_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2610
    add
    ret
  }
  .method public hidebysig static int32 M261_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2611
    add
    ret
  }
}
.class public auto ansi beforefieldinit C262 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F262_0
  .field public int32 F262_1
  .field public int32 F262_2
  .method public hidebysig static int32 M262_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2620
    add
    ret
  }
  .method public hidebysig static int32 M262_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2621
    add
    ret
  }
}
.class public auto ansi beforefieldinit C263 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F263_0
  .field public int32 F263_1
  .field public int32 F263_2
  .method public hidebysig static int32 M263_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2630
    add
    ret
  }
  .method public hidebysig static int32 M263_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2631
    add
    ret
  }
}
.class public auto ansi beforefieldinit C264 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F264_0
  .field public int32 F264_1
  .field public int32 F264_2
  .method public hidebysig static int32 M264_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2640
    add
    ret
  }
  .method public hidebysig static int32 M264_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2641
    add
    ret
  }
}
.class public auto ansi beforefieldinit C265 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F265_0
  .field public int32 F265_1
  .field public int32 F265_2
  .method public hidebysig static int32 M265_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2650
    add
    ret
  }
  .method public hidebysig static int32 M265_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2651
    add
    ret
  }
}
.class public auto ansi beforefieldinit C266 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F266_0
  .field public int32 F266_1
  .field public int32 F266_2
  .method public hidebysig static int32 M266_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2660
    add
    ret
  }
  .method public hidebysig static int32 M266_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2661
    add
    ret
  }
}
.class public auto ansi beforefieldinit C267 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F267_0
  .field public int32 F267_1
  .field public int32 F267_2
  .method public hidebysig static int32 M267_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2670
    add
    ret
  }
  .method public hidebysig static int32 M267_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2671
    add
    ret
  }
}
.class public auto ansi beforefieldinit C268 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F268_0
  .field public int32 F268_1
  .field public int32 F268_2
  .method public hidebysig static int32 M268_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2680
    add
    ret
  }
  .method public hidebysig static int32 M268_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2681
    add
    ret
  }
}
.class public auto ansi beforefieldinit C269 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F269_0
  .field public int32 F269_1
  .field public int32 F269_2
  .method public hidebysig static int32 M269_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2690
    add
    ret
  }
  .method public hidebysig static int32 M269_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2691
    add
    ret
  }
}
.class public auto ansi beforefieldinit C270 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F270_0
  .field public int32 F270_1
  .field public int32 F270_2
  .method public hidebysig static int32 M270_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2700
    add
    ret
  }
  .method public hidebysig static int32 M270_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2701
    add
    ret
  }
}
.class public auto ansi beforefieldinit C271 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F271_0
  .field public int32 F271_1
  .field public int32 F271_2
  .method public hidebysig static int32 M271_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2710
    add
    ret
  }
  .method public hidebysig static int32 M271_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2711
    add
    ret
  }
}
.class public auto ansi beforefieldinit C272 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F272_0
  .field public int32 F272_1
  .field public int32 F272_2
  .method public hidebysig static int32 M272_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2720
    add
    ret
  }
  .method public hidebysig static int32 M272_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2721
    add
    ret
  }
}
.class public auto ansi beforefieldinit C273 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F273_0
  .field public int32 F273_1
  .field public int32 F273_2
  .method public hidebysig static int32 M273_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2730
    add
    ret
  }
  .method public hidebysig static int32 M273_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2731
    add
    ret
  }
}
.class public auto ansi beforefieldinit C274 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F274_0
  .field public int32 F274_1
  .field public int32 F274_2
  .method public hidebysig static int32 M274_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2740
    add
    ret
  }
  .method public hidebysig static int32 M274_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2741
    add
    ret
  }
}
.class public auto ansi beforefieldinit C275 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F275_0
  .field public int32 F275_1
  .field public int32 F275_2
  .method public hidebysig static int32 M275_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2750
    add
    ret
  }
  .method public hidebysig static int32 M275_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2751
    add
    ret
  }
}
.class public auto ansi beforefieldinit C276 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F276_0
  .field public int32 F276_1
  .field public int32 F276_2
  .method public hidebysig static int32 M276_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2760
    add
    ret
  }
  .method public hidebysig static int32 M276_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2761
    add
    ret
  }
}
.class public auto ansi beforefieldinit C277 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F277_0
  .field public int32 F277_1
  .field public int32 F277_2
  .method public hidebysig static int32 M277_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2770
    add
    ret
  }
  .method public hidebysig static int32 M277_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2771
    add
    ret
  }
}
.class public auto ansi beforefieldinit C278 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F278_0
  .field public int32 F278_1
  .field public int32 F278_2
  .method public hidebysig static int32 M278_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2780
    add
    ret
  }
  .method public hidebysig static int32 M278_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2781
    add
    ret
  }
}
.class public auto ansi beforefieldinit C279 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F279_0
  .field public int32 F279_1
  .field public int32 F279_2
  .method public hidebysig static int32 M279_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2790
    add
    ret
  }
  .method public hidebysig static int32 M279_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2791
    add
    ret
  }
}
.class public auto ansi beforefieldinit C280 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F280_0
  .field public int32 F280_1
  .field public int32 F280_2
  .method public hidebysig static int32 M280_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2800
    add
    ret
  }
  .method public hidebysig static int32 M280_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2801
    add
    ret
  }
}
.class public auto ansi beforefieldinit C281 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F281_0
  .field public int32 F281_1
  .field public int32 F281_2
  .method public hidebysig static int32 M281_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2810
    add
    ret
  }
  .method public hidebysig static int32 M281_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2811
    add
    ret
  }
}
.class public auto ansi beforefieldinit C282 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F282_0
  .field public int32 F282_1
  .field public int32 F282_2
  .method public hidebysig static int32 M282_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2820
    add
    ret
  }
  .method public hidebysig static int32 M282_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2821
    add
    ret
  }
}
.class public auto ansi beforefieldinit C283 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F283_0
  .field public int32 F283_1
  .field public int32 F283_2
  .method public hidebysig static int32 M283_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2830
    add
    ret
  }
  .method public hidebysig static int32 M283_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2831
    add
    ret
  }
}
.class public auto ansi beforefieldinit C284 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F284_0
  .field public int32 F284_1
  .field public int32 F284_2
  .method public hidebysig static int32 M284_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2840
    add
    ret
  }
  .method public hidebysig static int32 M284_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2841
    add
    ret
  }
}
.class public auto ansi beforefieldinit C285 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F285_0
  .field public int32 F285_1
  .field public int32 F285_2
  .method public hidebysig static int32 M285_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2850
    add
    ret
  }
  .method public hidebysig static int32 M285_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2851
    add
    ret
  }
}
.class public auto ansi beforefieldinit C286 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F286_0
  .field public int32 F286_1
  .field public int32 F286_2
  .method public hidebysig static int32 M286_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2860
    add
    ret
  }
  .method public hidebysig static int32 M286_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2861
    add
    ret
  }
}
.class public auto ansi beforefieldinit C287 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F287_0
  .field public int32 F287_1
  .field public int32 F287_2
  .method public hidebysig static int32 M287_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2870
    add
    ret
  }
  .method public hidebysig static int32 M287_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2871
    add
    ret
  }
}
.class public auto ansi beforefieldinit C288 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F288_0
  .field public int32 F288_1
  .field public int32 F288_2
  .method public hidebysig static int32 M288_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2880
    add
    ret
  }
  .method public hidebysig static int32 M288_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2881
    add
    ret
  }
}
.class public auto ansi beforefieldinit C289 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F289_0
  .field public int32 F289_1
  .field public int32 F289_2
  .method public hidebysig static int32 M289_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2890
    add
    ret
  }
  .method public hidebysig static int32 M289_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2891
    add
    ret
  }
}
.class public auto ansi beforefieldinit C290 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F290_0
  .field public int32 F290_1
  .field public int32 F290_2
  .method public hidebysig static int32 M290_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2900
    add
    ret
  }
  .method public hidebysig static int32 M290_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2901
    add
    ret
  }
}
.class public auto ansi beforefieldinit C291 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F291_0
  .field public int32 F291_1
  .field public int32 F291_2
  .method public hidebysig static int32 M291_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2910
    add
    ret
  }
  .method public hidebysig static int32 M291_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2911
    add
    ret
  }
}
.class public auto ansi beforefieldinit C292 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F292_0
  .field public int32 F292_1
  .field public int32 F292_2
  .method public hidebysig static int32 M292_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2920
    add
    ret
  }
  .method public hidebysig static int32 M292_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2921
    add
    ret
  }
}
.class public auto ansi beforefieldinit C293 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F293_0
  .field public int32 F293_1
  .field public int32 F293_2
  .method public hidebysig static int32 M293_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2930
    add
    ret
  }
  .method public hidebysig static int32 M293_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2931
    add
    ret
  }
}
.class public auto ansi beforefieldinit C294 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F294_0
  .field public int32 F294_1
  .field public int32 F294_2
  .method public hidebysig static int32 M294_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2940
    add
    ret
  }
  .method public hidebysig static int32 M294_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2941
    add
    ret
  }
}
.class public auto ansi beforefieldinit C295 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F295_0
  .field public int32 F295_1
  .field public int32 F295_2
  .method public hidebysig static int32 M295_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2950
    add
    ret
  }
  .method public hidebysig static int32 M295_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2951
    add
    ret
  }
}
.class public auto ansi beforefieldinit C296 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F296_0
  .field public int32 F296_1
  .field public int32 F296_2
  .method public hidebysig static int32 M296_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2960
    add
    ret
  }
  .method public hidebysig static int32 M296_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2961
    add
    ret
  }
}
.class public auto ansi beforefieldinit C297 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F297_0
  .field public int32 F297_1
  .field public int32 F297_2
  .method public hidebysig static int32 M297_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2970
    add
    ret
  }
  .method public hidebysig static int32 M297_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2971
    add
    ret
  }
}
.class public auto ansi beforefieldinit C298 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F298_0
  .field public int32 F298_1
  .field public int32 F298_2
  .method public hidebysig static int32 M298_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2980
    add
    ret
  }
  .method public hidebysig static int32 M298_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2981
    add
    ret
  }
}
.class public auto ansi beforefieldinit C299 extends [System.Private.CoreLib]System.Object
{
  .field public int32 F299_0
  .field public int32 F299_1
  .field public int32 F299_2
  .method public hidebysig static int32 M299_0(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2990
    add
    ret
  }
  .method public hidebysig static int32 M299_1(int32 a) cil managed
  {
    ldarg.0
    ldc.i4 2991
    add
    ret
  }
}
