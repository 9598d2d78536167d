// File tests, file-error codes from errno, and temporary files. Errors of this layer are
// GError records with a null domain and a GFileError code.
#pragma once

#include "eglib/goutput.h"

enum GFileTest : int {
    G_FILE_TEST_IS_REGULAR = 1,
    G_FILE_TEST_IS_SYMLINK = 2,
    G_FILE_TEST_IS_DIR = 4,
    G_FILE_TEST_IS_EXECUTABLE = 8,
    G_FILE_TEST_EXISTS = 16,
};

enum GFileError : int {
    G_FILE_ERROR_EXIST,
    G_FILE_ERROR_ISDIR,
    G_FILE_ERROR_ACCES,
    G_FILE_ERROR_NAMETOOLONG,
    G_FILE_ERROR_NOENT,
    G_FILE_ERROR_NOTDIR,
    G_FILE_ERROR_NXIO,
    G_FILE_ERROR_NODEV,
    G_FILE_ERROR_ROFS,
    G_FILE_ERROR_TXTBSY,
    G_FILE_ERROR_FAULT,
    G_FILE_ERROR_LOOP,
    G_FILE_ERROR_NOSPC,
    G_FILE_ERROR_NOMEM,
    G_FILE_ERROR_MFILE,
    G_FILE_ERROR_NFILE,
    G_FILE_ERROR_BADF,
    G_FILE_ERROR_INVAL,
    G_FILE_ERROR_PIPE,
    G_FILE_ERROR_AGAIN,
    G_FILE_ERROR_INTR,
    G_FILE_ERROR_IO,
    G_FILE_ERROR_PERM,
    G_FILE_ERROR_NOSYS,
    G_FILE_ERROR_FAILED,
};

// True when any requested test passes (tried: exists, executable, symlink, regular file,
// directory); false for a null path or no tests.
bool vorneg_g_file_test(const char *filename, int test);

GFileError vorneg_g_file_error_from_errno(int err_no);

// Creates and opens (read-write) a new file in the temporary directory from tmpl (default
// ".XXXXXX", which must end in "XXXXXX" and hold no "/"). Answers the descriptor and, through
// name_used, the path (the caller frees it); -1 with the error stored on failure.
int vorneg_g_file_open_tmp(const char *tmpl, char **name_used, GError **gerror);
