// A library the domain probe looks for by the simple name ProbeCulture.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly ProbeCulture { .ver 1:0:0:0 }
.module ProbeCulture.dll
.class public auto ansi ProbeCulture.Marker { }
