// Manifest resources, files, exported types and module references.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly extern Forwarded { .ver 3:0:0:0 }
.assembly Resources { .ver 0:1:0:0 .culture "" }
.module Resources.dll
.module extern helper.dll
.file nometadata 'data.bin' .hash = (01 02 03 04)
.mresource public 'resource.txt' { }
.mresource private 'external.bin' { .file 'data.bin' at 16 }
.mresource public 'linked.resources' { .assembly extern Forwarded }
.class extern forwarder public Some.Moved { .assembly extern Forwarded }
.class extern public Local.Exported { .file 'data.bin' }

.class public auto ansi R extends [System.Private.CoreLib]System.Object
{
  .method public static void Uses() cil managed
  {
    call void [.module helper.dll]Helper::Run()
    ret
  }
}
