// Bindings with their SOAP extensions, and services with their ports and addresses.
#include "wsdl/wsdl_binding.h"

#include <gtest/gtest.h>

#include <string>

#include "wsdl/wsdl_service.h"
#include "wsdl_reading_support.h"

namespace kx {
namespace {

using test::ReadModel;
using test::Wsdl;

// Returns the first entry of binding B's operations without checking anything. Callers must supply
// a binding named B that has at least one operation.
const WsdlBindingOperation& OnlyOperation(const WsdlModel& model) {
  return *model.Definitions().FindBinding(u"B")->Operations().begin()->second;
}

// Wraps the given content in operation op of binding B. The binding's type tns:PT resolves to
// namespace urn:t in the expectations below.
std::string OperationWith(const std::string& content) {
  return Wsdl("<binding name='B' type='tns:PT'><operation name='op'>" + content + "</operation></binding>");
}

TEST(WsdlBindingTest, ReadsTheSoapBindingAndOperations) {
  // The second operation named op is a duplicate. Only the first survives, so its soapAction urn:x
  // is the one read.
  const auto model = ReadModel(
      Wsdl("<binding name='B' type='tns:PT'>"
           "<soap:binding style='document' transport='http://schemas.xmlsoap.org/soap/http'/>"
           "<operation name='op'><soap:operation soapAction='urn:x' style='rpc'/>"
           "<input><soap:body parts='a b' use='encoded' encodingStyle='http://schemas.xmlsoap.org/soap/encoding/'"
           " namespace='urn:in'/></input>"
           "<output><soap:body use='literal'/></output></operation>"
           "<operation name='op'><soap:operation soapAction='urn:second'/></operation>"
           "</binding>"));
  const WsdlBinding& binding = *model->Definitions().FindBinding(u"B");
  EXPECT_EQ(binding.Name(), u"B");
  // The prefixed type is resolved to a qualified name, here tns mapping to urn:t.
  EXPECT_EQ(binding.Type(), (QualifiedName{u"urn:t", u"PT"}));
  EXPECT_EQ(binding.Soap().Style(), u"document");
  EXPECT_EQ(binding.Soap().Transport(), u"http://schemas.xmlsoap.org/soap/http");
  ASSERT_EQ(binding.Operations().size(), 1u);
  const WsdlBindingOperation& operation = *binding.FindOperation(u"op");
  EXPECT_EQ(operation.Name(), u"op");
  // The action is stored with double quotes added: urn:x becomes "urn:x" including the quote
  // marks.
  EXPECT_EQ(operation.Soap().SoapAction(), u"\"urn:x\"");
  EXPECT_EQ(operation.Soap().Style(), u"rpc");
  const SoapMessageBody& input = operation.Input().Body();
  EXPECT_EQ(input.Parts(), u"a b");
  EXPECT_EQ(input.Use(), u"encoded");
  EXPECT_EQ(input.EncodingStyle(), u"http://schemas.xmlsoap.org/soap/encoding/");
  EXPECT_EQ(input.Namespace(), u"urn:in");
  EXPECT_EQ(operation.Output().Body().Use(), u"literal");
  // An attribute that is not given reads as an empty string.
  EXPECT_EQ(operation.Output().Body().Namespace(), u"");
}

TEST(WsdlBindingTest, SoapActionIsStoredInQuotes) {
  struct Case {
    const char* description;
    std::string operation;
    std::u16string expected;
  };
  // An empty attribute gives two quote characters, while an absent one gives an empty string, so
  // the two stay distinguishable. Only the unqualified soapAction attribute counts.
  const Case cases[] = {
      {"a value", "<soap:operation soapAction='urn:x'/>", u"\"urn:x\""},
      {"an empty value", "<soap:operation soapAction=''/>", u"\"\""},
      {"no attribute", "<soap:operation/>", u""},
      {"no soap:operation", "", u""},
      {"a qualified attribute is not the action", "<soap:operation soap:soapAction='urn:x'/>", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // Each case reads a fresh model from its own document.
    const auto model = ReadModel(OperationWith(c.operation));
    EXPECT_EQ(OnlyOperation(*model).Soap().SoapAction(), c.expected);
  }
}

TEST(WsdlBindingTest, HeadersAndHeaderFaultsInDocumentOrder) {
  // The soap12:headerfault inside a soap:header is expected to be dropped. Only the two
  // soap:headerfault children should be kept.
  const auto model = ReadModel(OperationWith(
      "<input><soap:header message='tns:H1' part='h1' use='literal'/>"
      "<soap:header message='tns:H2' part='h2' use='encoded' encodingStyle='urn:enc' namespace='urn:h2'>"
      "<soap:headerfault message='tns:HF1' part='f1' use='literal'/>"
      "<soap:headerfault message='tns:HF2' part='f2' use='encoded' encodingStyle='urn:e2' namespace='urn:hf2'/>"
      "<soap12:headerfault part='skipped'/>"
      "</soap:header><soap:body use='literal'/></input>"));
  // Headers are held as owned pointers in a vector, in document order.
  const std::vector<std::unique_ptr<SoapHeader>>& headers = OnlyOperation(*model).Input().Headers();
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(headers[0]->Message(), (QualifiedName{u"urn:t", u"H1"}));
  EXPECT_EQ(headers[0]->Part(), u"h1");
  EXPECT_EQ(headers[0]->Use(), u"literal");
  EXPECT_EQ(headers[0]->EncodingStyle(), u"");
  EXPECT_EQ(headers[0]->Namespace(), u"");
  // A header without headerfault children has an empty fault list.
  EXPECT_TRUE(headers[0]->HeaderFaults().empty());
  EXPECT_EQ(headers[1]->EncodingStyle(), u"urn:enc");
  EXPECT_EQ(headers[1]->Namespace(), u"urn:h2");
  const auto& faults = headers[1]->HeaderFaults();
  // Two faults, not three: the soap12 child was skipped.
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_EQ(faults[0]->Message(), (QualifiedName{u"urn:t", u"HF1"}));
  EXPECT_EQ(faults[0]->Part(), u"f1");
  EXPECT_EQ(faults[0]->Use(), u"literal");
  EXPECT_EQ(faults[1]->EncodingStyle(), u"urn:e2");
  EXPECT_EQ(faults[1]->Namespace(), u"urn:hf2");
  EXPECT_EQ(OnlyOperation(*model).Input().Body().Use(), u"literal");
}

// Unlike operations and ports, binding faults with the same name are all kept, in document order.
// An attribute-less fault is kept too.
TEST(WsdlBindingTest, BindingFaultsKeepDuplicatesInOrder) {
  const auto model =
      ReadModel(OperationWith("<fault name='f' message='tns:A'><soap:fault name='f' use='literal'/></fault>"
                              "<fault name='f' message='tns:B'><soap:fault name='f' use='encoded' encodingStyle='urn:e'"
                              " namespace='urn:f'/></fault>"
                              "<fault/>"));
  const auto& faults = OnlyOperation(*model).Faults();
  ASSERT_EQ(faults.size(), 3u);
  EXPECT_EQ(faults[0]->Name(), u"f");
  EXPECT_EQ(faults[0]->Message(), (QualifiedName{u"urn:t", u"A"}));
  EXPECT_EQ(faults[0]->Soap().Use(), u"literal");
  EXPECT_EQ(faults[1]->Message(), (QualifiedName{u"urn:t", u"B"}));
  EXPECT_EQ(faults[1]->Soap().Name(), u"f");
  EXPECT_EQ(faults[1]->Soap().Use(), u"encoded");
  EXPECT_EQ(faults[1]->Soap().EncodingStyle(), u"urn:e");
  EXPECT_EQ(faults[1]->Soap().Namespace(), u"urn:f");
  // A fault with no attributes still yields a record with an empty name and an empty message name.
  EXPECT_EQ(faults[2]->Name(), u"");  // name and message are optional here
  EXPECT_TRUE(faults[2]->Message().Empty());
}

TEST(WsdlServiceTest, PortsWithTheirBindingAndAddress) {
  const auto model =
      ReadModel(Wsdl("<service name='S'>"
                     "<port name='One' binding='tns:B'><soap:address location='http://h:8080/svc'/></port>"
                     "<port name='Two' binding='tns:B'><soap12:address location='http://h/v12'/></port>"
                     "<port name='Three' binding='tns:B'/>"
                     "<port name='One' binding='tns:Other'><soap:address location='http://dup/'/></port>"
                     "</service>"));
  const WsdlService& service = *model->Definitions().FindService(u"S");
  EXPECT_EQ(service.Name(), u"S");
  ASSERT_EQ(service.Ports().size(), 3u);
  const WsdlPort& one = *service.FindPort(u"One");
  EXPECT_EQ(one.Name(), u"One");
  EXPECT_EQ(one.Binding(), (QualifiedName{u"urn:t", u"B"}));
  EXPECT_EQ(one.Address().Location(), u"http://h:8080/svc");
  // The version follows the address element: soap:address gives Soap11 and soap12:address gives
  // Soap12.
  EXPECT_EQ(one.Version(), SoapVersion::Soap11);
  const WsdlPort& two = *service.FindPort(u"Two");
  EXPECT_EQ(two.Address().Location(), u"http://h/v12");
  EXPECT_EQ(two.Version(), SoapVersion::Soap12);
  // Soap12's underlying value is 1.
  EXPECT_EQ(static_cast<int>(two.Version()), 1);
  const WsdlPort& three = *service.FindPort(u"Three");
  EXPECT_EQ(three.Address().Location(), u"");
  // A port with no address has an empty location and defaults to Soap11.
  EXPECT_EQ(three.Version(), SoapVersion::Soap11);
}

}  // namespace
}  // namespace kx
