// The reader of the type-signature grammar: blob bytes to VornType records, the TypeSpec
// cache, generic argument lists read from blobs, and the per-image anonymous generic
// parameters used when a VAR or MVAR is read without a generic container. Blobs are untrusted:
// every read is bounded by the end of the blob (or of the heap or buffer the pointer lies in),
// nesting is bounded by VORN_MAX_SIGNATURE_DEPTH across all signature readers of a thread, and
// every rejection is a bad-image error with nothing left allocated.
#pragma once

#include <cstdint>

#include "metadata/image/nesting-limits.h"
#include "utils/diagnostics/vorn-error.h"

struct VornGenericContainer;
struct VornGenericInst;
struct VornGenericParam;
struct VornImage;
struct VornType;

VornType *vorn_metadata_parse_type_checked(VornImage *image, VornGenericContainer *container, uint16_t attrs,
                                           bool transient, const char *ptr, const char **rptr, VornError *error);
VornType *vorn_metadata_parse_type_internal(VornImage *image, VornGenericContainer *container, uint16_t attrs,
                                            bool transient, const char *ptr, const char **rptr, VornError *error);
// The same with an explicit end: no byte at or after end is read.
VornType *vorn_metadata_parse_type_bounded(VornImage *image, VornGenericContainer *container, uint16_t attrs,
                                           bool transient, const char *ptr, const char *end, const char **rptr,
                                           VornError *error);
VornGenericInst *vorn_metadata_parse_generic_inst(VornImage *image, VornGenericContainer *container, int count,
                                                  const char *ptr, const char **rptr, VornError *error);
VornGenericInst *vorn_metadata_parse_generic_inst_bounded(VornImage *image, VornGenericContainer *container,
                                                          int count, const char *ptr, const char *end,
                                                          const char **rptr, VornError *error);
VornType *vorn_type_create_from_typespec_checked(VornImage *image, uint32_t type_spec, VornError *error);

VornGenericParam *vorn_metadata_create_anon_gparam(VornImage *image, int32_t param_num, bool is_mvar);
VornGenericContainer *vorn_get_anonymous_container_for_image(VornImage *image, bool is_mvar);

// Where a blob pointer that comes without a length may end: the end of the image's #Blob heap
// or raw data that holds it; with neither (runtime-built bytes), no bound.
uintptr_t vorn_metadata_signature_bound(VornImage *image, const char *ptr);

// Nesting depth shared by every signature reader of the calling thread. Enter answers false,
// with a bad-image error set, when one more level would pass VORN_MAX_SIGNATURE_DEPTH.
bool vorn_signature_depth_enter(VornImage *image, VornError *error);
void vorn_signature_depth_leave(void);

// Drops the per-image signature state of an image that is closing.
void vorn_metadata_signature_image_closing(VornImage *image);
