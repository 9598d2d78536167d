// The one definition of the metadata tables: every table's id, the reader's name for it, its
// ECMA-335 (or portable PDB) name, and its columns in row order. The table ids, the column
// index enums (VORN_<TABLE>_<COLUMN>, with VORN_<TABLE>_SIZE the column count), the reader's
// column layout and the dumper's column names are all expanded from these lists, so a column
// is named and placed once.
//
// VORN_METADATA_TABLES(X) calls X(TABLE, id, "reader name", "ECMA name", COLUMNS) per table
// in id order; COLUMNS(C, TABLE) calls C(TABLE, COLUMN, kind, "ECMA name") per column.
// Kinds: U32 U16 U8 (constants), STR BLOB GUID (heap indexes), IDX(table) (a row of that
// table), WIDE(table) (a row of that table, always four bytes), TOMD (TypeOrMethodDef), and
// the coded indexes CONST HASCAT CAT HASDEC IMPL HFM MF TDOR MRP MDOR HS RS HCDI. Only the
// reader's layout (metadata-tables.cpp) gives the kinds a meaning.
#pragma once

// Describes the metadata row formats as nested macro lists that produce nothing until a user
// supplies the callbacks. Each table entry passes the name of its column list unexpanded, and the
// callback expands it by writing COLS(C, T). Kinds are bare names too, so a user that ignores that
// argument, as the enum macro does, needs no definition of them. Order matters in both lists:
// metadata-tables.cpp indexes its array by id and asserts that the ids run from 0 without a gap,
// while a column's position sets its enum value and, with the widths before it, its byte offset.
#define VORN_METADATA_TABLES(X)                                                                                  \
    X(MODULE, 0x00, "Module", "Module", VORN_MODULE_COLUMNS)                                                     \
    X(TYPEREF, 0x01, "TypeRef", "TypeRef", VORN_TYPEREF_COLUMNS)                                                 \
    X(TYPEDEF, 0x02, "TypeDef", "TypeDef", VORN_TYPEDEF_COLUMNS)                                                 \
    X(FIELD_POINTER, 0x03, "FieldPtr", "FieldPtr", VORN_FIELD_POINTER_COLUMNS)                                   \
    X(FIELD, 0x04, "Field", "Field", VORN_FIELD_COLUMNS)                                                         \
    X(METHOD_POINTER, 0x05, "MethodPtr", "MethodPtr", VORN_METHOD_POINTER_COLUMNS)                               \
    X(METHOD, 0x06, "Method", "MethodDef", VORN_METHOD_COLUMNS)                                                  \
    X(PARAM_POINTER, 0x07, "ParamPtr", "ParamPtr", VORN_PARAM_POINTER_COLUMNS)                                   \
    X(PARAM, 0x08, "Param", "Param", VORN_PARAM_COLUMNS)                                                         \
    X(INTERFACEIMPL, 0x09, "InterfaceImpl", "InterfaceImpl", VORN_INTERFACEIMPL_COLUMNS)                         \
    X(MEMBERREF, 0x0A, "MemberRef", "MemberRef", VORN_MEMBERREF_COLUMNS)                                         \
    X(CONSTANT, 0x0B, "Constant", "Constant", VORN_CONSTANT_COLUMNS)                                             \
    X(CUSTOMATTRIBUTE, 0x0C, "CustomAttribute", "CustomAttribute", VORN_CUSTOMATTRIBUTE_COLUMNS)                 \
    X(FIELDMARSHAL, 0x0D, "FieldMarshal", "FieldMarshal", VORN_FIELDMARSHAL_COLUMNS)                             \
    X(DECLSECURITY, 0x0E, "DeclSecurity", "DeclSecurity", VORN_DECLSECURITY_COLUMNS)                             \
    X(CLASSLAYOUT, 0x0F, "ClassLayout", "ClassLayout", VORN_CLASSLAYOUT_COLUMNS)                                 \
    X(FIELDLAYOUT, 0x10, "FieldLayoutt", "FieldLayout", VORN_FIELDLAYOUT_COLUMNS)                                \
    X(STANDALONESIG, 0x11, "StandaloneSig", "StandAloneSig", VORN_STANDALONESIG_COLUMNS)                         \
    X(EVENTMAP, 0x12, "EventMap", "EventMap", VORN_EVENTMAP_COLUMNS)                                             \
    X(EVENT_POINTER, 0x13, "EventPtr", "EventPtr", VORN_EVENT_POINTER_COLUMNS)                                   \
    X(EVENT, 0x14, "Event", "Event", VORN_EVENT_COLUMNS)                                                         \
    X(PROPERTYMAP, 0x15, "PropertyMap", "PropertyMap", VORN_PROPERTYMAP_COLUMNS)                                 \
    X(PROPERTY_POINTER, 0x16, "PropertyPtr", "PropertyPtr", VORN_PROPERTY_POINTER_COLUMNS)                       \
    X(PROPERTY, 0x17, "Property", "Property", VORN_PROPERTY_COLUMNS)                                             \
    X(METHODSEMANTICS, 0x18, "MethodSemantics", "MethodSemantics", VORN_METHODSEMANTICS_COLUMNS)                 \
    X(METHODIMPL, 0x19, "MethodImpl", "MethodImpl", VORN_METHODIMPL_COLUMNS)                                     \
    X(MODULEREF, 0x1A, "Moduleref", "ModuleRef", VORN_MODULEREF_COLUMNS)                                         \
    X(TYPESPEC, 0x1B, "TypeSpec", "TypeSpec", VORN_TYPESPEC_COLUMNS)                                             \
    X(IMPLMAP, 0x1C, "ImplMap", "ImplMap", VORN_IMPLMAP_COLUMNS)                                                 \
    X(FIELDRVA, 0x1D, "FieldRVA", "FieldRVA", VORN_FIELDRVA_COLUMNS)                                             \
    X(ENCLOG, 0x1E, "ENCLog", "ENCLog", VORN_ENCLOG_COLUMNS)                                                     \
    X(ENCMAP, 0x1F, "ENCMap", "ENCMap", VORN_ENCMAP_COLUMNS)                                                     \
    X(ASSEMBLY, 0x20, "Assembly", "Assembly", VORN_ASSEMBLY_COLUMNS)                                             \
    X(ASSEMBLYPROCESSOR, 0x21, "AssemblyProcessor", "AssemblyProcessor", VORN_ASSEMBLYPROCESSOR_COLUMNS)         \
    X(ASSEMBLYOS, 0x22, "AssemblyOS", "AssemblyOS", VORN_ASSEMBLYOS_COLUMNS)                                     \
    X(ASSEMBLYREF, 0x23, "AssemblyRef", "AssemblyRef", VORN_ASSEMBLYREF_COLUMNS)                                 \
    X(ASSEMBLYREFPROCESSOR, 0x24, "AssemblyRefProcessor", "AssemblyRefProcessor",                                \
      VORN_ASSEMBLYREFPROCESSOR_COLUMNS)                                                                         \
    X(ASSEMBLYREFOS, 0x25, "AssemblyRefOS", "AssemblyRefOS", VORN_ASSEMBLYREFOS_COLUMNS)                         \
    X(FILE, 0x26, "File", "File", VORN_FILE_COLUMNS)                                                             \
    X(EXPORTEDTYPE, 0x27, "ExportedType", "ExportedType", VORN_EXPORTEDTYPE_COLUMNS)                             \
    X(MANIFESTRESOURCE, 0x28, "ManifestResource", "ManifestResource", VORN_MANIFESTRESOURCE_COLUMNS)             \
    X(NESTEDCLASS, 0x29, "NestedClass", "NestedClass", VORN_NESTEDCLASS_COLUMNS)                                 \
    X(GENERICPARAM, 0x2A, "GenericParam", "GenericParam", VORN_GENERICPARAM_COLUMNS)                             \
    X(METHODSPEC, 0x2B, "MethodSpec", "MethodSpec", VORN_METHODSPEC_COLUMNS)                                     \
    X(GENERICPARAMCONSTRAINT, 0x2C, "GenericParamConstraint", "GenericParamConstraint",                          \
      VORN_GENERICPARAMCONSTRAINT_COLUMNS)                                                                       \
    X(UNUSED8, 0x2D, "Unused8", "Unused2D", VORN_NO_COLUMNS)                                                     \
    X(UNUSED9, 0x2E, "Unused9", "Unused2E", VORN_NO_COLUMNS)                                                     \
    X(UNUSED10, 0x2F, "Unused10", "Unused2F", VORN_NO_COLUMNS)                                                   \
    X(DOCUMENT, 0x30, "Document", "Document", VORN_DOCUMENT_COLUMNS)                                             \
    X(METHODBODY, 0x31, "Methodbody", "MethodDebugInformation", VORN_METHODBODY_COLUMNS)                         \
    X(LOCALSCOPE, 0x32, "LocalScope", "LocalScope", VORN_LOCALSCOPE_COLUMNS)                                     \
    X(LOCALVARIABLE, 0x33, "LocalVariable", "LocalVariable", VORN_LOCALVARIABLE_COLUMNS)                         \
    X(LOCALCONSTANT, 0x34, "LocalConstant", "LocalConstant", VORN_LOCALCONSTANT_COLUMNS)                         \
    X(IMPORTSCOPE, 0x35, "ImportScope", "ImportScope", VORN_IMPORTSCOPE_COLUMNS)                                 \
    X(STATEMACHINEMETHOD, 0x36, "StateMachineMethod", "StateMachineMethod", VORN_STATEMACHINEMETHOD_COLUMNS)     \
    X(CUSTOMDEBUGINFORMATION, 0x37, "CustomDebugInformation", "CustomDebugInformation",                          \
      VORN_CUSTOMDEBUGINFORMATION_COLUMNS)

