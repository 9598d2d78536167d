// Exported file-system facts: the type number of an open file's file system, the list of mount
// points, and the type name of the file system a path lives on.
#pragma once

#include <cstddef>
#include <cstdint>

typedef void (*MountPointFound)(void *context, const char *mountPointPath);

extern "C" {
int64_t SystemNative_GetFileSystemType(intptr_t fd);
int32_t SystemNative_GetAllMountPoints(MountPointFound onFound, void *context);
int32_t SystemNative_GetFormatInfoForMountPoint(const char *name, char *formatNameBuffer, int32_t bufferLength,
                                                int64_t *formatType);
}

// The number the managed side knows for a file-system type name; 0 for a name it does not know.
// Names compare exactly.
uint32_t sysnative_file_system_number_for_name(const char *name);

// The type name of the mounted file system holding the device `device`, looked up in this
// process's mount table; false when no mount matches.
bool sysnative_file_system_name_for_device(uint64_t device, char *name, size_t nameSize);
