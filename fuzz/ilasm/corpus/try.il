.assembly extern System.Private.CoreLib { }
.assembly A { }
.class public A extends [System.Private.CoreLib]System.Object { .method public static void M() { .try { leave.s X } finally { endfinally } X: ret } }
