// The generation side of WsdlClient: the proxy class source of the selected port and the
// structure sources of the loaded description.
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/fault.h"
#include "codegen/proxy_writer.h"
#include "codegen/structure_writer.h"
#include "component/wsdl_client.h"
#include "wsdl/wsdl_model.h"

namespace kx {

namespace {

// Runs one generation; running out of memory on the way becomes the fault of a failed
// allocation, which reaches the caller like every other generation fault.
template <class Generate>
auto GuardMemory(Generate&& generate) {
  try {
    return generate();
  } catch (const std::bad_alloc&) {
    throw MemoryAllocationFault();
  } catch (const std::length_error&) {
    throw MemoryAllocationFault();
  }
}

}  // namespace

// Without a model, or when the selection names no binding and port type, the text is
// empty and the flag false. Faults of type mapping pass to the caller.
bool WsdlClient::Description(const std::u16string& proxyName, const codegen::GenerationSettings& settings,
                             std::u16string& text) {
  text.clear();
  WsdlModel* model = Model();
  if (model == nullptr) return false;
  const codegen::ProxyTarget target{proxyName, SelectedService(), SelectedPort(), AddressLocation()};
  return GuardMemory([&] { return codegen::GenerateProxySource(model->Definitions(), target, settings, text); });
}

bool WsdlClient::DescriptionAndStructures(const std::u16string& proxyName, const codegen::GenerationSettings& settings,
                                          std::u16string& text, std::vector<std::u16string>& structures) {
  text.clear();
  structures.clear();
  WsdlModel* model = Model();
  if (model == nullptr) return false;
  const codegen::ProxyTarget target{proxyName, SelectedService(), SelectedPort(), AddressLocation()};
  return GuardMemory([&] {
    return codegen::GenerateProxyAndStructureSources(model->Definitions(), target, settings, text, structures);
  });
}

bool WsdlClient::DescriptionAndStructures(const std::u16string& proxyName, const codegen::GenerationSettings& settings,
                                          codegen::TextSink& sink) {
  WsdlModel* model = Model();
  if (model == nullptr) return false;
  const codegen::ProxyTarget target{proxyName, SelectedService(), SelectedPort(), AddressLocation()};
  return GuardMemory(
      [&] { return codegen::GenerateProxyAndStructureSources(model->Definitions(), target, settings, sink); });
}

bool WsdlClient::DescriptionAndStructures(const std::u16string& proxyName, const codegen::GenerationSettings& settings,
                                          codegen::TextSink& sink, codegen::GenerationReport& report) {
  WsdlModel* model = Model();
  if (model == nullptr) return false;
  const codegen::ProxyTarget target{proxyName, SelectedService(), SelectedPort(), AddressLocation()};
  return GuardMemory(
      [&] { return codegen::GenerateProxyAndStructureSources(model->Definitions(), target, settings, sink, report); });
}

// One text per structure, an empty list when there is none; nothing without a model.
std::optional<std::vector<std::u16string>> WsdlClient::StructDefinitions() {
  WsdlModel* model = Model();
  if (model == nullptr) return std::nullopt;
  return GuardMemory([&] { return codegen::GenerateStructureSources(model->Definitions()); });
}

}  // namespace kx
