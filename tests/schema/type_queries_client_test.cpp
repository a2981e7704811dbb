// The four type questions and the header element question asked of a client that read
// a whole description: they answer from the schemas of its model, and nothing without one.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "component/wsdl_client.h"
#include "test_paths.h"

namespace kx {
namespace {

// The expected answers are written as {namespace}local strings, so these two namespaces are kept
// as UTF-16 constants and turned into text by Named.
const std::u16string kXsd = u"http://www.w3.org/2001/XMLSchema";
const std::u16string kSoapEnc = u"http://schemas.xmlsoap.org/soap/encoding/";

// One inline schema for urn:t serves every question: Matrix is a SOAP-encoded two-dimensional
// string array, Person and Ages refer to the global element Age, and Session is an element whose
// anonymous type is a two-member structure.
const std::string kDescription = R"(<definitions xmlns='http://schemas.xmlsoap.org/wsdl/'
    xmlns:wsdl='http://schemas.xmlsoap.org/wsdl/' xmlns:soapenc='http://schemas.xmlsoap.org/soap/encoding/'
    xmlns:xsd='http://www.w3.org/2001/XMLSchema' xmlns:tns='urn:t' targetNamespace='urn:t'>
  <types><xsd:schema targetNamespace='urn:t'>
    <xsd:complexType name='Matrix'><xsd:complexContent><xsd:restriction base='soapenc:Array'>
      <xsd:attribute ref='soapenc:arrayType' wsdl:arrayType='xsd:string[,]'/>
    </xsd:restriction></xsd:complexContent></xsd:complexType>
    <xsd:complexType name='Person'><xsd:sequence>
      <xsd:element name='name' type='xsd:string'/><xsd:element ref='tns:Age'/>
    </xsd:sequence></xsd:complexType>
    <xsd:complexType name='Ages'><xsd:sequence>
      <xsd:element ref='tns:Age' maxOccurs='unbounded'/>
    </xsd:sequence></xsd:complexType>
    <xsd:element name='Age' type='xsd:int'/>
    <xsd:element name='Session'><xsd:complexType><xsd:sequence>
      <xsd:element name='id' type='xsd:string'/><xsd:element name='user' type='xsd:string'/>
    </xsd:sequence></xsd:complexType></xsd:element>
  </xsd:schema></types>
</definitions>)";

// Renders an answer as {namespace}local for comparison with the expected strings; an absent answer
// stays nullopt, so the table can expect std::nullopt for missing members and header elements.
std::optional<std::string> Text(const std::optional<QualifiedName>& name) {
  if (!name) return std::nullopt;
  return "{" + std::string(name->namespaceUri.begin(), name->namespaceUri.end()) + "}" +
         std::string(name->localName.begin(), name->localName.end());
}

// Builds the expected {namespace}local string from a UTF-16 namespace constant and an ASCII local
// name.
std::string Named(const std::u16string& ns, const char* local) {
  return "{" + std::string(ns.begin(), ns.end()) + "}" + local;
}

TEST(TypeQueriesClientTest, AnswersFromTheSchemasOfTheModel) {
  WsdlClient client;
  ASSERT_TRUE(client.LoadBytes(test::FileLocation(test::DataPath("schema/inline.wsdl")), kDescription));
  struct Case {
    const char* label;
    std::optional<QualifiedName> answer;
    std::optional<std::string> expected;
  };
  // Each answer is computed while the table is built, after LoadBytes has succeeded. An unknown
  // base echoes the asked name, while a missing member or header element gives no answer; asking
  // Person for {urn:t}name fails because the local member name lives in no namespace.
  const Case cases[] = {
      {"base of the encoded array", client.ComplexBaseType({u"urn:t", u"Matrix"}), Named(kSoapEnc, "Array")},
      {"base of a structure", client.ComplexBaseType({u"urn:t", u"Person"}),
       std::string("{kx__dotnet__array__ns}Struct")},
      {"base of an unknown name echoes", client.ComplexBaseType({u"urn:t", u"Nothing"}), std::string("{urn:t}Nothing")},
      {"item of the encoded array", client.ArrayType({u"urn:t", u"Matrix"}), Named(kXsd, "string")},
      {"item given by reference", client.ArrayType({u"urn:t", u"Ages"}), Named(kXsd, "int")},
      {"ordinary member", client.StructMemberType({u"urn:t", u"Person"}, {u"", u"name"}), Named(kXsd, "string")},
      {"referenced member", client.StructMemberType({u"urn:t", u"Person"}, {u"urn:t", u"Age"}), Named(kXsd, "int")},
      {"member of an element structure", client.StructMemberType({u"urn:t", u"Session"}, {u"", u"user"}),
       Named(kXsd, "string")},
      {"missing member", client.StructMemberType({u"urn:t", u"Person"}, {u"urn:t", u"name"}), std::nullopt},
      {"header element with a named type", client.HeaderElementType({u"urn:t", u"Age"}), Named(kXsd, "int")},
      {"header element with an anonymous structure", client.HeaderElementType({u"urn:t", u"Session"}),
       std::string("{kx__dotnet__array__ns}Session")},
      {"missing header element", client.HeaderElementType({u"urn:t", u"Nothing"}), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Text(c.answer), c.expected);
  }
  // Matrix's arrayType xsd:string[,] has one comma, so two dimensions; the plain structure Person
  // counts as one; an unknown name gives no count.
  EXPECT_EQ(client.ArrayDims({u"urn:t", u"Matrix"}), 2);
  EXPECT_EQ(client.ArrayDims({u"urn:t", u"Person"}), 1);
  EXPECT_EQ(client.ArrayDims({u"urn:t", u"Nothing"}), std::nullopt);
}

// A client that never loaded a description has no model, so each question returns nullopt rather
// than echoing the asked name.
TEST(TypeQueriesClientTest, NothingWithoutAModel) {
  const WsdlClient client;
  EXPECT_FALSE(client.ComplexBaseType({u"urn:t", u"T"}).has_value());
  EXPECT_FALSE(client.ArrayType({u"urn:t", u"T"}).has_value());
  EXPECT_FALSE(client.ArrayDims({u"urn:t", u"T"}).has_value());
  EXPECT_FALSE(client.StructMemberType({u"urn:t", u"T"}, {u"", u"m"}).has_value());
  EXPECT_FALSE(client.HeaderElementType({u"urn:t", u"E"}).has_value());
}

// With a model but no types section, even the unknown-name base that echoes in the first test
// gives no answer.
TEST(TypeQueriesClientTest, BaseTypeFailsWithoutAnySchema) {
  WsdlClient client;
  ASSERT_TRUE(client.LoadBytes(test::FileLocation(test::DataPath("schema/inline.wsdl")),
                               "<definitions xmlns='http://schemas.xmlsoap.org/wsdl/' targetNamespace='urn:t'/>"));
  EXPECT_FALSE(client.ComplexBaseType({u"urn:t", u"Nothing"}).has_value());
}

}  // namespace
}  // namespace kx
