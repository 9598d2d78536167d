// The assembler's parser object, shared by the files that hold its parse functions (one file
// per group of directives: parser.cpp the declarations, parser-types.cpp names, types and
// marshalling descriptors, parser-assembly.cpp assemblies, files and resources, parser-data.cpp
// constants, .data and custom attributes, parser-class.cpp classes, fields, properties and
// events, parser-method.cpp methods and their bodies). Nesting is bounded by max_depth.
#pragma once

#include "parser.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "metadata-writer.h"

namespace ilasm {

constexpr int max_depth = 200;

struct DepthGuard {
    int &depth;
    DepthGuard(int &d, SrcPos pos) : depth(d)
    {
        if (++depth > max_depth) fail(pos, "nesting too deep");
    }
    ~DepthGuard() { depth--; }
};

class Parser {
public:
    Parser(const std::vector<SourceFile> &files, Program &program) : lex_(files), prog_(program)
    {
        ClassDef module_class;
        module_class.name = "<Module>";
        module_class.full_name = "<Module>";
        prog_.classes.push_back(std::move(module_class));
    }

    void run();

private:
    // ---- token helpers
    const Token &peek() { return lex_.peek(); }
    SrcPos here() { return peek().pos; }
    bool is(const char *punct) { return peek().kind == Tok::Punct && peek().text == punct; }
    bool is_word(const char *word) { return peek().kind == Tok::Id && peek().text == word; }
    bool is_dir(const char *dir) { return peek().kind == Tok::Directive && peek().text == dir; }
    bool accept(const char *punct);
    bool accept_word(const char *word);
    void expect(const char *punct);
    void expect_word(const char *word);
    [[noreturn]] void error_expected(const std::string &what);
    std::string parse_id();

    // A possibly dotted name; parts in quotes are joined with '.' as well.
    std::string parse_dotted();
    int64_t parse_int();

    // An integer constant of a type of the given byte size: it must fit the type read as signed
    // or as unsigned (int8(255) and uint8(-1) are the byte 0xFF), or it is an error.
    int64_t parse_sized_int(int bytes, const std::string &type);
    int64_t parse_int_range(int64_t lo, int64_t hi, const char *what);
    std::string parse_qstring();
    std::vector<uint8_t> parse_paren_bytes();

    // ---- names and types
    ClassName parse_class_name();
    static bool is_type_keyword(const std::string &w);
    TypePtr make_prim(uint8_t elem, SrcPos pos);
    TypePtr parse_type();
    TypePtr parse_base_type();
    TypePtr wrap(TypeKind kind, TypePtr inner, SrcPos pos);
    TypePtr parse_type_suffixes(TypePtr t);

    // '[' followed by bounds (not by an assembly name of a class reference).
    bool starts_array_bounds();

    // After '<': type arguments up to and including '>'.
    std::vector<TypePtr> parse_type_args_tail();
    ArrayBound parse_bound();

    // className or a full type.
    TypePtr parse_type_spec();

    // A lone unscoped name where a type was parsed: really a member name (global method or field).
    static bool is_plain_name(const TypeNode &t);
    uint8_t parse_callconv();
    uint16_t parse_param_attrs();

    // '(' sigArgs ')', parameter names kept.
    void parse_sig_args(SigSpec &sig);
    std::string parse_method_name();

    // callConv type [typeSpec '::'] methodName [<args>] (sigArgs)
    MethodRef parse_method_ref();
    void parse_method_ref_tail(MethodRef &m);
    FieldRef parse_field_ref();

    // ---- marshalling descriptors (II.23.4)
    std::vector<uint8_t> parse_marshal();

    // nativeType: an intrinsic, a complete descriptor (fixed, custom, safearray), or an
    // element type followed by "[...]" for a native array.
    void parse_native_type(std::vector<uint8_t> &blob);
    uint8_t parse_native_intrinsic(const std::string &w, SrcPos pos);

    // The descriptors that take no array suffix; false when `w` starts none of them.
    bool parse_complete_native(const std::string &w, SrcPos pos, std::vector<uint8_t> &blob);
    void parse_fixed_native(SrcPos pos, std::vector<uint8_t> &blob);
    void parse_custom_marshaler(SrcPos pos, std::vector<uint8_t> &blob);
    void parse_safearray(SrcPos pos, std::vector<uint8_t> &blob);

