// File tests over access, stat and lstat; the errno-to-GFileError table; temporary files
// through mkstemp in the temporary directory. A template may not name another directory.
#include "eglib/gfile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "eglib/genv.h"
#include "eglib/gmem.h"
#include "eglib/gpath.h"
#include "eglib/gstr.h"

namespace {

// Path tests, errno translation and temporary file creation, with no state kept between calls.
// vorneg_g_file_open_tmp ties the parts together: it checks the template, joins it to the
// temporary directory, lets mkstemp pick the name, and turns a failure into a GError through the
// table below.
struct ErrnoCode {
    int err_no;
    GFileError code;
};

constexpr ErrnoCode errno_codes[] = {
    {EEXIST, G_FILE_ERROR_EXIST}, {EISDIR, G_FILE_ERROR_ISDIR}, {EACCES, G_FILE_ERROR_ACCES},
    {ENAMETOOLONG, G_FILE_ERROR_NAMETOOLONG}, {ENOENT, G_FILE_ERROR_NOENT}, {ENOTDIR, G_FILE_ERROR_NOTDIR},
    {ENXIO, G_FILE_ERROR_NXIO}, {ENODEV, G_FILE_ERROR_NODEV}, {EROFS, G_FILE_ERROR_ROFS},
    {ETXTBSY, G_FILE_ERROR_TXTBSY}, {EFAULT, G_FILE_ERROR_FAULT}, {ELOOP, G_FILE_ERROR_LOOP},
    {ENOSPC, G_FILE_ERROR_NOSPC}, {ENOMEM, G_FILE_ERROR_NOMEM}, {EMFILE, G_FILE_ERROR_MFILE},
    {ENFILE, G_FILE_ERROR_NFILE}, {EBADF, G_FILE_ERROR_BADF}, {EINVAL, G_FILE_ERROR_INVAL},
    {EPIPE, G_FILE_ERROR_PIPE}, {EAGAIN, G_FILE_ERROR_AGAIN}, {EINTR, G_FILE_ERROR_INTR},
    {EIO, G_FILE_ERROR_IO}, {EPERM, G_FILE_ERROR_PERM}, {ENOSYS, G_FILE_ERROR_NOSYS},
};

constexpr char default_template[] = ".XXXXXX";
constexpr char template_suffix[] = "XXXXXX";

// stat follows links, so a link to a directory counts as a directory. The type bits form one field
// rather than separate flags, so they are masked and compared as a whole.
bool stat_mode_is(const char *filename, mode_t type) {
    struct stat info;
    return stat(filename, &info) == 0 && (info.st_mode & S_IFMT) == type;
}

// lstat examines the link itself, where stat would report its target.
bool is_symlink(const char *filename) {
    struct stat info;
    return lstat(filename, &info) == 0 && S_ISLNK(info.st_mode);
}

bool template_is_valid(const char *tmpl, GError **gerror) {
    if (strchr(tmpl, '/')) {
        vorneg_g_set_error(gerror, nullptr, G_FILE_ERROR_FAILED, "Template should not have any /");
        return false;
    }
    size_t len = strlen(tmpl);
    size_t suffix_len = sizeof template_suffix - 1;
    // The length test comes first, because with fewer than 6 characters the suffix pointer would
    // lie before the start of the template.
    if (len < suffix_len || strcmp(tmpl + len - suffix_len, template_suffix) != 0) {
        vorneg_g_set_error(gerror, nullptr, G_FILE_ERROR_FAILED, "Template should end with XXXXXX");
        return false;
    }
    return true;
}

}  // namespace

// The flags are alternatives, so one passing test is enough. A dangling link fails the existence
// test, since access follows it, but passes the symlink test.
bool vorneg_g_file_test(const char *filename, int test) {
    if (!filename || test == 0)
        return false;
    if ((test & G_FILE_TEST_EXISTS) && access(filename, F_OK) == 0)
        return true;
    if ((test & G_FILE_TEST_IS_EXECUTABLE) && access(filename, X_OK) == 0)
        return true;
    if ((test & G_FILE_TEST_IS_SYMLINK) && is_symlink(filename))
        return true;
    if ((test & G_FILE_TEST_IS_REGULAR) && stat_mode_is(filename, S_IFREG))
        return true;
    if ((test & G_FILE_TEST_IS_DIR) && stat_mode_is(filename, S_IFDIR))
        return true;
    return false;
}

// An errno value absent from the table gives G_FILE_ERROR_FAILED. G_FILE_ERROR_EXIST is 0, so a
// zero result is still an error and not a sign of success.
GFileError vorneg_g_file_error_from_errno(int err_no) {
    for (const ErrnoCode &entry : errno_codes)
        if (entry.err_no == err_no)
            return entry.code;
    return G_FILE_ERROR_FAILED;
}

int vorneg_g_file_open_tmp(const char *tmpl, char **name_used, GError **gerror) {
    g_return_val_if_fail(gerror == NULL || *gerror == NULL, -1);
    if (!tmpl)
        tmpl = default_template;
    if (!template_is_valid(tmpl, gerror))
        return -1;
    // mkstemp replaces the six X characters in place, so it needs this writable string, which
    // afterwards holds the real file name.
    char *path = vorneg_g_build_path("/", vorneg_g_get_tmp_dir(), tmpl, nullptr);
    int fd = mkstemp(path);
    if (fd == -1) {
        // Saved at once, because later calls may change errno.
        int err_no = errno;
        vorneg_g_set_error(gerror, nullptr, vorneg_g_file_error_from_errno(err_no), "Error in mkstemp()");
        vorneg_g_free(path);
        return -1;
    }
    // Ownership of the path goes to the caller or ends here. The failure returns above leave
    // name_used untouched.
    if (name_used)
        *name_used = path;
    else
        vorneg_g_free(path);
    return fd;
}
