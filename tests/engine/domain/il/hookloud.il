// A library whose load the domain's load hook reports: HookLoud.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly HookLoud { .ver 1:0:0:0 }
.module HookLoud.dll
.class public auto ansi HookLoud.Marker { }
