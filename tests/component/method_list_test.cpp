// The type library source against the list of interface methods (method_list.inc) that
// the component object, the COM server and the command-line tool are built from: the
// same methods in the same order, each with the same dispatch identifier, parameter
// names, directions and types, and the same [out, retval] flag. The IDL is read as text,
// so the check runs in every configuration, also where no COM server is built.
#include "component/method_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "test_paths.h"

namespace kx {
namespace {

struct Param {
  std::string direction;  // in, out or inout
  std::string type;       // BSTR, INT, LONG or VARIANT
  std::string name;
  bool operator==(const Param&) const = default;
};

struct Method {
  std::string name;
  int id = -1;
  std::vector<Param> params;  // without the flag
  bool hasResultFlag = false;
  bool operator==(const Method&) const = default;
};

#define KX_TEST_PARAM(direction, type, name) \
  { #direction, #type, #name }
#define KX_TEST_FLAG_RETVAL true
#define KX_TEST_FLAG_NO_RETVAL false

std::vector<Method> ListedMethods() {
  return {
#define KX_METHOD(name, id, flag, ...) Method{#name, id, {KX_EACH(KX_TEST_PARAM, __VA_ARGS__)}, KX_TEST_FLAG_##flag},
#include "component/method_list.inc"
  };
}

// A method the way the IDL writes it, for the messages.
std::string Describe(const Method& method) {
  std::string text = "[id(" + std::to_string(method.id) + ")] " + method.name + "(";
  for (const Param& param : method.params) {
    const std::string attributes = param.direction == "inout" ? "in, out" : param.direction;
    text += "[" + attributes + "] " + param.type + (param.direction == "in" ? " " : "* ") + param.name + ", ";
  }
  if (method.hasResultFlag) text += "[out, retval] VARIANT_BOOL* pResult, ";
  if (text.ends_with(", ")) text.resize(text.size() - 2);
  return text + ")";
}

// ---- reading the IDL

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// The text with its // and /* */ comments taken out (none of them sits inside a string).
std::string WithoutComments(const std::string& text) {
  std::string result;
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "//") == 0) {
      i = std::min(text.find('\n', i), text.size());
    } else if (text.compare(i, 2, "/*") == 0) {
      const std::size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? text.size() : end + 2;
    } else {
      result += text[i++];
    }
  }
  return result;
}

// The pieces between the separators that stand outside brackets, parentheses and quotes.
std::vector<std::string> SplitOutside(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  int depth = 0;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '[' || c == '(') ++depth;
    if (c == ']' || c == ')') --depth;
    if (c == separator && depth == 0) {
      pieces.push_back(Trim(text.substr(start, i - start)));
      start = i + 1;
    }
  }
  pieces.push_back(Trim(text.substr(start)));
  return pieces;
}

struct IdlReading {
  std::vector<Method> methods;
  std::vector<std::string> problems;  // what the list cannot say or the reader does not know
};

// "[attributes] rest" into its two parts; false without the brackets.
bool SplitAttributes(const std::string& text, std::string& attributes, std::string& rest) {
  if (!text.starts_with("[")) return false;
  bool quoted = false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (!quoted && text[i] == ']') {
      attributes = text.substr(1, i - 1);
      rest = Trim(std::string_view(text).substr(i + 1));
      return true;
    }
  }
  return false;
}

void ReadParam(const std::string& text, bool last, Method& method, std::vector<std::string>& problems) {
  static const std::regex kDeclaration(R"(^(\w+)\s*(\**)\s*(\w+)$)");
  std::string attributes, declaration;
  std::smatch match;
  if (!SplitAttributes(text, attributes, declaration) || !std::regex_match(declaration, match, kDeclaration)) {
    problems.push_back(method.name + ": unreadable parameter '" + text + "'");
    return;
  }
  std::string joined;
  for (const std::string& word : SplitOutside(attributes, ',')) joined += (joined.empty() ? "" : ",") + word;
  const std::string type = match[1], stars = match[2], name = match[3];
  if (joined == "out,retval") {
    if (!last || type != "VARIANT_BOOL" || stars != "*" || name != "pResult") {
      problems.push_back(method.name + ": the flag must be the last parameter, VARIANT_BOOL* pResult");
    }
    method.hasResultFlag = true;
    return;
  }
  const std::string direction = joined == "in,out" ? "inout" : joined;
  if (direction != "in" && direction != "out" && direction != "inout") {
    problems.push_back(method.name + ": unknown attributes [" + attributes + "] of " + name);
  } else if (stars != (direction == "in" ? "" : "*")) {
    problems.push_back(method.name + ": " + name + " is [" + attributes + "] but has '" + stars + "'");
  }
  method.params.push_back(Param{direction, type, name});
}

