// Metadata emission. The steps run in a fixed order so every row number is final before
// anything refers to it: classes, fields, methods and generic parameters get their rows
// first, signatures are encoded next (which may add TypeRefs and TypeSpecs), then bodies,
// and last the tables that are sorted by a parent column.
#include "emitter.h"

#include "byte-output.h"

#include "debug-rows.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace ilasm {

namespace {

// Deepest nesting encode_type accepts: depth 200 passes and 201 fails. The encoders of types,
// arrays, instantiations and method signatures recurse through each other and pass depth + 1 down,
// so an endlessly nested source type ends in a diagnostic instead of exhausting the stack. A
// function pointer uses up two levels, one for its signature and one for the types inside it.
constexpr int max_type_depth = 200;

// Keeps the low 8 bits only. Callers lean on that for signed operands and for multi-byte sizes: a
// branch delta of -7 arrives as 0xFFFFFFF9 and is written as F9.
void put_u8(std::vector<uint8_t> &out, uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }

// Builds a lookup key by ending each part with the byte 0x01, so that {"a", "bc"} and {"ab", "c"}
// stay different. Encoded signatures may contain 0x01 themselves, which is why callers pass them
// as the last part.
std::string join_key(std::initializer_list<std::string> parts)
{
    std::string key;
    for (const std::string &p : parts) {
        key += p;
        key.push_back('\x01');
    }
    return key;
}

// Copies the whole range, zero bytes included, so two blobs get the same key exactly when all
// their bytes match.
std::string bytes_key(const std::vector<uint8_t> &b) { return std::string(b.begin(), b.end()); }

// A finished row waiting for its table to be sorted. The key repeats the coded parent column,
// since that column sits at a different place in different tables; flush_sorted orders by key and
// hands over the row.
struct SortedRow {
    uint64_t key;
    std::vector<uint32_t> row;
};

// Turns one Program into metadata rows, IL and resource bytes. Tokens are often handed out before
// their row exists, because the row number follows from the position in the Program; the emit
// methods must therefore add rows in exactly the order used for numbering. An instance is meant
// for a single run() and keeps references to its arguments, which have to outlive it.
class Emitter {
public:
    // The two RVAs are the addresses where the IL stream and the data section will start; body and
    // field addresses are computed from them, so the caller has to place both there. Member rows
    // are numbered from 1, which requires the metadata in result to hold no such rows yet.
    Emitter(const Program &program, const EmitOptions &options, uint32_t il_rva, uint32_t data_rva, EmitResult &result)
        : prog_(program), opts_(options), il_rva_(il_rva), data_rva_(data_rva), out_(result), md_(result.metadata)
    {
    }

    // Each step feeds later ones. Reference names must be known before the core library is chosen,
    // method start rows before generic parameters are sorted by owner, and the signature indexes
    // before the first custom attribute, whose constructor is looked up in them. The sorted tables
    // come after all steps that queue rows for them, and the entry point is known once the methods
    // are out.
    void run()
    {
        index_classes();
        add_assembly_refs();
        decide_core_library();
        assign_member_rows();
        assign_generic_params();
        encode_member_signatures();
        emit_module_and_assembly();
        emit_types();
        emit_field_rows();
        emit_methods();
        emit_generic_param_rows();
        emit_class_extras();
        emit_files_and_exports();
        emit_resources();
        emit_sorted_tables();
        check_entry_point();
    }

private:
    // ---------------------------------------------------------------- classes
    void index_classes()
    {
        // Maps the full name to the position in prog_.classes. Nested classes are found under
        // names joined with '/', the form find_local_class builds.
        for (size_t i = 0; i < prog_.classes.size(); i++) {
            const ClassDef &c = prog_.classes[i];
            class_by_name_[c.full_name] = static_cast<int>(i);
        }
        // A token has 24 bits for the row number, so 0xFFFFFF is the highest row that can be
        // named.
        if (prog_.classes.size() > 0xFFFFFF) fail({}, "too many classes");
    }

    // Class i has TypeDef row i + 1, because emit_types adds the rows in list order. Class 0,
    // which holds the global members, is thus 0x02000001.
    static uint32_t typedef_token(int class_index) { return make_token(T_TypeDef, static_cast<uint32_t>(class_index) + 1); }

    // Joins the path with '/' and looks it up, so {"N.Outer", "Inner"} is searched as
    // "N.Outer/Inner". Returns the class index, or -1 when this module has no such class; callers
    // must test for that before making a token.
    int find_local_class(const std::vector<std::string> &path) const
    {
        std::string key;
        for (size_t i = 0; i < path.size(); i++) key += (i ? "/" : "") + path[i];
        auto it = class_by_name_.find(key);
        return it == class_by_name_.end() ? -1 : it->second;
    }

    // ---------------------------------------------------------------- references
    void add_assembly_refs()
    {
        for (const AssemblyInfo &a : prog_.assembly_refs) {
            std::vector<uint8_t> key = a.public_key;
            // One row per declaration, in list order and without merging repeats.
            // emit_module_and_assembly counts on this when it attaches custom attributes to
            // references by counting rows.
            uint32_t row = md_.add_row(T_AssemblyRef, {a.version[0], a.version[1], a.version[2], a.version[3],
                                                       a.flags, md_.add_blob(key), md_.add_string(a.name),
                                                       md_.add_string(a.culture), md_.add_blob(a.hash)});
            uint32_t token = make_token(T_AssemblyRef, row);
            std::string name_key = a.alias.empty() ? a.name : a.alias;
            // A reference can be found by its alias and by its real name. A name that is already
            // taken stays with the earlier declaration, so the first one wins.
            if (!assembly_ref_by_name_.count(name_key)) assembly_ref_by_name_[name_key] = token;
            if (!assembly_ref_by_name_.count(a.name)) assembly_ref_by_name_[a.name] = token;
        }
        for (const std::string &m : prog_.module_refs) module_ref(m);
    }

    // Returns the existing token for a name seen before, so a library used by many platform-invoke
    // methods gets one ModuleRef row. Declared modules enter here first, and emit_impl_map adds
    // further libraries as it meets them.
    uint32_t module_ref(const std::string &name)
    {
        auto it = module_ref_by_name_.find(name);
        if (it != module_ref_by_name_.end()) return it->second;
        uint32_t token = make_token(T_ModuleRef, md_.add_row(T_ModuleRef, {md_.add_string(name)}));
        module_ref_by_name_[name] = token;
        return token;
    }

    // Settles where System types come from. Either this module is the core library (core_self_) or
    // core_ref_ holds the token of the referenced one; both stay unset when neither applies, and
    // core_class then reports an error at first need. core_self_ implies that core_ref_ is 0.
    void decide_core_library()
    {
        // Our core library, or the name ECMA-335 gives the standard library.
        static const char *core_names[] = {"System.Private.CoreLib", "mscorlib"};
        std::string own = prog_.assembly ? prog_.assembly->name : "";
        for (const char *n : core_names)
            if (own == n) core_self_ = true;
        if (!core_self_) {
            // The order of core_names is the priority: with both libraries referenced,
            // System.Private.CoreLib is taken even if mscorlib was declared first.
            for (const char *n : core_names) {
                auto it = assembly_ref_by_name_.find(n);
                if (it != assembly_ref_by_name_.end()) {
                    core_ref_ = it->second;
                    break;
                }
            }
        }
        // A program with no known core name and no core reference that defines System.Object
        // itself is treated as the core library. Zero can mean "none" here because a real
        // AssemblyRef token has its table number in the top byte.
        if (!core_self_ && core_ref_ == 0 && find_local_class({"System.Object"}) >= 0) core_self_ = true;
    }

    // Adds a TypeRef row once per scope, namespace and name. The scope is itself a token: an
    // assembly or module reference for a top-level type, or the enclosing TypeRef for a nested
    // one.
    uint32_t type_ref(uint32_t scope, const std::string &ns, const std::string &name)
    {
        std::string key = join_key({std::to_string(scope), ns, name});
        auto it = typeref_index_.find(key);
        if (it != typeref_index_.end()) return it->second;
        uint32_t row = md_.add_row(T_TypeRef, {coded_index(Coded::ResolutionScope, scope), md_.add_string(name),
                                               md_.add_string(ns)});
        uint32_t token = make_token(T_TypeRef, row);
        typeref_index_.emplace(std::move(key), token);
        return token;
    }

    // Builds one TypeRef per path element, from the outside in. {"N.Outer", "Inner"} gives Outer
    // with namespace N in the given scope, then Inner with an empty namespace and Outer's token as
    // its scope. The token of the innermost type is returned.
    uint32_t type_ref_chain(uint32_t scope, const std::vector<std::string> &path)
    {
        std::string ns, name;
        split_name(path[0], ns, name);
        uint32_t token = type_ref(scope, ns, name);
        for (size_t i = 1; i < path.size(); i++) token = type_ref(token, "", path[i]);
        return token;
    }

    [[noreturn]] void undefined_class(const ClassName &cn)
    {
        std::string text;
        for (size_t i = 0; i < cn.path.size(); i++) text += (i ? "/" : "") + cn.path[i];
        fail(cn.pos, "undefined type '" + text + "'");
    }

    uint32_t local_class_token(const ClassName &cn)
    {
        int index = find_local_class(cn.path);
        if (index < 0) undefined_class(cn);
        return typedef_token(index);
    }

    // TypeDef or TypeRef token of a class name.
    uint32_t resolve_class(const ClassName &cn)
    {
        // Both lookups below read path[0], so an empty path has to be stopped here.
        if (cn.path.empty() || cn.path[0].empty()) fail(cn.pos, "empty class name");
        switch (cn.scope) {
        case ClassName::Scope::None:
            return local_class_token(cn);
        case ClassName::Scope::Module: {
            // A scope that names this very module, or this very assembly in the case below, leads
            // to the local TypeDef, so that no TypeRef pointing back at the module itself is made.
            if (cn.scope_name == module_name()) return local_class_token(cn);
            auto it = module_ref_by_name_.find(cn.scope_name);
            if (it == module_ref_by_name_.end())
                fail(cn.pos, "undefined module reference '" + cn.scope_name + "' (declare it with .module extern)");
            return type_ref_chain(it->second, cn.path);
        }
        case ClassName::Scope::Assembly: {
            if (prog_.assembly && cn.scope_name == prog_.assembly->name) return local_class_token(cn);
            auto it = assembly_ref_by_name_.find(cn.scope_name);
            if (it == assembly_ref_by_name_.end())
                fail(cn.pos, "undefined assembly reference '" + cn.scope_name + "' (declare it with .assembly extern)");
            return type_ref_chain(it->second, cn.path);
        }
        }
        // The cases above all return or fail, so this is reached only with a scope value outside
        // the enumeration.
        fail(cn.pos, "internal: bad class scope");
    }

