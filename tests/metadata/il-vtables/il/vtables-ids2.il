// Interfaces that take the ids the first image of this pair gave back.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly VtIds2 { .ver 1:0:0:0 }
.module VtIds2.dll

.class interface public abstract auto ansi Ids.IFirst2
{
}
.class interface public abstract auto ansi Ids.ISecond2
{
}
