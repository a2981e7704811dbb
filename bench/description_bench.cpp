// How fast ParseFile turns a description into a model, and ParseFile followed by the
// generation of the proxy and structure sources of the first SOAP 1.1 port through the
// one call `kxwsdl generate` makes (WsdlClient::DescriptionAndStructures): the largest
// real-world documents of the corpus, and a synthetic description when one is named by
// KX_BENCH_WSDL. The documents are read into memory first, so the disk is not measured.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/fault.h"
#include "component/wsdl_client.h"
#include "wsdl/wsdl_model.h"

namespace {

#ifndef KX_CORPUS_DIR
#define KX_CORPUS_DIR ""
#endif

// The largest documents of the corpus that import nothing, so that one read is the whole
// document.
const char* const kCorpusDocuments[] = {
    "wasabi/workday.wsdl",
    "savon/edialog.xml",
    "gowsdl/ec2.wsdl",
    "salesforce/partner.wsdl",
};

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

void ParseDocument(benchmark::State& state, const std::string& path) {
  const std::string bytes = ReadAll(path);
  if (bytes.empty()) {
    state.SkipWithError(("cannot read " + path).c_str());
    return;
  }
  const std::string location = "file://" + path;
  for (auto _ : state) {
    kx::WsdlClient client;
    const bool loaded = client.LoadBytes(location, bytes);
    benchmark::DoNotOptimize(loaded);
    if (!loaded) {
      state.SkipWithError("the document did not load");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

// The first port with a SOAP 1.1 address, in the component's order.
bool SelectFirstPort(kx::WsdlClient& client) {
  for (const auto& [serviceName, service] : client.Model()->Definitions().Services()) {
    for (const auto& [portName, port] : service->Ports()) {
      if (port->Version() == kx::SoapVersion::Soap11 && client.SelectServicePort(serviceName, portName)) return true;
    }
  }
  return false;
}

void GenerateDocument(benchmark::State& state, const std::string& path) {
  const std::string bytes = ReadAll(path);
  const std::string location = "file://" + path;
  for (auto _ : state) {
    kx::WsdlClient client;
    if (!client.LoadBytes(location, bytes) || !SelectFirstPort(client)) {
      state.SkipWithError("the document did not load or has no SOAP 1.1 port");
      break;
    }
    std::u16string proxy;
    std::vector<std::u16string> structures;
    try {
      const bool generated =
          client.DescriptionAndStructures(u"BenchProxy", kx::codegen::GenerationSettings{}, proxy, structures);
      benchmark::DoNotOptimize(generated);
      benchmark::DoNotOptimize(structures.data());
    } catch (const kx::ZRWebServicesDescFault&) {
      state.SkipWithError("generation raised a fault");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

// Both measurements of one document: reading it, and reading it then generating.
void RegisterDocument(const std::string& label, const std::string& path) {
  const auto parse = [path](benchmark::State& state) { ParseDocument(state, path); };
  const auto generate = [path](benchmark::State& state) { GenerateDocument(state, path); };
  benchmark::RegisterBenchmark(("ParseFile/" + label).c_str(), parse)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("ParseAndGenerate/" + label).c_str(), generate)->Unit(benchmark::kMillisecond);
}

int RegisterBenchmarks() {
  for (const char* document : kCorpusDocuments) {
    const std::string path = std::string(KX_CORPUS_DIR) + "/" + document;
    if (std::filesystem::exists(path)) RegisterDocument(document, path);
  }
  if (const char* synthetic = std::getenv("KX_BENCH_WSDL")) RegisterDocument("synthetic", synthetic);
  return 0;
}

const int registered = RegisterBenchmarks();

}  // namespace