// Reserved ids stay in the table list so that the tables after them keep their own index. The
// empty body gives an enum with just a SIZE of 0 and a column array whose first entry is already
// the terminator, so the computed row size is 0.
#define VORN_NO_COLUMNS(C, T)

// With narrow heaps each of the five columns takes two bytes and a row is 10 bytes. A wide GUID
// heap alone adds two bytes to each of three columns and makes it 16.
#define VORN_MODULE_COLUMNS(C, T)                                                                                \
    C(T, GENERATION, U16, "Generation") C(T, NAME, STR, "Name") C(T, MVID, GUID, "Mvid")                         \
    C(T, ENC, GUID, "EncId") C(T, ENCBASE, GUID, "EncBaseId")
// SCOPE can point back into TypeRef, which is how a nested type names its enclosing one. Its tag
// takes two bits, so this table's own growth to 16384 rows is enough to widen SCOPE from two bytes
// to four.
#define VORN_TYPEREF_COLUMNS(C, T)                                                                               \
    C(T, SCOPE, RS, "ResolutionScope") C(T, NAME, STR, "TypeName") C(T, NAMESPACE, STR, "TypeNamespace")
// FIELD_LIST and METHOD_LIST hold only the first row of a type's run; the run ends where the next
// TypeDef's begins, or at the end of the target table for the last type. Field lists of 1, 4, 4
// give the first type fields 1 to 3 and the second type none, so the order of the rows carries
// meaning.
#define VORN_TYPEDEF_COLUMNS(C, T)                                                                               \
    C(T, FLAGS, U32, "Flags") C(T, NAME, STR, "TypeName") C(T, NAMESPACE, STR, "TypeNamespace")                  \
    C(T, EXTENDS, TDOR, "Extends") C(T, FIELD_LIST, IDX(VORN_TABLE_FIELD), "FieldList")                          \
    C(T, METHOD_LIST, IDX(VORN_TABLE_METHOD), "MethodList")
