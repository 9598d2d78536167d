// The flow-graph dump (jit-cfg-dump.h): choosing the method, the connection, the constant pool and
// the begin-group, graph and close-group records. Every integer is big-endian; each primitive is
// one send. Sends never raise SIGPIPE, and a send that fails or outlasts the send timeout drops
// the dump (the socket closes and every later record is skipped) so a stalled viewer cannot
// hold a compilation.
#include "jit/opt/jit-cfg-dump.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "eglib/glib.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-ir.h"
#include "jit/ir/jit-print.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/image/mempool.h"
#include "metadata/types/method-desc.h"
#include "metadata/types/method-signature.h"

namespace {

constexpr uint32_t MAX_STRING_UNITS = 8192;
// Text of 41 bytes or more is cut to its first 38 bytes plus "..", which makes 40, so a 40-byte
// text passes unchanged and nothing longer than that comes out.
constexpr size_t SHORT_TEXT_LIMIT = 41, SHORT_TEXT_KEEP = 38;
// A node has a fixed number of successor slots: write_node_class_body declares them and write_node
// fills them, so both must use this constant.
constexpr int SUCCESSOR_SLOTS = 5;
constexpr int SEND_TIMEOUT_SECONDS = 2;

enum PoolKind : uint8_t { POOL_STRING, POOL_METHOD, POOL_CLASS, POOL_NODE_CLASS, POOL_SIGNATURE };
// Wire bytes of a pool reference.
constexpr uint8_t POOL_NEW = 0, POOL_NULL = 5;
// None of these values equals POOL_NEW or POOL_NULL. The first byte of a reference therefore tells
// the reader whether a new entry, a null or a known entry follows.
constexpr uint8_t pool_type_byte(PoolKind kind)
{
    return kind == POOL_STRING ? 1 : kind == POOL_METHOD ? 4 : kind == POOL_CLASS ? 3 : kind == POOL_NODE_CLASS ? 6 : 8;
}
// Record bytes.
constexpr uint8_t BEGIN_GROUP = 0, BEGIN_GRAPH = 1, CLOSE_GROUP = 2;

// Key of pool_table. The table keeps the pointer, so an inserted entry has to live as long as the
// context, while a lookup may use one on the stack.
struct PoolEntry {
    PoolKind kind;
    const void *value;
};

uint32_t low32(const void *p) { return (uint32_t)(uintptr_t)p; }

// Mixes the address with the opcode, type, flags, registers and list links. The hash follows the
// instruction's present contents, so rewriting or relinking an instruction changes it.
uint32_t instruction_hash(const void *key)
{
    auto *ins = static_cast<const VornInst *>(key);
    return low32(ins) ^ ins->opcode ^ ((uint32_t)ins->type << 4) ^ ((uint32_t)ins->flags << 8) ^
           ((uint32_t)ins->dreg << 12) ^ ((uint32_t)ins->sreg1 << 16) ^ ((uint32_t)ins->sreg2 << 20) ^
           ((uint32_t)ins->sreg3 << 24) ^ low32(ins->next) ^ low32(ins->prev);
}

bool instruction_equal(const void *a, const void *b)
{
    auto *x = static_cast<const VornInst *>(a);
    auto *y = static_cast<const VornInst *>(b);
    return x->opcode == y->opcode && x->type == y->type && x->flags == y->flags && x->dreg == y->dreg &&
           x->sreg1 == y->sreg1 && x->sreg2 == y->sreg2 && x->sreg3 == y->sreg3 && x->next == y->next &&
           x->prev == y->prev;
}

uint32_t class_hash(const VornClass *klass) { return vorneg_g_str_hash(klass->name); }

uint32_t signature_hash(const VornMethodSignature *sig)
{
    uint32_t h = low32(sig->ret);
    // Each parameter is shifted by its position, so the order of the types counts: the first moves
    // by 1, the second by 2. The modulo keeps the shift below the 32 bits of the type; parameter
    // 32 (i = 31) moves by 0.
    for (uint32_t i = 0; i < sig->param_count; ++i)
        h ^= low32(sig->params[i]) << ((i + 1) % 32);
    return h;
}

uint32_t constant_pool_hash(const void *key)
{
    auto *e = static_cast<const PoolEntry *>(key);
    switch (e->kind) {
    case POOL_STRING:
        return vorneg_g_str_hash(e->value);
    case POOL_METHOD: {
        auto *m = static_cast<const VornMethod *>(e->value);
        return vorneg_g_str_hash(m->name) ^ class_hash(m->klass);
    }
    case POOL_CLASS:
        return class_hash(static_cast<const VornClass *>(e->value));
    case POOL_NODE_CLASS:
        return instruction_hash(e->value);
    default:
        return signature_hash(static_cast<const VornMethodSignature *>(e->value));
    }
}

bool constant_pool_equal(const void *a, const void *b)
{
    auto *x = static_cast<const PoolEntry *>(a);
    auto *y = static_cast<const PoolEntry *>(b);
    // The hash leaves the kind out, so a class and a string with the class's name hash alike; this
    // test keeps their entries apart.
    if (x->kind != y->kind)
        return false;
    // Strings compare by content, which lets a caller's temporary buffer find the copy stored
    // earlier.
    if (x->kind == POOL_STRING)
        return strcmp(static_cast<const char *>(x->value), static_cast<const char *>(y->value)) == 0;
    if (x->kind == POOL_NODE_CLASS)
        return instruction_equal(x->value, y->value);
    return constant_pool_hash(x) == constant_pool_hash(y);
}

VornCfgDumpContext *context_of(VornCfg *cfg) { return static_cast<VornCfgDumpContext *>(cfg->graph_dump); }

// Closes the socket and sets it to -1, the state that dumping and write_bytes test. A second call
// does nothing, so vorn_cfg_dump_free can call it after a failed send. The tables stay until then.
void drop_dump(VornCfgDumpContext *ctx)
{
    if (ctx->socket_fd >= 0)
        close(ctx->socket_fd);
    ctx->socket_fd = -1;
}

void write_bytes(VornCfgDumpContext *ctx, const void *data, size_t size)
{
    const auto *p = static_cast<const uint8_t *>(data);
    // send may accept part of the data, so the loop advances by what was taken until nothing is
    // left. A signal that interrupts the call just repeats it; a timeout comes back as an error
    // and ends the dump.
    while (size && ctx->socket_fd >= 0) {
        ssize_t sent = send(ctx->socket_fd, p, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0) {
            drop_dump(ctx); // the viewer is gone or stopped reading
            return;
        }
        p += sent;
        size -= (size_t)sent;
    }
}

void write_byte(VornCfgDumpContext *ctx, uint8_t b) { write_bytes(ctx, &b, 1); }

void write_short(VornCfgDumpContext *ctx, uint16_t v)
{
    uint8_t b[2] = {(uint8_t)(v >> 8), (uint8_t)v};
    write_bytes(ctx, b, sizeof b);
}

void write_int(VornCfgDumpContext *ctx, int32_t v)
{
    // Shifting the unsigned form gives defined bytes for negative values too: 258 goes out as 00
    // 00 01 02, and -1 as four FF bytes.
    auto u = (uint32_t)v;
    uint8_t b[4] = {(uint8_t)(u >> 24), (uint8_t)(u >> 16), (uint8_t)(u >> 8), (uint8_t)u};
    write_bytes(ctx, b, sizeof b);
}

void write_string(VornCfgDumpContext *ctx, const char *text)
{
    std::string bytes = vorn_cfg_dump_string_bytes(text);
    write_bytes(ctx, bytes.data(), bytes.size());
}

// A text the pool keeps for the life of the context.
const char *pool_text(VornCfg *cfg, const char *text)
{
    size_t n = strlen(text) + 1;
    auto *copy = static_cast<char *>(vorn_mempool_alloc(cfg->mempool, (uint32_t)n));
    memcpy(copy, text, n);
    return copy;
}

// Copies the printed text into a std::string, so the GString and its buffer can be freed here and
// callers have nothing to release.
std::string instruction_text(VornInst *ins)
{
    GString *text = vorn_print_ins_index_strbuf(-1, ins);
    std::string out(text->str, text->len);
    vorneg_g_string_free(text, true);
    return out;
}

// Declared ahead because the pool is recursive: write_pool calls the body writers, and those call
// write_pool for the names, classes and signatures they refer to.
void write_pool(VornCfg *cfg, PoolKind kind, const void *value);

void write_pool_string(VornCfg *cfg, const char *text) { write_pool(cfg, POOL_STRING, text); }

void write_method_body(VornCfg *cfg, VornMethod *method)
{
    VornCfgDumpContext *ctx = context_of(cfg);
    write_pool(cfg, POOL_CLASS, method->klass);
    write_pool_string(cfg, method->name);
    write_pool(cfg, POOL_SIGNATURE, vorn_method_signature(method));
    write_int(ctx, (int32_t)(uint32_t)method->flags);
    write_int(ctx, -1);
}

// Declares the shape that write_node later fills: one input named "predecessor" with a null type,
// then the successor slots. A change in the number of slots here must be matched by the integers
// written at the end of write_node.
void write_node_class_body(VornCfg *cfg, VornInst *ins)
{
    VornCfgDumpContext *ctx = context_of(cfg);
    write_string(ctx, vorn_inst_name(ins->opcode));
    write_string(ctx, vorn_cfg_dump_short_text(instruction_text(ins).c_str()).c_str());
    write_short(ctx, 1);
    write_byte(ctx, 0);
    write_pool_string(cfg, "predecessor");
    write_byte(ctx, POOL_NULL);
    write_short(ctx, SUCCESSOR_SLOTS);
    for (int k = 0; k < SUCCESSOR_SLOTS; ++k) {
        char name[] = "successor1";
        // The index skips the terminator and lands on the last character, so the names run from
        // "successor0" to "successor4". A single digit is replaced, which works for at most ten
        // slots.
        name[sizeof name - 2] = (char)('0' + k);
        write_byte(ctx, 0);
        write_pool_string(cfg, pool_text(cfg, name));
    }
}

// The parameter count comes first, then the parameter types in order, and the return type last.
// Types travel as description strings in the pool, so a type that occurs twice is spelled out
// once.
void write_signature_body(VornCfg *cfg, VornMethodSignature *sig)
{
    write_short(context_of(cfg), sig->param_count);
    auto write_type = [cfg](VornType *type) {
        GString *desc = vorneg_g_string_new("");
        vorn_type_get_desc(desc, type, true);
        write_pool_string(cfg, pool_text(cfg, desc->str));
        vorneg_g_string_free(desc, true);
    };
    for (uint32_t i = 0; i < sig->param_count; ++i)
        write_type(sig->params[i]);
    write_type(sig->ret);
}

// Writes a reference to value. Null is a single byte, a known entry is its type byte and id, and a
// new one is POOL_NEW, the id, the type byte and the body. In a fresh context
// vorn_cfg_dump_begin_group gives the title id 1, the method name 2, the method 3 and its class 4;
// the name inside the method body then goes out as a reference to 2, and the signature gets 5.
void write_pool(VornCfg *cfg, PoolKind kind, const void *value)
{
    VornCfgDumpContext *ctx = context_of(cfg);
    if (!value) {
        write_byte(ctx, POOL_NULL);
        return;
    }
    PoolEntry probe{kind, value};
    void *found_key, *found_id;
    if (vorneg_g_hash_table_lookup_extended(ctx->pool_table, &probe, &found_key, &found_id)) {
        write_byte(ctx, pool_type_byte(kind));
        write_short(ctx, (uint16_t)(uintptr_t)found_id);
        return;
    }
    // The table keeps this key, so it comes from the method's pool and not from the stack. Strings
    // are copied as well, since callers pass buffers they free soon after; the other kinds keep
    // the caller's pointer.
    auto *entry = static_cast<PoolEntry *>(vorn_mempool_alloc(cfg->mempool, sizeof(PoolEntry)));
    *entry = {kind, kind == POOL_STRING ? pool_text(cfg, static_cast<const char *>(value)) : value};
    // The id is taken and the entry inserted before the body is written. Entries nested in the
    // body then get later ids, and the reader sees this id ahead of theirs.
    uint16_t id = ctx->next_pool_id++;
    g_hash_table_insert(ctx->pool_table, entry, reinterpret_cast<void *>((uintptr_t)id));
    write_byte(ctx, POOL_NEW);
    write_short(ctx, id);
    write_byte(ctx, pool_type_byte(kind));
    switch (kind) {
    case POOL_STRING:
        write_string(ctx, static_cast<const char *>(entry->value));
        break;
    case POOL_METHOD:
        write_method_body(cfg, const_cast<VornMethod *>(static_cast<const VornMethod *>(value)));
        break;
    case POOL_CLASS:
        write_string(ctx, static_cast<const VornClass *>(value)->name);
        write_byte(ctx, 0);
        break;
    case POOL_NODE_CLASS:
        write_node_class_body(cfg, const_cast<VornInst *>(static_cast<const VornInst *>(value)));
        break;
    case POOL_SIGNATURE:
        write_signature_body(cfg, const_cast<VornMethodSignature *>(static_cast<const VornMethodSignature *>(value)));
        break;
    }
}

// The method is dumped when VORN_JIT_DUMP_METHOD names it (a description when it holds a '.'
// after its first character or a ':', else the plain name); a description that does not parse
// names nothing.
bool method_chosen(VornMethod *method)
{
    // The environment is read on the first call and the answer kept, so later changes to the
    // variable have no effect. The string is copied because getenv's storage can be changed by
    // later environment calls.
    static bool read;
    static const char *chosen;
    if (!read) {
        chosen = getenv("VORN_JIT_DUMP_METHOD");
        chosen = chosen ? vorneg_strdup(chosen) : nullptr;
        read = true;
    }
    if (!chosen || !method)
        return false;
    // The search for a dot starts at the second character so that names such as ".ctor" count as
    // plain names. The test of chosen[0] keeps the pointer inside the string when the variable is
    // set but empty.
    if (strchr(chosen + (chosen[0] ? 1 : 0), '.') || strchr(chosen, ':')) {
        VornMethodDesc *desc = vorn_method_desc_new(chosen, true);
        if (!desc)
            return false;
        bool match = vorn_method_desc_full_match(desc, method);
        vorn_method_desc_free(desc);
        return match;
    }
    return strcmp(chosen, method->name) == 0;
}

// Returns a connected loopback socket that the caller owns, or -1 with nothing left open.
// Close-on-exec keeps child processes from inheriting the connection.
int connect_viewer(void)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        g_warning("cfg_dump: could not create socket");
        return -1;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(VORN_CFG_DUMP_PORT);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) < 0) {
        g_warning("cfg_dump: Connect Failed: %s", strerror(errno));
        close(fd);
        return -1;
    }
    // Set once the connection stands, so the limit governs the sends and not the connect. It
    // applies to each send call, not to the dump as a whole.
    timeval timeout{SEND_TIMEOUT_SECONDS, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    return fd;
}

