// The platform binding assembly's identity and the assemblies it uses.
.assembly extern System.Private.CoreLib {}
.assembly 'Halvergen.MacCatalyst' {}
.module 'Halvergen.MacCatalyst.dll'