// One "[id(N), helpstring("method Name")] HRESULT Name(params)".
void ReadMethod(const std::string& text, IdlReading& reading) {
  static const std::regex kId(R"(^id\((\d+)\)$)");
  static const std::regex kHelp(R"re(^helpstring\("([^"]*)"\)$)re");
  static const std::regex kHead(R"(^HRESULT\s+(\w+)\s*\(([\s\S]*)\)$)");
  std::string attributes, rest;
  std::smatch head;
  if (!SplitAttributes(text, attributes, rest) || !std::regex_match(rest, head, kHead)) {
    reading.problems.push_back("unreadable declaration '" + text + "'");
    return;
  }
  Method method;
  method.name = head[1];
  for (const std::string& attribute : SplitOutside(attributes, ',')) {
    std::smatch match;
    if (std::regex_match(attribute, match, kId)) {
      method.id = std::stoi(match[1]);
    } else if (std::regex_match(attribute, match, kHelp)) {
      if (match[1] != "method " + method.name) reading.problems.push_back(method.name + ": help text " + attribute);
    } else {
      reading.problems.push_back(method.name + ": unknown attribute " + attribute);
    }
  }
  const std::string params = Trim(head.str(2));
  if (!params.empty()) {
    const std::vector<std::string> pieces = SplitOutside(params, ',');
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      ReadParam(pieces[i], i + 1 == pieces.size(), method, reading.problems);
    }
  }
  reading.methods.push_back(std::move(method));
}

// The methods of the interface IZRWSDLclientobj in the order of their declarations.
IdlReading ReadInterface(const std::string& idl) {
  IdlReading reading;
  const std::string text = WithoutComments(idl);
  static const std::regex kInterface(R"(interface\s+IZRWSDLclientobj\s*:\s*IDispatch\s*\{)");
  std::smatch match;
  if (!std::regex_search(text, match, kInterface)) {
    reading.problems.push_back("no interface IZRWSDLclientobj");
    return reading;
  }
  const std::size_t begin = match.position(0) + match.length(0);
  const std::size_t end = text.find('}', begin);
  if (end == std::string::npos) {
    reading.problems.push_back("the interface does not end");
    return reading;
  }
  for (const std::string& statement : SplitOutside(std::string_view(text).substr(begin, end - begin), ';')) {
    if (!statement.empty()) ReadMethod(statement, reading);
  }
  return reading;
}

// Every position where the two sequences differ, described.
std::vector<std::string> Differences(const std::vector<Method>& idl, const std::vector<Method>& listed) {
  std::vector<std::string> found;
  for (std::size_t i = 0; i < std::max(idl.size(), listed.size()); ++i) {
    const std::string at = "at position " + std::to_string(i) + ": ";
    if (i >= idl.size()) {
      found.push_back(at + "only the list has " + Describe(listed[i]));
    } else if (i >= listed.size()) {
      found.push_back(at + "only the IDL has " + Describe(idl[i]));
    } else if (!(idl[i] == listed[i])) {
      found.push_back(at + "the IDL has " + Describe(idl[i]) + ", the list has " + Describe(listed[i]));
    }
  }
  return found;
}

std::string IdlText() { return ReadFile(test::SourcePath("src/component/com/kxwsdlclient.idl")); }

// ---- the tests

TEST(MethodListTest, RowsRunInDispatchOrderWithDistinctNames) {
  const std::vector<Method> listed = ListedMethods();
  ASSERT_EQ(listed.size(), 42u);
  std::set<std::string> names;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    SCOPED_TRACE(listed[i].name);
    EXPECT_EQ(listed[i].id, static_cast<int>(i));
    EXPECT_TRUE(names.insert(listed[i].name).second);
    std::set<std::string> paramNames;
    for (const Param& param : listed[i].params) EXPECT_TRUE(paramNames.insert(param.name).second) << param.name;
  }
}

TEST(MethodListTest, TypeLibrarySourceDeclaresTheListedMethods) {
  const std::string idl = IdlText();
  ASSERT_FALSE(idl.empty()) << "kxwsdlclient.idl not found";
  const IdlReading reading = ReadInterface(idl);
  for (const std::string& problem : reading.problems) ADD_FAILURE() << problem;
  EXPECT_EQ(reading.methods.size(), 42u);
  for (const std::string& difference : Differences(reading.methods, ListedMethods())) ADD_FAILURE() << difference;
}

// Replaces the first occurrence; false when there is none.
bool Replace(std::string& text, std::string_view from, std::string_view to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) return false;
  text.replace(at, from.size(), to);
  return true;
}

// Swaps the two whole lines that contain a and b.
bool SwapLines(std::string& text, std::string_view a, std::string_view b) {
  const auto lineOf = [&](std::string_view part) -> std::pair<std::size_t, std::size_t> {
    const std::size_t at = text.find(part);
    if (at == std::string::npos) return {std::string::npos, 0};
    const std::size_t start = text.rfind('\n', at) + 1;
    return {start, text.find('\n', at) - start};
  };
  const auto [startA, lengthA] = lineOf(a);
  const auto [startB, lengthB] = lineOf(b);
  if (startA == std::string::npos || startB == std::string::npos || startA >= startB) return false;
  const std::string lineA = text.substr(startA, lengthA), lineB = text.substr(startB, lengthB);
  text.replace(startB, lengthB, lineA);
  text.replace(startA, lengthA, lineB);
  return true;
}

