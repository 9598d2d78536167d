// Path helpers. Joining works on a GString; canonicalisation walks the components from the
// last to the first with a count of pending ".." components, so "a/../.." beyond the root is
// simply dropped. Symlink resolution reads each link into a fixed 1024-byte buffer (a longer
// target is left unfollowed) and gives up following after 32 links per component, so a link
// cycle cannot loop forever.
#include "eglib/gpath.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "eglib/genv.h"
#include "eglib/gmem.h"
#include "eglib/goutput.h"
#include "eglib/gstr.h"
#include "eglib/gstring.h"

namespace {

constexpr int max_links_per_component = 32;
constexpr size_t link_buffer_size = 1024;

// Bytes of element left after removing every copy of separator from its end.
size_t length_without_trailing(const char *element, const char *separator, size_t sep_len) {
    size_t len = strlen(element);
    while (sep_len > 0 && len >= sep_len && memcmp(element + len - sep_len, separator, sep_len) == 0)
        len -= sep_len;
    return len;
}

const char *skip_leading(const char *element, const char *separator, size_t sep_len) {
    while (sep_len > 0 && strncmp(element, separator, sep_len) == 0)
        element += sep_len;
    return element;
}

// The next element that is not empty once its leading separators are removed, or null.
const char *next_element(va_list *args, const char *separator, size_t sep_len) {
    for (;;) {
        const char *element = va_arg(*args, const char *);
        if (!element)
            return nullptr;
        element = skip_leading(element, separator, sep_len);
        if (*element)
            return element;
    }
}

char *build_path_v(const char *separator, const char *first, va_list *args) {
    GString *path = vorneg_g_string_sized_new(48);
    size_t sep_len = strlen(separator);
    for (const char *element = first; element;) {
        size_t keep = length_without_trailing(element, separator, sep_len);
        bool had_trailing = keep != strlen(element);
        if (keep > 0)
            vorneg_g_string_append_len(path, element, ptrdiff_t(keep));
        element = next_element(args, separator, sep_len);
        if (element || had_trailing)
            vorneg_g_string_append(path, separator);
    }
    return vorneg_g_string_free(path, false);
}

std::vector<std::string> split_components(const char *path) {
    std::vector<std::string> parts;
    const char *start = path;
    for (const char *p = path;; p++) {
        if (*p == '/' || *p == 0) {
            parts.emplace_back(start, size_t(p - start));
            if (*p == 0)
                break;
            start = p + 1;
        }
    }
    return parts;
}

char *absolute_copy(const char *path) {
    if (path[0] == '/')
        return vorneg_strdup(path);
    char *cwd = vorneg_g_get_current_dir();
    char *joined = vorneg_g_build_path("/", cwd, path, nullptr);
    vorneg_g_free(cwd);
    return joined;
}

// The target of a symbolic link, or null when path is not one. A target that fills the
// buffer may have been cut short; it is not followed, since a cut target names another file.
char *read_link(const char *path) {
    char target[link_buffer_size];
    ssize_t size = readlink(path, target, link_buffer_size - 1);
    if (size < 0 || size_t(size) >= link_buffer_size - 1)
        return nullptr;
    target[size] = 0;
    return vorneg_strdup(target);
}

// Follows current through at most 32 links; each step is made canonical.
char *follow_links(char *current) {
    for (int step = 0; step < max_links_per_component; step++) {
        char *target = read_link(current);
        if (!target) {
            char *canonical = vorn_path_canonicalize(current);
            vorneg_g_free(current);
            return canonical;
        }
        char *next;
        if (target[0] == '/') {
            next = target;
        } else {
            char *dir = vorneg_g_path_get_dirname(current);
            next = vorneg_g_build_path("/", dir, target, nullptr);
            vorneg_g_free(dir);
            vorneg_g_free(target);
        }
        vorneg_g_free(current);
        current = vorn_path_canonicalize(next);
        vorneg_g_free(next);
    }
    return current;
}

}  // namespace

