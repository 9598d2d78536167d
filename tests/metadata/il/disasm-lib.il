// A library whose class another fixture's method locals name (vorn-metadump --disasm tests).
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly DisasmLib { .ver 1:0:0:0 }
.module DisasmLib.dll

.class public auto ansi beforefieldinit Lib.Thing extends [System.Private.CoreLib]System.Object
{
}
