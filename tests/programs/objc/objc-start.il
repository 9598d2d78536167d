// Start-up with the bridge: vorn-objc runs the bridge's initialisation (managed start-up of the
// platform binding, its registration, the toggle-reference and collection-event callbacks)
// before Main, which only returns 100.
.assembly extern System.Private.CoreLib {}
.assembly 'objc-start' {}
.class public auto ansi abstract sealed Program extends [System.Private.CoreLib]System.Object
{
  .method public static int32 Main() cil managed
  {
    .entrypoint
    ldc.i4.s 100
    ret
  }
}
