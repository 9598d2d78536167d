// An application: references the core library, a library that is never shipped, and a name
// that tries to leave its directory. Carries a public key.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly extern MissingLib { .ver 1:2:3:4 .publickeytoken = (01 23 45 67 89 AB CD EF) }
.assembly extern '../Escape' { .ver 1:0:0:0 }
.assembly extern ChainA { .ver 1:0:0:0 }
.assembly App
{
  .ver 2:5:0:1
  .publickey = (00 24 00 00 04 80 00 00 94 00 00 00 06 02 00 00 00 24 00 00 52 53 41 31)
}
.module App.exe
.class public auto ansi App.Program extends [System.Private.CoreLib]System.Object
{
  .method public static void Main() cil managed { .entrypoint ret }
}
