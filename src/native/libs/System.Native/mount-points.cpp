// File-system types and mount points from Linux's view. The managed side knows file systems by
// a table of type names and numbers; most numbers are the magic numbers Linux's statfs reports,
// but several names share one number, so a name is found from the process's mount table
// (/proc/self/mountinfo, matched on the device number) rather than guessed from the number.
// The mount table is kernel text, still parsed with every field bounded.
#include "native/libs/System.Native/mount-points.h"

#include "native/libs/System.Native/eintr-retry.h"
#include "native/libs/System.Native/file-calls.h"

#include <mntent.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct FileSystemName {
    const char *name;
    uint32_t number;
};

constexpr FileSystemName kFileSystems[] = {
    {"adfs", 0xADF5}, {"affs", 0xADFF}, {"afs", 0x5346414F}, {"anoninode", 0x9041934},
    {"apfs", 0x1A}, {"aufs", 0x61756673}, {"autofs", 0x187}, {"autofs4", 0x6D4A556D},
    {"bdevfs", 0x62646576}, {"befs", 0x42465331}, {"bfs", 0x1BADFACE}, {"binfmt_misc", 0x42494E4D},
    {"bootfs", 0xA56D3FF9}, {"bpf_fs", 0xCAFE4A11}, {"btrfs", 0x9123683E}, {"ceph", 0xC36400},
    {"cgroup2fs", 0x63677270}, {"cgroupfs", 0x27E0EB}, {"cifs", 0xFF534D42}, {"coda", 0x73757245},
    {"coherent", 0x12FF7B7}, {"configfs", 0x62656570}, {"cpuset", 0x1021994}, {"cramfs", 0x28CD3D45},
    {"ctfs", 0x1021994}, {"debugfs", 0x64626720}, {"dev", 0x1373}, {"devfs", 0x1373},
    {"devpts", 0x1CD1}, {"ecryptfs", 0xF15F}, {"efs", 0x414A53}, {"exofs", 0x5DF5},
    {"ext", 0x137D}, {"ext2", 0xEF53}, {"ext2_old", 0xEF51}, {"ext3", 0xEF53},
    {"ext4", 0xEF53}, {"f2fs", 0xF2F52010}, {"fat", 0x4006}, {"fd", 0xF00D1E},
    {"fhgfs", 0x19830326}, {"fuse", 0x65735546}, {"fuseblk", 0x65735546}, {"fusectl", 0x65735543},
    {"futexfs", 0xBAD1DEA}, {"gfs2", 0x1161970}, {"gfsgfs2", 0x1161970}, {"gpfs", 0x47504653},
    {"hfs", 0x4244}, {"hfsplus", 0x482B}, {"hpfs", 0xF995E849}, {"hugetlbfs", 0x958458F6},
    {"inodefs", 0x11307854}, {"inotifyfs", 0x2BAD1DEA}, {"isofs", 0x9660}, {"jffs", 0x7C0},
    {"jffs2", 0x72B6}, {"jfs", 0x3153464A}, {"kafs", 0x6B414653}, {"lofs", 0xEF53},
    {"logfs", 0xC97E8168}, {"lustre", 0xBD00BD0}, {"minix", 0x138F}, {"minix_old", 0x137F},
    {"minix2", 0x2468}, {"minix2v2", 0x2478}, {"minix3", 0x4D5A}, {"mntfs", 0x1021994},
    {"mqueue", 0x19800202}, {"msdos", 0x4D44}, {"ncpfs", 0x564C}, {"nfs", 0x6969},
    {"nfsd", 0x6E667364}, {"nilfs", 0x3434}, {"ntfs", 0x5346544E}, {"objfs", 0x1021994},
    {"ocfs2", 0x7461636F}, {"omfs", 0xC2993D87}, {"openprom", 0x9FA1}, {"overlay", 0x794C7630},
    {"overlayfs", 0x794C764F}, {"panfs", 0xAAD7AAEA}, {"pipefs", 0x50495045}, {"proc", 0x9FA0},
    {"pstorefs", 0x6165676C}, {"qnx4", 0x2F}, {"qnx6", 0x68191122}, {"ramfs", 0x858458F6},
    {"reiserfs", 0x52654973}, {"romfs", 0x7275}, {"rootfs", 0x53464846}, {"rpc_pipefs", 0x67596969},
    {"samba", 0x517B}, {"sdcardfs", 0x5DCA2DF5}, {"securityfs", 0x73636673}, {"selinux", 0xF97CFF8C},
    {"sffs", 0x786F4256}, {"sharefs", 0x1021994}, {"smb", 0x517B}, {"smb2", 0xFE534D42},
    {"sockfs", 0x534F434B}, {"squashfs", 0x73717368}, {"sysfs", 0x62656572}, {"sysv2", 0x12FF7B6},
    {"sysv4", 0x12FF7B5}, {"tmpfs", 0x1021994}, {"tracefs", 0x74726163}, {"ubifs", 0x24051905},
    {"udev", 0x1021994}, {"udf", 0x15013346}, {"ufs", 0x11954}, {"ufs2", 0x19540119},
    {"ufscigam", 0x54190100}, {"usbdevice", 0x9FA2}, {"v9fs", 0x1021997}, {"vagrant", 0x786F4256},
    {"vboxfs", 0x786F4256}, {"vmhgfs", 0xBACBACBC}, {"vxfs", 0xA501FCF5}, {"vzfs", 0x565A4653},
    {"xenfs", 0xABBA1974}, {"xenix", 0x12FF7B4}, {"xfs", 0x58465342}, {"xia", 0x12FD16D},
    {"zfs", 0x2FC12FC1},
};

