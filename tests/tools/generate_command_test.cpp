// `kxwsdl generate`: file names and encodings, the files it writes for a description,
// and how it tells what went wrong.
#include "generate_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "codegen/kx_ini_lock.h"
#include "test_paths.h"

namespace kx::cli {
namespace {

struct GenerateRun {
  int status;
  std::string out;
  std::string err;
};

GenerateRun Generate(const GenerateOptions& options) {
  std::ostringstream out, err;
  const int status = RunGenerate(options, out, err);
  return {status, out.str(), err.str()};
}

std::string ReadBinary(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

TEST(GenerateCommandTest, ProxyNamesComeFromTheService) {
  EXPECT_EQ(ProxyNameFor(u"StockQuoteService"), u"StockQuoteService");
  EXPECT_EQ(ProxyNameFor(u"My-Service.v2"), u"My_Service_v2");
  EXPECT_EQ(ProxyNameFor(u"2fast"), u"p_2fast");
  EXPECT_EQ(ProxyNameFor(u""), u"p_");
}

TEST(GenerateCommandTest, FileNamesCannotLeaveTheOutputFolder) {
  EXPECT_EQ(SafeFileName(u"tns__Address"), u"tns__Address");
  EXPECT_EQ(SafeFileName(u"../../etc/passwd"), u".._.._etc_passwd");
  EXPECT_EQ(SafeFileName(u"C:\\x"), u"C__x");
  EXPECT_EQ(SafeFileName(u".."), u"_..");
  EXPECT_EQ(SafeFileName(u""), u"_");
  EXPECT_EQ(SafeFileName(u"a\nb\"c"), u"a_b_c");
}

TEST(GenerateCommandTest, FilesAreUtf8OrUtf16LittleEndianWithAMark) {
  const std::u16string text = u"a\u00e9\u20ac\U0001F600";
  EXPECT_EQ(EncodeFileText(text, FileEncoding::Utf8), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(EncodeFileText(u"\xD800x", FileEncoding::Utf8), "\xEF\xBF\xBDx");
  EXPECT_EQ(EncodeFileText(u"a\u20ac", FileEncoding::Utf16Le), std::string("\xFF\xFE" "a\0\xAC\x20", 6));
}

TEST(GenerateCommandTest, TellsWhatIsWrong) {
  struct Case {
    const char* description;
    std::string location;
    std::optional<std::string> service;
    std::string expected;
  };
  const Case cases[] = {
      {"unreadable document", test::DataPath("loading/missing.wsdl"), std::nullopt, "cannot be read"},
      {"fault", test::DataPath("script/unnamed_service.wsdl"), std::nullopt, "Required attribute 'name' missing"},
      {"no such service", test::DataPath("inspect/two_services.wsdl"), "Nope", "no such service or port (service Nope)"},
      {"no SOAP 1.1 port", test::DataPath("loading/minimal.wsdl"), std::nullopt, "no SOAP 1.1 port with an address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    GenerateOptions options;
    options.location = c.location;
    options.service = c.service;
    options.outputDirectory = (std::filesystem::temp_directory_path() / "kx_generate_errors").string();
    const GenerateRun run = Generate(options);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
  }
}

TEST(GenerateCommandTest, WritesTheProxyAndEveryStructure) {
  // Generation reads kx.ini beside the program; no test writes it meanwhile.
  const test::KxIniLock iniLock;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kx_generate_files";
  std::filesystem::remove_all(folder);
  GenerateOptions options;
  options.location = test::DataPath("generate/orders.wsdl");
  options.outputDirectory = folder.string();
  const GenerateRun run = Generate(options);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string proxy = ReadBinary(folder / "OrderService.srx");
  EXPECT_EQ(proxy.rfind("$KXExportHeader$OrderService.srx$KXExportComments$", 0), 0u) << proxy;
  EXPECT_NE(run.out.find("OrderService.srx"), std::string::npos);
  const std::string item = ReadBinary(folder / "tns__Item.srs");
  EXPECT_EQ(item.rfind("$KXExportHeader$tns__Item.srs\nglobal type tns__Item from structure\n", 0), 0u) << item;

  options.proxyName = "Orders";
  options.encoding = FileEncoding::Utf16Le;
  ASSERT_EQ(Generate(options).status, 0);
  const std::string wide = ReadBinary(folder / "Orders.srx");
  ASSERT_GE(wide.size(), 4u);
  EXPECT_EQ(wide.substr(0, 4), std::string("\xFF\xFE$\0", 4));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kx::cli