// A pointer table has a single column, the real row in the target table.
// vorn_metadata_translate_token_index reads all five pointer tables through one shared column
// index, so the target has to keep the same position in each.
#define VORN_FIELD_POINTER_COLUMNS(C, T) C(T, FIELD, IDX(VORN_TABLE_FIELD), "Field")
#define VORN_FIELD_COLUMNS(C, T) C(T, FLAGS, U16, "Flags") C(T, NAME, STR, "Name") C(T, SIGNATURE, BLOB, "Signature")
#define VORN_METHOD_POINTER_COLUMNS(C, T) C(T, METHOD, IDX(VORN_TABLE_METHOD), "Method")
// With narrow indexes a row is 4 + 2 + 2 + 2 + 2 + 2 = 14 bytes. PARAMLIST starts a run of Param
// rows that ends at the next method's PARAMLIST, in the manner of the TypeDef lists.
#define VORN_METHOD_COLUMNS(C, T)                                                                                \
    C(T, RVA, U32, "RVA") C(T, IMPLFLAGS, U16, "ImplFlags") C(T, FLAGS, U16, "Flags") C(T, NAME, STR, "Name")    \
    C(T, SIGNATURE, BLOB, "Signature") C(T, PARAMLIST, IDX(VORN_TABLE_PARAM), "ParamList")
