// A library the domain probe looks for by the simple name ProbeExe.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly ProbeExe { .ver 1:0:0:0 }
.module ProbeExe.dll
.class public auto ansi ProbeExe.Marker { }