    // After '[': "]", "size]", "+param]" or "size+param]" of a native array.
    void parse_native_array_bounds(std::vector<uint8_t> &blob, SrcPos pos);

    // ---- constants
    static void put_le(std::vector<uint8_t> &out, uint64_t v, int n);
    double parse_float_value(bool is32, bool &bits_given, uint64_t &bits);
    Constant parse_field_init();

    // ---- declarations
    void parse_decl();

    // Top-level directives that set PE header fields; false for any other directive.
    bool parse_image_setting(const std::string &d);
    void skip_line_directive();
    void add_module_ref(const std::string &name);

    // ---- assemblies, files, resources
    void parse_version(uint16_t version[4]);
    void parse_assembly();
    void parse_assembly_ref();
    void parse_file();
    void parse_resource();
    void parse_exported_type();
    DeclSecurity parse_security(bool is_set);

    // ---- custom attributes
    CustomAttr parse_custom();

    // ---- classes
    void parse_generic_params(std::vector<GenericParamDef> &out);
    void parse_generic_param_flags(GenericParamDef &g);
    void parse_class(int enclosing);
    void parse_class_flags(ClassDef &c);
    ClassDef &cls(int index) { return prog_.classes[static_cast<size_t>(index)]; }

    GenericParamDef *find_generic_param(std::vector<GenericParamDef> &params, SrcPos pos);

    // .param type ... / .param constraint ... ; returns the new custom attribute target.
    std::vector<CustomAttr> *parse_generic_param_directive(std::vector<GenericParamDef> &params, SrcPos pos);
    static bool same_type_text(const TypeNode &a, const TypeNode &b);
    void parse_class_member(int index);

    // Consumes one word of `flags` (or-ed in) or one member access word (replacing the
    // access bits); false, consuming nothing, for any other token.
    bool accept_member_flag(const std::map<std::string, uint16_t> &flags, uint16_t &target);

    // ---- fields
    void parse_field(int index);

    // ---- .data
    void parse_data();
    void parse_data_item();

    // ---- methods
    void parse_method(int index);
    void parse_method_flags(MethodDef &m);
    void parse_pinvoke(MethodDef &m);
    void parse_impl_flags(MethodDef &m);
    CodeRef label_ref();
    CodeRef index_ref(const MethodDef &m, SrcPos pos);

    // Method body items up to the closing '}' (consumed).
    void parse_method_body(MethodDef &m);
    // `.line start[,end] [:column[,end]] ['file']`: the source position of the next instruction;
    // the file, once named, carries over to later points.
    void parse_line_point(MethodDef &m);
    void parse_method_item(MethodDef &m);
    void parse_method_directive(MethodDef &m);
    void parse_locals(MethodDef &m);
    void parse_try(MethodDef &m, SrcPos pos);
    void parse_handler_block(MethodDef &m, ExceptionClause &c);
    void parse_instruction(MethodDef &m);
    void parse_float_operand(Instr &ins, bool is32);

    // ---- properties and events
    SemanticsRef parse_semantics_ref(uint16_t kind);
    uint16_t parse_special_name_flags();
    struct AccessorDirective {
        const char *directive;
        uint16_t kind;  // MethodSemantics flag
    };

    // The braces of a property or an event: its accessors, its own custom attributes and
    // line directives. 'article' and 'member' name the kind of member in error messages.
    void parse_accessor_body(std::initializer_list<AccessorDirective> accessors, const char *article,
                             const std::string &member, std::vector<SemanticsRef> &methods,
                             std::vector<CustomAttr> &customs);
    void parse_property(int index);
    void skip_tokens_of_line_directive();
    void parse_event(int index);
    Lexer lex_;
    Program &prog_;
    std::string line_file_;  // the file of the last `.line` that named one
    int depth_ = 0;
    std::vector<std::string> namespaces_;
    std::set<std::string> class_names_;
    std::vector<CustomAttr> *custom_target_ = nullptr;
    int current_class_ = 0;
    bool entrypoint_seen_ = false;
    bool short_assembly_visibility_ = false;
};
} // namespace ilasm