const char *category(VornBasicBlock *bb, VornInst *ins)
{
    // Position wins over opcode: the first instruction of a block is "merge" or "begin" even when
    // it is a phi or a branch.
    if (ins == bb->code)
        return bb->in_count >= 2 ? "merge" : "begin";
    int op = ins->opcode;
    if (op == OP_PHI || op == OP_FPHI || op == OP_VPHI || op == OP_XPHI)
        return "phi";
    // These tests rely on the order of the opcode enum: each family's branches must lie between
    // its BEQ and BLT_UN with no other opcode in between.
    if ((op >= OP_LONG_BEQ && op <= OP_LONG_BLT_UN) || (op >= OP_INT_BEQ && op <= OP_INT_BLT_UN) ||
        (op >= OP_FLOAT_BEQ && op <= OP_FLOAT_BLT_UN))
        return "controlSplit";
    return vorn_ins_no_side_effects(ins) ? "fixed" : "state";
}

// Gives -1 for null, which is what the code pointer of an empty successor block yields, and for an
// instruction the table does not hold.
int32_t node_id(VornCfgDumpContext *ctx, VornInst *ins)
{
    void *key, *id;
    if (!ins || !vorneg_g_hash_table_lookup_extended(ctx->node_table, ins, &key, &id))
        return -1;
    return (int32_t)(intptr_t)id;
}

