// Choosing a service and port through the component's interface: the description-wide
// lists, the endpoint address split, what a failed choice keeps, and how reading faults
// leave ParseFile.
#include <gtest/gtest.h>

#include <string>

#include "base/fault.h"
#include "component/wsdl_client.h"
#include "component/zrwsdl_client_obj.h"
#include "test_bstr.h"
#include "test_paths.h"

namespace kx {
namespace {

using test::InText;
using test::OutText;

using test::Wide;

// Turns a fixture under wsdl/selection into a file location for ParseFile.
std::string Fixture(const std::string& name) { return test::FileLocation(test::DataPath("wsdl/selection/" + name)); }

// The HRESULT must be S_OK even when parsing fails; the outcome comes back through result. result
// starts at VARIANT_TRUE, so a call that never writes it cannot pass a test that expects
// VARIANT_FALSE.
VARIANT_BOOL ParseFile(ZRWSDLclientobj& component, const std::string& location) {
  InText url(Wide(location));
  VARIANT_BOOL result = VARIANT_TRUE;
  EXPECT_EQ(component.ParseFile(url, &result), S_OK);
  return result;
}

VARIANT_BOOL ReadServiceDesc(ZRWSDLclientobj& component, std::u16string_view service, std::u16string_view port) {
  InText serviceName(service);
  InText portName(port);
  VARIANT_BOOL result = VARIANT_TRUE;
  EXPECT_EQ(component.ReadServiceDesc(serviceName, portName, &result), S_OK);
  return result;
}

struct Address {
  std::u16string host;
  std::u16string uri;
  // -1 is never an expected port, so a port that GetSOAPAddress left unwritten would show.
  INT port = -1;
};

Address GetSOAPAddress(ZRWSDLclientobj& component) {
  OutText host;
  OutText uri;
  Address address;
  VARIANT_BOOL result = VARIANT_FALSE;
  EXPECT_EQ(component.GetSOAPAddress(&host, &uri, &address.port, &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
  address.host = host.Text();
  address.uri = uri.Text();
  return address;
}

// Gives the names as one string, each followed by a space. An empty string still counts as a
// written, successful answer.
std::u16string PortList(ZRWSDLclientobj& component, std::u16string_view service) {
  InText serviceName(service);
  OutText ports;
  VARIANT_BOOL result = VARIANT_FALSE;
  EXPECT_EQ(component.GetPortList(serviceName, &ports, &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
  EXPECT_TRUE(ports.Written());
  return ports.Text();
}

class SelectionTest : public ::testing::Test {
 protected:
  // Each test starts from services.wsdl parsed into its own new component.
  void SetUp() override { ASSERT_EQ(ParseFile(component_, Fixture("services.wsdl")), VARIANT_TRUE); }

  ZRWSDLclientobj component_;
};

TEST_F(SelectionTest, DefinitionsTargetNamespace) {
  OutText tns;
  VARIANT_BOOL result = VARIANT_FALSE;
  EXPECT_EQ(component_.GetDefinitionsTNS(&tns, &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
  EXPECT_EQ(tns.Text(), u"urn:selection");
}

TEST_F(SelectionTest, ServicesAreListedInAscendingOrderEachFollowedByASpace) {
  OutText services;
  VARIANT_BOOL result = VARIANT_FALSE;
  EXPECT_EQ(component_.GetServiceList(&services, &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
  EXPECT_EQ(services.Text(), u"A Svc b ");  // upper case sorts before lower case
}

TEST_F(SelectionTest, PortListHoldsOnlyPortsWithASoap11Location) {
  // Ports are listed in ascending order, like services. V12 can be selected below but is absent
  // from this list.
  EXPECT_EQ(PortList(component_, u"Svc"), u"Ep8080 Plain Secure ");
  EXPECT_EQ(PortList(component_, u"A"), u"Only ");
  // A service with no listed ports, a missing service and a wrongly cased name all give an empty
  // list with result TRUE, not a failure.
  EXPECT_EQ(PortList(component_, u"b"), u"");
  EXPECT_EQ(PortList(component_, u"Missing"), u"");
  EXPECT_EQ(PortList(component_, u"svc"), u"");  // names compare exactly
}

TEST_F(SelectionTest, ReadServiceDescSplitsTheAddress) {
  struct Case {
    std::u16string port;
    std::u16string location;
    Address expected;
  };
  // Without an explicit port the port number defaults to 80, and a location with no path gives an
  // empty uri.
  const Case cases[] = {
      {u"Ep8080", u"http://h:8080/svc/ep", {u"h", u"/svc/ep", 8080}},
      {u"Plain", u"http://h", {u"h", u"", 80}},
      {u"Secure", u"https://h/x", {u"h", u"/x", 80}},     // the scheme is not examined
      {u"V12", u"http://v12:81/p", {u"v12", u"/p", 81}},  // selectable though not listed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.port.begin(), c.port.end()));
    EXPECT_EQ(ReadServiceDesc(component_, u"Svc", c.port), VARIANT_TRUE);
    // AddressLocation holds the whole location as written; GetSOAPAddress then reports its split
    // parts.
    EXPECT_EQ(component_.Client()->AddressLocation(), c.location);
    const Address address = GetSOAPAddress(component_);
    EXPECT_EQ(address.host, c.expected.host);
    EXPECT_EQ(address.uri, c.expected.uri);
    EXPECT_EQ(address.port, c.expected.port);
  }
}

// A failed choice still records the names it was asked for. GetSOAPAddress goes on giving the
// address of the last successful choice.
TEST_F(SelectionTest, AFailedSelectionStoresTheNamesAndKeepsTheAddress) {
  struct Case {
    std::u16string service;
    std::u16string port;
  };
  const Case cases[] = {
      {u"Svc", u"EmptyLocation"}, {u"Svc", u"NoAddress"}, {u"Svc", u"Missing"},
      {u"Missing", u"Ep8080"},    {u"svc", u"Ep8080"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.port.begin(), c.port.end()));
    // Each case first makes a good choice of Ep8080, so there is an address to keep.
    ASSERT_EQ(ReadServiceDesc(component_, u"Svc", u"Ep8080"), VARIANT_TRUE);
    EXPECT_EQ(ReadServiceDesc(component_, c.service, c.port), VARIANT_FALSE);
    EXPECT_EQ(component_.Client()->SelectedService(), c.service);
    EXPECT_EQ(component_.Client()->SelectedPort(), c.port);
    const Address address = GetSOAPAddress(component_);
    EXPECT_EQ(address.host, u"h");
    EXPECT_EQ(address.uri, u"/svc/ep");
    EXPECT_EQ(address.port, 8080);
  }
}

// Parsing again leaves the selected names as they were.
TEST_F(SelectionTest, SelectionNamesOutliveTheNextParse) {
  EXPECT_EQ(ReadServiceDesc(component_, u"Nope", u"NopePort"), VARIANT_FALSE);
  ASSERT_EQ(ParseFile(component_, Fixture("services.wsdl")), VARIANT_TRUE);
  EXPECT_EQ(component_.Client()->SelectedService(), u"Nope");
  EXPECT_EQ(component_.Client()->SelectedPort(), u"NopePort");
  // Queries on the selection look the names up and find nothing.
  InText method(u"op");
  OutText action;
  VARIANT_BOOL result = VARIANT_TRUE;
  EXPECT_EQ(component_.GetMethodSOAPAction(method, &action, &result), S_OK);
  EXPECT_EQ(result, VARIANT_FALSE);
  // On failure the out parameter is left unwritten rather than set to an empty string.
  EXPECT_FALSE(action.Written());
}

TEST(SelectionFaultsTest, ADroppedFaultGivesFalseAndNoModel) {
  ZRWSDLclientobj component;
  ASSERT_EQ(ParseFile(component, Fixture("services.wsdl")), VARIANT_TRUE);
  // A dropped fault makes ParseFile return FALSE and discards the model from the earlier
  // successful parse. Queries then give FALSE.
  EXPECT_EQ(ParseFile(component, Fixture("dropped_fault.wsdl")), VARIANT_FALSE);
  EXPECT_EQ(component.Client()->Model(), nullptr);
  OutText tns;
  VARIANT_BOOL result = VARIANT_TRUE;
  EXPECT_EQ(component.GetDefinitionsTNS(&tns, &result), S_OK);
  EXPECT_EQ(result, VARIANT_FALSE);
  EXPECT_EQ(ReadServiceDesc(component, u"Svc", u"Ep8080"), VARIANT_FALSE);
}

TEST(SelectionFaultsTest, APassedFaultLeavesParseFileWithItsCodeAndText) {
  ZRWSDLclientobj component;
  InText url(Wide(Fixture("passed_fault.wsdl")));
  VARIANT_BOOL result = VARIANT_TRUE;
  try {
    // This fault leaves ParseFile as a C++ exception instead of going through the S_OK and result
    // convention, so result is not checked.
    component.ParseFile(url, &result);
    ADD_FAILURE() << "no fault";
  } catch (const ZRWebServicesDescFault& fault) {
    EXPECT_EQ(fault.Code(), u"WSDL Schema Error");
    EXPECT_EQ(fault.Message(), u"Required attribute 'name' missing on element: 'service'.");
  }
  // The model stays as far as it was read.
  ASSERT_NE(component.Client()->Model(), nullptr);
  OutText services;
  EXPECT_EQ(component.GetServiceList(&services, &result), S_OK);
  EXPECT_EQ(result, VARIANT_TRUE);
  // Only one service, Before, is in the partial model.
  EXPECT_EQ(services.Text(), u"Before ");
}

}  // namespace
}  // namespace kx
