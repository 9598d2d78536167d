// The parsed form of an ILAsm program: plain records filled by the parser and read by the
// emitter. Names are kept as written (class references are resolved only when the whole
// program has been read, since a type may be used before it is declared).
#pragma once

#include "diagnostics.h"
#include "opcodes.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ilasm {

// A reference to a class by name: [Scope]Ns.Outer/Inner or [.module M]Name.
struct ClassName {
    enum class Scope : uint8_t { None, Assembly, Module } scope = Scope::None;
    std::string scope_name;
    std::vector<std::string> path;  // outermost first; path[0] may carry a namespace
    SrcPos pos;
};

struct TypeNode;
struct SigSpec;
using TypePtr = std::shared_ptr<const TypeNode>;

enum class TypeKind : uint8_t {
    Primitive,   // element type in `elem`
    Class, ValueType,
    Var, MVar,   // !n, !!n (number in `number`) or by name (`name` set)
    SzArray, Array, Ptr, ByRef, Pinned, ModReq, ModOpt,
    GenericInst, FnPtr,
};

struct ArrayBound {
    bool has_lower = false, has_size = false;
    int64_t lower = 0, size = 0;
};

struct TypeNode {
    TypeKind kind = TypeKind::Primitive;
    uint8_t elem = 0;
    ClassName cls;                   // Class, ValueType; the modifier class of ModReq/ModOpt
    uint32_t number = 0;
    bool bare = false;               // Class written as a bare name: class or value type unknown
    std::string name;
    TypePtr inner;                   // element / modified / generic type
    std::vector<TypePtr> args;       // generic arguments
    std::vector<ArrayBound> bounds;  // Array: one per dimension
    std::shared_ptr<SigSpec> fnptr;
    SrcPos pos;
};

struct Param {
    uint16_t flags = 0;       // in, out, opt
    TypePtr type;
    std::string name;
    std::optional<std::vector<uint8_t>> marshal;
    SrcPos pos;
};

// Calling convention bytes of a method signature.
enum : uint8_t {
    CC_DEFAULT = 0, CC_C = 1, CC_STDCALL = 2, CC_THISCALL = 3, CC_FASTCALL = 4, CC_VARARG = 5,
    CC_FIELD = 6, CC_LOCALS = 7, CC_PROPERTY = 8, CC_GENERICINST = 0x0A,
    CC_GENERIC = 0x10, CC_HASTHIS = 0x20, CC_EXPLICITTHIS = 0x40,
};

struct SigSpec {
    uint8_t callconv = CC_DEFAULT;
    uint32_t generic_arity = 0;
    TypePtr ret;
    std::vector<Param> params;
    int sentinel = -1;        // index of the first parameter after "...", or -1
};

struct MethodRef {
    SigSpec sig;
    TypePtr owner;            // null: a global method of this module
    std::string name;
    std::vector<TypePtr> generic_args;
    bool instantiated = false;    // written with <...> type arguments
    SrcPos pos;
};

struct FieldRef {
    TypePtr type;
    TypePtr owner;
    std::string name;
    SrcPos pos;
};

struct CustomAttr {
    MethodRef ctor;
    std::optional<std::vector<uint8_t>> blob;
    SrcPos pos;
};

// A constant value: element type and little-endian bytes (II.22.9).
struct Constant {
    uint8_t type = 0;
    std::vector<uint8_t> value;
};

// A place in a method body: an instruction index (block forms), a label, or a raw offset.
struct CodeRef {
    enum class Kind : uint8_t { Index, Label, Offset } kind = Kind::Index;
    uint32_t index = 0;
    std::string label;
    int64_t offset = 0;
    SrcPos pos;
};

struct ExceptionClause {
    uint32_t flags = 0;       // 0 catch, 1 filter, 2 finally, 4 fault
    CodeRef try_start, try_end, handler_start, handler_end, filter_start;
    TypePtr catch_type;
    SrcPos pos;
};

struct Instr {
    const OpcodeInfo *op = nullptr;
    int64_t ival = 0;
    double rval = 0;
    bool float_bits = false;          // ival holds the bits of an ldc.r4/ldc.r8 operand
    CodeRef target;                   // branch target
    std::vector<CodeRef> targets;     // switch
    std::string var_name;             // ldarg/ldloc by name
    bool has_var_name = false;
    std::shared_ptr<MethodRef> method;
    std::shared_ptr<FieldRef> field;
    TypePtr type;
    std::shared_ptr<SigSpec> sig;     // calli
    std::vector<uint8_t> string_utf16;
    SrcPos pos;
};

struct GenericParamDef {
    std::string name;
    uint16_t flags = 0;
    std::vector<TypePtr> constraints;
    std::vector<CustomAttr> customs;
    std::vector<std::vector<CustomAttr>> constraint_customs;  // parallel to constraints
    SrcPos pos;
};

struct PInvokeInfo {
    std::string module;
    std::string entry;        // empty: the method's own name
    uint16_t flags = 0;
    bool has_module = false;
};

struct ParamExtra {           // .param [n] data and custom attributes of parameter n
    std::optional<Constant> init;
    std::vector<CustomAttr> customs;
};

struct Override {             // MethodImpl: the body method replaces the declaration
    MethodRef decl;
    std::shared_ptr<MethodRef> body;  // null: the method with index body_method of the class
    int body_method = -1;
    bool decl_sig_from_body = false;
    SrcPos pos;
};

