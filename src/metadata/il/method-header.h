// IL method headers: the tiny and fat forms, the data sections with their exception clauses,
// and the local variable types. Parsed headers are transient: one heap allocation holds the
// record, the locals and the clauses, and the caller frees it with vorn_metadata_free_mh. A
// body inside the image is bounded by the image's end: code, sections, clauses and the locals
// blob that would run past it make the parse fail with a bad-image error.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornClass;
struct VornGenericContainer;
struct VornImage;
struct VornType;

enum : uint32_t {
    VORN_EXCEPTION_CLAUSE_NONE = 0,
    VORN_EXCEPTION_CLAUSE_FILTER = 1,
    VORN_EXCEPTION_CLAUSE_FINALLY = 2,
    VORN_EXCEPTION_CLAUSE_FAULT = 4,
};

struct VornExceptionClause {
    uint32_t flags;
    uint32_t try_offset;
    uint32_t try_len;
    uint32_t handler_offset;
    uint32_t handler_len;
    union {
        uint32_t filter_offset;
        VornClass *catch_class;
    } data;
};
static_assert(offsetof(VornExceptionClause, data) == 24);

struct VornMethodHeader {
    const unsigned char *code;
    uint32_t code_size;
    uint16_t max_stack : 15;
    uint16_t is_transient : 1;
    uint16_t num_clauses : 15;
    uint16_t init_locals : 1;
    uint16_t num_locals;
    VornExceptionClause *clauses;
    void *volatile_args;
    void *volatile_locals;
    VornType *locals[];
};
static_assert(offsetof(VornMethodHeader, clauses) == 24);
static_assert(offsetof(VornMethodHeader, locals) == 48);

struct VornMethodHeaderSummary {
    const unsigned char *code;
    uint32_t code_size;
    uint16_t max_stack;
    bool has_clauses;
    bool has_locals;
};

VornMethodHeader *vorn_metadata_parse_mh_full(VornImage *m, VornGenericContainer *container, const char *ptr,
                                              VornError *error);
void vorn_metadata_free_mh(VornMethodHeader *mh);
const unsigned char *vorn_method_header_get_code(VornMethodHeader *header, uint32_t *code_size, uint32_t *max_stack);
