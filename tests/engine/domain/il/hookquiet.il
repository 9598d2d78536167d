// A library whose load the domain's load hook reports: HookQuiet.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly HookQuiet { .ver 1:0:0:0 }
.module HookQuiet.dll
.class public auto ansi HookQuiet.Marker { }
