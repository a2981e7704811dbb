// The proxy and structure sources of real-world documents of different styles, compared
// byte for byte with golden files. The files were read by hand against the generation
// rules when they were made; set KX_UPDATE_GOLDEN=1 to write them anew after a change
// that is meant to alter them, and read the difference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "component/wsdl_client.h"
#include "generate_command.h"
#include "port_choice.h"
#include "test_paths.h"
#include "wsdl/wsdl_model.h"

namespace kx::cli {
namespace {

struct GoldenDocument {
  const char* id;    // the stem of the golden files under tests/data/golden
  const char* path;  // in the corpus
  const char* why;   // what the document stands for
};

const GoldenDocument kGoldenDocuments[] = {
#include "golden_documents.inc"
};

std::string ReadBinary(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

void CheckGolden(const std::string& name, const std::string& actual) {
  const std::string path = test::DataPath("golden/" + name);
  if (std::getenv("KX_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  EXPECT_EQ(actual, ReadBinary(path)) << "differs from " << path;
}

TEST(GoldenGenerationTest, ProxyAndStructuresMatchTheirGoldenFiles) {
  const auto corpus = test::CorpusDir();
  if (!corpus) GTEST_SKIP() << "the shared corpus folder is absent; no golden documents to read";
  for (const GoldenDocument& document : kGoldenDocuments) {
    SCOPED_TRACE(std::string(document.id) + ": " + document.why);
    WsdlClient client;
    ASSERT_TRUE(client.LoadLocation(test::FileLocation(*corpus + "/" + document.path)));
    const auto port = ChoosePort(client.Model()->Definitions(), std::nullopt, std::nullopt);
    ASSERT_TRUE(port);
    ASSERT_TRUE(client.SelectServicePort(port->service, port->port));
    std::u16string proxy;
    ASSERT_TRUE(client.Description(u"GoldenProxy", codegen::GenerationSettings{}, proxy));
    std::u16string structures;
    for (const std::u16string& structure : client.StructDefinitions().value_or(std::vector<std::u16string>{})) {
      structures += structure;
    }
    CheckGolden(std::string(document.id) + ".srx", EncodeFileText(proxy, FileEncoding::Utf8));
    CheckGolden(std::string(document.id) + ".srs", EncodeFileText(structures, FileEncoding::Utf8));
  }
}

// The command writes the same texts: the proxy file, and the structure files in the
// order it lists them joined, are the golden files; the folder holds nothing else.
TEST(GoldenGenerationTest, GenerateCommandWritesTheGoldenTexts) {
  const auto corpus = test::CorpusDir();
  if (!corpus) GTEST_SKIP() << "the shared corpus folder is absent; no golden documents to read";
  for (const GoldenDocument& document : kGoldenDocuments) {
    SCOPED_TRACE(std::string(document.id) + ": " + document.why);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kx_golden_command";
    std::filesystem::remove_all(folder);
    GenerateOptions options;
    options.location = *corpus + "/" + document.path;
    options.proxyName = "GoldenProxy";
    options.outputDirectory = folder.string();
    std::ostringstream out, err;
    ASSERT_EQ(RunGenerate(options, out, err), 0) << err.str();
    std::istringstream listed(out.str());
    std::set<std::string> written;
    std::string structures;
    for (std::string line; std::getline(listed, line);) {
      if (line.rfind("wrote ", 0) != 0) continue;
      const std::string name = std::filesystem::path(line.substr(6)).filename().string();
      EXPECT_TRUE(written.insert(name).second) << name << " listed twice";
      if (name != "GoldenProxy.srx") structures += ReadBinary((folder / name).string());
    }
    EXPECT_EQ(ReadBinary((folder / "GoldenProxy.srx").string()),
              ReadBinary(test::DataPath("golden/" + std::string(document.id) + ".srx")));
    EXPECT_EQ(structures, ReadBinary(test::DataPath("golden/" + std::string(document.id) + ".srs")));
    std::set<std::string> present;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      present.insert(entry.path().filename().string());
    }
    EXPECT_EQ(present, written);
    std::filesystem::remove_all(folder);
  }
}

}  // namespace
}  // namespace kx::cli
