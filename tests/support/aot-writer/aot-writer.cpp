// vorn-aot-writer: the test-only module writer. It starts the engine, compiles every method of an
// assembly with the JIT's ahead-of-time forms, and writes assembler source for the assembly's
// precompiled module: the code, a GOT slot per distinct patch, a PLT entry per distinct call
// target, the loader's data tables and `vorn_aot_file_info`. A method whose code needs something
// this writer cannot encode (a patch kind, an absolute code address, a generic instance) gets no
// code: the engine then compiles it, or refuses it in precompiled-only mode.
// The output depends only on the assembly and the options, so a module is reproducible.
//
// usage: vorn-aot-writer [--full] [--separate-data] [--verbose] ASSEMBLY OUTPUT.s
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../host-start.h"
#include "aot-encode.h"
#include "engine/aot-decode.h"
#include "engine/aot-file-info.h"
#include "engine/jit-compile-on-demand.h"
#include "engine/jump-info.h"
#include "engine/optimization-flags.h"
#include "engine/trampolines.h"
#include "engine/unwind.h"
#include "jit/ir/jit-cfg.h"
#include "jit/jit-driver.h"
#include "marshal/wrapper-types.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/loader.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-tables.h"
#include "sgen/api/sgen-vorn-info.h"
#include "utils/vorn-error.h"
#include "vm/tables/jit-info.h"

using namespace aot_writer;

