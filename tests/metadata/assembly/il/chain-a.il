// First link of the reference chain.
.assembly extern ChainB { .ver 2:0:0:0 }
.assembly ChainA { .ver 1:0:0:0 }
.module ChainA.dll
.class public auto ansi ChainA.Top extends [ChainB]ChainB.Middle { }
