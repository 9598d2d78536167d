// Loading ICU's common data from a file and the queries that tell managed code whether ICU is
// ready. The data block is handed to ICU once and belongs to it for the rest of the process.
#pragma once

#include <stdint.h>
#include <stdio.h>

extern "C" {

// Reads the data file (null: the bundle's "icudt.dat"; relative: inside the bundle directory) and
// hands it to ICU; 1 when ICU is ready, 0 otherwise.
int32_t GlobalizationNative_LoadICUData(const char* path);

// 1 when the data has been set and ICU answers a first query, else 0.
__attribute__((visibility("hidden"))) int32_t GlobalizationNative_LoadICU(void);

// Accepts the managed call's arguments and does nothing: ICU is linked directly.
void GlobalizationNative_InitICUFunctions(void* icuuc, void* icuin, const char* version, const char* suffix);

// The ICU version packed major-first into 32 bits, or 0 before ICU is loaded.
__attribute__((visibility("hidden"))) int32_t GlobalizationNative_GetICUVersion(void);

}

// The bundle directory joined with a relative path, or null when there is no bundle or the path
// would leave the bundle directory. The caller frees the result.
char* GlobalizationNative_GetICUDataPathRelativeToAppBundleRoot(const char* path);

// The bundle's "icudt.dat" resource, or null when the bundle has none. The caller frees it.
char* GlobalizationNative_GetICUDataPathFallback(void);

// Reads a whole data file from an open stream into a new heap block of length + 1 bytes. Returns
// null after logging the reason; the stream stays open.
uint8_t* ReadICUDataFile(FILE* file, size_t* length);

// True when the block is laid out as ICU common data: a data header of the "CmnD" format whose
// table of contents, entry names and entry headers lie inside the block. The entries' contents
// are ICU's to read.
bool IsICUCommonData(const uint8_t* data, size_t length);
