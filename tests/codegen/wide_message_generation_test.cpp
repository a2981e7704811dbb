// Operations with many parameters: a wrapper element of twenty thousand members gives a
// prototype line with every member in document order, arrays told by the first member of
// each name, and the fault of an output part without a type quotes its ordering key as
// text. The documents are made here; the work they cause grows with the member count,
// not with its square, so the sanitizer build runs them as well.
#include <gtest/gtest.h>

#include <string>

#include "base/fault.h"
#include "base/utf8.h"
#include "component/wsdl_client.h"
#include "test_paths.h"

namespace kx {
namespace {

constexpr std::size_t kMembers = 20000;

// Member i of the wrapper: m<i> of xsd:string, repeated for every seventh one.
bool Repeats(std::size_t i) { return i % 7 == 3; }

std::string Definitions(const std::string& schema, const std::string& messages, const std::string& style,
                        const std::string& use) {
  return "<definitions name='Wide' targetNamespace='urn:t' xmlns='http://schemas.xmlsoap.org/wsdl/'"
         " xmlns:soap='http://schemas.xmlsoap.org/wsdl/soap/' xmlns:xsd='http://www.w3.org/2001/XMLSchema'"
         " xmlns:tns='urn:t'><types><xsd:schema targetNamespace='urn:t'>" +
         schema + "</xsd:schema></types>" + messages +
         "<portType name='T'><operation name='Op'><input message='tns:In'/><output message='tns:Out'/>"
         "</operation></portType>"
         "<binding name='B' type='tns:T'><soap:binding style='" +
         style +
         "' transport='http://schemas.xmlsoap.org/soap/http'/>"
         "<operation name='Op'><soap:operation soapAction='urn:t#Op'/>"
         "<input><soap:body use='" +
         use + "' namespace='urn:t'/></input><output><soap:body use='" + use +
         "' namespace='urn:t'/></output></operation></binding>"
         "<service name='S'><port name='P' binding='tns:B'><soap:address location='http://127.0.0.1/s'/></port>"
         "</service></definitions>";
}

// A document-literal operation whose input wraps the members; after them comes m5 again
// as a repeated int, which stays a plain string parameter: the first m5 decides.
std::string WideDescription() {
  std::string members;
  for (std::size_t i = 0; i < kMembers; ++i) {
    members += "<xsd:element name='m" + std::to_string(i) + "' type='xsd:string'" +
               (Repeats(i) ? " maxOccurs='unbounded'" : "") + "/>";
  }
  members += "<xsd:element name='m5' type='xsd:int' maxOccurs='unbounded'/>";
  return Definitions("<xsd:element name='Op'><xsd:complexType><xsd:sequence>" + members +
                         "</xsd:sequence></xsd:complexType></xsd:element>"
                         "<xsd:element name='OpResponse'><xsd:complexType><xsd:sequence>"
                         "<xsd:element name='result' type='xsd:string'/></xsd:sequence></xsd:complexType>"
                         "</xsd:element>",
                     "<message name='In'><part name='parameters' element='tns:Op'/></message>"
                     "<message name='Out'><part name='parameters' element='tns:OpResponse'/></message>",
                     "document", "literal");
}

std::string PrototypeLine(const std::u16string& proxy) {
  const std::string text = EncodeUtf8(proxy);
  const std::size_t alias = text.find(" alias for ");
  if (alias == std::string::npos) return {};
  const std::size_t begin = text.rfind('\n', alias) + 1;
  return text.substr(begin, text.find('\n', alias) - begin);
}

std::string Generate(const std::string& description, std::string& fault) {
  WsdlClient client;
  if (!client.LoadBytes(test::FileLocation(test::DataPath("codegen/wide.wsdl")), description)) return {};
  if (!client.SelectServicePort(u"S", u"P")) return {};
  std::u16string proxy;
  try {
    client.Description(u"WideProxy", codegen::GenerationSettings{}, proxy);
  } catch (const ZRWebServicesDescFault& raised) {
    fault = EncodeUtf8(raised.Code()) + " | " + EncodeUtf8(raised.Message());
  }
  return PrototypeLine(proxy);
}

TEST(WideMessageGenerationTest, EveryMemberOfAWideWrapperIsAParameterInDocumentOrder) {
  std::string params;
  std::string alias;
  for (std::size_t i = 0; i < kMembers; ++i) {
    const std::string name = "m" + std::to_string(i);
    const std::string separator = i == 0 ? "" : ", ";
    params += separator + "string " + name + (Repeats(i) ? "[]" : "");
    alias += separator + "[in] xsd:string" + (Repeats(i) ? "[XMLElementName=xsd:string]" : "") + " " + name;
  }
  params += ", long m5";
  alias += ", [in] xsd:int m5";
  const std::string expected = "function string Op (" + params + ") alias for \"Op(" + alias +
                               ") return xsd:string result@urn:t@urn:t#Op*Op*urn:t\"";
  std::string fault;
  EXPECT_EQ(Generate(WideDescription(), fault), expected);
  EXPECT_EQ(fault, "");
}

TEST(WideMessageGenerationTest, AnUntypedOutputPartIsToldByItsOrderingKey) {
  // By name the output's a is the typed first part; by order the untyped member a after
  // the wrapper's other members is found, at position 1 + kLeading.
  constexpr std::size_t kLeading = 300;
  std::string members;
  for (std::size_t i = 0; i < kLeading; ++i)
    members += "<xsd:element name='b" + std::to_string(i) + "' type='xsd:int'/>";
  const std::string description =
      Definitions("<xsd:element name='W'><xsd:complexType><xsd:sequence>" + members +
                      "<xsd:element name='a'/></xsd:sequence></xsd:complexType></xsd:element>",
                  "<message name='In'><part name='p' type='xsd:string'/></message>"
                  "<message name='Out'><part name='a' type='xsd:int'/><part name='w' element='tns:W'/></message>",
                  "rpc", "literal");
  std::string fault;
  EXPECT_EQ(Generate(description, fault), "");
  EXPECT_EQ(fault, "SOAP-ENV:Server | Method parameter: '" + std::string(kLeading + 2, 'z') +
                       "_a' not properly defined in WSDL file.");
}

}  // namespace
}  // namespace kx
