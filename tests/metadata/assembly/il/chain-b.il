// Middle link of the reference chain.
.assembly extern ChainC { .ver 3:0:0:0 }
.assembly ChainB { .ver 2:0:0:0 }
.module ChainB.dll
.class public auto ansi ChainB.Middle extends [ChainC]ChainC.Leaf { }