// Runs before any node is written, because a node names successors that may come later in the
// layout. Instructions the table already finds keep their number from an earlier graph, but the
// count covers all of them, since it announces how many nodes follow.
int32_t number_instructions(VornCfg *cfg, VornCfgDumpContext *ctx)
{
    int32_t count = 0;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb) {
        for (VornInst *ins = bb->code; ins; ins = ins->next, ++count) {
            if (!vorneg_g_hash_table_contains(ctx->node_table, ins))
                g_hash_table_insert(ctx->node_table, ins, reinterpret_cast<void *>((intptr_t)ctx->next_node_id++));
        }
    }
    return count;
}

void write_node(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins)
{
    VornCfgDumpContext *ctx = context_of(cfg);
    write_int(ctx, node_id(ctx, ins));
    write_pool(cfg, POOL_NODE_CLASS, ins);
    // The byte is 0 for the first instruction of the entry block and 1 for the others.
    write_byte(ctx, bb == cfg->entry_bb && ins == bb->code ? 0 : 1);
    write_short(ctx, 2);
    std::string text = instruction_text(ins);
    write_pool_string(cfg, "fullname");
    write_byte(ctx, 0);
    write_pool_string(cfg, text.c_str());
    write_pool_string(cfg, "category");
    write_byte(ctx, 0);
    write_pool_string(cfg, category(bb, ins));
    // Fills the "predecessor" input, which is left unconnected: edges are expressed through the
    // successor slots alone.
    write_int(ctx, -1);
    int written = 0;
    // Inside a block the successor is the next instruction; the last instruction leads to the
    // first one of each successor block. A last instruction with two successor blocks writes two
    // ids and then -1 three times. With eight, the first five are written, and the full list of
    // edges appears in write_blocks.
    if (ins->next) {
        write_int(ctx, node_id(ctx, ins->next));
        written = 1;
    } else {
        for (int32_t i = 0; i < bb->out_count && written < SUCCESSOR_SLOTS; ++i, ++written)
            write_int(ctx, node_id(ctx, bb->out_bb[i]->code));
    }
    for (; written < SUCCESSOR_SLOTS; ++written)
        write_int(ctx, -1);
}

