// The interface table of the command-line tool against the component class itself: the
// declared directions and types must agree with the real member function signatures.
#include "method_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kx::cli {
namespace {

// Int and Long both map to Integer. The switch has no default, so those two fall through to the
// shared return after it.
NativeKind KindOf(ParamType type) {
  switch (type) {
    case ParamType::Bstr: return NativeKind::Text;
    case ParamType::Variant: return NativeKind::Variant;
    case ParamType::Int:
    case ParamType::Long: break;
  }
  return NativeKind::Integer;
}

TEST(MethodTableTest, DeclaredParametersMatchTheMemberFunctions) {
  const std::vector<MethodInfo>& table = MethodTable();
  // The table holds exactly 42 methods; adding or removing one means changing this count.
  EXPECT_EQ(table.size(), 42u);
  std::set<std::string_view> names;
  for (const MethodInfo& method : table) {
    SCOPED_TRACE(std::string(method.name));
    EXPECT_TRUE(names.insert(method.name).second) << "duplicate name";
    // FindMethod takes a UTF-16 name. Widening each char works for ASCII names, and the lookup
    // must return this very entry.
    EXPECT_EQ(FindMethod(std::u16string(method.name.begin(), method.name.end())), &method);
    ASSERT_EQ(method.params.size(), method.nativeParams.size());
    for (std::size_t i = 0; i < method.params.size(); ++i) {
      const MethodParam& declared = method.params[i];
      SCOPED_TRACE(std::string(declared.name));
      EXPECT_EQ(KindOf(declared.type), method.nativeParams[i].kind);
      // In parameters are passed by value; out and in/out parameters are passed by pointer.
      EXPECT_EQ(declared.direction != ParamDirection::In, method.nativeParams[i].byPointer);
      // A Variant may appear only as a pure out parameter.
      EXPECT_FALSE(declared.type == ParamType::Variant && declared.direction != ParamDirection::Out);
    }
  }
}

// GetStructDefinition is the one method without a result flag. The script output reports "hr" for
// it instead.
TEST(MethodTableTest, OnlyStructDefinitionLacksTheFlag) {
  for (const MethodInfo& method : MethodTable()) {
    SCOPED_TRACE(std::string(method.name));
    EXPECT_EQ(method.hasResultFlag, method.name != "GetStructDefinition");
  }
}

}  // namespace
}  // namespace kx::cli