namespace {

constexpr uint32_t TOKEN_METHODDEF = 0x06000000;
constexpr uint32_t TOKEN_TYPEDEF = 0x02000000;
constexpr uint8_t METHOD_FLAG_HAS_PATCHES = 4;
constexpr uint32_t EX_FLAG_UNWIND = 2, EX_FLAG_CLAUSES = 4, EX_FLAG_ARCH_EH = 128;
constexpr uint32_t OFFSET_GROUP = 16;
constexpr size_t PLT_ENTRY_SIZE = 16;

struct Options {
    bool full = false;
    bool separate_data = false;
    bool verbose = false;
    const char *assembly = nullptr;
    const char *output = nullptr;
};

// Where a 32-bit displacement of a method's code points: a PLT entry or a GOT slot.
struct Reloc {
    uint32_t offset;  // of the disp32 inside the method's code
    bool plt;
    uint32_t index;
};

struct MethodCode {
    Bytes code;
    std::vector<Reloc> relocs;
    std::vector<uint32_t> got_slots;  // the slots its patches use, in first-use order
    Bytes ex_info;
};

struct Module {
    VornImage *image;
    std::vector<VornImage *> images;  // the image table; 0 is the module's own
    Bytes blob;
    std::map<Bytes, uint32_t> got_of_patch;   // encoded patch -> GOT slot
    std::vector<uint32_t> got_patch_offsets;  // per GOT slot, its patch's blob offset
    std::map<Bytes, uint32_t> plt_of_patch;   // encoded patch -> PLT entry (from 1)
    std::vector<uint32_t> plt_patch_offsets;  // per PLT entry - 1
    Bytes unwind;                             // (length, bytes) per unwind description
    std::map<Bytes, uint32_t> unwind_pos;
    std::vector<MethodCode> methods;          // per MethodDef row - 1; empty code: none
};

uint32_t blob_add(Module &m, const Bytes &bytes)
{
    uint32_t off = uint32_t(m.blob.size());
    m.blob.insert(m.blob.end(), bytes.begin(), bytes.end());
    return off;
}

uint32_t image_index(Module &m, VornImage *image)
{
    for (size_t i = 0; i < m.images.size(); i++)
        if (m.images[i] == image)
            return uint32_t(i);
    m.images.push_back(image);
    return uint32_t(m.images.size() - 1);
}

bool encode_class_ref(Module &m, Bytes &out, VornClass *klass);

// A collector allocator: the wrapper form, its kind and the allocator kind.
bool encode_alloc_wrapper_ref(Bytes &out, VornMethod *method)
{
    VornWrapperInfo *info = vorn_marshal_get_wrapper_info(method);
    if (!info)
        return false;
    encode_value(out, VORN_AOT_METHODREF_WRAPPER << 24);
    encode_value(out, VORN_WRAPPER_ALLOC);
    encode_value(out, uint32_t(info->d.alloc.alloc_type));
    return true;
}

// A method of an array class: the class, then which one by name and parameter count.
bool encode_array_method_ref(Module &m, Bytes &out, VornMethod *method)
{
    const char *name = method->name;
    uint32_t nparams = vorn_method_signature(method)->param_count, rank = method->klass->rank;
    int kind = strcmp(name, ".ctor") == 0 ? (nparams == rank ? 0 : nparams == 2 * rank ? 1 : -1)
               : strcmp(name, "Get") == 0 ? 2 : strcmp(name, "Address") == 0 ? 3 : strcmp(name, "Set") == 0 ? 4 : -1;
    if (kind < 0)
        return false;
    encode_value(out, VORN_AOT_METHODREF_ARRAY << 24);
    if (!encode_class_ref(m, out, method->klass))
        return false;
    encode_value(out, uint32_t(kind));
    return true;
}

// A MethodDef reference: the image index in the top byte, the row below.
bool encode_method_ref(Module &m, Bytes &out, VornMethod *method)
{
    if (method && method->wrapper_type == VORN_WRAPPER_ALLOC)
        return encode_alloc_wrapper_ref(out, method);
    if (method && method->klass->rank && !method->wrapper_type && !method->is_inflated)
        return encode_array_method_ref(m, out, method);
    if (!method || method->is_inflated || method->wrapper_type || (method->token >> 24) != (TOKEN_METHODDEF >> 24))
        return false;
    uint32_t index = image_index(m, method->klass->image);
    if (index >= 0xF0)
        return false;
    encode_value(out, index << 24 | (method->token & 0xffffff));
    return true;
}

bool encode_class_ref(Module &m, Bytes &out, VornClass *klass);

// An array class: its rank and element class; only classes the reader's array lookup gives back.
bool encode_array_class_ref(Module &m, Bytes &out, VornClass *klass)
{
    VornClass *element = m_class_get_element_class(klass);
    if (!element || vorn_class_create_array(element, klass->rank) != klass)
        return false;
    encode_value(out, VORN_AOT_CLASSREF_ARRAY);
    encode_value(out, klass->rank);
    return encode_class_ref(m, out, element);
}

bool encode_class_ref(Module &m, Bytes &out, VornClass *klass)
{
    if (klass && klass->rank)
        return encode_array_class_ref(m, out, klass);
    if (!klass || (klass->type_token >> 24) != (TOKEN_TYPEDEF >> 24) || vorn_class_try_get_generic_class(klass) ||
        vorn_class_try_get_generic_container(klass) || klass->rank)
        return false;
    encode_value(out, VORN_AOT_CLASSREF_TYPEDEF_INDEX);
    encode_value(out, klass->type_token & 0xffffff);
    encode_value(out, image_index(m, klass->image));
    return true;
}

// A patch as the module stores it: its kind, then the payload; false for a kind or target this
// writer does not encode.
bool encode_patch(Module &m, const VornJumpInfo *ji, Bytes &out)
{
    encode_value(out, uint32_t(ji->type));
    switch (ji->type) {
    case VORN_PATCH_INFO_METHOD: case VORN_PATCH_INFO_METHOD_JUMP: case VORN_PATCH_INFO_METHODCONST:
        return encode_method_ref(m, out, ji->data.method);
    case VORN_PATCH_INFO_JIT_ICALL_ID: case VORN_PATCH_INFO_JIT_ICALL_ADDR: case VORN_PATCH_INFO_JIT_ICALL_ADDR_NOCALL:
        encode_value(out, uint32_t(ji->data.jit_icall_id));
        return true;
    case VORN_PATCH_INFO_CLASS: case VORN_PATCH_INFO_VTABLE: case VORN_PATCH_INFO_IID:
    case VORN_PATCH_INFO_ADJUSTED_IID:
        return encode_class_ref(m, out, static_cast<VornClass *>(ji->data.target));
    case VORN_PATCH_INFO_FIELD: case VORN_PATCH_INFO_SFLDA: {
        auto *field = static_cast<VornClassField *>(ji->data.target);
        if (!encode_class_ref(m, out, m_field_get_parent(field)))
            return false;
        encode_value(out, vorn_class_get_field_token(field) & 0xffffff);
        return true;
    }
    case VORN_PATCH_INFO_LDSTR: {
        auto *token = static_cast<VornJumpInfoToken *>(ji->data.target);
        encode_value(out, image_index(m, token->image));
        encode_value(out, token->token & 0xffffff);
        return true;
    }
    case VORN_PATCH_INFO_R4: {
        uint32_t bits;
        memcpy(&bits, ji->data.target, 4);
        encode_value(out, bits);
        return true;
    }
    case VORN_PATCH_INFO_R8: {
        uint64_t bits;
        memcpy(&bits, ji->data.target, 8);
        encode_value(out, uint32_t(bits));
        encode_value(out, uint32_t(bits >> 32));
        return true;
    }
    case VORN_PATCH_INFO_INTERRUPTION_REQUEST_FLAG: case VORN_PATCH_INFO_GC_SAFE_POINT_FLAG:
    case VORN_PATCH_INFO_AOT_MODULE: case VORN_PATCH_INFO_GC_CARD_TABLE_ADDR: case VORN_PATCH_INFO_GC_NURSERY_START:
    case VORN_PATCH_INFO_GC_NURSERY_BITS:
        return true;
    default:
        return false;
    }
}

bool is_relative_branch(const uint8_t *p)
{
    return p[0] == 0xE8 || p[0] == 0xE9 || p[0] == 0xEB || (p[0] >= 0x70 && p[0] <= 0x7F) ||
           (p[0] == 0x0F && p[1] >= 0x80 && p[1] <= 0x8F);
}

// mov reg, [rip + disp32] with a REX.W prefix: the GOT load of the ahead-of-time forms.
bool is_got_load(const uint8_t *p, uint32_t room)
{
    return room >= 7 && (p[0] == 0x48 || p[0] == 0x4C) && p[1] == 0x8B && (p[2] & 0xC7) == 0x05;
}

uint32_t got_slot(Module &m, const Bytes &patch)
{
    auto it = m.got_of_patch.find(patch);
    if (it != m.got_of_patch.end())
        return it->second;
    uint32_t slot = uint32_t(m.got_patch_offsets.size());
    m.got_patch_offsets.push_back(blob_add(m, patch));
    m.got_of_patch.emplace(patch, slot);
    return slot;
}

uint32_t plt_entry(Module &m, const Bytes &patch)
{
    auto it = m.plt_of_patch.find(patch);
    if (it != m.plt_of_patch.end())
        return it->second;
    m.plt_patch_offsets.push_back(blob_add(m, patch));
    uint32_t entry = uint32_t(m.plt_patch_offsets.size());
    m.plt_of_patch.emplace(patch, entry);
    return entry;
}

// The method's patches become relocations; false (nothing recorded) when one cannot be encoded.
bool place_patches(Module &m, VornCfg *cfg, MethodCode &out, std::string *why)
{
    const uint8_t *code = cfg->native_code;
    uint32_t len = uint32_t(cfg->code_length);
    Module trial = m;  // the module is changed only when every patch of the method fits
    for (VornJumpInfo *ji = cfg->patches; ji; ji = ji->next) {
        if (ji->type == VORN_PATCH_INFO_NONE)
            continue;
        uint32_t ip = uint32_t(ji->ip.i);
        if (ip >= len)
            return false;
        *why = std::string("patch ") + vorn_patch_info_name(ji->type);
        if (ji->type == VORN_PATCH_INFO_BB || ji->type == VORN_PATCH_INFO_LABEL) {
            if (!is_relative_branch(code + ip))
                return false;
            continue;
        }
        Bytes patch;
        if (!encode_patch(trial, ji, patch)) {
            *why += " (not encoded)";
            if (ji->type == VORN_PATCH_INFO_METHOD || ji->type == VORN_PATCH_INFO_METHODCONST)
                *why += std::string(" ") + ji->data.method->klass->name + "." + ji->data.method->name +
                        " wrapper " + std::to_string(ji->data.method->wrapper_type) +
                        (ji->data.method->is_inflated ? " inflated" : "");
            return false;
        }
        if (code[ip] == 0xE8 && ip + 5 <= len) {
            out.relocs.push_back({ip + 1, true, plt_entry(trial, patch)});
        } else if (is_got_load(code + ip, len - ip)) {
            uint32_t slot = got_slot(trial, patch);
            out.relocs.push_back({ip + 3, false, slot});
            out.got_slots.push_back(slot);
        } else {
            char bytes[32];
            snprintf(bytes, sizeof bytes, " at %02x %02x %02x", code[ip], code[ip + 1], code[ip + 2]);
            *why += bytes;
            return false;
        }
    }
    std::sort(out.relocs.begin(), out.relocs.end(), [](const Reloc &a, const Reloc &b) { return a.offset < b.offset; });
    for (size_t i = 1; i < out.relocs.size(); i++)
        if (out.relocs[i].offset < out.relocs[i - 1].offset + 4)
            return false;
    m = std::move(trial);
    return true;
}

uint32_t unwind_position(Module &m, const uint8_t *data, uint32_t len)
{
    Bytes key(data, data + len);
    auto it = m.unwind_pos.find(key);
    if (it != m.unwind_pos.end())
        return it->second;
    uint32_t pos = uint32_t(m.unwind.size());
    encode_value(m.unwind, len);
    m.unwind.insert(m.unwind.end(), key.begin(), key.end());
    m.unwind_pos.emplace(key, pos);
    return pos;
}

uint32_t code_offset(VornJitInfo *ji, void *addr)
{
    return uint32_t(static_cast<uint8_t *>(addr) - static_cast<uint8_t *>(ji->code_start));
}

// The exception info of 7 fields the loader reads: flags, unwind position, code length and
// clauses, the frame's stack and epilogue sizes.
bool encode_ex_info(Module &m, VornJitInfo *ji, Bytes &out)
{
    uint32_t unwind_len = 0;
    uint8_t *unwind = vorn_get_cached_unwind_info(ji->unwind_info, &unwind_len);
    if (!unwind)
        return false;
    VornArchEHJitInfo *arch = vorn_jit_info_get_arch_eh_info(ji);
    uint32_t flags = EX_FLAG_UNWIND | (ji->num_clauses ? EX_FLAG_CLAUSES : 0) | (arch ? EX_FLAG_ARCH_EH : 0);
    encode_value(out, flags);
    encode_value(out, unwind_position(m, unwind, unwind_len));
    if (arch)
        encode_value(out, uint32_t(ji->code_size));
    if (ji->num_clauses)
        encode_value(out, ji->num_clauses);
    for (uint32_t i = 0; i < ji->num_clauses; i++) {
        VornJitExceptionClause *ei = &ji->clauses[i];
        encode_value(out, ei->flags);
        if (ei->flags != 0)
            encode_value(out, uint32_t(ei->exvar_offset));
        if (ei->flags == 1 || ei->flags == 2) {
            encode_value(out, code_offset(ji, ei->flags == 1 ? ei->data.filter : ei->data.handler_end));
        } else if (ei->flags == 0) {
            Bytes klass;
            if (!encode_class_ref(m, klass, ei->data.catch_class))
                return false;
            encode_value(out, uint32_t(klass.size()));
            out.insert(out.end(), klass.begin(), klass.end());
        } else {
            encode_value(out, 0);
        }
        encode_value(out, code_offset(ji, ei->try_start));
        encode_value(out, code_offset(ji, ei->try_end));
        encode_value(out, code_offset(ji, ei->handler_start));
    }
    if (arch) {
        encode_value(out, uint32_t(arch->stack_size));
        encode_value(out, uint32_t(arch->epilog_size));
    }
    return true;
}

bool has_code(VornMethod *method)
{
    if (method->iflags & (METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL | METHOD_IMPL_ATTRIBUTE_CODE_TYPE_MASK))
        return false;
    if (method->flags & (METHOD_ATTRIBUTE_PINVOKE_IMPL | METHOD_ATTRIBUTE_ABSTRACT))
        return false;
    return !method->is_generic && !vorn_class_try_get_generic_container(method->klass);
}

MethodCode compile_one(Module &m, VornMethod *method, bool full, bool verbose)
{
    MethodCode out;
    if (!has_code(method))
        return out;
    uint32_t flags = VORN_JIT_FLAG_AOT | (full ? uint32_t(VORN_JIT_FLAG_FULL_AOT) : 0u);
    VornCfg *cfg = mini_method_compile(method, vorn_get_optimizations_for_method(method, default_opt), flags, 0,
                                       int((method->token & 0xffffff) - 1));
    Module trial = m;
    std::string why = "compilation failed";
    bool ok = cfg->exception_type == VORN_EXCEPTION_NONE && cfg->jit_info && place_patches(trial, cfg, out, &why) &&
              (why = "exception info", encode_ex_info(trial, cfg->jit_info, out.ex_info));
    if (ok) {
        out.code.assign(cfg->native_code, cfg->native_code + cfg->code_length);
        m = std::move(trial);
    } else {
        out = MethodCode{};
    }
    if (verbose)
        fprintf(stderr, "%s %s.%s%s%s\n", ok ? "precompiled" : "left to the JIT:", method->klass->name, method->name,
                ok ? "" : ": ", ok ? "" : why.c_str());
    vorn_destroy_compile(cfg);
    return out;
}

void compile_all(Module &m, const Options &options)
{
    uint32_t rows = table_info_get_rows(&m.image->tables[VORN_TABLE_METHOD]);
    for (uint32_t row = 1; row <= rows; row++) {
        VornError error;
        VornMethod *method = vorn_get_method_checked(m.image, TOKEN_METHODDEF | row, nullptr, nullptr, &error);
        if (!method) {
            vorn_error_cleanup(&error);
            m.methods.emplace_back();
            continue;
        }
        m.methods.push_back(compile_one(m, method, options.full, options.verbose));
    }
}

// --- assembler output --------------------------------------------------------------------------

void emit_bytes(FILE *f, const uint8_t *p, size_t n)
{
    for (size_t i = 0; i < n; i += 16) {
        fputs("\t.byte ", f);
        for (size_t j = i; j < n && j < i + 16; j++)
            fprintf(f, "%s0x%02x", j == i ? "" : ",", p[j]);
        fputc('\n', f);
    }
}

void emit_table(FILE *f, const char *label, const Bytes &bytes)
{
    fprintf(f, "\t.p2align 3\n%s:\n", label);
    emit_bytes(f, bytes.data(), bytes.size());
    if (bytes.empty())
        fputs("\t.byte 0\n", f);
}

void emit_method(FILE *f, const MethodCode &mc, size_t index)
{
    fprintf(f, "\t.p2align 4\n.Lm%zu:\n", index);
    size_t pos = 0;
    for (const Reloc &r : mc.relocs) {
        emit_bytes(f, mc.code.data() + pos, r.offset - pos);
        if (r.plt)
            fprintf(f, "\t.long .Lplt%u - . - 4\n", r.index);
        else
            fprintf(f, "\t.long .Lgot + %u - . - 4\n", r.index * 8);
        pos = r.offset + 4;
    }
    emit_bytes(f, mc.code.data() + pos, mc.code.size() - pos);
}

Bytes image_table(const Module &m)
{
    Bytes out;
    encode_u32_le(out, uint32_t(m.images.size()));
    for (VornImage *image : m.images) {
        for (const char *s : {image->assembly_name ? image->assembly_name : "", image->guid ? image->guid : "", "", ""})
            out.insert(out.end(), s, s + strlen(s) + 1);
        while (out.size() % 8)
            out.push_back(0);
        for (int i = 0; i < 5; i++)
            encode_u32_le(out, 0);
    }
    return out;
}

struct Tables {
    Bytes data[VORN_AOT_TABLE_NUM];
};

Tables build_tables(Module &m)
{
    Tables t;
    std::vector<uint32_t> method_info, ex_info;
    Bytes flags;
    for (size_t i = 0; i < m.methods.size(); i++) {
        const MethodCode &mc = m.methods[i];
        Bytes info;
        encode_u32_le(info, uint32_t(i));
        if (!mc.got_slots.empty()) {
            encode_value(info, uint32_t(mc.got_slots.size()));
            for (uint32_t slot : mc.got_slots)
                encode_value(info, slot);
        }
        method_info.push_back(blob_add(m, info));
        ex_info.push_back(mc.code.empty() ? 0 : blob_add(m, mc.ex_info));
        flags.push_back(mc.got_slots.empty() ? 0 : METHOD_FLAG_HAS_PATCHES);
    }
    t.data[VORN_AOT_TABLE_METHOD_INFO_OFFSETS] = encode_offset_table(method_info, OFFSET_GROUP, 4);
    t.data[VORN_AOT_TABLE_EX_INFO_OFFSETS] = encode_offset_table(ex_info, OFFSET_GROUP, 4);
    t.data[VORN_AOT_TABLE_GOT_INFO_OFFSETS] = encode_offset_table(m.got_patch_offsets, OFFSET_GROUP, 4);
    t.data[VORN_AOT_TABLE_METHOD_FLAGS] = flags;
    t.data[VORN_AOT_TABLE_IMAGE_TABLE] = image_table(m);
    t.data[VORN_AOT_TABLE_BLOB] = m.blob;  // last: the tables above add to the blob
    return t;
}

const char *const TABLE_LABELS[VORN_AOT_TABLE_NUM] = {
    ".Lblob", ".Lclass_name", ".Lclass_info", ".Lmethod_info", ".Lex_info", ".Lextra_info",
    ".Lextra_table", ".Lgot_info", ".Lllvm_got_info", ".Limage_table", ".Lweak_fields", ".Lmethod_flags"};

// Tables written inside the library, or into the separate data file (returned).
Bytes emit_tables(FILE *f, const Tables &t, bool separate, uint32_t offsets[VORN_AOT_TABLE_NUM])
{
    Bytes data;
    fputs("\t.section .rodata\n", f);
    for (int i = 0; i < VORN_AOT_TABLE_NUM; i++) {
        if (separate) {
            while (data.size() % 8)
                data.push_back(0);
            offsets[i] = uint32_t(data.size());
            data.insert(data.end(), t.data[i].begin(), t.data[i].end());
        } else {
            emit_table(f, TABLE_LABELS[i], t.data[i]);
        }
    }
    return data;
}

void emit_code(FILE *f, const Module &m)
{
    fputs("\t.text\n\t.p2align 4\n.Ljit_code_start:\n", f);
    for (size_t i = 0; i < m.methods.size(); i++)
        if (!m.methods[i].code.empty())
            emit_method(f, m.methods[i], i);
    fputs(".Ljit_code_end:\n\t.p2align 4\n.Lmethod_addresses:\n", f);
    for (size_t i = 0; i < m.methods.size(); i++) {
        if (m.methods[i].code.empty())
            fputs("\tcall .Lmethod_addresses\n", f);
        else
            fprintf(f, "\tcall .Lm%zu\n", i);
    }
    uint32_t plt_base = uint32_t(m.got_patch_offsets.size());
    fputs("\t.p2align 4\n.Lplt:\n", f);
    for (size_t e = 1; e <= m.plt_patch_offsets.size(); e++) {
        fprintf(f, ".Lplt%zu:\n\tjmp *.Lgot + %zu(%%rip)\n\t.long %u\n\t.p2align 4, 0xcc\n", e, (plt_base + e) * 8,
                m.plt_patch_offsets[e - 1]);
    }
    static_assert(PLT_ENTRY_SIZE == 16, "each entry is padded to 16 bytes");
    fputs(".Lplt_end:\n", f);
}

void emit_file_info(FILE *f, const Module &m, const Options &options, const uint32_t offsets[VORN_AOT_TABLE_NUM],
                    uint32_t datafile_size)
{
    int shift = 0;
    mword mask = 0;
    vorn_gc_get_card_table(&shift, &mask);
    uint32_t plt_base = uint32_t(m.got_patch_offsets.size());
    uint32_t plt_size = uint32_t(m.plt_patch_offsets.size()) + 1;
    uint32_t flags = VORN_AOT_FILE_FLAG_SAFEPOINTS | (options.full ? uint32_t(VORN_AOT_FILE_FLAG_FULL_AOT) : 0u) |
                     (options.separate_data ? uint32_t(VORN_AOT_FILE_FLAG_SEPARATE_DATA) : 0u);
    fprintf(f, "\t.data\n\t.p2align 3\n.Lgot:\n\t.zero %u\n", (plt_base + plt_size) * 8);
    fprintf(f, "\t.section .rodata\n.Lguid:\n\t.asciz \"%s\"\n.Lname:\n\t.asciz \"%s\"\n.Lempty:\n\t.byte 0\n",
            m.image->guid, m.image->assembly_name);
    fputs("\t.globl vorn_aot_version\n\t.type vorn_aot_version, @object\nvorn_aot_version:\n\t.asciz \"185\"\n", f);
    fputs("\t.section .data.rel.ro,\"aw\"\n\t.p2align 3\n\t.globl vorn_aot_file_info\n"
          "\t.type vorn_aot_file_info, @object\nvorn_aot_file_info:\n", f);
    fprintf(f, "\t.long %u, 0\n\t.quad .Lgot, 0, 0, 0, 0, .Ljit_code_start, .Ljit_code_end, .Lmethod_addresses, 0, 0\n",
            VORN_AOT_FILE_VERSION);
    for (const char *label : TABLE_LABELS)
        fprintf(f, "\t.quad %s\n", options.separate_data ? "0" : label);
    fputs("\t.quad .Lplt_end, .Lguid, .Lempty, 0, 0, 0, 0, 0, 0, 0, .Lname, .Lplt, .Lplt_end, .Lunwind, 0, 0, 0\n", f);
    // plt_got_offset_base .. eager_method_tokens: 24 words.
    uint32_t words[] = {plt_base, 0, plt_base + plt_size, 0, plt_size, uint32_t(m.methods.size()), 0, flags, 0, 0,
                        uint32_t(-1), 0, alignof(double), alignof(int64_t), VORN_TRAMPOLINE_NUM, uint32_t(shift),
                        uint32_t(mask), 0, 0, 0, datafile_size, 0, 0, 0, 0};
    static_assert(sizeof words / 4 == (offsetof(VornAotFileInfo, table_offsets) - offsetof(VornAotFileInfo, plt_got_offset_base)) / 4);
    for (uint32_t w : words)
        fprintf(f, "\t.long %u\n", w);
    for (int i = 0; i < VORN_AOT_TABLE_NUM; i++)
        fprintf(f, "\t.long %u\n", offsets[i]);
    fputs("\t.zero 96\n", f);  // trampoline blocks: none
    // The run's identifier: the assembly's GUID digits, so that rewriting gives the same module.
    Bytes aotid(16, 0);
    for (size_t i = 0, j = 0; m.image->guid && m.image->guid[i] && j < 32; i++) {
        char c = m.image->guid[i];
        int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (v >= 0)
            aotid[j / 2] |= uint8_t(v << (j % 2 ? 0 : 4)), j++;
    }
    emit_bytes(f, aotid.data(), aotid.size());
    fputs("\t.long 0\n\t.size vorn_aot_file_info, .-vorn_aot_file_info\n", f);
    static_assert(sizeof(VornAotFileInfo) == 584, "the record written above");
    fputs("\t.section .note.GNU-stack,\"\",@progbits\n", f);
}

bool write_module(Module &m, const Options &options)
{
    Tables tables = build_tables(m);
    FILE *f = fopen(options.output, "w");
    if (!f)
        return false;
    fprintf(f, "# Precompiled module of %s (written by vorn-aot-writer).\n", m.image->assembly_name);
    emit_code(f, m);
    uint32_t offsets[VORN_AOT_TABLE_NUM] = {};
    Bytes data = emit_tables(f, tables, options.separate_data, offsets);
    fputs("\t.p2align 3\n.Lunwind:\n", f);
    emit_bytes(f, m.unwind.data(), m.unwind.size());
    emit_file_info(f, m, options, offsets, uint32_t(data.size()));
    bool ok = fclose(f) == 0;
    if (options.separate_data) {
        std::string path = std::string(options.assembly) + ".aotdata";  // where the loader looks
        FILE *d = fopen(path.c_str(), "wb");
        ok = ok && d && fwrite(data.data(), 1, data.size(), d) == data.size();
        ok = d && fclose(d) == 0 && ok;
    }
    return ok;
}

bool parse(int argc, char **argv, Options *o)
{
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; i++) {
        if (strcmp(argv[i], "--full") == 0)
            o->full = true;
        else if (strcmp(argv[i], "--separate-data") == 0)
            o->separate_data = true;
        else if (strcmp(argv[i], "--verbose") == 0)
            o->verbose = true;
        else
            return false;
    }
    if (argc - i != 2)
        return false;
    o->assembly = argv[i];
    o->output = argv[i + 1];
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!parse(argc, argv, &options)) {
        fputs("usage: vorn-aot-writer [--full] [--separate-data] [--verbose] ASSEMBLY OUTPUT.s\n", stderr);
        return 2;
    }
    char *dir = realpath(options.assembly, nullptr);
    std::string path = dir ? dir : options.assembly;
    free(dir);
    std::string directory = path.substr(0, path.rfind('/'));
    test_host_start::start_engine_as_host(directory.c_str(), path.c_str());
    Module m{};
    m.image = test_host_start::open_assembly_image(path.c_str());
    if (!m.image) {
        fprintf(stderr, "vorn-aot-writer: cannot open '%s'\n", options.assembly);
        return 1;
    }
    m.images.push_back(m.image);
    compile_all(m, options);
    if (!write_module(m, options)) {
        fprintf(stderr, "vorn-aot-writer: cannot write '%s'\n", options.output);
        return 1;
    }
    return 0;
}
