// A module without an Assembly row.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.module Loose.dll
.class public auto ansi Loose.Thing { }
