// Helpers shared by the image-layer tests: the start-up steps of the image layer, load contexts
// and assemblies; opening built bytes as an image, closing it on scope exit, looking images up
// in a load context's registry, building assembly images, and capturing foundation-library log
// lines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "metadata/assembly/assembly-load-context.h"
#include "metadata/image/image-storage.h"
#include "support/pe-image-builder.h"

namespace image_test {

// Makes the image layer, load contexts and assemblies ready for a test: defined by the binary's
// start-up file (on the whole engine, start-up already did it; the loader-event tests also empty
// their profiler's event log).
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

// An image with a Module row, an Assembly row of the given name (none when empty, version
// 1.0.0.0) and one AssemblyRef row per referenced name.
pe_builder::Bytes assembly_image(const std::string &name, const std::vector<std::string> &references = {});

// The image registered in the context under an image name, or under an assembly name.
VornImage *registered(VornAssemblyLoadContext *alc, const std::string &image_name);
VornImage *registered_by_assembly(VornAssemblyLoadContext *alc, const std::string &assembly_name);

// A fresh directory under /tmp, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    // Writes the bytes to file `name` of the directory and returns the file's path.
    std::string write(const std::string &name, const pe_builder::Bytes &bytes) const;
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

} // namespace image_test
