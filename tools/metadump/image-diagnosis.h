// Why the engine's reader refused a file: the reader reports only "invalid image", so
// vorn-metadump walks the same checks over the raw bytes, in the reader's order, to name the
// first that fails. Every read is bounded by the file's length.
#pragma once

#include <string>

// The first check the file fails, as a phrase ("the CLI header RVA 0x2008 lies in no section");
// a generic phrase when every check here passes.
std::string vorn_metadump_rejection(const char *path);
