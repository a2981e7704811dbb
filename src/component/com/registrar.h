// A small registrar for the component's registry script: the script is a tree of keys
// under one root (HKCR), each key optionally with a default string value (= s '...'),
// named string values (val Name = s '...'), and the flags NoRemove (kept on
// unregistration) and ForceRemove (deleted and recreated on registration). %NAME%
// markers in values are replaced from the substitution list (e.g. %MODULE%).
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace kx::com {

struct ScriptValue {
  std::wstring name;  // empty: the default value
  std::wstring data;
};

struct ScriptKey {
  std::wstring name;
  bool noRemove = false;
  bool forceRemove = false;
  bool hasDefault = false;
  std::wstring defaultValue;
  std::vector<ScriptValue> values;
  std::vector<ScriptKey> children;
};

struct RegistryScript {
  HKEY root = nullptr;
  std::vector<ScriptKey> keys;
};

using Substitutions = std::vector<std::pair<std::wstring, std::wstring>>;

// Parses the script text; false on a syntax error.
bool ParseRegistryScript(const std::wstring& text, const Substitutions& substitutions, RegistryScript& out);

// Writes the keys and values; ForceRemove keys are deleted first. Returns S_OK or the
// first failure as an HRESULT.
HRESULT RegisterScript(const RegistryScript& script);

// Deletes what registration wrote, keeping NoRemove keys and keys that still hold subkeys
// not named in the script.
HRESULT UnregisterScript(const RegistryScript& script);

// Reads the registry script resource (type "REGISTRY") of the module as text.
bool LoadRegistryScriptResource(HMODULE module, int id, std::wstring& text);

}  // namespace kx::com
