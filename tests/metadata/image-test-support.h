// Helpers shared by the image-layer tests: opening built bytes as an image, closing it on
// scope exit, and capturing foundation-library log lines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "metadata/image-storage.h"
#include "support/runtime-core-double.h"
#include "support/pe-image-builder.h"

namespace image_test {

// Initialises the image layer and the trace facility once, and resets the doubles.
void prepare();

// Opens a copy of the bytes in the default load context.
VornImage *open_bytes(const pe_builder::Bytes &bytes, VornImageOpenStatus *status = nullptr,
                      bool metadata_only = false);

struct ImageCloser {
    void operator()(VornImage *image) const
    {
        if (image)
            vorn_image_close(image);
    }
};
using ImagePtr = std::unique_ptr<VornImage, ImageCloser>;

struct LogLine {
    uint32_t level;
    std::string message;
};

// Captures every foundation log line for its lifetime.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<LogLine> &lines() const { return lines_; }
    int count_containing(const std::string &text) const;

private:
    static void handler(const char *domain, uint32_t level, const char *message, void *self);
    GLogFunc previous_;
    std::vector<LogLine> lines_;
};

// A standard image from tables and heaps, with optional body bytes.
pe_builder::Bytes image_from(const pe_builder::TablesSpec &tables, const pe_builder::Heaps &heaps,
                             const pe_builder::Bytes &body = {}, bool pe32_plus = false);

} // namespace image_test