    // The name written to the Module row, and also the one a module scope is compared with in
    // resolve_class. An empty declared name counts as none, and the output name takes its place.
    std::string module_name() const
    {
        return prog_.has_module_name && !prog_.module_name.empty() ? prog_.module_name : opts_.output_name;
    }

    // A class of the core library: its own TypeDef when this is the core library.
    uint32_t core_class(const std::string &name, SrcPos pos)
    {
        // The cache is keyed by the name without "System.", for example "Object". A core library
        // resolves to its own TypeDef and must define the class; other modules get a TypeRef in
        // the referenced core library.
        auto it = core_cache_.find(name);
        if (it != core_cache_.end()) return it->second;
        uint32_t token;
        if (core_self_) {
            int index = find_local_class({"System." + name});
            if (index < 0) fail(pos, "the core library does not define System." + name);
            token = typedef_token(index);
        } else {
            if (core_ref_ == 0)
                fail(pos, "System." + name + " is needed but no core library is referenced (add .assembly extern System.Private.CoreLib)");
            token = type_ref(core_ref_, "System", name);
        }
        core_cache_[name] = token;
        return token;
    }

    // The element types core_element_type tries by name. Each value listed needs a case in
    // primitive_class_name below, because the returned name is compared as a string without a
    // check for null.
    static constexpr uint8_t core_elements[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09,
                                                0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x16, 0x18, 0x19, 0x1C};

    // Gives the class name behind an element type, without its System namespace, or null for a
    // value that has none. type_token relies on the null to reject such types.
    static const char *primitive_class_name(uint8_t elem)
    {
        switch (elem) {
        case 0x01: return "Void";
        case 0x02: return "Boolean";
        case 0x03: return "Char";
        case 0x04: return "SByte";
        case 0x05: return "Byte";
        case 0x06: return "Int16";
        case 0x07: return "UInt16";
        case 0x08: return "Int32";
        case 0x09: return "UInt32";
        case 0x0A: return "Int64";
        case 0x0B: return "UInt64";
        case 0x0C: return "Single";
        case 0x0D: return "Double";
        case 0x0E: return "String";
        case 0x16: return "TypedReference";
        case 0x18: return "IntPtr";
        case 0x19: return "UIntPtr";
        case 0x1C: return "Object";
        default: return nullptr;
        }
    }

    // The element type that stands for a core-library class written by name
    // (class System.String -> STRING), decided before any TypeRef is made for it.
    uint8_t core_element_type(const ClassName &cn)
    {
        // Returns 0 when the name has no short form and must be encoded as an ordinary class
        // reference. Nested types and names outside System. drop out at once; then the scope has
        // to lead to the core library that decide_core_library settled on.
        if (cn.path.size() != 1 || cn.path[0].rfind("System.", 0) != 0) return 0;
        bool in_core = false;
        if (cn.scope == ClassName::Scope::None) {
            in_core = core_self_;
        } else if (cn.scope == ClassName::Scope::Assembly) {
            if (prog_.assembly && cn.scope_name == prog_.assembly->name) {
                in_core = core_self_;
            } else {
                auto it = assembly_ref_by_name_.find(cn.scope_name);
                in_core = it != assembly_ref_by_name_.end() && core_ref_ != 0 && it->second == core_ref_;
            }
        }
        // When this module is the core library, a class it doesn't define gets no short form. The
        // name then goes on to resolve_class, which reports it as undefined.
        if (!in_core || (core_self_ && find_local_class(cn.path) < 0)) return 0;
        // Cuts off the seven characters of "System.", so "System.Int32" becomes "Int32" and
        // matches 0x08. Void (0x01) is left out of the search and stays a class reference.
        std::string name = cn.path[0].substr(7);
        for (uint8_t e : core_elements)
            if (e != 0x01 && name == primitive_class_name(e)) return e;
        return 0;
    }

    // Decides whether a class defined here is encoded as a value type. Besides the two flags, a
    // base class named System.ValueType or System.Enum is enough, and it is compared by name
    // whatever its scope.
    bool local_is_value_type(int index)
    {
        const ClassDef &c = prog_.classes[static_cast<size_t>(index)];
        if (c.is_value || c.is_enum) return true;
        if (!c.extends || c.extends->kind != TypeKind::Class) return false;
        std::vector<std::string> p = c.extends->cls.path;
        if (p.size() != 1 || (p[0] != "System.ValueType" && p[0] != "System.Enum")) return false;
        // System.Enum derives from System.ValueType but is itself a reference type, so it is the
        // one exception.
        return c.full_name != "System.Enum";
    }

    // ---------------------------------------------------------------- signatures
    struct GenericContext {
        // The generic parameter lists that named parameters are looked up in. The pointers lead
        // into the Program or are null when there is no such list; set_context replaces both
        // together.
        const std::vector<GenericParamDef> *type_params = nullptr;
        const std::vector<GenericParamDef> *method_params = nullptr;
    };

    // A parameter given by number is returned as written. A named one becomes its position in the
    // current context's list, so !U within <T, U> gives 1. The context must therefore be that of
    // the class or method in which the type was written.
    uint32_t generic_index(const TypeNode &t)
    {
        if (t.name.empty()) return t.number;
        const std::vector<GenericParamDef> *params = t.kind == TypeKind::Var ? ctx_.type_params : ctx_.method_params;
        if (params)
            for (size_t i = 0; i < params->size(); i++)
                if ((*params)[i].name == t.name) return static_cast<uint32_t>(i);
        fail(t.pos, std::string("undefined generic parameter '") + (t.kind == TypeKind::Var ? "!" : "!!") + t.name + "'");
    }

    // Writes either a one-byte element type for a core class or a CLASS/VALUETYPE marker followed
    // by the compressed coded token. For instance, a class with TypeDef row 2 becomes 12 08, since
    // the coded index is the row shifted left by two with the table's tag, 0 for TypeDef, below
    // it.
    void encode_class_ref(const TypeNode &t, std::vector<uint8_t> &out)
    {
        uint8_t elem = core_element_type(t.cls);
        if (elem != 0) {
            out.push_back(elem);
            return;
        }
        uint32_t token = resolve_class(t.cls);
        bool value = t.kind == TypeKind::ValueType;
        // For a bare name that resolves to a class of this module, the definition decides between
        // class and value type. For a TypeRef there is no definition to look at, so the kind
        // stored in the node stands.
        if (t.bare && token_table(token) == T_TypeDef) value = local_is_value_type(static_cast<int>(token_row(token)) - 1);
        out.push_back(value ? 0x11 : 0x12);
        put_compressed_u32(out, coded_index(Coded::TypeDefOrRef, token), t.pos);
    }

    // Writes a type from the outside in. Kinds that wrap a single type write their marker, leave
    // the switch and recurse into the inner type at the end; the others write everything and
    // return. A reference to an array of int32 thus becomes 10 1D 08. Every nested type passes
    // through the depth check here.
    void encode_type(const TypeNode &t, std::vector<uint8_t> &out, int depth = 0)
    {
        if (depth > max_type_depth) fail(t.pos, "type too deeply nested");
        switch (t.kind) {
        case TypeKind::Primitive:
            out.push_back(t.elem);
            return;
        case TypeKind::Class:
        case TypeKind::ValueType:
            encode_class_ref(t, out);
            return;
        case TypeKind::Var:
        case TypeKind::MVar:
            out.push_back(t.kind == TypeKind::Var ? 0x13 : 0x1E);
            put_compressed_u32(out, generic_index(t), t.pos);
            return;
        case TypeKind::SzArray:
            out.push_back(0x1D);
            break;
        case TypeKind::Ptr:
            out.push_back(0x0F);
            break;
        case TypeKind::ByRef:
            out.push_back(0x10);
            break;
        case TypeKind::Pinned:
            out.push_back(0x45);
            break;
        case TypeKind::ModReq:
        case TypeKind::ModOpt:
            out.push_back(t.kind == TypeKind::ModReq ? 0x1F : 0x20);
            // The modifier is written as a plain coded token ahead of the type it modifies. The
            // element-type shortcut is not used, because the format expects a type token at this
            // place.
            put_compressed_u32(out, coded_index(Coded::TypeDefOrRef, resolve_class(t.cls)), t.pos);
            break;
        case TypeKind::Array:
            encode_array(t, out, depth);
            return;
        case TypeKind::GenericInst:
            encode_generic_inst(t, out, depth);
            return;
        case TypeKind::FnPtr:
            out.push_back(0x1B);
            encode_method_sig(*t.fnptr, out, depth + 1);
            return;
        }
        encode_type(*t.inner, out, depth + 1);
    }

    // Order of the encoding: marker, element type, rank, count and list of sizes, count and list
    // of lower bounds. A two-dimensional int32 array whose first dimension has size 4 and lower
    // bound 0, with the second left open, gives 14 08 02 01 04 01 00.
    void encode_array(const TypeNode &t, std::vector<uint8_t> &out, int depth)
    {
        out.push_back(0x14);
        encode_type(*t.inner, out, depth + 1);
        put_compressed_u32(out, static_cast<uint32_t>(t.bounds.size()), t.pos);
        // The format gives sizes and lower bounds for a leading run of dimensions, so each count
        // stops at the first dimension without one. A dimension with a size also counts as having
        // a lower bound, hence lowers is never less than sizes.
        size_t sizes = 0, lowers = 0;
        while (sizes < t.bounds.size() && t.bounds[sizes].has_size) sizes++;
        while (lowers < t.bounds.size() && (t.bounds[lowers].has_lower || t.bounds[lowers].has_size)) lowers++;
        put_compressed_u32(out, static_cast<uint32_t>(sizes), t.pos);
        for (size_t i = 0; i < sizes; i++) put_compressed_u32(out, static_cast<uint32_t>(t.bounds[i].size), t.pos);
        put_compressed_u32(out, static_cast<uint32_t>(lowers), t.pos);
        for (size_t i = 0; i < lowers; i++) put_compressed_i32(out, static_cast<int32_t>(t.bounds[i].lower), t.pos);
    }

