// An assembly named System.Runtime for the trusted-assembly preload hook.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly System.Runtime { .ver 4:2:0:0 }
.module System.Runtime.dll
.class public auto ansi System.RuntimeMarker { }