#define VORN_PARAM_POINTER_COLUMNS(C, T) C(T, PARAM, IDX(VORN_TABLE_PARAM), "Param")
// SEQUENCE, not the row's place in the run, ties a row to a parameter: 0 is the return value and 1
// the first parameter. A parameter may have no row, so counting rows does not count parameters.
#define VORN_PARAM_COLUMNS(C, T) C(T, FLAGS, U16, "Flags") C(T, SEQUENCE, U16, "Sequence") C(T, NAME, STR, "Name")
#define VORN_INTERFACEIMPL_COLUMNS(C, T) C(T, CLASS, IDX(VORN_TABLE_TYPEDEF), "Class") C(T, INTERFACE, TDOR, "Interface")
// The tag of CLASS takes three bits, so the column widens as soon as one of its five target tables
// reaches 8192 rows.
#define VORN_MEMBERREF_COLUMNS(C, T)                                                                             \
    C(T, CLASS, MRP, "Class") C(T, NAME, STR, "Name") C(T, SIGNATURE, BLOB, "Signature")
// PADDING is a real byte of the row. Without it PARENT would be read from offset 1 instead of 2,
// and the narrow row size would drop from 6 to 5, which misplaces all rows after the first.
#define VORN_CONSTANT_COLUMNS(C, T)                                                                              \
    C(T, TYPE, U8, "Type") C(T, PADDING, U8, "Padding") C(T, PARENT, CONST, "Parent") C(T, VALUE, BLOB, "Value")
// PARENT can name 22 tables through a five-bit tag, which leaves 11 bits for the row in the narrow
// form. One target table with 2048 rows therefore widens it, long before a plain index would at
// 65536. TYPE is sized on its own, with three tag bits and a limit of 8192.
#define VORN_CUSTOMATTRIBUTE_COLUMNS(C, T)                                                                       \
    C(T, PARENT, HASCAT, "Parent") C(T, TYPE, CAT, "Type") C(T, VALUE, BLOB, "Value")
#define VORN_FIELDMARSHAL_COLUMNS(C, T) C(T, PARENT, HFM, "Parent") C(T, NATIVE_TYPE, BLOB, "NativeType")
#define VORN_DECLSECURITY_COLUMNS(C, T)                                                                          \
    C(T, ACTION, U16, "Action") C(T, PARENT, HASDEC, "Parent") C(T, PERMISSION_SET, BLOB, "PermissionSet")
// CLASS_SIZE starts at offset 2, so this four-byte column is not aligned. The reader puts values
// together byte by byte and must not be changed to load them through a uint32_t pointer.
#define VORN_CLASSLAYOUT_COLUMNS(C, T)                                                                           \
    C(T, PACKING_SIZE, U16, "PackingSize") C(T, CLASS_SIZE, U32, "ClassSize")                                    \
    C(T, PARENT, IDX(VORN_TABLE_TYPEDEF), "Parent")
// The key that rows are sorted on is FIELD, the second column, so a search has to compare that
// column and not column 0. FieldRVA has the same shape.
#define VORN_FIELDLAYOUT_COLUMNS(C, T) C(T, OFFSET, U32, "Offset") C(T, FIELD, IDX(VORN_TABLE_FIELD), "Field")
#define VORN_STANDALONESIG_COLUMNS(C, T) C(T, SIGNATURE, BLOB, "Signature")
// Only types that declare events need a row here, so a lookup has to search PARENT instead of
// indexing by TypeDef row. EVENT_LIST starts a run that ends at the next map row's EVENT_LIST;
// PropertyMap works the same way.
#define VORN_EVENTMAP_COLUMNS(C, T)                                                                              \
    C(T, PARENT, IDX(VORN_TABLE_TYPEDEF), "Parent") C(T, EVENT_LIST, IDX(VORN_TABLE_EVENT), "EventList")
