// Last link of the reference chain: references only the core library.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly ChainC { .ver 3:0:0:0 }
.module ChainC.dll
.class public auto ansi ChainC.Leaf { }
