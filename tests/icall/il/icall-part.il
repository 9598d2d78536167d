// The module file of the IcallMulti assembly: a module with no assembly manifest of its own.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.module IcallPart.dll

.class public auto ansi beforefieldinit Part.Inside extends [System.Private.CoreLib]System.Object
{
}