#define VORN_EVENT_POINTER_COLUMNS(C, T) C(T, EVENT, IDX(VORN_TABLE_EVENT), "Event")
#define VORN_EVENT_COLUMNS(C, T) C(T, FLAGS, U16, "EventFlags") C(T, NAME, STR, "Name") C(T, TYPE, TDOR, "EventType")
#define VORN_PROPERTYMAP_COLUMNS(C, T)                                                                           \
    C(T, PARENT, IDX(VORN_TABLE_TYPEDEF), "Parent") C(T, PROPERTY_LIST, IDX(VORN_TABLE_PROPERTY), "PropertyList")
#define VORN_PROPERTY_POINTER_COLUMNS(C, T) C(T, PROPERTY, IDX(VORN_TABLE_PROPERTY), "Property")
// TYPE is a blob index to the property's signature, unlike the TYPE column of Event, which is a
// coded index to a type. The two cannot be decoded alike in spite of the shared name.
#define VORN_PROPERTY_COLUMNS(C, T) C(T, FLAGS, U16, "Flags") C(T, NAME, STR, "Name") C(T, TYPE, BLOB, "Type")
// ASSOCIATION has a one-bit tag, 0 for Event and 1 for Property, so the property in row 3 is
// stored as (3 << 1) | 1 = 7. A search key has to be encoded this way before it is compared.
#define VORN_METHODSEMANTICS_COLUMNS(C, T)                                                                       \
    C(T, SEMANTICS, U16, "Semantics") C(T, METHOD, IDX(VORN_TABLE_METHOD), "Method")                             \
    C(T, ASSOCIATION, HS, "Association")
// BODY comes before DECLARATION in the row, while vorn_class_get_overrides_full hands out its
// pairs with the declaration first. Use the column enums when filling such pairs, not the order of
// the row.
#define VORN_METHODIMPL_COLUMNS(C, T)                                                                            \
    C(T, CLASS, IDX(VORN_TABLE_TYPEDEF), "Class") C(T, BODY, MDOR, "MethodBody")                                 \
    C(T, DECLARATION, MDOR, "MethodDeclaration")
#define VORN_MODULEREF_COLUMNS(C, T) C(T, NAME, STR, "Name")
#define VORN_TYPESPEC_COLUMNS(C, T) C(T, SIGNATURE, BLOB, "Signature")
// MEMBER is a coded index with Field as tag 0 and Method as tag 1: the method in row 5 is stored
// as (5 << 1) | 1 = 11, not as 5.
#define VORN_IMPLMAP_COLUMNS(C, T)                                                                               \
    C(T, FLAGS, U16, "MappingFlags") C(T, MEMBER, MF, "MemberForwarded") C(T, IMPORT_NAME, STR, "ImportName")    \
    C(T, IMPORT_SCOPE, IDX(VORN_TABLE_MODULEREF), "ImportScope")
#define VORN_FIELDRVA_COLUMNS(C, T) C(T, RVA, U32, "RVA") C(T, FIELD, IDX(VORN_TABLE_FIELD), "Field")
// TOKEN is a plain four-byte value and not a table index, so its width does not follow the row
// counts. Rows are 8 bytes here and 4 in ENCMap for any image.
#define VORN_ENCLOG_COLUMNS(C, T) C(T, TOKEN, U32, "Token") C(T, FUNC_CODE, U32, "FuncCode")
#define VORN_ENCMAP_COLUMNS(C, T) C(T, TOKEN, U32, "Token")
// Nine columns, the same number as AssemblyRef and the longest lists here. A tenth would fail the
// static_assert in metadata-tables.cpp until MAX_COLUMNS grows with it.
#define VORN_ASSEMBLY_COLUMNS(C, T)                                                                              \
    C(T, HASH_ALG, U32, "HashAlgId") C(T, MAJOR_VERSION, U16, "MajorVersion")                                    \
    C(T, MINOR_VERSION, U16, "MinorVersion") C(T, BUILD_NUMBER, U16, "BuildNumber")                              \
    C(T, REV_NUMBER, U16, "RevisionNumber") C(T, FLAGS, U32, "Flags") C(T, PUBLIC_KEY, BLOB, "PublicKey")        \
    C(T, NAME, STR, "Name") C(T, CULTURE, STR, "Culture")