bool vorneg_g_path_is_absolute(const char *filename) {
    g_return_val_if_fail(filename != NULL, false);
    return filename[0] == '/';
}

char *vorneg_g_build_path(const char *separator, const char *first_element, ...) {
    g_return_val_if_fail(separator != NULL, nullptr);
    va_list args;
    va_start(args, first_element);
    char *result = build_path_v(separator, first_element, &args);
    va_end(args);
    return result;
}

char *vorneg_g_path_get_dirname(const char *filename) {
    g_return_val_if_fail(filename != NULL, nullptr);
    const char *last = strrchr(filename, '/');
    if (!last)
        return vorneg_strdup(".");
    if (last == filename)
        return vorneg_strdup("/");
    return vorneg_g_strndup(filename, size_t(last - filename));
}

char *vorneg_g_path_get_basename(const char *filename) {
    g_return_val_if_fail(filename != NULL, nullptr);
    size_t end = strlen(filename);
    if (end == 0)
        return vorneg_strdup(".");
    // Trailing slashes are dropped; a path of slashes alone is the root.
    while (end > 0 && filename[end - 1] == '/')
        end--;
    if (end == 0)
        return vorneg_strdup("/");
    size_t start = end;
    while (start > 0 && filename[start - 1] != '/')
        start--;
    return vorneg_g_strndup(filename + start, end - start);
}

char *vorneg_g_find_program_in_path(const char *program) {
    g_return_val_if_fail(program != NULL, nullptr);
    char *path = vorneg_g_getenv("PATH");
    char *result = nullptr;
    if (!path || !*path) {
        char *cwd = vorneg_g_get_current_dir();
        char *candidate = vorneg_g_build_path("/", cwd, program, nullptr);
        vorneg_g_free(cwd);
        if (access(candidate, X_OK) == 0)
            result = candidate;
        else
            vorneg_g_free(candidate);
    } else {
        char **dirs = vorneg_g_strsplit(path, ":", 0);
        for (char **dir = dirs; *dir && !result; dir++) {
            if (!**dir)
                continue;
            char *candidate = vorneg_g_build_path("/", *dir, program, nullptr);
            if (access(candidate, X_OK) == 0)
                result = candidate;
            else
                vorneg_g_free(candidate);
        }
        vorneg_g_strfreev(dirs);
    }
    vorneg_g_free(path);
    return result;
}

char *vorn_path_canonicalize(const char *path) {
    g_return_val_if_fail(path != NULL, nullptr);
    char *absolute = absolute_copy(path);
    std::vector<std::string> parts = split_components(absolute);
    vorneg_g_free(absolute);
    std::vector<const std::string *> kept;
    int pending_parents = 0;
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        if (part->empty() || *part == ".")
            continue;
        if (*part == "..") {
            pending_parents++;
        } else if (pending_parents > 0) {
            pending_parents--;
        } else {
            kept.push_back(&*part);
        }
    }
    std::string result;
    for (auto part = kept.rbegin(); part != kept.rend(); ++part) {
        result.push_back('/');
        result.append(**part);
    }
    return vorneg_strdup(result.empty() ? "/" : result.c_str());
}

char *vorn_path_resolve_symlinks(const char *path) {
    g_return_val_if_fail(path != NULL, nullptr);
    char **parts = vorneg_g_strsplit(path, "/", 0);
    char *result = vorneg_strdup("");
    for (int i = 0; parts[i]; i++) {
        if (i > 0) {
            char *with_separator = vorneg_g_strconcat(result, "/", nullptr);
            vorneg_g_free(result);
            result = with_separator;
        }
        if (!parts[i][0])
            continue;
        char *extended = vorneg_g_strconcat(result, parts[i], nullptr);
        vorneg_g_free(result);
        result = follow_links(extended);
    }
    vorneg_g_strfreev(parts);
    return result;
}
