// A library type-by-name.il never references: only an assembly-qualified type name loads it.
.assembly extern System.Private.CoreLib {}
.assembly TypeByNameLoaded {}

.namespace N
{
  .class public auto ansi U extends [System.Private.CoreLib]System.Object
  {
  }
}
