// Exported calls answered by the platform's Foundation classes: autorelease pools, the
// temporary directory and the iOS-support version of the Mac Catalyst environment.
#pragma once

extern "C" {
void *SystemNative_CreateAutoreleasePool(void);
void SystemNative_DrainAutoreleasePool(void *pool);
char *SystemNative_SearchPath_TempDirectory(void);
char *SystemNative_iOSSupportVersion(void);
}
