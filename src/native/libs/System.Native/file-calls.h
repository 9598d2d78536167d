// Exported file primitives under the managed file-system classes: status records, opening with
// portable flags, reading and writing (also positioned and scattered), links, locks, sizes and
// copying. Each is a thin layer over one system call; failure is −1 (or null) with errno set.
#pragma once

#include <cstddef>
#include <cstdint>

// File status as managed code reads it (layout fixed by the managed library).
struct FileStatusRecord {
    int32_t Flags;
    int32_t Mode;
    uint32_t Uid;
    uint32_t Gid;
    int64_t Size;
    int64_t ATime;
    int64_t ATimeNsec;
    int64_t MTime;
    int64_t MTimeNsec;
    int64_t CTime;
    int64_t CTimeNsec;
    int64_t BirthTime;
    int64_t BirthTimeNsec;
    int64_t Dev;
    int64_t RDev;
    int64_t Ino;
    uint32_t UserFlags;
};

static_assert(offsetof(FileStatusRecord, Flags) == 0);
static_assert(offsetof(FileStatusRecord, Mode) == 4);
static_assert(offsetof(FileStatusRecord, Uid) == 8);
static_assert(offsetof(FileStatusRecord, Gid) == 12);
static_assert(offsetof(FileStatusRecord, Size) == 16);
static_assert(offsetof(FileStatusRecord, ATime) == 24);
static_assert(offsetof(FileStatusRecord, ATimeNsec) == 32);
static_assert(offsetof(FileStatusRecord, MTime) == 40);
static_assert(offsetof(FileStatusRecord, MTimeNsec) == 48);
static_assert(offsetof(FileStatusRecord, CTime) == 56);
static_assert(offsetof(FileStatusRecord, CTimeNsec) == 64);
static_assert(offsetof(FileStatusRecord, BirthTime) == 72);
static_assert(offsetof(FileStatusRecord, BirthTimeNsec) == 80);
static_assert(offsetof(FileStatusRecord, Dev) == 88);
static_assert(offsetof(FileStatusRecord, RDev) == 96);
static_assert(offsetof(FileStatusRecord, Ino) == 104);
static_assert(offsetof(FileStatusRecord, UserFlags) == 112);
static_assert(sizeof(FileStatusRecord) == 120);

// FileStatusRecord.Flags: the birth time fields hold a real value.
constexpr int32_t FILESTATUS_FLAGS_HAS_BIRTHTIME = 1;
// FileStatusRecord.UserFlags: the hidden flag (the only user flag reported).
constexpr uint32_t UF_HIDDEN_PORTABLE = 0x8000;

// Portable open flags.
enum : int32_t {
    PAL_O_RDONLY = 0x0000,
    PAL_O_WRONLY = 0x0001,
    PAL_O_RDWR = 0x0002,
    PAL_O_ACCESS_MODE_MASK = 0x000F,
    PAL_O_CLOEXEC = 0x0010,
    PAL_O_CREAT = 0x0020,
    PAL_O_EXCL = 0x0040,
    PAL_O_TRUNC = 0x0080,
    PAL_O_SYNC = 0x0100,
    PAL_O_NOFOLLOW = 0x0200,
};

// One scatter/gather element as managed code lays it out.
struct IOVector {
    void *Base;
    uintptr_t Count;
};
static_assert(offsetof(IOVector, Base) == 0);
static_assert(offsetof(IOVector, Count) == 8);
static_assert(sizeof(IOVector) == 16);

extern "C" {
int32_t SystemNative_Stat(const char *path, FileStatusRecord *output);
int32_t SystemNative_FStat(intptr_t fd, FileStatusRecord *output);
int32_t SystemNative_LStat(const char *path, FileStatusRecord *output);
intptr_t SystemNative_Open(const char *path, int32_t flags, int32_t mode);
int32_t SystemNative_Close(intptr_t fd);
int32_t SystemNative_Unlink(const char *path);
int32_t SystemNative_MkDir(const char *path, int32_t mode);
int32_t SystemNative_FSync(intptr_t fd);
int32_t SystemNative_FLock(intptr_t fd, int32_t operation);
int64_t SystemNative_LSeek(intptr_t fd, int64_t offset, int32_t whence);
int32_t SystemNative_Link(const char *source, const char *linkTarget);
intptr_t SystemNative_MksTemps(char *pathTemplate, int32_t suffixLength);
int32_t SystemNative_FTruncate(intptr_t fd, int64_t length);
int32_t SystemNative_PosixFAdvise(intptr_t fd, int64_t offset, int64_t length, int32_t advice);
int32_t SystemNative_FAllocate(intptr_t fd, int64_t offset, int64_t length);
int32_t SystemNative_Read(intptr_t fd, void *buffer, int32_t bufferSize);
int32_t SystemNative_ReadLink(const char *path, char *buffer, int32_t bufferSize);
int32_t SystemNative_Rename(const char *oldPath, const char *newPath);
void SystemNative_Sync(void);
int32_t SystemNative_Write(intptr_t fd, const void *buffer, int32_t bufferSize);
char *SystemNative_RealPath(const char *path);
int32_t SystemNative_LChflagsCanSetHiddenFlag(void);
int32_t SystemNative_CanGetHiddenFlag(void);
int32_t SystemNative_PRead(intptr_t fd, void *buffer, int32_t bufferSize, int64_t fileOffset);
int32_t SystemNative_PWrite(intptr_t fd, void *buffer, int32_t bufferSize, int64_t fileOffset);
int64_t SystemNative_PReadV(intptr_t fd, IOVector *vectors, int32_t vectorCount, int64_t fileOffset);
int64_t SystemNative_PWriteV(intptr_t fd, IOVector *vectors, int32_t vectorCount, int64_t fileOffset);
}

// Shared by this library's files: the descriptor as an int, or −1 with EBADF when the
// pointer-sized value cannot be one.
int sysnative_to_fd(intptr_t fd);
