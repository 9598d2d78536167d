// A library without an entry point.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly NoEntry { .ver 1:0:0:0 }
.module NoEntry.dll
.class public auto ansi NoEntry.Marker { }
