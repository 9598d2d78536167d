// Capture helpers for the output tests (see log-capture.h).
#include "log-capture.h"

#include <cstdio>
#include <unistd.h>

// Records unified-log messages through a static sink that finds its object through the context
// pointer, and collects descriptor 1 output by swapping a temporary file in while a callback runs.
UnifiedLogCapture::UnifiedLogCapture()
{
    previous_ = vorn_os_log_set_sink(&UnifiedLogCapture::sink, this);
}

UnifiedLogCapture::~UnifiedLogCapture()
{
    vorn_os_log_set_sink(previous_, nullptr);
}

void UnifiedLogCapture::sink(const char *domain, os_log_type_t type, const char *message, void *self)
{
    static_cast<UnifiedLogCapture *>(self)->entries_.push_back({domain, type, message});
}

std::string capture_fd1(const std::function<void()> &body)
{
    // Empties text buffered earlier, which would otherwise land in the temporary file.
    fflush(stdout);
    FILE *file = tmpfile();
    if (!file)
        return "<tmpfile failed>";
    int saved = dup(STDOUT_FILENO);
    dup2(fileno(file), STDOUT_FILENO);
    body();
    // Buffered output must reach the file before descriptor 1 is put back.
    fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string text;
    rewind(file);
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, n);
    fclose(file);
    return text;
}
