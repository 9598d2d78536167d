// A multi-file assembly for module objects: a module file named by a ModuleRef and a File row,
// and a data file without metadata.
.assembly extern System.Private.CoreLib { .ver 1:0:0:0 }
.assembly IcallMulti { .ver 1:0:0:0 }
.module IcallMulti.dll
.module extern IcallPart.dll
.file 'IcallPart.dll' .hash = (01 02 03 04)
.file nometadata 'icall-data.bin' .hash = (05 06 07 08)