// Lists and edges are preceded by their length, so blocks and instructions are counted in a walk
// of their own before they are written. Edges name block numbers, while the instruction lists use
// the node ids given by number_instructions.
void write_blocks(VornCfg *cfg)
{
    VornCfgDumpContext *ctx = context_of(cfg);
    int32_t blocks = 0;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        ++blocks;
    write_int(ctx, blocks);
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb) {
        write_int(ctx, bb->block_number);
        int32_t count = 0;
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            ++count;
        write_int(ctx, count);
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            write_int(ctx, node_id(ctx, ins));
        write_int(ctx, bb->out_count);
        for (int32_t i = 0; i < bb->out_count; ++i)
            write_int(ctx, bb->out_bb[i]->block_number);
    }
}

// False both when the method was not chosen or no viewer answered (no context) and when a send
// failed midway (context without a socket).
bool dumping(VornCfg *cfg) { return context_of(cfg) && context_of(cfg)->socket_fd >= 0; }

} // namespace

// A four-byte count of UTF-16 units, then each unit high byte first: "Ab" becomes 00 00 00 02 00
// 41 00 62. Text that does not convert is sent as length 0. The count is capped before it is
// written, so it matches the units that follow; the longest result is 4 + 2 * 8192 = 16388 bytes.
std::string vorn_cfg_dump_string_bytes(const char *text)
{
    ptrdiff_t units = 0;
    char16_t *utf16 = vorneg_g_utf8_to_utf16(text, (ptrdiff_t)strlen(text), nullptr, &units, nullptr);
    uint32_t n = utf16 && units > 0 ? (uint32_t)units : 0;
    if (n > MAX_STRING_UNITS)
        n = MAX_STRING_UNITS;
    std::string out = {(char)(n >> 24), (char)(n >> 16), (char)(n >> 8), (char)n};
    for (uint32_t i = 0; i < n; ++i) {
        out.push_back((char)(utf16[i] >> 8));
        out.push_back((char)utf16[i]);
    }
    vorneg_g_free(utf16);
    return out;
}