    void encode_generic_inst(const TypeNode &t, std::vector<uint8_t> &out, int depth)
    {
        // An instantiation is the marker, CLASS or VALUETYPE with the generic type's token, the
        // argument count and the arguments. The base bypasses encode_class_ref, because a one-byte
        // element type could not stand in this position.
        out.push_back(0x15);
        const TypeNode &base = *t.inner;
        uint32_t token = resolve_class(base.cls);
        bool value = base.kind == TypeKind::ValueType;
        if (base.bare && token_table(token) == T_TypeDef)
            value = local_is_value_type(static_cast<int>(token_row(token)) - 1);
        out.push_back(value ? 0x11 : 0x12);
        put_compressed_u32(out, coded_index(Coded::TypeDefOrRef, token), t.pos);
        put_compressed_u32(out, static_cast<uint32_t>(t.args.size()), t.pos);
        for (const TypePtr &a : t.args) encode_type(*a, out, depth + 1);
    }

    // Method signature; parameters after the sentinel are preceded by 0x41. When
    // `definition_only` is set the vararg extras are left out (the signature of the target).
    void encode_method_sig(const SigSpec &sig, std::vector<uint8_t> &out, int depth = 0, bool definition_only = false)
    {
        // The count covers the parameters but not the sentinel byte. A vararg signature returning
        // int32, with string before the sentinel and int32 after it, is 05 02 08 0E 41 08; with
        // definition_only it is 05 01 08 0E. A sentinel behind the last parameter writes no 0x41,
        // since the loop never reaches its index.
        out.push_back(sig.callconv);
        if (sig.callconv & CC_GENERIC) put_compressed_u32(out, sig.generic_arity);
        size_t count = sig.params.size();
        if (definition_only && sig.sentinel >= 0) count = static_cast<size_t>(sig.sentinel);
        put_compressed_u32(out, static_cast<uint32_t>(count));
        if (!sig.ret) fail({}, "internal: signature without a return type");
        encode_type(*sig.ret, out, depth + 1);
        for (size_t i = 0; i < count; i++) {
            if (static_cast<int>(i) == sig.sentinel) out.push_back(0x41);
            encode_type(*sig.params[i].type, out, depth + 1);
        }
    }

    // Encodes under the current generic context, so set_context has to come first when the
    // signature names generic parameters.
    std::vector<uint8_t> method_sig_blob(const SigSpec &sig, bool definition_only = false)
    {
        std::vector<uint8_t> b;
        encode_method_sig(sig, b, 0, definition_only);
        return b;
    }

    std::vector<uint8_t> field_sig_blob(const TypeNode &type)
    {
        std::vector<uint8_t> b{CC_FIELD};
        encode_type(type, b);
        return b;
    }

    // A TypeSpec blob is the bare type, without the leading kind byte that field_sig_blob puts in
    // front.
    std::vector<uint8_t> type_blob(const TypeNode &type)
    {
        std::vector<uint8_t> b;
        encode_type(type, b);
        return b;
    }

    // Rows are shared by encoded bytes, not by spelling: a type written with !T and one written
    // with !0 meet in one TypeSpec if T is the first parameter.
    uint32_t type_spec(const std::vector<uint8_t> &blob)
    {
        std::string key = bytes_key(blob);
        auto it = typespec_index_.find(key);
        if (it != typespec_index_.end()) return it->second;
        uint32_t token = make_token(T_TypeSpec, md_.add_row(T_TypeSpec, {md_.add_blob(blob)}));
        typespec_index_.emplace(std::move(key), token);
        return token;
    }

    // Token of a type operand: TypeDef/TypeRef for plain classes, TypeSpec otherwise.
    uint32_t type_token(const TypeNode &t)
    {
        // A class named as an operand keeps its own token, System.String included; the
        // element-type shortcut belongs to signatures.
        if (t.kind == TypeKind::Class || t.kind == TypeKind::ValueType) {
            uint32_t token = resolve_class(t.cls);
            return token;
        }
        // A keyword type such as int32 is turned into its core class, here System.Int32. Void and
        // element types without a class name have no token to offer.
        if (t.kind == TypeKind::Primitive) {
            const char *n = primitive_class_name(t.elem);
            if (!n || t.elem == 0x01) fail(t.pos, "this type cannot be used as a type token");
            return core_class(n, t.pos);
        }
        return type_spec(type_blob(t));
    }

    // ---------------------------------------------------------------- members
    void assign_member_rows()
    {
        // Numbers fields and methods across all classes before any row is written. A class's
        // members are consecutive, and its range ends where the next class's begins: classes with
        // 2, 0 and 3 fields start at rows 1, 3 and 3. emit_field_rows and emit_methods have to
        // walk classes and members in the same order.
        uint32_t field_row = 1, method_row = 1;
        for (const ClassDef &c : prog_.classes) {
            field_start_.push_back(field_row);
            method_start_.push_back(method_row);
            field_row += static_cast<uint32_t>(c.fields.size());
            method_row += static_cast<uint32_t>(c.methods.size());
            if (field_row > 0xFFFFFF || method_row > 0xFFFFFF) fail(c.pos, "too many members");
        }
    }

