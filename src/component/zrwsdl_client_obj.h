// The component object: the 42 interface methods in interface order, each a thin
// wrapper that converts its BSTR arguments, calls one WsdlClient operation and reports
// success through its VARIANT_BOOL flag. Out strings belong to the caller. Faults that
// the reading or generation code raises as values leave the methods as exceptions.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "codegen/generation_settings.h"
#include "component/method_list.h"
#include "platform/com_types.h"

namespace kx {

class WsdlClient;

class ZRWSDLclientobj {
 public:
  ZRWSDLclientobj();
  // For tests of the conventions without an engine.
  explicit ZRWSDLclientobj(std::unique_ptr<WsdlClient> client);
  ~ZRWSDLclientobj();
  ZRWSDLclientobj(const ZRWSDLclientobj&) = delete;
  ZRWSDLclientobj& operator=(const ZRWSDLclientobj&) = delete;

  WsdlClient* Client() { return client_.get(); }

  // Where GetDescription takes the generation settings from, asked anew at every call so
  // that a changed kx.ini counts from the next call on. By default the host's kx.ini
  // beside the running executable; tests hand a source of their own.
  using SettingsSource = std::function<codegen::GenerationSettings()>;
  void SetSettingsSource(SettingsSource source) { settingsSource_ = std::move(source); }

  // The interface methods, one per row of method_list.inc, in interface order. Their
  // bodies are in zrwsdl_client_obj.cpp.
#define KX_METHOD(name, id, flag, ...) HRESULT name KX_PARAMETERS(flag, __VA_ARGS__);
#include "component/method_list.inc"

 private:
  std::unique_ptr<WsdlClient> client_;
  SettingsSource settingsSource_;
};

}  // namespace kx
