// A library the domain probe looks for by the simple name ProbeNested.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly ProbeNested { .ver 1:0:0:0 }
.module ProbeNested.dll
.class public auto ansi ProbeNested.Marker { }