std::string vorn_cfg_dump_short_text(const char *text)
{
    std::string s = text;
    if (s.size() >= SHORT_TEXT_LIMIT)
        s = s.substr(0, SHORT_TEXT_KEEP) + "..";
    return s;
}

// Leaves graph_dump null unless the method is chosen and the viewer accepts the connection; the
// other entry points then return at once. On success the context owns a socket and two hash tables
// that the memory pool does not release, so vorn_cfg_dump_close_group or vorn_cfg_dump_free must
// follow.
void vorn_cfg_dump_create_context(VornCfg *cfg)
{
    cfg->graph_dump = nullptr;
    if (!method_chosen(cfg->method))
        return;
    vorneg_g_log(nullptr, G_LOG_LEVEL_DEBUG, "cfg_dump: create context for \"%s::%s\"", cfg->method->klass->name,
                 cfg->method->name);
    int fd = connect_viewer();
    if (fd < 0) {
        g_warning("cfg_dump: couldn't create socket: %s::%d", "127.0.0.1", VORN_CFG_DUMP_PORT);
        return;
    }
    auto *ctx = static_cast<VornCfgDumpContext *>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornCfgDumpContext)));
    ctx->socket_fd = fd;
    ctx->pool_table = vorneg_g_hash_table_new(constant_pool_hash, constant_pool_equal);
    ctx->node_table = vorneg_g_hash_table_new(instruction_hash, instruction_equal);
    // Pool ids start at 1, while node ids start at 0 from the zeroed allocation. Both counters run
    // on through all graphs of the context.
    ctx->next_pool_id = 1;
    cfg->graph_dump = ctx;
}

