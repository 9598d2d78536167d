// Exported directory calls: open, read one entry into a caller-supplied buffer, close.
#pragma once

#include <cstddef>
#include <cstdint>

// One directory entry as managed code reads it; Name points into the caller's buffer and is
// valid until the next read into that buffer.
struct DirectoryEntryRecord {
    const char *Name;
    int32_t NameLength;
    int32_t InodeType;
};
static_assert(offsetof(DirectoryEntryRecord, Name) == 0);
static_assert(offsetof(DirectoryEntryRecord, NameLength) == 8);
static_assert(offsetof(DirectoryEntryRecord, InodeType) == 12);
static_assert(sizeof(DirectoryEntryRecord) == 16);

extern "C" {
int32_t SystemNative_GetReadDirRBufferSize(void);
int32_t SystemNative_ReadDirR(void *dir, uint8_t *buffer, int32_t bufferSize, DirectoryEntryRecord *outputEntry);
void *SystemNative_OpenDir(const char *path);
int32_t SystemNative_CloseDir(void *dir);
}
