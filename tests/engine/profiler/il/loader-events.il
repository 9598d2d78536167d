// An assembly whose loading a profiler observes: a class that loads, and a class whose parent
// lives in an assembly that is nowhere to be found, so its creation is given up.
.assembly extern System.Private.CoreLib {}
.assembly extern Missing {}
.assembly ProfilerLoaderEvents {}

.class public auto ansi beforefieldinit Loader.Good extends [System.Private.CoreLib]System.Object
{
}

.class public auto ansi beforefieldinit Loader.Orphan extends [Missing]Missing.Base
{
}