struct DeclSecurity {
    uint16_t action = 0;
    std::vector<uint8_t> blob;
    SrcPos pos;
};

// A source position named by `.line`, taking effect at the next instruction.
struct LinePoint {
    uint32_t instr_index = 0;
    uint32_t line = 0, column = 0;
    std::string file;
};

struct MethodDef {
    uint16_t flags = 0;
    uint16_t impl_flags = 0;
    SigSpec sig;
    Param ret_info;                       // marshal of the return value
    uint16_t ret_flags = 0;
    std::string name;
    std::vector<GenericParamDef> generic_params;
    std::optional<PInvokeInfo> pinvoke;
    std::map<uint32_t, ParamExtra> param_extra;  // by sequence number (0 = return)
    std::vector<CustomAttr> customs;
    std::vector<DeclSecurity> security;
    // Body.
    std::deque<Instr> code;
    std::map<std::string, uint32_t> labels;      // label -> instruction index
    std::map<std::string, SrcPos> label_pos;
    std::vector<Param> locals;
    std::map<std::string, uint32_t> local_names;
    bool init_locals = false;
    bool has_locals = false;
    int64_t max_stack = -1;
    std::vector<ExceptionClause> clauses;
    std::vector<LinePoint> lines;                // in body order
    bool entrypoint = false;
    SrcPos pos;
};

struct FieldDef {
    uint16_t flags = 0;
    TypePtr type;
    std::string name;
    int64_t offset = -1;                // explicit layout offset
    std::string at_label;               // field RVA data label
    SrcPos at_pos;
    std::optional<Constant> init;
    std::optional<std::vector<uint8_t>> marshal;
    std::vector<CustomAttr> customs;
    SrcPos pos;
};

struct SemanticsRef {
    uint16_t kind = 0;                  // MethodSemantics flags
    MethodRef method;
};

struct PropertyDef {
    uint16_t flags = 0;
    SigSpec sig;
    std::string name;
    std::optional<Constant> init;
    std::vector<SemanticsRef> methods;
    std::vector<CustomAttr> customs;
    SrcPos pos;
};

struct EventDef {
    uint16_t flags = 0;
    TypePtr type;
    std::string name;
    std::vector<SemanticsRef> methods;
    std::vector<CustomAttr> customs;
    SrcPos pos;
};

struct InterfaceImplDef {
    TypePtr type;
    std::vector<CustomAttr> customs;
};

struct ClassDef {
    uint32_t flags = 0;
    bool is_value = false, is_enum = false;
    std::string ns, name;
    int enclosing = -1;                 // index in Module::classes
    std::string full_name;              // Ns.Name or Outer/Inner path key
    TypePtr extends;
    std::deque<InterfaceImplDef> interfaces;
    std::vector<GenericParamDef> generic_params;
    std::deque<FieldDef> fields;
    std::deque<MethodDef> methods;
    std::deque<PropertyDef> properties;
    std::deque<EventDef> events;
    std::vector<CustomAttr> customs;
    std::vector<DeclSecurity> security;
    std::vector<Override> overrides;
    int64_t pack = -1, size = -1;
    SrcPos pos;
};

struct AssemblyInfo {
    std::string name;
    std::string alias;
    uint16_t version[4] = {0, 0, 0, 0};
    uint32_t flags = 0;
    uint32_t hash_alg = 0;
    std::vector<uint8_t> public_key;     // key or token
    bool has_token = false;
    std::vector<uint8_t> hash;
    std::string culture;
    std::vector<CustomAttr> customs;
    std::vector<DeclSecurity> security;
    SrcPos pos;
};

struct FileDecl {
    std::string name;
    uint32_t flags = 0;                  // 1 = contains no metadata
    std::vector<uint8_t> hash;
    std::vector<CustomAttr> customs;
    SrcPos pos;
};

struct ExportedTypeDecl {
    uint32_t flags = 0;
    uint32_t typedef_id = 0;             // TypeDef token in the defining module, when given
    std::string ns, name;
    std::string file, assembly, enclosing;  // one implementation
    std::vector<CustomAttr> customs;
    SrcPos pos;
};

struct ResourceDecl {
    std::string name;
    uint32_t flags = 0;                  // 1 public, 2 private
    std::string file, assembly;          // empty both: embedded
    uint32_t file_offset = 0;
    std::vector<CustomAttr> customs;
    SrcPos pos;
};

struct DataItem {                        // one piece of a .data declaration
    std::vector<uint8_t> bytes;
};

struct Program {
    std::optional<AssemblyInfo> assembly;
    std::deque<AssemblyInfo> assembly_refs;
    std::string module_name;
    bool has_module_name = false;
    std::vector<std::string> module_refs;
    std::vector<CustomAttr> module_customs;
    std::deque<FileDecl> files;
    std::vector<ExportedTypeDecl> exported_types;
    std::vector<ResourceDecl> resources;
    std::deque<ClassDef> classes;       // classes[0] is <Module>, holder of globals
    std::vector<uint8_t> data;           // .data contents
    std::map<std::string, uint32_t> data_labels;
    uint32_t subsystem = 3;
    uint32_t corflags = 1;
    uint64_t image_base = 0;
    uint32_t file_alignment = 0x200;
    uint64_t stack_reserve = 0x100000;
    std::vector<std::string> source_dirs;    // directory of each input file (resources)
};

} // namespace ilasm
