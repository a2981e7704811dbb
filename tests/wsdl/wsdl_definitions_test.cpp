// The definitions element and the model root: names, prefixes, which children are read,
// duplicate names, stand-alone schema documents, and the namespace each record carries.
#include "wsdl/wsdl_definitions.h"

#include <gtest/gtest.h>

#include <string>

#include "wsdl/wsdl_model.h"
#include "wsdl_reading_support.h"

namespace kx {
namespace {

using test::ReadModel;
using test::Wsdl;

TEST(WsdlDefinitionsTest, ReadsNamesAndThePrefixesByUri) {
  // The prefix my-ns becomes my_ns in the map. The target namespace is given as UTF-8 bytes and
  // must come back as UTF-16, so C3 A9 becomes U+00E9.
  const auto model = ReadModel(
      "<definitions xmlns='http://schemas.xmlsoap.org/wsdl/' xmlns:my-ns='urn:x' xmlns:a='urn:dup'"
      " xmlns:b='urn:dup' name='D' targetNamespace='urn:\xc3\xa9t\xc3\xa9'/>");
  const WsdlDefinitions& definitions = model->Definitions();
  EXPECT_EQ(definitions.Name(), u"D");
  EXPECT_EQ(definitions.TargetNamespace(), u"urn:\u00e9t\u00e9");
  // The model root reports the same target namespace as its definitions element.
  EXPECT_EQ(model->TargetNamespace(), definitions.TargetNamespace());
  const UriPrefixMap expected{
      {u"http://schemas.xmlsoap.org/wsdl/", u""},  // the default namespace, empty prefix
      {u"urn:x", u"my_ns"},
      {u"urn:dup", u"b"},  // prefixes in order: the later one wins
  };
  // Exactly three entries: the name and targetNamespace attributes are not prefix declarations.
  EXPECT_EQ(definitions.PrefixesByUri(), expected);
}

TEST(WsdlDefinitionsTest, AbsentNamesStayEmpty) {
  // With no name or targetNamespace attribute, both stay empty strings.
  const auto model = ReadModel("<definitions xmlns='http://schemas.xmlsoap.org/wsdl/'/>");
  EXPECT_EQ(model->Definitions().Name(), u"");
  EXPECT_EQ(model->Definitions().TargetNamespace(), u"");
}

TEST(WsdlDefinitionsTest, TheFirstComponentOfANameStays) {
  // Each pair below repeats a message, port type, binding or service name. The later copy must be
  // dropped entirely, not merged into the first.
  const auto model =
      ReadModel(Wsdl("<message name='m'><part name='a' type='xsd:int'/></message>"
                     "<message name='m'><part name='b' type='xsd:int'/><part name='c' type='xsd:int'/></message>"
                     "<portType name='PT'><operation name='first'/></portType>"
                     "<portType name='PT'><operation name='second'/></portType>"
                     "<binding name='B' type='tns:One'><soap:binding style='rpc'/><operation name='x'/></binding>"
                     "<binding name='B' type='tns:Two'><soap:binding style='document'/><operation name='y'/></binding>"
                     "<service name='S'><port name='P1' binding='tns:B'/></service>"
                     "<service name='S'><port name='P2' binding='tns:B'/></service>"));
  const WsdlDefinitions& definitions = model->Definitions();

  ASSERT_EQ(definitions.Messages().size(), 1u);
  const WsdlMessage* message = definitions.FindMessage(u"m");
  ASSERT_NE(message, nullptr);
  // Only the first message's part a remains. Parts b and c from the duplicate are not found.
  EXPECT_EQ(message->PartNames(), u"a");
  EXPECT_EQ(message->FindPart(u"b"), nullptr);
  EXPECT_EQ(message->FindPart(u"c"), nullptr);

  ASSERT_EQ(definitions.PortTypes().size(), 1u);
  EXPECT_NE(definitions.FindPortType(u"PT")->FindOperation(u"first"), nullptr);
  EXPECT_EQ(definitions.FindPortType(u"PT")->FindOperation(u"second"), nullptr);

  const WsdlBinding* binding = definitions.FindBinding(u"B");
  ASSERT_NE(binding, nullptr);
  // Type, style and operations all come from the first binding, which names tns:One, is rpc and
  // has operation x.
  EXPECT_EQ(binding->Type(), (QualifiedName{u"urn:t", u"One"}));
  EXPECT_EQ(binding->Soap().Style(), u"rpc");
  EXPECT_EQ(binding->Operations().size(), 1u);
  EXPECT_NE(binding->FindOperation(u"x"), nullptr);

  const WsdlService* service = definitions.FindService(u"S");
  ASSERT_NE(service, nullptr);
  EXPECT_NE(service->FindPort(u"P1"), nullptr);
  // Port P2 lived only in the second service S, so it is absent.
  EXPECT_EQ(service->FindPort(u"P2"), nullptr);
}

TEST(WsdlDefinitionsTest, UnacceptedAndForeignElementsAreSkippedWithTheirContent) {
  // Documentation content, foreign-namespace elements, soap12 extensions and http:address are all
  // expected to be passed over, including anything nested inside them.
  const auto model = ReadModel(
      Wsdl("<documentation><message name='inDocumentation'/></documentation>"
           "<x:extension xmlns:x='urn:foreign'><message name='inForeign'/></x:extension>"
           "<x:message xmlns:x='urn:foreign' name='foreignMessage'/>"
           "<soap12:binding name='soap12'/>"
           "<message name='m'><documentation><part name='hidden' type='xsd:int'/></documentation>"
           "<part name='shown' type='xsd:int'/></message>"
           "<binding name='B' type='tns:PT'><soap12:binding style='rpc'/>"
           "<operation name='op'><soap12:operation soapAction='a'/><input><soap12:body use='encoded'/></input>"
           "<fault name='f'><soap12:fault name='f' use='encoded'/></fault></operation></binding>"
           "<service name='S'><documentation/><port name='P' binding='tns:B'>"
           "<http:address xmlns:http='http://schemas.xmlsoap.org/wsdl/http/' location='http://h/'/></port></service>"));
  const WsdlDefinitions& definitions = model->Definitions();
  // The messages inside documentation and in the foreign extension are not counted, and neither is
  // x:message, so only m remains.
  ASSERT_EQ(definitions.Messages().size(), 1u);
  // The part inside the message's documentation is skipped as well, leaving only shown.
  EXPECT_EQ(definitions.FindMessage(u"m")->PartNames(), u"shown");

  const WsdlBinding* binding = definitions.FindBinding(u"B");
  ASSERT_NE(binding, nullptr);
  // soap12:binding is not read, so the binding's SOAP style and transport stay empty.
  EXPECT_EQ(binding->Soap().Style(), u"");
  EXPECT_EQ(binding->Soap().Transport(), u"");
  const WsdlBindingOperation* operation = binding->FindOperation(u"op");
  ASSERT_NE(operation, nullptr);
  EXPECT_EQ(operation->Soap().SoapAction(), u"");
  EXPECT_EQ(operation->Input().Body().Use(), u"");
  // The WSDL fault element itself is kept; only its soap12:fault child is ignored, so Use stays
  // empty.
  ASSERT_EQ(operation->Faults().size(), 1u);
  EXPECT_EQ(operation->Faults()[0]->Soap().Use(), u"");

  const WsdlPort* port = definitions.FindService(u"S")->FindPort(u"P");
  ASSERT_NE(port, nullptr);
  // An http:address supplies no location.
  EXPECT_EQ(port->Address().Location(), u"");
}

TEST(WsdlDefinitionsTest, RecordsCarryTheTargetNamespaceAndSoapRecordsTheirOwn) {
  // WSDL records report the definitions target namespace urn:t through GetNamespace. SOAP
  // extension records report the namespace attribute they carry, or empty when they carry none.
  const auto model = ReadModel(
      Wsdl("<message name='m'><part name='p' type='xsd:int'/></message>"
           "<portType name='PT'><operation name='op'><input message='tns:m'/>"
           "<fault name='f' message='tns:m'/></operation></portType>"
           "<binding name='B' type='tns:PT'><soap:binding/><operation name='op'><soap:operation/>"
           "<input><soap:body namespace='urn:body'/>"
           "<soap:header message='tns:m' part='p' use='literal' namespace='urn:header'>"
           "<soap:headerfault message='tns:m' part='p' use='literal' namespace='urn:headerfault'/></soap:header>"
           "</input><fault name='f'><soap:fault name='f' namespace='urn:fault'/></fault></operation></binding>"
           "<service name='S'><port name='P' binding='tns:B'><soap:address location='http://h/'/></port></service>"));
  const WsdlDefinitions& definitions = model->Definitions();
  // The definitions element itself reports an empty namespace even though its target namespace is
  // urn:t.
  EXPECT_EQ(definitions.GetNamespace(), u"");
  EXPECT_EQ(definitions.Types().GetNamespace(), u"");  // no types element
  const WsdlMessage& message = *definitions.FindMessage(u"m");
  EXPECT_EQ(message.GetNamespace(), u"urn:t");
  EXPECT_EQ(message.FindPart(u"p")->GetNamespace(), u"urn:t");
  EXPECT_EQ(message.OrderedParts().front().part->GetNamespace(), u"urn:t");
  const WsdlOperation& operation = *definitions.FindPortType(u"PT")->FindOperation(u"op");
  EXPECT_EQ(definitions.FindPortType(u"PT")->GetNamespace(), u"urn:t");
  EXPECT_EQ(operation.GetNamespace(), u"urn:t");
  EXPECT_EQ(operation.Input().GetNamespace(), u"urn:t");
  EXPECT_EQ(operation.FindFault(u"f")->GetNamespace(), u"urn:t");

  const WsdlBinding& binding = *definitions.FindBinding(u"B");
  const WsdlBindingOperation& bindingOperation = *binding.FindOperation(u"op");
  EXPECT_EQ(binding.GetNamespace(), u"urn:t");
  EXPECT_EQ(binding.Soap().GetNamespace(), u"");
  EXPECT_EQ(bindingOperation.GetNamespace(), u"urn:t");
  EXPECT_EQ(bindingOperation.Soap().GetNamespace(), u"");
  EXPECT_EQ(bindingOperation.Input().GetNamespace(), u"urn:t");
  // An element absent from the document reports an empty namespace.
  EXPECT_EQ(bindingOperation.Output().GetNamespace(), u"");  // no output element
  // soap:body keeps its namespace attribute in Namespace() while GetNamespace stays empty. Header,
  // headerfault and soap:fault instead report theirs through GetNamespace.
  EXPECT_EQ(bindingOperation.Input().Body().GetNamespace(), u"");
  EXPECT_EQ(bindingOperation.Input().Body().Namespace(), u"urn:body");
  const SoapHeader& header = *bindingOperation.Input().Headers().at(0);
  EXPECT_EQ(header.GetNamespace(), u"urn:header");
  EXPECT_EQ(header.HeaderFaults().at(0)->GetNamespace(), u"urn:headerfault");
  EXPECT_EQ(bindingOperation.Faults().at(0)->GetNamespace(), u"urn:t");
  EXPECT_EQ(bindingOperation.Faults().at(0)->Soap().GetNamespace(), u"urn:fault");

  const WsdlPort& port = *definitions.FindService(u"S")->FindPort(u"P");
  EXPECT_EQ(port.GetNamespace(), u"urn:t");
  // soap:address carries no namespace attribute, so it reports empty.
  EXPECT_EQ(port.Address().GetNamespace(), u"");
}

// The third argument is the document location. It becomes the base location of the definitions and
// the location of every schema read inside them.
TEST(WsdlDefinitionsTest, TheTypesSectionTakesTheTargetNamespaceAndTheLocation) {
  const auto model =
      ReadModel(Wsdl("<types><xsd:schema targetNamespace='urn:s'><xsd:element name='e' type='xsd:int'/></xsd:schema>"
                     "</types>"),
                nullptr, "file:///dir/");
  const TypesRecord& types = model->Definitions().Types();
  // With a types element present, its record takes urn:t, unlike the empty value seen when types
  // is absent.
  EXPECT_EQ(types.GetNamespace(), u"urn:t");
  EXPECT_EQ(model->Definitions().BaseLocation(), "file:///dir/");
  EXPECT_EQ(model->DocumentLocation(), "file:///dir/");
  const SchemaRecord* schema = types.Schemas().FindSchema(u"urn:s");
  ASSERT_NE(schema, nullptr);
  EXPECT_EQ(schema->targetNamespace, u"urn:s");
  EXPECT_EQ(schema->location, "file:///dir/");
  EXPECT_NE(schema->FindElement(u"e"), nullptr);
}

TEST(WsdlModelTest, AStandAloneSchemaDocumentEntersTheTypes) {
  // A schema as the root element is read directly into the types, here under the older 1999
  // XMLSchema namespace.
  const auto model = ReadModel(
      "<xs:schema xmlns:xs='http://www.w3.org/1999/XMLSchema' targetNamespace='urn:alone'>"
      "<xs:complexType name='T'/></xs:schema>",
      nullptr, "http://h/dir/");
  const SchemaRecord* schema = model->Definitions().Types().Schemas().FindSchema(u"urn:alone");
  ASSERT_NE(schema, nullptr);
  EXPECT_EQ(schema->targetNamespace, u"urn:alone");
  // A schema record reports the XML Schema namespace of its own element, not its target namespace.
  EXPECT_EQ(schema->GetNamespace(), u"http://www.w3.org/1999/XMLSchema");
  EXPECT_EQ(schema->location, "http://h/dir/");
  EXPECT_NE(schema->FindComplexType(u"T"), nullptr);
  EXPECT_TRUE(model->Definitions().Services().empty());
}

TEST(WsdlModelTest, AnyOtherRootElementIsSkipped) {
  // The three roots are: definitions in a non-WSDL namespace, schema in no namespace, and a WSDL
  // element other than definitions. Each still yields a model, with no services and no schemas.
  for (const char* text :
       {"<definitions xmlns='urn:not-wsdl'><service/></definitions>", "<schema targetNamespace='urn:no-xsd'/>",
        "<w:message xmlns:w='http://schemas.xmlsoap.org/wsdl/'/>"}) {
    SCOPED_TRACE(text);
    const auto model = ReadModel(text);
    EXPECT_TRUE(model->Definitions().Services().empty());
    EXPECT_TRUE(model->Definitions().Types().Schemas().schemas.empty());
  }
}

}  // namespace
}  // namespace kx