    void assign_generic_params()
    {
        struct Entry {
            uint32_t owner_coded;
            uint32_t number;
            const GenericParamDef *def;
            uint32_t owner_token;
        };
        // Collects the parameters of all types and methods first, because their final row numbers
        // are known only after sorting. The entries point into prog_, which does not change during
        // the run.
        std::vector<Entry> entries;
        for (size_t ci = 0; ci < prog_.classes.size(); ci++) {
            const ClassDef &c = prog_.classes[ci];
            uint32_t tok = typedef_token(static_cast<int>(ci));
            for (size_t g = 0; g < c.generic_params.size(); g++)
                entries.push_back({coded_index(Coded::TypeOrMethodDef, tok), static_cast<uint32_t>(g), &c.generic_params[g], tok});
            for (size_t mi = 0; mi < c.methods.size(); mi++) {
                uint32_t mtok = make_token(T_MethodDef, method_start_[ci] + static_cast<uint32_t>(mi));
                const MethodDef &m = c.methods[mi];
                for (size_t g = 0; g < m.generic_params.size(); g++)
                    entries.push_back({coded_index(Coded::TypeOrMethodDef, mtok), static_cast<uint32_t>(g), &m.generic_params[g], mtok});
            }
        }
        // The GenericParam table must be ordered by coded owner, then by number. The coded owner
        // is the row shifted left by one, with 0 for a type and 1 for a method in the low bit, so
        // MethodDef row 1 (3) comes before TypeDef row 2 (4). Collecting class by class would not
        // give that order.
        std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
            return a.owner_coded != b.owner_coded ? a.owner_coded < b.owner_coded : a.number < b.number;
        });
        // From here on, position i in generic_rows_ stands for row i + 1. emit_generic_param_rows
        // adds the rows in this order and numbers them the same way.
        for (size_t i = 0; i < entries.size(); i++) {
            generic_rows_.push_back({entries[i].def, entries[i].owner_token, entries[i].number});
            generic_row_of_[entries[i].def] = static_cast<uint32_t>(i + 1);
        }
        if (entries.size() > 0xFFFFFF) fail({}, "too many generic parameters");
    }

    // Sets what !name and !!name refer to until the next call. The setting stays in force across
    // methods, so code that moves to another class or method must call this before encoding its
    // types. With m null, named method parameters are reported as undefined.
    void set_context(const ClassDef &c, const MethodDef *m)
    {
        ctx_.type_params = &c.generic_params;
        ctx_.method_params = m ? &m->generic_params : nullptr;
    }

    // Identifies a member by class, name and encoded signature. The signature comes last because
    // its bytes may include the 0x01 used as separator.
    static std::string member_key(int class_index, const std::string &name, const std::vector<uint8_t> &sig)
    {
        return std::to_string(class_index) + '\x01' + name + '\x01' + bytes_key(sig);
    }

    // Fills the indexes through which references find members defined here, and keeps the blobs
    // for the rows written later. Since keys hold encoded signatures, overloads are distinct, a
    // different return type makes a different method, and two spellings of the same type count as
    // the same.
    void encode_member_signatures()
    {
        for (size_t ci = 0; ci < prog_.classes.size(); ci++) {
            const ClassDef &c = prog_.classes[ci];
            std::vector<std::vector<uint8_t>> fsigs, msigs;
            for (size_t fi = 0; fi < c.fields.size(); fi++) {
                const FieldDef &f = c.fields[fi];
                set_context(c, nullptr);
                fsigs.push_back(field_sig_blob(*f.type));
                std::string key = member_key(static_cast<int>(ci), f.name, fsigs.back());
                // emplace refuses a key that is already there, which means the same name with the
                // same encoded type in the same class.
                if (!field_index_.emplace(key, field_start_[ci] + static_cast<uint32_t>(fi)).second)
                    fail(f.pos, "duplicate field '" + f.name + "'");
            }
            for (size_t mi = 0; mi < c.methods.size(); mi++) {
                const MethodDef &m = c.methods[mi];
                set_context(c, &m);
                msigs.push_back(method_sig_blob(m.sig));
                std::string key = member_key(static_cast<int>(ci), m.name, msigs.back());
                if (!method_index_.emplace(key, method_start_[ci] + static_cast<uint32_t>(mi)).second)
                    fail(m.pos, "duplicate method '" + m.name + "'");
            }
            field_sigs_.push_back(std::move(fsigs));
            method_sigs_.push_back(std::move(msigs));
        }
    }

    // Adds a MemberRef once per parent, name and signature. The parent is normally a type outside
    // this module or a TypeSpec; for a vararg call to a method defined here it is the MethodDef
    // itself.
    uint32_t member_ref(uint32_t parent, const std::string &name, const std::vector<uint8_t> &sig)
    {
        std::string key = join_key({std::to_string(parent), name, bytes_key(sig)});
        auto it = memberref_index_.find(key);
        if (it != memberref_index_.end()) return it->second;
        uint32_t token = make_token(T_MemberRef, md_.add_row(T_MemberRef, {coded_index(Coded::MemberRefParent, parent),
                                                                           md_.add_string(name), md_.add_blob(sig)}));
        memberref_index_.emplace(std::move(key), token);
        return token;
    }

    // The reverse of typedef_token, valid for TypeDef tokens only: 0x02000003 gives class 2.
    int class_of_token(uint32_t token) const { return static_cast<int>(token_row(token)) - 1; }

    // MethodDef, MemberRef or MethodSpec token of a method reference. `default_class` is the
    // class an owner-less reference means (-1: a global method).
    uint32_t resolve_method(const MethodRef &ref, int default_class = 0)
    {
        // The lookup uses the signature without vararg extras, since that is the form a definition
        // has. An owner that is a TypeDef requires a matching definition here, while other owners
        // get a MemberRef that is not checked. A generic instance of a local class is a TypeSpec
        // and so takes the second way.
        std::vector<uint8_t> def_sig = method_sig_blob(ref.sig, true);
        uint32_t owner = ref.owner ? type_token(*ref.owner) : typedef_token(default_class);
        uint32_t method;
        if (token_table(owner) == T_TypeDef) {
            int ci = class_of_token(owner);
            auto it = method_index_.find(member_key(ci, ref.name, def_sig));
            if (it == method_index_.end())
                fail(ref.pos, "undefined method '" + ref.name + "' in '" + prog_.classes[static_cast<size_t>(ci)].full_name +
                                  "' (no definition with this signature)");
            method = make_token(T_MethodDef, it->second);
            // A call with a sentinel needs a signature of its own that lists the extra arguments.
            // This MemberRef carries it and has the found MethodDef as its parent.
            if (ref.sig.sentinel >= 0) method = member_ref(method, ref.name, method_sig_blob(ref.sig));
        } else {
            method = member_ref(owner, ref.name, method_sig_blob(ref.sig));
        }
        // With generic arguments the method token is wrapped in a MethodSpec. Its blob holds the
        // kind byte, the argument count and the argument types, so <int32> ends in 01 08. Equal
        // instantiations of the same method share a row.
        if (!ref.instantiated) return method;
        std::vector<uint8_t> inst{CC_GENERICINST};
        put_compressed_u32(inst, static_cast<uint32_t>(ref.generic_args.size()), ref.pos);
        for (const TypePtr &a : ref.generic_args) encode_type(*a, inst);
        std::string key = join_key({std::to_string(method), bytes_key(inst)});
        auto it = methodspec_index_.find(key);
        if (it != methodspec_index_.end()) return it->second;
        uint32_t token = make_token(T_MethodSpec, md_.add_row(T_MethodSpec, {coded_index(Coded::MethodDefOrRef, method),
                                                                             md_.add_blob(inst)}));
        methodspec_index_.emplace(std::move(key), token);
        return token;
    }

    uint32_t resolve_field(const FieldRef &ref)
    {
        // Follows the same path as resolve_method: the type is part of the key, so a reference
        // with the right name but another type is undefined for a class of this module. A
        // reference without an owner means a global field in class 0.
        std::vector<uint8_t> sig = field_sig_blob(*ref.type);
        uint32_t owner = ref.owner ? type_token(*ref.owner) : typedef_token(0);
        if (token_table(owner) == T_TypeDef) {
            int ci = class_of_token(owner);
            auto it = field_index_.find(member_key(ci, ref.name, sig));
            if (it == field_index_.end())
                fail(ref.pos, "undefined field '" + ref.name + "' in '" + prog_.classes[static_cast<size_t>(ci)].full_name +
                                  "' (no definition with this type)");
            return make_token(T_Field, it->second);
        }
        return member_ref(owner, ref.name, sig);
    }

    // ---------------------------------------------------------------- module, assembly, types
    void emit_module_and_assembly()
    {
        // The 1 is the Mvid column and names the first entry of the GUID heap, whose indexes start
        // at 1. The zeros are the generation and the two edit-and-continue ids, which are empty
        // here.
        md_.add_row(T_Module, {0, md_.add_string(module_name()), 1, 0, 0});
        add_customs(prog_.module_customs, make_token(T_Module, 1));
        if (!prog_.assembly) return;
        const AssemblyInfo &a = *prog_.assembly;
        md_.add_row(T_Assembly, {a.hash_alg, a.version[0], a.version[1], a.version[2], a.version[3], a.flags,
                                 md_.add_blob(a.public_key), md_.add_string(a.name), md_.add_string(a.culture)});
        add_customs(a.customs, make_token(T_Assembly, 1));
        for (const DeclSecurity &s : a.security) add_security(s, make_token(T_Assembly, 1));
        // Row numbers are counted along rather than looked up, which works because
        // add_assembly_refs added one row per list entry in the same order.
        uint32_t ref_row = 1;
        for (const AssemblyInfo &r : prog_.assembly_refs) add_customs(r.customs, make_token(T_AssemblyRef, ref_row++));
    }

    uint32_t extends_token(size_t ci)
    {
        const ClassDef &c = prog_.classes[ci];
        // Class 0 holds the global members and has no base type. A result of 0 is the nil token,
        // which goes into the Extends column for types without a base.
        if (ci == 0) return 0;
        if (c.extends) {
            // The base may be an instantiation over the class's own parameters, so they must be in
            // the context before it is encoded.
            set_context(c, nullptr);
            uint32_t t = type_token(*c.extends);
            if (t == typedef_token(static_cast<int>(ci))) fail(c.pos, "class '" + c.full_name + "' extends itself");
            return t;
        }
        if (c.flags & 0x20) return 0;  // interface
        // The root of the hierarchy has no base; without this line the default at the end would
        // make System.Object extend itself.
        if (core_self_ && c.full_name == "System.Object") return 0;
        if (c.is_enum) return core_class("Enum", c.pos);
        if (c.is_value) return core_class("ValueType", c.pos);
        return core_class("Object", c.pos);
    }

    void emit_types()
    {
        // Adding one row per class in list order is what makes typedef_token right. The last two
        // columns are the first field and method row of the class; readers take the next row's
        // values as the end of the range.
        for (size_t ci = 0; ci < prog_.classes.size(); ci++) {
            const ClassDef &c = prog_.classes[ci];
            uint32_t flags = c.flags;
            if ((c.is_value || c.is_enum) && !(flags & 0x20)) flags |= 0x100;  // value types are sealed
            // 0x40000 announces that DeclSecurity rows exist for the type.
            if (!c.security.empty()) flags |= 0x40000;
            md_.add_row(T_TypeDef, {flags, md_.add_string(c.name), md_.add_string(c.ns),
                                    coded_index(Coded::TypeDefOrRef, extends_token(ci)), field_start_[ci],
                                    method_start_[ci]});
        }
    }

    void emit_field_rows()
    {
        for (size_t ci = 0; ci < prog_.classes.size(); ci++) {
            const ClassDef &c = prog_.classes[ci];
            for (size_t fi = 0; fi < c.fields.size(); fi++) {
                const FieldDef &f = c.fields[fi];
                uint16_t flags = f.flags;
                // 0x1000 announces a FieldMarshal row. emit_field_extras queues that row under the
                // same condition, so the two tests have to stay alike.
                if (f.marshal) flags |= 0x1000;
                md_.add_row(T_Field, {flags, md_.add_string(f.name), md_.add_blob(field_sigs_[ci][fi])});
            }
        }
    }

    // ---------------------------------------------------------------- methods
    bool has_no_body(const MethodDef &m) const
    {
        // abstract, pinvokeimpl, internalcall, forwardref, runtime or native code
        return (m.flags & 0x400) || (m.flags & 0x2000) || (m.impl_flags & 0x1000) || (m.impl_flags & 0x10) ||
               (m.impl_flags & 3) == 3 || (m.impl_flags & 3) == 1;
    }

    void emit_methods()
    {
        // The Param row the next method will start at. A method without Param rows gets the same
        // start as its successor, which marks its range as empty.
        uint32_t param_row = 1;
        for (size_t ci = 0; ci < prog_.classes.size(); ci++) {
            const ClassDef &c = prog_.classes[ci];
            for (size_t mi = 0; mi < c.methods.size(); mi++) {
                const MethodDef &m = c.methods[mi];
                uint32_t token = make_token(T_MethodDef, method_start_[ci] + static_cast<uint32_t>(mi));
                // The body and the parameter details that follow may name generic parameters of
                // this class and method.
                set_context(c, &m);
                uint32_t rva = 0;
                if (has_no_body(m) && !m.code.empty()) {
                    fail(m.pos, "method '" + m.name +
                                    "' is abstract, platform-invoke, internal-call or runtime-implemented and cannot have a body");
                } else if (!has_no_body(m)) {
                    if (m.code.empty()) fail(m.pos, "method '" + m.name + "' has no body");
                    // The body must be emitted before this method's MethodDef row is added. Its
                    // RVA is a column of that row, and add_method_debug_row takes the current row
                    // count plus one as this method's number.
                    rva = emit_body(m);
                } else if (!m.clauses.empty() || m.has_locals) {
                    fail(m.pos, "method '" + m.name + "' has no IL body but declares locals or handlers");
                }
                uint16_t flags = m.flags;
                // 0x4000 announces DeclSecurity rows for the method, which are queued a few lines
                // below.
                if (!m.security.empty()) flags |= 0x4000;
                md_.add_row(T_MethodDef, {rva, m.impl_flags, flags, md_.add_string(m.name),
                                          md_.add_blob(method_sigs_[ci][mi]), param_row});
                param_row = emit_params(m, param_row);
                add_customs(m.customs, token);
                for (const DeclSecurity &s : m.security) add_security(s, token);
                if (m.pinvoke) emit_impl_map(m, token);
                if (m.entrypoint) {
                    // 0x10 is the static flag.
                    if (!(m.flags & 0x10)) fail(m.pos, "the entry point '" + m.name + "' must be static");
                    out_.entry_point = token;
                }
            }
        }
        // Runs after the loop because it writes one debug row for each MethodDef row and needs the
        // final count.
        emit_debug_rows();
        finish_data();
    }

    // Adds the Param rows of one method and returns the next free row number. A method starting at
    // row 5 with two parameters and nothing noted for its return value takes rows 5 and 6 and
    // returns 7.
    uint32_t emit_params(const MethodDef &m, uint32_t param_row)
    {
        auto extra = [&](uint32_t seq) -> const ParamExtra * {
            auto it = m.param_extra.find(seq);
            return it == m.param_extra.end() ? nullptr : &it->second;
        };
        // Sequence number 0 stands for the return value, and parameters count from 1. The return
        // value gets a row only when it has flags, marshalling or extras to record, whereas
        // declared parameters each get one.
        const ParamExtra *ret = extra(0);
        if (m.ret_info.marshal || m.ret_flags || ret) {
            uint16_t flags = m.ret_flags;
            // On a Param row 0x2000 announces marshalling information and 0x1000 a default value.
            // param_details queues the rows that these bits promise.
            if (m.ret_info.marshal) flags |= 0x2000;
            if (ret && ret->init) flags |= 0x1000;
            uint32_t token = make_token(T_Param, md_.add_row(T_Param, {flags, 0, 0}));
            param_details(token, m.ret_info.marshal, ret);
            param_row++;
        }
        for (size_t i = 0; i < m.sig.params.size(); i++) {
            const Param &p = m.sig.params[i];
            const ParamExtra *e = extra(static_cast<uint32_t>(i + 1));
            uint16_t flags = p.flags;
            if (p.marshal) flags |= 0x2000;
            if (e && e->init) flags |= 0x1000;
            uint32_t token = make_token(T_Param, md_.add_row(T_Param, {flags, static_cast<uint32_t>(i + 1), md_.add_string(p.name)}));
            param_details(token, p.marshal, e);
            param_row++;
        }
        return param_row;
    }

    // Queues the rows that hang on one Param row. They are not added to their tables here, because
    // those are sorted by parent and also take entries from fields, properties and others.
    void param_details(uint32_t token, const std::optional<std::vector<uint8_t>> &marshal, const ParamExtra *e)
    {
        if (marshal) add_marshal(token, *marshal);
        if (!e) return;
        if (e->init) add_constant(token, *e->init);
        add_customs(e->customs, token);
    }

    void emit_impl_map(const MethodDef &m, uint32_t token)
    {
        const PInvokeInfo &p = *m.pinvoke;
        if (!p.has_module) fail(m.pos, "pinvokeimpl needs a library name");
        // Without an entry name the library function is looked up under the method's own name. The
        // ModuleRef is created on the spot if the source did not declare the library.
        std::string entry = p.entry.empty() ? m.name : p.entry;
        md_.add_row(T_ImplMap, {p.flags, coded_index(Coded::MemberForwarded, token), md_.add_string(entry),
                                token_row(module_ref(p.module))});
    }

    // ---------------------------------------------------------------- method bodies
    uint32_t local_sig_token(const MethodDef &m)
    {
        // Returns 0 for a method without locals, the value the fat header uses for none and one of
        // the conditions for a tiny header in emit_body.
        if (m.locals.empty()) return 0;
        std::vector<uint8_t> sig{CC_LOCALS};
        put_compressed_u32(sig, static_cast<uint32_t>(m.locals.size()), m.pos);
        for (const Param &l : m.locals) encode_type(*l.type, sig);
        return standalone_sig(sig);
    }

    // Shared by local-variable signatures and the signatures of indirect calls; equal blobs get
    // one row.
    uint32_t standalone_sig(const std::vector<uint8_t> &sig)
    {
        std::string key = bytes_key(sig);
        auto it = standalone_index_.find(key);
        if (it != standalone_index_.end()) return it->second;
        uint32_t token = make_token(T_StandAloneSig, md_.add_row(T_StandAloneSig, {md_.add_blob(sig)}));
        standalone_index_.emplace(std::move(key), token);
        return token;
    }

    // Turns a position in the body into a byte offset from the start of the code. offsets has one
    // entry more than there are instructions, so an index or label behind the last instruction
    // gives the code size, which is how a block can end at the end of the body. A raw offset is
    // returned unchecked and in 64 bits, leaving range checks to the caller.
    int64_t code_offset(const MethodDef &m, const CodeRef &r, const std::vector<uint32_t> &offsets)
    {
        switch (r.kind) {
        case CodeRef::Kind::Index:
            return offsets[r.index];
        case CodeRef::Kind::Offset:
            return r.offset;
        case CodeRef::Kind::Label: {
            auto it = m.labels.find(r.label);
            if (it == m.labels.end()) fail(r.pos, "undefined label '" + r.label + "'");
            return offsets[it->second];
        }
        }
        return 0;
    }

    uint32_t var_index(const MethodDef &m, const Instr &ins)
    {
        std::string name = ins.op->name;
        // The opcode's name tells whether the index counts arguments or locals: ldarg, ldarga and
        // starg contain "arg", the local-variable opcodes do not.
        bool is_arg = name.find("arg") != std::string::npos;
        int64_t index = ins.ival;
        if (ins.has_var_name) {
            if (is_arg) {
                index = -1;
                // In an instance method argument 0 is the object itself, so named parameters move
                // up by one: in an instance method with (x, y), y is argument 2. An index given as
                // a number is used as written and must already count the object.
                for (size_t i = 0; i < m.sig.params.size(); i++)
                    if (m.sig.params[i].name == ins.var_name) index = static_cast<int64_t>(i) + ((m.sig.callconv & CC_HASTHIS) ? 1 : 0);
                if (index < 0) fail(ins.pos, "undefined argument '" + ins.var_name + "'");
            } else {
                auto it = m.local_names.find(ins.var_name);
                if (it == m.local_names.end()) fail(ins.pos, "undefined local '" + ins.var_name + "'");
                index = it->second;
            }
        }
        // The limit is what the operand can hold, one byte in the short form; the count is what
        // the method declares. The index has to satisfy both.
        int64_t limit = ins.op->operand == OperandKind::ShortInlineVar ? 0xFF : 0xFFFE;
        int64_t count = is_arg ? static_cast<int64_t>(m.sig.params.size()) + ((m.sig.callconv & CC_HASTHIS) ? 1 : 0)
                               : static_cast<int64_t>(m.locals.size());
        if (index < 0 || index > limit || index >= count)
            fail(ins.pos, std::string("variable index out of range for ") + ins.op->name);
        return static_cast<uint32_t>(index);
    }

    uint32_t user_string_token(const Instr &ins)
    {
        // 0x70 is no metadata table but marks a token whose lower part is an offset into the
        // user-string heap.
        return make_token(0x70, md_.add_user_string(ins.string_utf16));
    }

    // An operand that may be a method, a field or a type. The type is the last resort, so it must
    // be set when the other two are not.
    uint32_t tok_operand(const Instr &ins)
    {
        if (ins.method) return resolve_method(*ins.method);
        if (ins.field) return resolve_field(*ins.field);
        return type_token(*ins.type);
    }

    // Appends one instruction. The number of bytes written must equal what emit_body counted from
    // opcode_size and operand_size, or the offsets of everything behind it would be wrong.
    // next_offset is where the following instruction starts, the point from which branch distances
    // are measured.
    void encode_instruction(const MethodDef &m, const Instr &ins, uint32_t next_offset,
                            const std::vector<uint32_t> &offsets, std::vector<uint8_t> &code)
    {
        const OpcodeInfo &op = *ins.op;
        if (op.prefix) code.push_back(op.prefix);
        code.push_back(op.code);
        switch (op.operand) {
        case OperandKind::InlineNone:
            return;
        case OperandKind::ShortInlineVar:
            put_u8(code, var_index(m, ins));
            return;
        case OperandKind::InlineVar:
            put_u16(code, var_index(m, ins));
            return;
        case OperandKind::ShortInlineI:
            // Opcode 0x1F without a prefix is ldc.i4.s, whose operand is signed and runs from -128
            // to 127. Other opcodes with a one-byte immediate take 0 to 255.
            if (op.code == 0x1F && !op.prefix ? (ins.ival < -128 || ins.ival > 127) : (ins.ival < 0 || ins.ival > 255))
                fail(ins.pos, std::string("operand out of range for ") + op.name);
            put_u8(code, static_cast<uint32_t>(ins.ival));
            return;
        case OperandKind::InlineI:
            // Accepts signed and unsigned spellings of 32 bits: -1 and 0xFFFFFFFF both come out as
            // FF FF FF FF.
            if (ins.ival < INT32_MIN || ins.ival > static_cast<int64_t>(UINT32_MAX))
                fail(ins.pos, std::string("operand out of range for ") + op.name);
            put_u32(code, static_cast<uint32_t>(ins.ival));
            return;
        case OperandKind::InlineI8:
            put_u64(code, static_cast<uint64_t>(ins.ival));
            return;
        case OperandKind::ShortInlineR: {
            uint32_t bits;
            // With float_bits set, ival already holds the bit pattern and goes out unchanged. This
            // skips the conversion and its range check, so patterns such as a particular NaN
            // survive.
            if (ins.float_bits) {
                bits = static_cast<uint32_t>(ins.ival);
            } else {
                bits = float32_bits(ins.rval, ins.pos);
            }
            put_u32(code, bits);
            return;
        }
        case OperandKind::InlineR: {
            uint64_t bits;
            if (ins.float_bits) bits = static_cast<uint64_t>(ins.ival);
            else std::memcpy(&bits, &ins.rval, 8);
            put_u64(code, bits);
            return;
        }
        case OperandKind::ShortInlineBrTarget:
        case OperandKind::InlineBrTarget: {
            // For branches a raw offset is the distance itself and is written as given, while a
            // label or index is first turned into target minus next_offset. A two-byte br.s at
            // offset 10 with its target at 5 has next_offset 12, so the distance is -7 and the
            // byte F9.
            int64_t delta = ins.target.kind == CodeRef::Kind::Offset
                                ? ins.target.offset
                                : code_offset(m, ins.target, offsets) - static_cast<int64_t>(next_offset);
            if (op.operand == OperandKind::ShortInlineBrTarget) {
                if (delta < -128 || delta > 127) fail(ins.pos, std::string("branch target out of range for ") + op.name);
                put_u8(code, static_cast<uint32_t>(delta));
            } else {
                if (delta < INT32_MIN || delta > INT32_MAX) fail(ins.pos, "branch offset out of range");
                put_u32(code, static_cast<uint32_t>(delta));
            }
            return;
        }
        case OperandKind::InlineSwitch:
            put_u32(code, static_cast<uint32_t>(ins.targets.size()));
            // All distances count from the end of the whole switch, not from their own slot. A
            // switch with two targets at offset 0 takes 1 + 4 + 8 bytes, so next_offset is 13 and
            // a target at 13 is written as 0.
            for (const CodeRef &t : ins.targets) {
                int64_t delta = t.kind == CodeRef::Kind::Offset ? t.offset
                                                                : code_offset(m, t, offsets) - static_cast<int64_t>(next_offset);
                if (delta < INT32_MIN || delta > INT32_MAX) fail(t.pos, "switch offset out of range");
                put_u32(code, static_cast<uint32_t>(delta));
            }
            return;
        case OperandKind::InlineMethod:
            put_u32(code, resolve_method(*ins.method));
            return;
        case OperandKind::InlineField:
            put_u32(code, resolve_field(*ins.field));
            return;
        case OperandKind::InlineType:
            put_u32(code, type_token(*ins.type));
            return;
        case OperandKind::InlineString:
            put_u32(code, user_string_token(ins));
            return;
        case OperandKind::InlineSig:
            put_u32(code, standalone_sig(method_sig_blob(*ins.sig)));
            return;
        case OperandKind::InlineTok:
            put_u32(code, tok_operand(ins));
            return;
        }
    }

    // An exception clause in byte offsets from the start of the code. extra holds the catch type's
    // token, the filter's offset or 0, depending on flags.
    struct ResolvedClause {
        uint32_t flags, try_offset, try_length, handler_offset, handler_length, extra;
    };

    std::vector<ResolvedClause> resolve_clauses(const MethodDef &m, const std::vector<uint32_t> &offsets)
    {
        std::vector<ResolvedClause> out;
        // The last entry of offsets is the end of the code. Block ends are exclusive and may equal
        // it; block starts may not.
        uint32_t code_size = offsets.back();
        for (const ExceptionClause &c : m.clauses) {
            // The positions stay in 64-bit signed form until they are checked, so a negative raw
            // offset or an end before its start is caught rather than wrapping into a large
            // length. Clauses keep their source order, which matters because the runtime searches
            // them from first to last.
            int64_t ts = code_offset(m, c.try_start, offsets), te = code_offset(m, c.try_end, offsets);
            int64_t hs = code_offset(m, c.handler_start, offsets), he = code_offset(m, c.handler_end, offsets);
            if (ts < 0 || te <= ts || te > code_size) fail(c.pos, "empty or invalid protected block");
            if (hs < 0 || he <= hs || he > code_size) fail(c.pos, "empty or invalid handler block");
            ResolvedClause r{c.flags, static_cast<uint32_t>(ts), static_cast<uint32_t>(te - ts),
                             static_cast<uint32_t>(hs), static_cast<uint32_t>(he - hs), 0};
            // Flag 0 is a typed catch and 1 a filter; finally and fault handlers have nothing
            // further to record and leave extra at 0.
            if (c.flags == 0) {
                r.extra = type_token(*c.catch_type);
            } else if (c.flags == 1) {
                int64_t fs = code_offset(m, c.filter_start, offsets);
                if (fs < 0 || fs >= code_size) fail(c.pos, "invalid filter block");
                r.extra = static_cast<uint32_t>(fs);
            }
            out.push_back(r);
        }
        return out;
    }

    static bool clauses_fit_small(const std::vector<ResolvedClause> &clauses)
    {
        // The small form stores the section size in one byte, so at most 20 clauses fit: 20 * 12 +
        // 4 = 244, while 21 would need 256. Its offsets have 16 bits and its lengths 8. All
        // clauses share one form, so a single large block makes the whole section fat.
        if (clauses.size() * 12 + 4 > 255) return false;
        for (const ResolvedClause &c : clauses)
            if (c.try_offset > 0xFFFF || c.try_length > 0xFF || c.handler_offset > 0xFFFF || c.handler_length > 0xFF)
                return false;
        return true;
    }

    // Appends the exception section directly behind the code. It has to begin on a four-byte
    // boundary, hence the zero padding before either form.
    void write_clauses(const std::vector<ResolvedClause> &clauses, std::vector<uint8_t> &il)
    {
        while (il.size() % 4) il.push_back(0);
        if (clauses_fit_small(clauses)) {
            // 0x01 marks an exception table in the small form. The size that follows includes the
            // four header bytes, and each clause adds 2 + 2 + 1 + 2 + 1 + 4 = 12.
            put_u8(il, 0x01);
            put_u8(il, static_cast<uint32_t>(clauses.size() * 12 + 4));
            put_u16(il, 0);
            for (const ResolvedClause &c : clauses) {
                put_u16(il, c.flags);
                put_u16(il, c.try_offset);
                put_u8(il, c.try_length);
                put_u16(il, c.handler_offset);
                put_u8(il, c.handler_length);
                put_u32(il, c.extra);
            }
            return;
        }
        uint32_t size = static_cast<uint32_t>(clauses.size() * 24 + 4);
        // The size field of the fat form has 24 bits. The limit of 699050 clauses gives 16777204
        // bytes with the header, which still fits; the size computed above is not written before
        // this test has passed.
        if (clauses.size() > 0xFFFFFF / 24) fail({}, "too many exception clauses");
        // 0x41 is the exception-table kind with the fat bit 0x40 added. The size follows as three
        // bytes, low byte first, and each clause is six 32-bit values.
        put_u8(il, 0x41);
        put_u8(il, size);
        put_u8(il, size >> 8);
        put_u8(il, size >> 16);
        for (const ResolvedClause &c : clauses) {
            put_u32(il, c.flags);
            put_u32(il, c.try_offset);
            put_u32(il, c.try_length);
            put_u32(il, c.handler_offset);
            put_u32(il, c.handler_length);
            put_u32(il, c.extra);
        }
    }

    // The source positions of the method about to get the next MethodDef row.
    void add_method_debug_row(const MethodDef &m, const std::vector<uint32_t> &offsets)
    {
        // The count plus one is right only while this method's own row is still missing, so
        // emit_methods has to call emit_body first and then add the row, with no MethodDef row in
        // between.
        uint32_t row = md_.row_count(T_MethodDef) + 1;
        MethodDebugRow &debug = method_debug_[row];
        debug.sequence_points = sequence_points_blob(m.lines, offsets, documents_, &debug.document);
    }

    // Once any body named a source position: the Document rows, then one MethodDebugInformation
    // row per MethodDef row (the table is indexed by method row; methods without positions get
    // empty columns).
    void emit_debug_rows()
    {
        if (method_debug_.empty()) return;
        // The rows follow documents_.names, so name i gets row i + 1, the number row_of already
        // gave out to the sequence points. No names may be added or moved before this point in
        // another order.
        for (const std::string &name : documents_.names) {
            // A document name is a blob made of a separator byte and the blob index of each part.
            // The file name is stored as a blob of its own, so if it lands at index 5 this one
            // reads 00 05.
            std::vector<uint8_t> blob = {0}; // no separator: the name is a single part
            put_compressed_u32(blob, md_.add_blob(std::vector<uint8_t>(name.begin(), name.end())));
            md_.add_row(T_Document, {md_.add_blob(blob), 0, 0, 0});
        }
        for (uint32_t row = 1; row <= md_.row_count(T_MethodDef); row++) {
            auto it = method_debug_.find(row);
            if (it == method_debug_.end())
                md_.add_row(T_MethodDebugInformation, {0, 0});
            else
                md_.add_row(T_MethodDebugInformation,
                            {it->second.document, md_.add_blob(it->second.sequence_points)});
        }
    }

    // Writes the body to the IL stream and returns its RVA.
    uint32_t emit_body(const MethodDef &m)
    {
        // Works in two passes. Instruction sizes do not depend on operand values, apart from a
        // switch's number of targets, so all offsets can be laid out before anything is encoded,
        // and forward branches need no patching. Instructions of 1, 2 and 1 bytes give the offsets
        // 0, 1, 3 and finally 4, the code size.
        std::vector<uint32_t> offsets;
        offsets.reserve(m.code.size() + 1);
        uint64_t offset = 0;
        for (const Instr &ins : m.code) {
            offsets.push_back(static_cast<uint32_t>(offset));
            offset += static_cast<uint64_t>(opcode_size(*ins.op) +
                                            operand_size(ins.op->operand, static_cast<uint32_t>(ins.targets.size())));
            // Tested after every instruction while the sum is in 64 bits, so an offset never wraps
            // when it is stored in 32.
            if (offset > 0x7FFFFFFF) fail(ins.pos, "method body too large");
        }
        offsets.push_back(static_cast<uint32_t>(offset));
        if (!m.lines.empty()) add_method_debug_row(m, offsets);
        std::vector<uint8_t> code;
        code.reserve(offset);
        for (size_t i = 0; i < m.code.size(); i++) encode_instruction(m, m.code[i], offsets[i + 1], offsets, code);
        uint32_t locals = local_sig_token(m);
        std::vector<ResolvedClause> clauses = resolve_clauses(m, offsets);
        // A negative value means the source set no limit. The default of 8 is also the depth a
        // tiny header implies.
        uint32_t max_stack = m.max_stack < 0 ? 8 : static_cast<uint32_t>(m.max_stack);
        std::vector<uint8_t> &il = out_.il;
        // A tiny header is a single byte with six bits for the size, so it can express neither
        // locals nor handlers nor a deeper stack. A body that needs one of these, or has 64 bytes
        // or more, takes the 12-byte fat header.
        bool tiny = code.size() < 64 && max_stack <= 8 && locals == 0 && clauses.empty();
        // Fat headers must start on a four-byte boundary. The padding has to come before the RVA
        // is taken, or the method would point at the padding.
        if (!tiny)
            while (il.size() % 4) il.push_back(0);
        uint32_t rva = il_rva_ + static_cast<uint32_t>(il.size());
        if (tiny) {
            // The size sits above the two format bits: three bytes of code give 3 << 2 | 2 = 0x0E.
            put_u8(il, static_cast<uint32_t>(code.size() << 2) | 0x2);
        } else {
            // 0x3003 combines the fat format (3) with the header length of three 32-bit words in
            // the top four bits. 0x8 says an exception section follows the code, and 0x10 asks for
            // zeroed locals.
            uint32_t flags = 0x3003 | (clauses.empty() ? 0 : 0x8) | (m.init_locals ? 0x10 : 0);
            put_u16(il, flags);
            put_u16(il, max_stack);
            put_u32(il, static_cast<uint32_t>(code.size()));
            put_u32(il, locals);
        }
        il.insert(il.end(), code.begin(), code.end());
        if (!clauses.empty()) write_clauses(clauses, il);
        if (il.size() > 0x40000000) fail(m.pos, "code section too large");
        return rva;
    }

    // ---------------------------------------------------------------- field data
    void finish_data()
    {
        for (size_t ci = 0; ci < prog_.classes.size(); ci++) {
            const ClassDef &c = prog_.classes[ci];
            for (size_t fi = 0; fi < c.fields.size(); fi++) {
                // A field placed at a data label gets a FieldRVA row with the label's offset added
                // to the start of the data section. Walking classes and fields in row order leaves
                // the table ordered by field, so it can be marked as sorted without sorting.
                const FieldDef &f = c.fields[fi];
                if (f.at_label.empty()) continue;
                auto it = prog_.data_labels.find(f.at_label);
                if (it == prog_.data_labels.end()) fail(f.at_pos, "undefined data label '" + f.at_label + "'");
                md_.add_row(T_FieldRVA, {data_rva_ + it->second, field_start_[ci] + static_cast<uint32_t>(fi)});
            }
        }
        md_.mark_sorted(T_FieldRVA);
    }

    // ---------------------------------------------------------------- per-class extras
    void emit_class_extras()
    {
        for (size_t ci = 0; ci < prog_.classes.size(); ci++) {
            const ClassDef &c = prog_.classes[ci];
            uint32_t tok = typedef_token(static_cast<int>(ci));
            set_context(c, nullptr);
            add_customs(c.customs, tok);
            for (const DeclSecurity &s : c.security) add_security(s, tok);
            // Rows are one above the class indexes; a negative enclosing index means the class is
            // not nested.
            if (c.enclosing >= 0) md_.add_row(T_NestedClass, {static_cast<uint32_t>(ci) + 1, static_cast<uint32_t>(c.enclosing) + 1});
            // Pack and size are negative when not given. One of them is enough for a layout row,
            // and the missing one is written as 0.
            if (c.pack >= 0 || c.size >= 0)
                md_.add_row(T_ClassLayout, {static_cast<uint32_t>(c.pack < 0 ? 0 : c.pack),
                                            static_cast<uint32_t>(c.size < 0 ? 0 : c.size), static_cast<uint32_t>(ci) + 1});
            for (const InterfaceImplDef &i : c.interfaces) {
                // Resolved under the class's own context set above, because an interface may be
                // instantiated over the class's parameters.
                uint32_t itok = type_token(*i.type);
                uint32_t row = md_.add_row(T_InterfaceImpl, {static_cast<uint32_t>(ci) + 1, coded_index(Coded::TypeDefOrRef, itok)});
                add_customs(i.customs, make_token(T_InterfaceImpl, row));
            }
            emit_field_extras(ci);
            emit_overrides(ci);
            emit_properties(ci);
            emit_events(ci);
        }
        // These rows were added in the order of their class, field or method, so their key columns
        // already ascend and marking is enough. T_ImplMap was filled earlier, during emit_methods.
        for (Table t : {T_NestedClass, T_ClassLayout, T_InterfaceImpl, T_FieldLayout, T_MethodImpl, T_ImplMap})
            md_.mark_sorted(t);
    }

    void emit_field_extras(size_t ci)
    {
        const ClassDef &c = prog_.classes[ci];
        for (size_t fi = 0; fi < c.fields.size(); fi++) {
            const FieldDef &f = c.fields[fi];
            uint32_t row = field_start_[ci] + static_cast<uint32_t>(fi);
            uint32_t tok = make_token(T_Field, row);
            // Offset 0 is a valid position, so a negative value is what stands for a field without
            // an explicit offset. The constant, marshalling and attribute rows are queued, while
            // FieldLayout can be written at once since fields are visited in row order.
            if (f.offset >= 0) md_.add_row(T_FieldLayout, {static_cast<uint32_t>(f.offset), row});
            if (f.init) add_constant(tok, *f.init);
            if (f.marshal) add_marshal(tok, *f.marshal);
            add_customs(f.customs, tok);
        }
    }

    void emit_overrides(size_t ci)
    {
        const ClassDef &c = prog_.classes[ci];
        for (const Override &o : c.overrides) {
            uint32_t body;
            const MethodDef *ctx_method = nullptr;
            // The overriding method is either given by its index in this class or named by a
            // reference. In the first case its generic parameters join the context, so that the
            // overridden declaration can use them; in the second the class's parameters alone are
            // known. References without an owner mean this class.
            if (o.body_method >= 0) {
                body = make_token(T_MethodDef, method_start_[ci] + static_cast<uint32_t>(o.body_method));
                ctx_method = &c.methods[static_cast<size_t>(o.body_method)];
            } else {
                set_context(c, nullptr);
                body = resolve_method(*o.body, static_cast<int>(ci));
            }
            set_context(c, ctx_method);
            uint32_t decl = resolve_method(o.decl, static_cast<int>(ci));
            if (token_table(body) == T_MethodSpec || token_table(decl) == T_MethodSpec)
                fail(o.pos, "an override names a method, not a method instantiation");
            md_.add_row(T_MethodImpl, {static_cast<uint32_t>(ci) + 1, coded_index(Coded::MethodDefOrRef, body),
                                       coded_index(Coded::MethodDefOrRef, decl)});
        }
    }

    // MethodSemantics rows tying a property's or an event's accessors to its token.
    void add_semantics(size_t ci, const std::vector<SemanticsRef> &methods, uint32_t owner)
    {
        for (const SemanticsRef &s : methods) {
            uint32_t t = resolve_method(s.method, static_cast<int>(ci));
            // The MethodSemantics row stores a bare MethodDef row number, so a MemberRef or
            // MethodSpec cannot be recorded. The rows are queued because the table is sorted by
            // association.
            if (token_table(t) != T_MethodDef) fail(s.method.pos, "property and event methods must be defined in this module");
            semantics_.push_back({s.kind, t, coded_index(Coded::HasSemantics, owner)});
        }
    }

    void emit_properties(size_t ci)
    {
        const ClassDef &c = prog_.classes[ci];
        if (c.properties.empty()) return;
        // Taken before the properties are added: the row count plus one is the first of them, and
        // the class's properties follow without a gap. Classes without properties get no map row.
        md_.add_row(T_PropertyMap, {static_cast<uint32_t>(ci) + 1, md_.row_count(T_Property) + 1});
        for (const PropertyDef &p : c.properties) {
            // Of the calling convention only the instance bit is kept. An instance property of
            // type int32 without parameters gives 28 00 08.
            std::vector<uint8_t> sig{static_cast<uint8_t>(CC_PROPERTY | (p.sig.callconv & CC_HASTHIS))};
            put_compressed_u32(sig, static_cast<uint32_t>(p.sig.params.size()), p.pos);
            encode_type(*p.sig.ret, sig);
            for (const Param &a : p.sig.params) encode_type(*a.type, sig);
            // The signature is part of the key, so properties may share a name if their types or
            // parameters differ. Events below are told apart by name alone.
            if (!unique_members_.insert(join_key({"property", std::to_string(ci), p.name, bytes_key(sig)})).second)
                fail(p.pos, "duplicate property '" + p.name + "'");
            uint32_t row = md_.add_row(T_Property, {p.flags, md_.add_string(p.name), md_.add_blob(sig)});
            uint32_t tok = make_token(T_Property, row);
            add_semantics(ci, p.methods, tok);
            if (p.init) add_constant(tok, *p.init);
            add_customs(p.customs, tok);
        }
    }

    void emit_events(size_t ci)
    {
        const ClassDef &c = prog_.classes[ci];
        if (c.events.empty()) return;
        // As with properties, this is the row the first event is about to get.
        md_.add_row(T_EventMap, {static_cast<uint32_t>(ci) + 1, md_.row_count(T_Event) + 1});
        for (const EventDef &e : c.events) {
            // An event may have no type, in which case the nil token goes into the column.
            uint32_t type = e.type ? type_token(*e.type) : 0;
            if (!unique_members_.insert(join_key({"event", std::to_string(ci), e.name})).second)
                fail(e.pos, "duplicate event '" + e.name + "'");
            uint32_t row = md_.add_row(T_Event, {e.flags, md_.add_string(e.name), coded_index(Coded::TypeDefOrRef, type)});
            uint32_t tok = make_token(T_Event, row);
            add_semantics(ci, e.methods, tok);
            add_customs(e.customs, tok);
        }
    }

    // ---------------------------------------------------------------- generic parameters
    void emit_generic_param_rows()
    {
        std::vector<SortedRow> constraints;
        // Adds the rows in the order assign_generic_params sorted them, so position i becomes row
        // i + 1.
        for (size_t i = 0; i < generic_rows_.size(); i++) {
            const GenericRow &g = generic_rows_[i];
            md_.add_row(T_GenericParam, {g.number, g.def->flags, coded_index(Coded::TypeOrMethodDef, g.owner),
                                         md_.add_string(g.def->name)});
        }
        for (size_t i = 0; i < generic_rows_.size(); i++) {
            const GenericRow &g = generic_rows_[i];
            // Parameters come in sorted order, so the owner changes from one to the next.
            // Constraints may mention the owner's own parameters and would be looked up in the
            // wrong list without this switch.
            use_owner_context(g.owner);
            uint32_t row = static_cast<uint32_t>(i + 1);
            add_customs(g.def->customs, make_token(T_GenericParam, row));
            for (size_t k = 0; k < g.def->constraints.size(); k++) {
                uint32_t ctok = type_token(*g.def->constraints[k]);
                uint32_t crow = md_.add_row(T_GenericParamConstraint, {row, coded_index(Coded::TypeDefOrRef, ctok)});
                // constraint_customs runs parallel to constraints, so both must have an entry at
                // index k.
                add_customs(g.def->constraint_customs[k], make_token(T_GenericParamConstraint, crow));
            }
        }
        md_.mark_sorted(T_GenericParam);
        md_.mark_sorted(T_GenericParamConstraint);
    }

    // Restores the generic context from an owner token. For a type the row leads straight to the
    // class; for a method the class has to be found through method_start_.
    void use_owner_context(uint32_t owner)
    {
        if (token_table(owner) == T_TypeDef) {
            set_context(prog_.classes[token_row(owner) - 1], nullptr);
            return;
        }
        uint32_t row = token_row(owner);
        // Finds the last class that starts at or before the row. With starts 1, 3, 3 and method
        // counts 2, 0, 2, row 3 gives class 2, past the empty class 1 that shares its start, and
        // the method is the first there, 3 - 3 = 0.
        size_t ci = static_cast<size_t>(std::upper_bound(method_start_.begin(), method_start_.end(), row) - method_start_.begin()) - 1;
        // Classes without methods share a start row; step back to the one that owns it.
        while (ci > 0 && method_start_[ci] + prog_.classes[ci].methods.size() <= row) ci--;
        const ClassDef &c = prog_.classes[ci];
        set_context(c, &c.methods[row - method_start_[ci]]);
    }

    // ---------------------------------------------------------------- files, exports, resources
    uint32_t file_token(const std::string &name, SrcPos pos)
    {
        // The token follows from the position in the list, as emit_files_and_exports adds the File
        // rows in the same order.
        for (size_t i = 0; i < prog_.files.size(); i++)
            if (prog_.files[i].name == name) return make_token(T_File, static_cast<uint32_t>(i + 1));
        fail(pos, "undefined file '" + name + "' (declare it with .file)");
    }

    uint32_t assembly_ref_token(const std::string &name, SrcPos pos)
    {
        auto it = assembly_ref_by_name_.find(name);
        if (it == assembly_ref_by_name_.end()) fail(pos, "undefined assembly reference '" + name + "'");
        return it->second;
    }

    void emit_files_and_exports()
    {
        for (size_t i = 0; i < prog_.files.size(); i++) {
            const FileDecl &f = prog_.files[i];
            md_.add_row(T_File, {f.flags, md_.add_string(f.name), md_.add_blob(f.hash)});
            add_customs(f.customs, make_token(T_File, static_cast<uint32_t>(i + 1)));
        }
        // Tokens of the exported types written so far, by full name. A nested exported type names
        // its encloser, which must therefore be declared before it.
        std::unordered_map<std::string, uint32_t> exported;
        for (const ExportedTypeDecl &e : prog_.exported_types) {
            uint32_t impl;
            // The type lives in another file of this assembly, in another assembly, or inside
            // another exported type, tested in that order.
            if (!e.file.empty()) impl = file_token(e.file, e.pos);
            else if (!e.assembly.empty()) impl = assembly_ref_token(e.assembly, e.pos);
            else {
                auto it = exported.find(e.enclosing);
                if (it == exported.end()) fail(e.pos, "undefined enclosing exported type '" + e.enclosing + "'");
                impl = it->second;
            }
            uint32_t row = md_.add_row(T_ExportedType, {e.flags, e.typedef_id, md_.add_string(e.name), md_.add_string(e.ns),
                                                        coded_index(Coded::Implementation, impl)});
            uint32_t tok = make_token(T_ExportedType, row);
            // The key is "ns.name", or the plain name when there is no namespace; an enclosing
            // reference has to use the same form.
            exported[e.ns.empty() ? e.name : e.ns + "." + e.name] = tok;
            add_customs(e.customs, tok);
        }
    }

    std::vector<uint8_t> read_resource_file(const ResourceDecl &r)
    {
        std::filesystem::path name(r.name);
        // The name has to be relative and free of '..' parts before it is joined with a directory.
        // Parts are compared whole, so a file called "a..b" is accepted.
        if (name.is_absolute()) fail(r.pos, "resource '" + r.name + "': absolute paths are not allowed");
        for (const auto &part : name)
            if (part == "..") fail(r.pos, "resource '" + r.name + "': '..' is not allowed in resource paths");
        // Resources are looked up beside the source file that declares them. If no directory is
        // recorded for it, the name is relative to the working directory.
        std::string dir = r.pos.file < prog_.source_dirs.size() ? prog_.source_dirs[r.pos.file] : "";
        std::filesystem::path path = dir.empty() ? name : std::filesystem::path(dir) / name;
        std::ifstream in(path, std::ios::binary);
        if (!in) fail(r.pos, "cannot read resource file '" + path.string() + "'");
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.size() > 0x10000000) fail(r.pos, "resource file too large");
        return bytes;
    }

    void emit_resources()
    {
        for (size_t i = 0; i < prog_.resources.size(); i++) {
            const ResourceDecl &r = prog_.resources[i];
            // An implementation of 0 is the nil token and says that the resource is stored in this
            // image. The other two cases point to a file or an assembly instead and embed no
            // bytes.
            uint32_t impl = 0, offset = 0;
            if (!r.file.empty()) {
                impl = file_token(r.file, r.pos);
                offset = r.file_offset;
            } else if (!r.assembly.empty()) {
                impl = assembly_ref_token(r.assembly, r.pos);
            } else {
                std::vector<uint8_t> bytes = read_resource_file(r);
                while (out_.resources.size() % 8) out_.resources.push_back(0);
                // The offset points at the four-byte length in front of the data, after padding to
                // a multiple of 8. A first resource of 5 bytes sits at 0 and ends at 9, so the
                // next one starts at 16.
                offset = static_cast<uint32_t>(out_.resources.size());
                put_u32(out_.resources, static_cast<uint32_t>(bytes.size()));
                out_.resources.insert(out_.resources.end(), bytes.begin(), bytes.end());
                if (out_.resources.size() > 0x40000000) fail(r.pos, "resources too large");
            }
            uint32_t row = md_.add_row(T_ManifestResource, {offset, r.flags, md_.add_string(r.name),
                                                            coded_index(Coded::Implementation, impl)});
            add_customs(r.customs, make_token(T_ManifestResource, row));
        }
    }

    // ---------------------------------------------------------------- sorted tables
    void add_customs(const std::vector<CustomAttr> &customs, uint32_t parent)
    {
        for (const CustomAttr &ca : customs) {
            // Resolving the constructor may add a MemberRef row right away, whereas the attribute
            // row itself waits in customs_ until every parent is known. An attribute without a
            // blob gets 0 in its value column.
            uint32_t ctor = resolve_method(ca.ctor);
            if (token_table(ctor) != T_MethodDef && token_table(ctor) != T_MemberRef)
                fail(ca.pos, "a custom attribute constructor cannot be a generic method instance");
            uint32_t parent_coded = coded_index(Coded::HasCustomAttribute, parent);
            uint32_t value = ca.blob ? md_.add_blob(*ca.blob) : 0;
            customs_.push_back({parent_coded, {parent_coded, coded_index(Coded::CustomAttributeType, ctor), value}});
        }
    }

    void add_constant(uint32_t parent, const Constant &c)
    {
        // Fields, parameters and properties share this table, so the coded parent serves both as a
        // column and as the sort key.
        uint32_t coded = coded_index(Coded::HasConstant, parent);
        // An empty string constant is the empty blob at index 0.
        constants_.push_back({coded, {c.type, coded, md_.add_blob(c.value)}});
    }

    void add_marshal(uint32_t parent, const std::vector<uint8_t> &blob)
    {
        uint32_t coded = coded_index(Coded::HasFieldMarshal, parent);
        marshals_.push_back({coded, {coded, md_.add_blob(blob)}});
    }

    void add_security(const DeclSecurity &s, uint32_t parent)
    {
        uint32_t coded = coded_index(Coded::HasDeclSecurity, parent);
        security_.push_back({coded, {s.action, coded, md_.add_blob(s.blob)}});
    }

    // The sort is stable, so rows with the same parent keep the order in which they were queued,
    // such as several attributes on one method. The rows are moved out, so a list can be flushed
    // only once.
    void flush_sorted(Table table, std::vector<SortedRow> &rows)
    {
        std::stable_sort(rows.begin(), rows.end(), [](const SortedRow &a, const SortedRow &b) { return a.key < b.key; });
        for (SortedRow &r : rows) md_.add_row(table, std::move(r.row));
        md_.mark_sorted(table);
    }

    void emit_sorted_tables()
    {
        // The table stores the method's row number, not its token. Sorting is needed because the
        // coded association mixes events and properties: event row 1 is 2 and property row 1 is 3,
        // while event row 2 is 4.
        for (const SemanticsKey &s : semantics_) sorted_semantics_.push_back({s.association, {s.kind, token_row(s.method), s.association}});
        flush_sorted(T_MethodSemantics, sorted_semantics_);
        flush_sorted(T_Constant, constants_);
        flush_sorted(T_CustomAttribute, customs_);
        flush_sorted(T_FieldMarshal, marshals_);
        flush_sorted(T_DeclSecurity, security_);
    }

    void check_entry_point()
    {
        // An entry point of 0 means no method was marked, which is fine for a library. The error
        // concerns no particular line, so it is reported at the start of the first file.
        if (!opts_.dll && out_.entry_point == 0) fail({0, 1, 1}, "an executable needs a method marked .entrypoint");
    }

    // One generic parameter at its final place. The owner is a plain TypeDef or MethodDef token,
    // coded only when the row is written.
    struct GenericRow {
        const GenericParamDef *def;
        uint32_t owner;
        uint32_t number;
    };
    // The method is a token here and association is already a coded index, the key the table is
    // sorted by.
    struct SemanticsKey {
        uint32_t kind, method, association;
    };

    const Program &prog_;
    const EmitOptions &opts_;
    uint32_t il_rva_, data_rva_;
    EmitResult &out_;
    MetadataBuilder &md_;
    // State shared by all encoders of types; what a named generic parameter means depends on the
    // last set_context call.
    GenericContext ctx_;
    bool core_self_ = false;
    uint32_t core_ref_ = 0;
    std::unordered_map<std::string, int> class_by_name_;
    std::unordered_map<std::string, uint32_t> assembly_ref_by_name_, module_ref_by_name_;
    // Caches from a key to the token handed out for it, which keep rows from being repeated.
    // field_index_ and method_index_ are different: they hold bare row numbers and are complete
    // before the first reference is resolved.
    std::unordered_map<std::string, uint32_t> typeref_index_, typespec_index_, memberref_index_, methodspec_index_,
        standalone_index_, field_index_, method_index_, core_cache_;
    std::unordered_set<std::string> unique_members_;
    // First field and method row of each class, indexed by class and counted from 1.
    std::vector<uint32_t> field_start_, method_start_;
    struct MethodDebugRow {
        uint32_t document = 0;
        std::vector<uint8_t> sequence_points;
    };
    std::map<uint32_t, MethodDebugRow> method_debug_; // by MethodDef row
    DocumentList documents_;
    // Encoded signatures by class and then by member, kept from encode_member_signatures so that
    // writing the rows does not encode them again.
    std::vector<std::vector<std::vector<uint8_t>>> field_sigs_, method_sigs_;
    std::vector<GenericRow> generic_rows_;
    std::unordered_map<const GenericParamDef *, uint32_t> generic_row_of_;
    std::vector<SemanticsKey> semantics_;
    // Rows held back until emit_sorted_tables, since their parents turn up in no useful order
    // while the other tables are written.
    std::vector<SortedRow> sorted_semantics_, constants_, customs_, marshals_, security_;
};

} // namespace

// Errors leave as an AsmError thrown from within run(). The result is filled in place along the
// way, so after an error it may hold a part of the output and should not be used.
void emit_program(const Program &program, const EmitOptions &options, uint32_t il_rva, uint32_t data_rva,
                  EmitResult &result)
{
    Emitter emitter(program, options, il_rva, data_rva, result);
    emitter.run();
}

} // namespace ilasm
