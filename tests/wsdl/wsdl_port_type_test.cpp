// Port types and operations: messages, faults and the parameter order.
#include "wsdl/wsdl_port_type.h"

#include <gtest/gtest.h>

#include <string>

#include "wsdl_reading_support.h"

namespace kx {
namespace {

using test::ReadModel;
using test::Wsdl;

// The cases pin the split rules: in "a  b c" the double space yields an empty token that is
// dropped without counting, so b gets 1 and c gets 2, while in "a a b" the repeated a is counted
// but not recorded, so b lands at 2.
TEST(WsdlPortTypeTest, SplitsTheParameterOrderAtSingleSpaces) {
  struct Case {
    std::u16string text;
    ParameterPositions expected;
  };
  const Case cases[] = {
      {u"a  b c", {{u"a", 0}, {u"b", 1}, {u"c", 2}}},  // the empty token takes no position
      {u"a b a", {{u"a", 0}, {u"b", 1}}},              // a repeat keeps its first position
      {u"a a b", {{u"a", 0}, {u"b", 2}}},              // ... while the count advances
      {u" a ", {{u"a", 0}}},
      {u"", {}},
      {u"a\tb", {{u"a\tb", 0}}},  // only U+0020 separates
  };
  for (const Case& c : cases) {
    // Copies each UTF-16 unit into a char, which keeps these ASCII-and-tab texts readable in
    // failure output.
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(SplitParameterOrder(c.text), c.expected);
  }
}

// The operation "both" has both attributes and takes parameterOrder, "old" has only paramorder and
// still gets positions from it, and "none" has neither.
TEST(WsdlPortTypeTest, ParameterOrderWinsOverParamorder) {
  const auto model =
      ReadModel(Wsdl("<portType name='PT'>"
                     "<operation name='both' parameterOrder='x y' paramorder='y x'/>"
                     "<operation name='old' paramorder='b  a'/>"
                     "<operation name='none'/>"
                     "</portType>"));
  const WsdlPortType& portType = *model->Definitions().FindPortType(u"PT");
  const WsdlOperation& both = *portType.FindOperation(u"both");
  EXPECT_EQ(both.ParameterOrder(), u"x y");
  EXPECT_EQ(both.PositionOf(u"x"), 0);
  EXPECT_EQ(both.PositionOf(u"y"), 1);
  const WsdlOperation& old = *portType.FindOperation(u"old");
  // The raw attribute text is kept as written, double space included, while the positions come
  // from the split, so a gets 1 and not 2.
  EXPECT_EQ(old.ParameterOrder(), u"b  a");
  EXPECT_EQ(old.PositionOf(u"b"), 0);
  EXPECT_EQ(old.PositionOf(u"a"), 1);
  const WsdlOperation& none = *portType.FindOperation(u"none");
  EXPECT_EQ(none.ParameterOrder(), u"");
  EXPECT_TRUE(none.Positions().empty());
  EXPECT_EQ(none.PositionOf(u"a"), std::nullopt);
}

// The input message uses tns, which the standard fixture start binds to urn:t, and the output uses
// x, which is declared on the output element itself, so each reference resolves with the prefixes
// in scope at its own element.
TEST(WsdlPortTypeTest, ReadsInputOutputAndFaults) {
  const auto model =
      ReadModel(Wsdl("<portType name='PT'><operation name='op'>"
                     "<documentation>skipped</documentation>"
                     "<input name='in' message='tns:Request'/>"
                     "<output message='x:Response' xmlns:x='urn:x'/>"
                     "<fault name='f' message='tns:F1'/>"
                     "<fault name='f' message='tns:F2'/>"
                     "<fault name='g' message='tns:G'/>"
                     "</operation><operation name='bare'/></portType>"));
  const WsdlPortType& portType = *model->Definitions().FindPortType(u"PT");
  EXPECT_EQ(portType.Name(), u"PT");
  const WsdlOperation& operation = *portType.FindOperation(u"op");
  EXPECT_EQ(operation.Name(), u"op");
  EXPECT_EQ(operation.Input().Name(), u"in");
  EXPECT_EQ(operation.Input().Message(), (QualifiedName{u"urn:t", u"Request"}));
  EXPECT_EQ(operation.Output().Name(), u"");
  EXPECT_EQ(operation.Output().Message(), (QualifiedName{u"urn:x", u"Response"}));
  // There are three fault elements but only two names, and the second f is dropped rather than
  // replacing the first.
  ASSERT_EQ(operation.Faults().size(), 2u);
  EXPECT_EQ(operation.FindFault(u"f")->Message(), (QualifiedName{u"urn:t", u"F1"}));  // the first stays
  EXPECT_EQ(operation.FindFault(u"g")->Name(), u"g");

  const WsdlOperation& bare = *portType.FindOperation(u"bare");
  // An operation without input or output still answers with a part whose message name is empty.
  EXPECT_TRUE(bare.Input().Message().Empty());
  EXPECT_TRUE(bare.Output().Message().Empty());
  EXPECT_TRUE(bare.Faults().empty());
}

}  // namespace
}  // namespace kx
