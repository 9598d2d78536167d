// Identity of the core library image and its single module.
// This is the core library itself: it declares no .assembly extern, and the type keywords
// (object, string, int32, ...) and plain System.* names bind to the definitions in these sources.
// The sources are assembled as one unit, in the order CMakeLists.txt lists them.

.assembly System.Private.CoreLib
{
  .ver 1:0:0:0
  .hash algorithm 0x00008004
}

.module System.Private.CoreLib.dll
