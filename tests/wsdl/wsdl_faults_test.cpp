// Every fault of description reading: its exact text, and whether it passes to the caller
// of the load as a value or ends the load as a failure without a message.
#include <gtest/gtest.h>

#include <string>

#include "base/fault.h"
#include "wsdl_reading_support.h"

namespace kx {
namespace {

using test::ReadModel;
using test::Wsdl;

// Which way a fault leaves ReadModel, as the two catches in the test below tell apart: Passed
// means a ZRWebServicesDescFault is thrown straight to the caller, and Dropped means a LoadFailure
// is thrown that still carries the same fault, so its code and message can be checked the same
// way.
enum class Form { Passed, Dropped };

// One malformed description and what reading it must raise; description only labels the case in
// SCOPED_TRACE, and text is the whole document handed to ReadModel.
struct FaultCase {
  const char* description;
  std::string text;
  Form form;
  // Compared exactly, so punctuation counts: every missing 'name' text ends with a period, while
  // others, such as all the soap:header ones, end without one.
  std::u16string message;
};

// A port type operation around the given child.
std::string PortTypeOperation(const std::string& child) {
  // The child is spliced in as raw text, so it must be a well-formed fragment; port type PT and
  // operation op give the input, output and fault cases the operation they belong to.
  return Wsdl("<portType name='PT'><operation name='op'>" + child + "</operation></portType>");
}

std::string BindingOperation(const std::string& child) {
  // The binding names tns:PT, but no port type PT is declared in this fragment; the cases built on
  // it expect only the fault their child raises.
  return Wsdl("<binding name='B' type='tns:PT'><operation name='op'>" + child + "</operation></binding>");
}

std::string Header(const std::string& attributes) {
  // Places the soap:header inside the operation's input.
  return BindingOperation("<input><soap:header " + attributes + "/></input>");
}

std::string HeaderFault(const std::string& attributes) {
  // The enclosing soap:header carries message, part and use, so the only attribute a case leaves
  // out or spoils is on the nested soap:headerfault, which sits in the output.
  return BindingOperation("<output><soap:header message='tns:m' part='p' use='literal'><soap:headerfault " +
                          attributes + "/></soap:header></output>");
}

// A schema declaring only the element 'known'; alongside the case with no types at all, it
// separates the fault for a part element absent from an existing schema from the fault for no
// fitting schema.
const std::string kSchema =
    "<types><xsd:schema targetNamespace='urn:t'><xsd:element name='known' type='xsd:int'/></xsd:schema></types>";

// The expected texts also record details of the reader: with both part and use missing only the
// part fault is expected, so the first missing attribute ends the check; soap12:address reports
// 'soap:address'; the unbound-prefix faults of a part name the enclosing 'message', while a part
// without a name names 'part'; and a part element written as 'tns:' with nothing after the colon
// counts as a missing 'element'.
std::vector<FaultCase> FaultCases() {
  return {
      // Passed to the caller.
      {"binding without name", Wsdl("<binding type='tns:PT'/>"), Form::Passed,
       u"Required attribute 'name' missing on element: 'binding'."},
      {"service without name", Wsdl("<service/>"), Form::Passed,
       u"Required attribute 'name' missing on element: 'service'."},
      {"message without name", Wsdl("<message/>"), Form::Passed,
       u"Required attribute 'name' missing on element: 'message'."},
      {"portType without name", Wsdl("<portType/>"), Form::Passed,
       u"Required attribute 'name' missing on element: 'portType'."},
      {"import without namespace", Wsdl("<import location='a.wsdl'/>"), Form::Passed,
       u"Required attribute 'namespace' missing on element: 'import'."},
      {"import without location", Wsdl("<import namespace='urn:a'/>"), Form::Passed,
       u"Required attribute 'location' missing on element: 'import'."},
      {"import that cannot be read", Wsdl("<import namespace='urn:a' location='missing.wsdl'/>"), Form::Passed,
       u"Unable to process document referenced in 'import' element."},
      {"binding operation without name", Wsdl("<binding name='B' type='tns:PT'><operation/></binding>"), Form::Passed,
       u"Required attribute 'name' missing on element: 'operation'."},
      {"binding fault with unbound message prefix", BindingOperation("<fault name='f' message='nope:m'/>"),
       Form::Passed, u"Unresolvable namespace for attribute 'message' on element: 'fault'"},
      {"port without name", Wsdl("<service name='S'><port binding='tns:B'/></service>"), Form::Passed,
       u"Required attribute 'name' missing on element: 'port'."},
      {"soap:header without message", Header("part='p' use='literal'"), Form::Passed,
       u"Required attribute 'message' missing on element: 'soap:header'"},
      {"soap:header with unbound message prefix", Header("message='nope:m' part='p' use='literal'"), Form::Passed,
       u"Unresolvable namespace for attribute 'message' on element: 'soap:header'"},
      {"soap:header without part, and without use", Header("message='tns:m'"), Form::Passed,
       u"Required attribute 'part' missing on element: 'soap:header'"},
      {"soap:header without use", Header("message='tns:m' part='p'"), Form::Passed,
       u"Required attribute 'use' missing on element: 'soap:header'"},
      {"soap:headerfault without message", HeaderFault("part='p' use='literal'"), Form::Passed,
       u"Required attribute 'message' missing on element: 'soap:headerfault'"},
      {"soap:headerfault with unbound message prefix", HeaderFault("message='nope:m' part='p' use='literal'"),
       Form::Passed, u"Unresolvable namespace for attribute 'message' on element: 'soap:headerfault'"},
      {"soap:headerfault without part", HeaderFault("message='tns:m' use='literal'"), Form::Passed,
       u"Required attribute 'part' missing on element: 'soap:headerfault'"},
      {"soap:headerfault without use", HeaderFault("message='tns:m' part='p'"), Form::Passed,
       u"Required attribute 'use' missing on element: 'soap:headerfault'"},
      {"soap:address without location",
       Wsdl("<service name='S'><port name='P' binding='tns:B'><soap:address/></port></service>"), Form::Passed,
       u"Required attribute 'location' missing on element: 'soap:address'"},
      {"soap12:address without location",
       Wsdl("<service name='S'><port name='P' binding='tns:B'><soap12:address/></port></service>"), Form::Passed,
       u"Required attribute 'location' missing on element: 'soap:address'"},

      // Dropped: the load fails without a message.
      {"part without name", Wsdl("<message name='m'><part type='xsd:int'/></message>"), Form::Dropped,
       u"Required attribute 'name' missing on element: 'part'."},
      {"part type with unbound prefix", Wsdl("<message name='m'><part name='p' type='nope:int'/></message>"),
       Form::Dropped, u"Unresolvable namespace for attribute 'type' on element: 'message'"},
      {"part element with unbound prefix", Wsdl("<message name='m'><part name='p' element='nope:e'/></message>"),
       Form::Dropped, u"Unresolvable namespace for attribute 'element' on element: 'message'"},
      {"part element with an empty local name",
       Wsdl(kSchema + "<message name='m'><part name='p' element='tns:'/></message>"), Form::Dropped,
       u"Required attribute 'element' missing on element: 'part'."},
      {"part element without any schema", Wsdl("<message name='m'><part name='p' element='tns:e'/></message>"),
       Form::Dropped, u"Attribute 'element' on element 'part' refered to a wrong schema"},
      {"part element the schema lacks", Wsdl(kSchema + "<message name='m'><part name='p' element='tns:e'/></message>"),
       Form::Dropped, u"Required 'element' missing in the schema"},
      {"port type operation without name", Wsdl("<portType name='PT'><operation/></portType>"), Form::Dropped,
       u"Required attribute 'name' missing on element: 'operation'."},
      {"input without message", PortTypeOperation("<input/>"), Form::Dropped,
       u"Required attribute 'message' missing on element: 'input'"},
      {"input with unbound message prefix", PortTypeOperation("<input message='nope:m'/>"), Form::Dropped,
       u"Unresolvable namespace for attribute 'message' on element: 'input'"},
      {"output without message", PortTypeOperation("<output name='o'/>"), Form::Dropped,
       u"Required attribute 'message' missing on element: 'output'"},
      {"output with unbound message prefix", PortTypeOperation("<output message='nope:m'/>"), Form::Dropped,
       u"Unresolvable namespace for attribute 'message' on element: 'output'"},
      {"port type fault without name", PortTypeOperation("<fault message='tns:m'/>"), Form::Dropped,
       u"Required attribute 'name' missing on element: 'fault'."},
      {"port type fault without message", PortTypeOperation("<fault name='f'/>"), Form::Dropped,
       u"Required attribute 'message' missing on element: 'fault'"},
      {"port type fault with unbound message prefix", PortTypeOperation("<fault name='f' message='nope:m'/>"),
       Form::Dropped, u"Unresolvable namespace for attribute 'message' on element: 'fault'"},
      {"binding without type", Wsdl("<binding name='B'/>"), Form::Dropped,
       u"Required attribute 'type' missing on element: 'binding'"},
      {"binding type with unbound prefix", Wsdl("<binding name='B' type='nope:PT'/>"), Form::Dropped,
       u"Unresolvable namespace for attribute 'type' on element: 'binding'"},
      {"port without binding", Wsdl("<service name='S'><port name='P'/></service>"), Form::Dropped,
       u"Required attribute 'binding' missing on element: 'port'"},
      {"port binding with unbound prefix", Wsdl("<service name='S'><port name='P' binding='nope:B'/></service>"),
       Form::Dropped, u"Unresolvable namespace for attribute 'binding' on element: 'port'"},
  };
}

// Every case must throw one of the two caught types; if ReadModel returns normally, a failure is
// recorded and the loop goes on, while any other exception type would leave the try and end the
// whole test.
TEST(WsdlFaultsTest, EachFaultHasItsTextAndForm) {
  for (const FaultCase& c : FaultCases()) {
    // Tags every failure in this iteration with the case's description, since all the cases share
    // one test.
    SCOPED_TRACE(c.description);
    try {
      // The returned model is discarded; only the exception matters.
      ReadModel(c.text);
      ADD_FAILURE() << "no fault";
    } catch (const ZRWebServicesDescFault& fault) {
      // A Dropped case landing here fails on the form, while its code and message are still
      // compared, so one wrong case shows all of its differences.
      EXPECT_EQ(c.form, Form::Passed);
      EXPECT_EQ(fault.Code(), u"WSDL Schema Error");
      EXPECT_EQ(fault.Message(), c.message);
    } catch (const LoadFailure& failure) {
      EXPECT_EQ(c.form, Form::Dropped);
      // The fault inside the LoadFailure carries the same code as a passed fault.
      EXPECT_EQ(failure.Fault().Code(), u"WSDL Schema Error");
      EXPECT_EQ(failure.Fault().Message(), c.message);
    }
  }
}

// A prefixless value resolves against the default namespace.
TEST(WsdlFaultsTest, UnprefixedHeaderMessageTakesTheDefaultNamespace) {
  // The default namespace is declared on the soap:header element itself, and message='m' has no
  // prefix, so the expected name takes urn:default as its namespace.
  const auto model = ReadModel(
      Wsdl("<binding name='B' type='tns:PT'><operation name='op'><input>"
           "<soap:header xmlns='urn:default' message='m' part='p' use='literal'/></input></operation></binding>"));
  const WsdlBindingOperation& operation = *model->Definitions().FindBinding(u"B")->FindOperation(u"op");
  // at(0) throws std::out_of_range if no header was read, which gtest reports as an exception
  // thrown in the test.
  EXPECT_EQ(operation.Input().Headers().at(0)->Message(), (QualifiedName{u"urn:default", u"m"}));
}

}  // namespace
}  // namespace kx
