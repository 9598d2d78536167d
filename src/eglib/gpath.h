// Path helpers: joining and splitting byte-string paths with "/" as the only separator, the
// search of PATH for a program, the canonical form of a path (absolute, without ".", ".." or
// empty components) and the form with every symbolic link followed. Results are new strings
// that the caller frees with vorneg_g_free.
#pragma once

bool vorneg_g_path_is_absolute(const char *filename);

// Joins the elements up to the null one with separator: separators at the joins are
// collapsed to one, empty elements are skipped, the first element keeps its leading
// separators and a trailing separator of the last element is kept (once).
char *vorneg_g_build_path(const char *separator, const char *first_element, ...) __attribute__((sentinel));

// The directory part: "." without a "/", "/" when the only "/" leads, else the bytes before
// the last "/".
char *vorneg_g_path_get_dirname(const char *filename);
// The last component: "." for an empty path; trailing "/" are dropped first ("a/b/" gives
// "b", "ab/" gives "ab"); "/" alone gives "/".
char *vorneg_g_path_get_basename(const char *filename);

// The first directory of PATH (or the working directory when PATH is unset or empty) holding
// an executable program, joined with it; null when there is none.
char *vorneg_g_find_program_in_path(const char *program);

// Absolute form (against the working directory) without ".", ".." and empty components.
char *vorn_path_canonicalize(const char *path);
// The path with the symbolic links of each component followed (at most 32 per component),
// each step made canonical. A link whose target is 1023 bytes or longer is not followed.
char *vorn_path_resolve_symlinks(const char *path);