#define VORN_ASSEMBLYPROCESSOR_COLUMNS(C, T) C(T, PROCESSOR, U32, "Processor")
#define VORN_ASSEMBLYOS_COLUMNS(C, T)                                                                            \
    C(T, PLATFORM, U32, "OSPlatformID") C(T, MAJOR_VERSION, U32, "OSMajorVersion")                               \
    C(T, MINOR_VERSION, U32, "OSMinorVersion")
// The columns do not line up with those of Assembly: there is no HASH_ALG in front, so
// MAJOR_VERSION is column 0 here and column 1 there. Code that reads both tables needs each one's
// own enum names.
#define VORN_ASSEMBLYREF_COLUMNS(C, T)                                                                           \
    C(T, MAJOR_VERSION, U16, "MajorVersion") C(T, MINOR_VERSION, U16, "MinorVersion")                            \
    C(T, BUILD_NUMBER, U16, "BuildNumber") C(T, REV_NUMBER, U16, "RevisionNumber") C(T, FLAGS, U32, "Flags")     \
    C(T, PUBLIC_KEY, BLOB, "PublicKeyOrToken") C(T, NAME, STR, "Name") C(T, CULTURE, STR, "Culture")             \
    C(T, HASH_VALUE, BLOB, "HashValue")
#define VORN_ASSEMBLYREFPROCESSOR_COLUMNS(C, T)                                                                  \
    C(T, PROCESSOR, U32, "Processor") C(T, ASSEMBLYREF, IDX(VORN_TABLE_ASSEMBLYREF), "AssemblyRef")
#define VORN_ASSEMBLYREFOS_COLUMNS(C, T)                                                                         \
    C(T, PLATFORM, U32, "OSPlatformID") C(T, MAJOR_VERSION, U32, "OSMajorVersion")                               \
    C(T, MINOR_VERSION, U32, "OSMinorVersion") C(T, ASSEMBLYREF, IDX(VORN_TABLE_ASSEMBLYREF), "AssemblyRef")
#define VORN_FILE_COLUMNS(C, T) C(T, FLAGS, U32, "Flags") C(T, NAME, STR, "Name") C(T, HASH_VALUE, BLOB, "HashValue")
// TYPEDEF refers to a row in another module's TypeDef table, so this image's row count says
// nothing about its size, and the format fixes it at four bytes. With IDX in place of WIDE a small
// image would read NAME and the columns after it two bytes too early.
#define VORN_EXPORTEDTYPE_COLUMNS(C, T)                                                                          \
    C(T, FLAGS, U32, "Flags") C(T, TYPEDEF, WIDE(VORN_TABLE_TYPEDEF), "TypeDefId") C(T, NAME, STR, "TypeName")   \
    C(T, NAMESPACE, STR, "TypeNamespace") C(T, IMPLEMENTATION, IMPL, "Implementation")
// An IMPLEMENTATION of 0 means that the resource lies in this image at OFFSET; otherwise it names
// the File or AssemblyRef that holds the data.
#define VORN_MANIFESTRESOURCE_COLUMNS(C, T)                                                                      \
    C(T, OFFSET, U32, "Offset") C(T, FLAGS, U32, "Flags") C(T, NAME, STR, "Name")                                \
    C(T, IMPLEMENTATION, IMPL, "Implementation")
// Both columns are TypeDef rows, and NESTED is the sort key. The enclosing type of a nested one
// can be found by binary search, but the types nested in an encloser may lie anywhere in the
// table.
#define VORN_NESTEDCLASS_COLUMNS(C, T)                                                                           \
    C(T, NESTED, IDX(VORN_TABLE_TYPEDEF), "NestedClass") C(T, ENCLOSING, IDX(VORN_TABLE_TYPEDEF), "EnclosingClass")
// OWNER has a one-bit tag, 0 for TypeDef and 1 for Method, and widens at 32768 rows in either. The
// reader models TOMD as a table index with a pseudo-target, so code that handles coded kinds has
// to treat it apart.
#define VORN_GENERICPARAM_COLUMNS(C, T)                                                                          \
    C(T, NUMBER, U16, "Number") C(T, FLAGS, U16, "Flags") C(T, OWNER, TOMD, "Owner") C(T, NAME, STR, "Name")
