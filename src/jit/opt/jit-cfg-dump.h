// The flow-graph dump: for the one method VORN_JIT_DUMP_METHOD names, the IR after every phase of
// the compilation is streamed to a graph viewer listening on 127.0.0.1:4445, as a group of graphs
// (one per phase) over one TCP connection. Values written more than once (strings, methods,
// classes, signatures, instruction kinds) go through a per-connection constant pool. Without a
// chosen method, or with a viewer that cannot be reached or stops reading, nothing is dumped:
// a send that times out or fails drops the rest of the dump, and the socket is closed when the
// group closes or the unit goes away.
#pragma once

#include <cstdint>
#include <string>

struct GHashTable;
struct VornCfg;

struct VornCfgDumpContext {
    int32_t socket_fd; // -1 once the dump was dropped
    GHashTable *pool_table;
    uint16_t next_pool_id;
    GHashTable *node_table;
    int32_t next_node_id;
};

constexpr uint16_t VORN_CFG_DUMP_PORT = 4445;

void vorn_cfg_dump_create_context(VornCfg *cfg);
void vorn_cfg_dump_begin_group(VornCfg *cfg);
void vorn_cfg_dump_ir(VornCfg *cfg, const char *phase_name);
void vorn_cfg_dump_close_group(VornCfg *cfg);
// Closes the connection of a dump still open when its unit is destroyed (a failed compilation).
void vorn_cfg_dump_free(VornCfg *cfg);

// The wire form of a string: a big-endian count of UTF-16 units (at most 8192), then the units.
std::string vorn_cfg_dump_string_bytes(const char *text);
// An instruction's text as its node class carries it: 41 bytes or more are cut to 38 and "..".
std::string vorn_cfg_dump_short_text(const char *text);
