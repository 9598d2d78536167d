// Interfaces whose ids one test gives back with their image.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly VtIds1 { .ver 1:0:0:0 }
.module VtIds1.dll

.class interface public abstract auto ansi Ids.IFirst1
{
}
.class interface public abstract auto ansi Ids.ISecond1
{
}