bool Caught(const std::string& idl) {
  const IdlReading reading = ReadInterface(idl);
  return !reading.problems.empty() || !Differences(reading.methods, ListedMethods()).empty();
}

// Each edit of the IDL alone must be told, whatever the method and the kind of change.
TEST(MethodListTest, EditOfTheIdlAloneIsCaught) {
  const struct {
    const char* what;
    std::string_view from;
    std::string_view to;
  } cases[] = {
      {"method renamed", R"("method GetPortList")] HRESULT GetPortList()", R"("method GetPorts")] HRESULT GetPorts()"},
      {"parameter renamed", "BSTR* bstrPortList", "BSTR* bstrPorts"},
      {"direction changed", "[in, out] LONG* lPosition", "[out] LONG* lPosition"},
      {"type changed", "[in] INT nPeriod", "[in] LONG nPeriod"},
      {"parameter removed", "[in] BSTR bstrSvcName, [in] BSTR bstrPortName,", "[in] BSTR bstrSvcName,"},
      {"parameter added", "[in] BSTR bstrHeaders,", "[in] BSTR bstrHeaders, [in] BSTR bstrCharset,"},
      {"parameters swapped", "BSTR bstrSvcName, [in] BSTR bstrPortName", "BSTR bstrPortName, [in] BSTR bstrSvcName"},
      {"flag dropped", "bstrFileURL, [out, retval] VARIANT_BOOL* pResult", "bstrFileURL"},
      {"flag added", "VARIANT* pVariant", "VARIANT* pVariant, [out, retval] VARIANT_BOOL* pResult"},
      {"flag renamed", "VARIANT_BOOL* pResult);\n", "VARIANT_BOOL* pDone);\n"},
      {"identifier changed", "[id(5),", "[id(50),"},
      {"method removed",
       "[id(41), helpstring(\"method GetStructDefinition\")] "
       "HRESULT GetStructDefinition([out] VARIANT* pVariant);",
       ""},
      {"method added", "HRESULT GetStructDefinition([out] VARIANT* pVariant);",
       "HRESULT GetStructDefinition([out] VARIANT* pVariant);\n"
       "[id(42), helpstring(\"method GetStructCount\")] HRESULT GetStructCount([out] LONG* lCount);"},
  };
  const std::string idl = IdlText();
  ASSERT_FALSE(idl.empty());
  EXPECT_FALSE(Caught(idl));
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    std::string edited = idl;
    ASSERT_TRUE(Replace(edited, test.from, test.to)) << "the edit does not apply";
    EXPECT_TRUE(Caught(edited));
  }

  // Two methods change places, with their identifiers and without them.
  std::string swapped = idl;
  ASSERT_TRUE(SwapLines(swapped, "HRESULT GetServiceList(", "HRESULT GetPortList("));
  EXPECT_TRUE(Caught(swapped));
  ASSERT_TRUE(Replace(swapped, "[id(39)", "[id(40)") && Replace(swapped, "[id(40)", "[id(39)"));
  EXPECT_TRUE(Caught(swapped));
}

// The same from the other side: each edit of the list alone is told.
TEST(MethodListTest, EditOfTheListAloneIsCaught) {
  using Edit = std::function<void(std::vector<Method>&)>;
  const struct {
    const char* what;
    Edit edit;
  } cases[] = {
      {"method renamed", [](std::vector<Method>& m) { m[40].name = "GetPorts"; }},
      {"parameter renamed", [](std::vector<Method>& m) { m[40].params[1].name = "bstrPorts"; }},
      {"direction changed", [](std::vector<Method>& m) { m[18].params[2].direction = "out"; }},
      {"type changed", [](std::vector<Method>& m) { m[25].params[0].type = "LONG"; }},
      {"parameter removed", [](std::vector<Method>& m) { m[1].params.pop_back(); }},
      {"parameter added",
       [](std::vector<Method>& m) {
         m[26].params.push_back(Param{"in", "BSTR", "bstrCharset"});
       }},
      {"parameters swapped", [](std::vector<Method>& m) { std::swap(m[1].params[0], m[1].params[1]); }},
      {"flag dropped", [](std::vector<Method>& m) { m[0].hasResultFlag = false; }},
      {"identifier changed", [](std::vector<Method>& m) { m[5].id = 50; }},
      {"methods swapped", [](std::vector<Method>& m) { std::swap(m[39], m[40]); }},
      {"method removed", [](std::vector<Method>& m) { m.pop_back(); }},
      {"method added",
       [](std::vector<Method>& m) {
         m.push_back(Method{"GetStructCount", 42, {}, true});
       }},
  };
  const IdlReading reading = ReadInterface(IdlText());
  ASSERT_TRUE(reading.problems.empty());
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    std::vector<Method> listed = ListedMethods();
    test.edit(listed);
    EXPECT_FALSE(Differences(reading.methods, listed).empty());
  }
}

}  // namespace
}  // namespace kx