void vorn_cfg_dump_begin_group(VornCfg *cfg)
{
    if (!dumping(cfg))
        return;
    VornMethod *method = cfg->method;
    char *title = vorneg_g_strdup_printf("%s::%s", method->klass->name, method->name);
    write_byte(context_of(cfg), BEGIN_GROUP);
    write_pool_string(cfg, title);
    write_pool_string(cfg, method->name);
    write_pool(cfg, POOL_METHOD, method);
    write_int(context_of(cfg), 0);
    // The title can be freed here because the pool stored its own copy.
    vorneg_g_free(title);
}

// Writes one graph: its name, the number of nodes, the nodes in layout order and then the blocks.
// The walk must visit the same instructions that number_instructions counted, so the code must not
// change in between.
void vorn_cfg_dump_ir(VornCfg *cfg, const char *phase_name)
{
    if (!dumping(cfg))
        return;
    VornCfgDumpContext *ctx = context_of(cfg);
    write_byte(ctx, BEGIN_GRAPH);
    write_pool_string(cfg, phase_name);
    write_int(ctx, number_instructions(cfg, ctx));
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            write_node(cfg, bb, ins);
    write_blocks(cfg);
}

void vorn_cfg_dump_close_group(VornCfg *cfg)
{
    if (!context_of(cfg))
        return;
    // The closing byte needs a live socket, but the context is freed either way, so a dump dropped
    // midway still gives up its tables.
    if (dumping(cfg))
        write_byte(context_of(cfg), CLOSE_GROUP);
    vorn_cfg_dump_free(cfg);
}

void vorn_cfg_dump_free(VornCfg *cfg)
{
    VornCfgDumpContext *ctx = context_of(cfg);
    if (!ctx)
        return;
    drop_dump(ctx);
    vorneg_g_hash_table_destroy(ctx->pool_table);
    vorneg_g_hash_table_destroy(ctx->node_table);
    // Clearing the pointer makes a second call harmless and stops later records. The context
    // itself lies in the method's memory pool and is not freed here.
    cfg->graph_dump = nullptr;
}