bool is_known_number(uint32_t number)
{
    for (const FileSystemName &fs : kFileSystems) {
        if (fs.number == number)
            return true;
    }
    return false;
}

const char *first_name_for_number(uint32_t number)
{
    for (const FileSystemName &fs : kFileSystems) {
        if (fs.number == number)
            return fs.name;
    }
    return nullptr;
}

// Splits off the next space-separated field of a mountinfo line; null when none is left.
char *next_field(char **cursor)
{
    char *start = *cursor;
    while (*start == ' ')
        ++start;
    if (*start == '\0' || *start == '\n')
        return nullptr;
    char *end = start;
    while (*end != '\0' && *end != ' ' && *end != '\n')
        ++end;
    if (*end != '\0')
        *end++ = '\0';
    *cursor = end;
    return start;
}

// The file-system type of one mountinfo line when its device is `device`.
bool mountinfo_line_type(char *line, uint64_t device, std::string *type)
{
    char *cursor = line;
    next_field(&cursor); // mount id
    next_field(&cursor); // parent id
    char *numbers = next_field(&cursor);
    unsigned int major_number, minor_number;
    if (!numbers || sscanf(numbers, "%u:%u", &major_number, &minor_number) != 2)
        return false;
    if (makedev(major_number, minor_number) != device)
        return false;
    // Optional fields run up to a lone "-"; the type follows it.
    for (char *field = next_field(&cursor); field; field = next_field(&cursor)) {
        if (strcmp(field, "-") == 0) {
            char *fs_type = next_field(&cursor);
            if (!fs_type)
                return false;
            *type = fs_type;
            return true;
        }
    }
    return false;
}

} // namespace

uint32_t sysnative_file_system_number_for_name(const char *name)
{
    if (!name)
        return 0;
    for (const FileSystemName &fs : kFileSystems) {
        if (strcmp(fs.name, name) == 0)
            return fs.number;
    }
    return 0;
}

bool sysnative_file_system_name_for_device(uint64_t device, char *name, size_t nameSize)
{
    FILE *table = fopen("/proc/self/mountinfo", "re");
    if (!table)
        return false;
    std::string found;
    char *line = nullptr;
    size_t capacity = 0;
    std::string type;
    // A later mount of the same device shadows an earlier one, so the last match wins.
    while (getline(&line, &capacity, table) > 0) {
        if (mountinfo_line_type(line, device, &type))
            found = type;
    }
    free(line);
    fclose(table);
    if (found.empty())
        return false;
    snprintf(name, nameSize, "%s", found.c_str());
    return true;
}

extern "C" int64_t SystemNative_GetFileSystemType(intptr_t fd)
{
    int handle = sysnative_to_fd(fd);
    if (handle < 0)
        return 0;
    struct statfs info;
    if (sysnative_retry_eintr([&] { return fstatfs(handle, &info); }) != 0)
        return 0;
    // statfs reports the magic number itself; only numbers the managed table knows are passed.
    auto number = static_cast<uint32_t>(info.f_type);
    return is_known_number(number) ? number : 0;
}

extern "C" int32_t SystemNative_GetAllMountPoints(MountPointFound onFound, void *context)
{
    if (!onFound)
        return 0;
    // An unreadable mount table is a failure, not an empty list of mounts.
    FILE *table = setmntent("/proc/self/mounts", "re");
    if (!table)
        return -1;
    struct mntent entry;
    char strings[4096];
    while (getmntent_r(table, &entry, strings, sizeof strings))
        onFound(context, entry.mnt_dir);
    endmntent(table);
    return 0;
}

extern "C" int32_t SystemNative_GetFormatInfoForMountPoint(const char *name, char *formatNameBuffer,
                                                           int32_t bufferLength, int64_t *formatType)
{
    if (!formatType)
        return EINVAL;
    *formatType = 0;
    struct statfs info;
    int result = name ? statfs(name, &info) : (errno = EFAULT, -1);
    if (result != 0)
        return result;
    if (bufferLength < 15 || !formatNameBuffer)
        return ERANGE;
    char type_name[256] = "";
    struct stat st;
    if (stat(name, &st) != 0 || !sysnative_file_system_name_for_device(st.st_dev, type_name, sizeof type_name)) {
        const char *guess = first_name_for_number(static_cast<uint32_t>(info.f_type));
        snprintf(type_name, sizeof type_name, "%s", guess ? guess : "unknown");
    }
    snprintf(formatNameBuffer, static_cast<size_t>(bufferLength), "%s", type_name);
    *formatType = -1;
    return 0;
}