#define VORN_METHODSPEC_COLUMNS(C, T) C(T, METHOD, MDOR, "Method") C(T, INSTANTIATION, BLOB, "Instantiation")
#define VORN_GENERICPARAMCONSTRAINT_COLUMNS(C, T)                                                                \
    C(T, OWNER, IDX(VORN_TABLE_GENERICPARAM), "Owner") C(T, CONSTRAINT, TDOR, "Constraint")
// NAME is a blob index, not a string index: portable PDB stores a document name as a separator and
// a list of parts. Reading it from the string heap would give unrelated text.
#define VORN_DOCUMENT_COLUMNS(C, T)                                                                              \
    C(T, NAME, BLOB, "Name") C(T, HASH_ALGORITHM, GUID, "HashAlgorithm") C(T, HASH, BLOB, "Hash")                \
    C(T, LANGUAGE, GUID, "Language")
// No column names the method, because row n here belongs to row n of the Method table.
#define VORN_METHODBODY_COLUMNS(C, T)                                                                            \
    C(T, DOCUMENT, IDX(VORN_TABLE_DOCUMENT), "Document") C(T, SEQUENCE_POINTS, BLOB, "SequencePoints")
// In a separate PDB, METHOD counts rows of the assembly's Method table, which the PDB itself does
// not hold; target_rows in metadata-tables.cpp takes the count from the referenced rows.
// VARIABLE_LIST and CONSTANT_LIST start runs like the TypeDef lists.
#define VORN_LOCALSCOPE_COLUMNS(C, T)                                                                            \
    C(T, METHOD, IDX(VORN_TABLE_METHOD), "Method") C(T, IMPORT_SCOPE, IDX(VORN_TABLE_IMPORTSCOPE), "ImportScope") \
    C(T, VARIABLE_LIST, IDX(VORN_TABLE_LOCALVARIABLE), "VariableList")                                          \
    C(T, CONSTANT_LIST, IDX(VORN_TABLE_LOCALCONSTANT), "ConstantList") C(T, START_OFFSET, U32, "StartOffset")   \
    C(T, LENGTH, U32, "Length")
#define VORN_LOCALVARIABLE_COLUMNS(C, T)                                                                         \
    C(T, ATTRIBUTES, U16, "Attributes") C(T, INDEX, U16, "Index") C(T, NAME, STR, "Name")
#define VORN_LOCALCONSTANT_COLUMNS(C, T) C(T, NAME, STR, "Name") C(T, SIGNATURE, BLOB, "Signature")
// PARENT points back into this table, so the table's own row count decides the width of the
// column.
#define VORN_IMPORTSCOPE_COLUMNS(C, T) C(T, PARENT, IDX(VORN_TABLE_IMPORTSCOPE), "Parent") C(T, IMPORTS, BLOB, "Imports")
#define VORN_STATEMACHINEMETHOD_COLUMNS(C, T)                                                                    \
    C(T, MOVE_NEXT, IDX(VORN_TABLE_METHOD), "MoveNextMethod") C(T, KICKOFF, IDX(VORN_TABLE_METHOD), "KickoffMethod")
// PARENT extends the 22 parents of CustomAttribute by five PDB tables. Tags 0 to 21 mean the same
// in both kinds, and 22 is Document.
#define VORN_CUSTOMDEBUGINFORMATION_COLUMNS(C, T)                                                                \
    C(T, PARENT, HCDI, "Parent") C(T, KIND, GUID, "Kind") C(T, VALUE, BLOB, "Value")

// The column index enums: VORN_<TABLE>_<COLUMN> in row order, then VORN_<TABLE>_SIZE.
#define VORN_SCHEMA_COLUMN_INDEX(T, N, K, E) VORN_##T##_##N,
// Makes one unnamed enum per table: MODULE gives VORN_MODULE_GENERATION = 0 up to
// VORN_MODULE_ENCBASE = 4, then VORN_MODULE_SIZE = 5. A column must not be called SIZE, since its
// enumerator would clash with the count.
#define VORN_SCHEMA_COLUMN_ENUM(T, ID, NAME, ECMA, COLS) enum : uint32_t { COLS(VORN_SCHEMA_COLUMN_INDEX, T) VORN_##T##_SIZE };
