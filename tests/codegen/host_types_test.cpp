// Host declarations of XML types read from small descriptions: the built-in table, the
// structure names, both array notations, simple types, the faults, and the prefixes that
// schema elements add to the definitions' map.
#include "codegen/host_types.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/fault.h"
#include "base/utf8.h"
#include "codegen/writer_support.h"
#include "component/wsdl_client.h"
#include "test_paths.h"
#include "wsdl/wsdl_model.h"

namespace kx::codegen {
namespace {

// Namespace of the schema in types.wsdl whose structures take the tns prefix; unknown namespaces
// normalize to it as the first schema.
const std::u16string kXsd = u"http://www.w3.org/2001/XMLSchema";
const std::u16string kXsd1999 = u"http://www.w3.org/1999/XMLSchema";
const std::u16string kSoapEnc = u"http://schemas.xmlsoap.org/soap/encoding/";
const std::u16string kWsdl = u"http://schemas.xmlsoap.org/wsdl/";
const std::u16string kTypes = u"urn:types";

// UTF-8 copies let EXPECT_EQ print the compared texts readably on failure.
std::string U8(std::u16string_view text) { return EncodeUtf8(text); }

// Loads a fixture under codegen/types/. A failed load is only recorded, so each caller asserts
// that Model() is set before using it.
std::unique_ptr<WsdlClient> Load(const std::string& fixture) {
  auto client = std::make_unique<WsdlClient>();
  EXPECT_TRUE(client->LoadLocation(test::FileLocation(test::DataPath("codegen/types/" + fixture)))) << fixture;
  return client;
}

// Look-ups are exact and case-sensitive: 'Int', 'STRING' and 'datetime' find nothing, and anyType,
// anySimpleType and the empty name have no host type. Several integer kinds, among them long and
// unsignedLong, share longlong.
TEST(HostTypesTest, TableMapsEveryBuiltInByItsExactName) {
  struct Case {
    const char16_t* xsdName;
    const char16_t* hostType;  // null: no built-in
  };
  const Case cases[] = {
      {u"unsignedByte", u"byte"},
      {u"byte", u"integer"},
      {u"short", u"integer"},
      {u"unsignedShort", u"uint"},
      {u"integer", u"longlong"},
      {u"int", u"long"},
      {u"unsignedInt", u"ulong"},
      {u"long", u"longlong"},
      {u"unsignedLong", u"longlong"},
      {u"float", u"real"},
      {u"double", u"double"},
      {u"decimal", u"decimal"},
      {u"string", u"string"},
      {u"date", u"date"},
      {u"time", u"time"},
      {u"dateTime", u"datetime"},
      {u"base64", u"blob"},
      {u"base64Binary", u"blob"},
      {u"hexBinary", u"blob"},
      {u"boolean", u"boolean"},
      {u"duration", u"double"},
      {u"nonNegativeInteger", u"longlong"},
      {u"negativeInteger", u"longlong"},
      {u"positiveInteger", u"longlong"},
      {u"nonPositiveInteger", u"longlong"},
      {u"gYearMonth", u"string"},
      {u"gYear", u"string"},
      {u"gMonthDay", u"string"},
      {u"gMonth", u"string"},
      {u"gDay", u"string"},
      {u"anyURI", u"string"},
      {u"QName", u"string"},
      {u"NOTATION", u"string"},
      {u"normalizedString", u"string"},
      {u"token", u"string"},
      {u"language", u"string"},
      {u"NMTOKEN", u"string"},
      {u"NMTOKENS", u"string"},
      {u"Name", u"string"},
      {u"NCName", u"string"},
      {u"ID", u"string"},
      {u"IDREF", u"string"},
      {u"IDREFS", u"string"},
      {u"ENTITY", u"string"},
      {u"ENTITIES", u"string"},
      {u"anyType", nullptr},
      {u"anySimpleType", nullptr},
      {u"Int", nullptr},
      {u"STRING", nullptr},
      {u"datetime", nullptr},
      {u"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.xsdName));
    const std::u16string* hostType = HostTypeOf(c.xsdName);
    if (c.hostType == nullptr) {
      EXPECT_EQ(hostType, nullptr);
    } else {
      // ASSERT ends the whole test on a null result, so the dereference below is never reached
      // with null.
      ASSERT_NE(hostType, nullptr);
      EXPECT_EQ(U8(*hostType), U8(c.hostType));
    }
  }
}

// One HostDeclaration call: the XML type as namespace and local name, the item's name, the array
// flag, and the expected host text.
struct DeclarationCase {
  const char* label;
  std::u16string typeNamespace;
  std::u16string typeName;
  std::u16string itemName;
  bool isArray;
  std::u16string expected;
};

TEST(HostTypesTest, DeclaresTypesOfTheDescription) {
  const auto client = Load("types.wsdl");
  ASSERT_NE(client->Model(), nullptr);
  // definitions refers into the model that client owns, so client must outlive every use below.
  const WsdlDefinitions& definitions = client->Model()->Definitions();
  // The expected texts show the forms: 'type item', with '[]' when the flag is set. Encoded and
  // literal array types give the element type, two spaces, the item and '[ ]' whatever the flag.
  // Structures and undeclared names of a namespace take prefix, '__' and the local name, and an
  // empty type defaults to string. Item names equal to a reserved word in any letter case get
  // 'ws_' in front; names that only contain one, or already carry the prefix, stay as given.
  const DeclarationCase cases[] = {
      {"unsigned byte", kXsd, u"unsignedByte", u"b", false, u"byte b"},
      {"signed byte", kXsd, u"byte", u"b", false, u"integer b"},
      {"date and time", kXsd, u"dateTime", u"when", false, u"datetime when"},
      {"binary", kXsd, u"base64Binary", u"data", false, u"blob data"},
      {"built-in array", kXsd, u"int", u"count", true, u"long count[]"},
      {"1999 schema namespace", kXsd1999, u"int", u"n", false, u"long n"},
      {"SOAP encoding built-in", kSoapEnc, u"string", u"text", false, u"string text"},
      {"no type at all", u"", u"", u"value", false, u"string value"},
      {"no type name", kTypes, u"", u"value", false, u"string value"},
      {"structure", kTypes, u"Address", u"street", false, u"tns__Address street"},
      {"structure array", kTypes, u"Address", u"street", true, u"tns__Address street[]"},
      {"structure without prefix", u"urn:unprefixed", u"Plain", u"street", false, u"__Plain street"},
      {"name nothing declares", kTypes, u"Unknown", u"u", false, u"tns__Unknown u"},
      {"namespace nothing declares", u"urn:elsewhere", u"Foo", u"f", false, u"__Foo f"},
      {"encoded array of strings", kTypes, u"Names", u"names", false, u"string  names[ ]"},
      {"encoded array ignores the flag", kTypes, u"Names", u"names", true, u"string  names[ ]"},
      {"encoded array of structures", kTypes, u"AddressList", u"homes", false, u"tns__Address  homes[ ]"},
      {"literal array of int", kTypes, u"Counts", u"counts", false, u"long  counts[ ]"},
      {"simple type over int", kTypes, u"Count", u"n", false, u"long n"},
      {"simple type over a simple type", kTypes, u"SmallCount", u"n", true, u"int n[]"},
      {"element of a structure type", kTypes, u"HomeAddress", u"home", false, u"tns__Address home"},
      {"element with an anonymous structure", kTypes, u"Session", u"session", false, u"tns__Session session"},
      {"bounded single member", kTypes, u"Limited", u"l", false, u"tns__Limited l"},
      {"restriction of anyType written as is", kTypes, u"Anything", u"x", false, u"anyType x"},
      {"encoded structure", kTypes, u"EncodedStruct", u"s", false, u"tns__EncodedStruct s"},
      {"reserved item", kXsd, u"string", u"type", false, u"string ws_type"},
      {"reserved item in another case", kXsd, u"int", u"END", false, u"long ws_END"},
      {"reserved item of a structure", kTypes, u"Address", u"Global", true, u"tns__Address ws_Global[]"},
      {"reserved item of an encoded array", kTypes, u"Names", u"String", false, u"string  ws_String[ ]"},
      {"longer name holding a keyword", kXsd, u"string", u"endpoint", false, u"string endpoint"},
      {"prefixed name is not reserved again", kXsd, u"string", u"ws_type", false, u"string ws_type"},
  };
  for (const DeclarationCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(U8(HostDeclaration(definitions, {c.typeNamespace, c.typeName}, c.itemName, c.isArray)), U8(c.expected));
  }
}

// A declaration expected to throw, with the fault code and message it must carry.
struct FaultCase {
  const char* label;
  std::u16string typeNamespace;
  std::u16string typeName;
  std::u16string itemName;
  std::u16string code;
  std::u16string message;
};

// Every case must throw ZRWebServicesDescFault from HostDeclaration; a returned declaration is
// reported with its text, and an exception of another type is not caught here.
void ExpectFaults(const WsdlDefinitions& definitions, const FaultCase* begin, const FaultCase* end) {
  for (const FaultCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->label);
    try {
      // All fault cases declare a single item, with the array flag off.
      const std::u16string declaration =
          HostDeclaration(definitions, {c->typeNamespace, c->typeName}, c->itemName, false);
      ADD_FAILURE() << "declared " << U8(declaration);
    } catch (const ZRWebServicesDescFault& fault) {
      EXPECT_EQ(U8(fault.Code()), U8(c->code));
      EXPECT_EQ(U8(fault.Message()), U8(c->message));
    }
  }
}

// Three codes appear: 'Unsupported data type' for names that cannot be declared, 'SOAP-ENC:Server'
// for complex types not defined properly, such as an array of itself, and 'Schema Error' for a
// simple type whose base is not primitive. Item names holding a double quote, line feed, tab or
// carriage return are refused too. The message quotes the item, or the prefixed form
// 'tns__Bad"Name' for a bad structure name.
TEST(HostTypesTest, TypesThatCannotBeDeclaredRaiseFaults) {
  const auto client = Load("types.wsdl");
  ASSERT_NE(client->Model(), nullptr);
  const FaultCase cases[] = {
      {"anyType directly", kXsd, u"anyType", u"value", u"Unsupported data type",
       u"The data type, 'anyType', is not supported."},
      {"built-in name in another case", kXsd, u"Int", u"value", u"Unsupported data type",
       u"The data type, 'Int', is not supported."},
      {"the encoding's Array itself", kSoapEnc, u"Array", u"value", u"Unsupported data type",
       u"The data type, 'Array', is not supported."},
      {"element of anyType names the element", kTypes, u"AnyValue", u"value", u"Unsupported data type",
       u"The data type, 'AnyValue', is not supported."},
      {"encoded restriction of another kind", kTypes, u"EncodedText", u"t", u"SOAP-ENC:Server",
       u"Complex type: 'EncodedText' is not properly defined in WSDL file."},
      {"simple type base that is not primitive", kTypes, u"TinyCount", u"n", u"Schema Error",
       u"The base type must be primitive XML type: 'Count' is not supported."},
      {"array of itself", kTypes, u"Loop", u"l", u"SOAP-ENC:Server",
       u"Complex type: 'Loop' is not properly defined in WSDL file."},
      {"item name with a double quote", kXsd, u"string", u"a\"b", u"Unsupported data type",
       u"The data type, 'a\"b', is not supported."},
      {"item name with a line feed", kTypes, u"Address", u"a\nb", u"Unsupported data type",
       u"The data type, 'a\nb', is not supported."},
      {"item name of an encoded array with a tab", kTypes, u"Names", u"a\tb", u"Unsupported data type",
       u"The data type, 'a\tb', is not supported."},
      {"structure name with a double quote", kTypes, u"Bad\"Name", u"x", u"Unsupported data type",
       u"The data type, 'tns__Bad\"Name', is not supported."},
      {"item name that is a carriage return", kXsd, u"", u"\r", u"Unsupported data type",
       u"The data type, '\r', is not supported."},
  };
  ExpectFaults(client->Model()->Definitions(), std::begin(cases), std::end(cases));
}

// A description with no schema still declares built-ins and the untyped default, string, here with
// the array flag.
TEST(HostTypesTest, WithoutSchemasOnlyBuiltInsAreDeclared) {
  const auto client = Load("no_schema.wsdl");
  ASSERT_NE(client->Model(), nullptr);
  const WsdlDefinitions& definitions = client->Model()->Definitions();
  EXPECT_EQ(U8(HostDeclaration(definitions, {kXsd, u"int"}, u"n", false)), "long n");
  EXPECT_EQ(U8(HostDeclaration(definitions, {u"urn:bare", u""}, u"s", true)), "string s[]");
  // The fault for a named type without a schema names the item, 'street', not the type.
  const FaultCase cases[] = {
      {"a named type needs a schema", u"urn:bare", u"Address", u"street", u"Unsupported data type",
       u"Method parameter, 'street', is not properly defined in WSDL file."},
  };
  ExpectFaults(definitions, std::begin(cases), std::end(cases));
}

// A structure name is the namespace's prefix, '__' and the local name. An unmapped namespace gives
// an empty prefix and so '__Plain', and an empty local name leaves 'xsd__'.
TEST(HostTypesTest, StructureNamesUseThePrefixOfTheNamespace) {
  const auto client = Load("types.wsdl");
  ASSERT_NE(client->Model(), nullptr);
  const WsdlDefinitions& definitions = client->Model()->Definitions();
  struct Case {
    const char* label;
    QualifiedName type;
    std::u16string prefix;
    std::u16string structureName;
  };
  const Case cases[] = {
      {"declared prefix", {kTypes, u"Address"}, u"tns", u"tns__Address"},
      {"undeclared namespace", {u"urn:unprefixed", u"Plain"}, u"", u"__Plain"},
      // The definitions bind the WSDL namespace to the empty prefix and to wsdl; the later
      // prefix of the two is the one kept.
      {"namespace with two prefixes", {kWsdl, u"Thing"}, u"wsdl", u"wsdl__Thing"},
      {"empty name", {u"http://www.w3.org/2001/XMLSchema", u""}, u"xsd", u"xsd__"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // PrefixIn reads the prefix bound to a namespace in the given map, empty when there is none.
    EXPECT_EQ(U8(PrefixIn(definitions.PrefixesByUri(), c.type.namespaceUri)), U8(c.prefix));
    EXPECT_EQ(U8(StructureTypeName(definitions, c.type)), U8(c.structureName));
  }
}

// Well-known namespaces and any schema's own namespace come back unchanged; an undeclared or empty
// namespace falls back to the first schema's, urn:types.
TEST(HostTypesTest, NormalizedNamespacesKeepBuiltInsAndFallBackToASchema) {
  const auto client = Load("types.wsdl");
  ASSERT_NE(client->Model(), nullptr);
  const SchemaSet& schemas = client->Model()->Definitions().Types().Schemas();
  struct Case {
    const char* label;
    std::u16string given;
    std::u16string expected;
  };
  const Case cases[] = {
      {"schema namespace", kXsd, kXsd},
      {"1999 schema namespace", kXsd1999, kXsd1999},
      {"SOAP encoding", kSoapEnc, kSoapEnc},
      {"SOAP binding", u"http://schemas.xmlsoap.org/wsdl/soap/", u"http://schemas.xmlsoap.org/wsdl/soap/"},
      {"WSDL", kWsdl, kWsdl},
      {"shape namespace", u"kx__dotnet__array__ns", u"kx__dotnet__array__ns"},
      {"a schema's own namespace", u"urn:unprefixed", u"urn:unprefixed"},
      {"undeclared: the first schema", u"urn:elsewhere", kTypes},
      {"empty: the first schema", u"", kTypes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(U8(NormalizeTypeNamespace(schemas, c.given)), U8(c.expected));
  }

  // With no schema to fall back to, the given namespace is returned as it is.
  const auto bare = Load("no_schema.wsdl");
  ASSERT_NE(bare->Model(), nullptr);
  EXPECT_EQ(U8(NormalizeTypeNamespace(bare->Model()->Definitions().Types().Schemas(), u"urn:elsewhere")),
            "urn:elsewhere");
}

// BuildTypePrefixMap adds the prefixes that schemas declare for namespaces the map lacks, and
// keeps the entries the definitions already made. Schemas are read in namespace order and, within
// one schema, prefixes in sorted order, so the first binding found for a namespace, such as zz for
// urn:d, is the one kept.
TEST(HostTypesTest, SchemaPrefixesAreAddedFirstOneWins) {
  const auto client = Load("prefixes.wsdl");
  ASSERT_NE(client->Model(), nullptr);
  WsdlDefinitions& definitions = client->Model()->Definitions();
  // Preconditions: the WSDL namespace starts with the empty prefix and urn:b has no entry, so the
  // cases below show what the build adds.
  ASSERT_EQ(U8(PrefixIn(definitions.PrefixesByUri(), kWsdl)), "");  // the definitions' default namespace
  ASSERT_EQ(definitions.PrefixesByUri().count(u"urn:b"), 0u);

  BuildTypePrefixMap(definitions);
  struct Case {
    const char* label;
    std::u16string uri;
    std::u16string prefix;
  };
  // The schema of urn:a comes first in namespace order although urn:c stands first in
  // the document; inside it the empty prefix sorts before b2.
  const Case cases[] = {
      {"definitions' prefix stays", u"urn:a", u"tns"},      {"default namespace of a schema", u"urn:b", u""},
      {"prefix of the second schema", u"urn:c", u"c"},      {"first schema in namespace order wins", u"urn:d", u"zz"},
      {"definitions' default namespace stays", kWsdl, u""}, {"xsd stays", kXsd, u"xsd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each namespace must have an entry, not just an empty result, because an empty prefix is
    // itself a valid answer.
    const auto found = definitions.PrefixesByUri().find(c.uri);
    ASSERT_NE(found, definitions.PrefixesByUri().end());
    EXPECT_EQ(U8(found->second), U8(c.prefix));
  }

  // A second build finds every namespace already mapped and must leave the map equal to the first
  // result.
  const UriPrefixMap once = definitions.PrefixesByUri();
  BuildTypePrefixMap(definitions);
  EXPECT_EQ(definitions.PrefixesByUri(), once);
}

// Building the map must not change how structures of either namespace are named.
TEST(HostTypesTest, PrefixesFromSchemasNameStructuresOfTheirNamespaces) {
  const auto client = Load("types.wsdl");
  ASSERT_NE(client->Model(), nullptr);
  WsdlDefinitions& definitions = client->Model()->Definitions();
  BuildTypePrefixMap(definitions);
  // No schema declares a prefix for urn:unprefixed, so its structures keep the bare form.
  EXPECT_EQ(U8(HostDeclaration(definitions, {u"urn:unprefixed", u"Plain"}, u"p", false)), "__Plain p");
  EXPECT_EQ(U8(HostDeclaration(definitions, {kTypes, u"Address"}, u"a", false)), "tns__Address a");
}

}  // namespace
}  // namespace kx::codegen
