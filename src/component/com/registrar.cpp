/*
 * Parses the text of a registry script into a tree of keys and values, then writes that tree to
 * the registry or removes it again. A Lexer cuts the text into tokens, and a Parser built on it
 * fills a RegistryScript, replacing %NAME% markers in key names, value names and string data as it
 * goes. RegisterScript and UnregisterScript then walk the parsed tree recursively from its single
 * root. The Lexer holds the text by reference and the Parser holds the substitution list by
 * reference, so both must outlive parsing. Resource text is widened from UTF-8 before it is
 * parsed.
 */
#include "registrar.h"

#include <cwctype>

namespace kx::com {

namespace {

// Hands out one token per call. It holds the text by reference, so the string must outlive it, and
// pos_ only moves forward except when Peek restores it.
class Lexer {
 public:
  explicit Lexer(const std::wstring& text) : text_(text) {}

  // The next token: a quoted string (quotes removed, '' is one quote), a brace, '=', or
  // a run of other non-space characters. Empty at the end.
  bool Next(std::wstring& token, bool& quoted) {
    quoted = false;
    token.clear();
    while (pos_ < text_.size() && std::iswspace(text_[pos_])) ++pos_;
    // Returns false once only whitespace remains, which callers read as the end of input.
    if (pos_ >= text_.size()) return false;
    wchar_t c = text_[pos_];
    // Braces and '=' are one-character tokens even with no space around them, so "a=b" lexes as a,
    // = and b.
    if (c == L'{' || c == L'}' || c == L'=') {
      // A brace opens a GUID when a name character follows directly.
      if (c == L'{' && pos_ + 1 < text_.size() && std::iswxdigit(text_[pos_ + 1])) {
        return Word(token);
      }
      token.assign(1, c);
      ++pos_;
      return true;
    }
    // Inside quotes a doubled quote stands for one, so 'it''s' gives the token it's with quoted
    // set.
    if (c == L'\'') {
      quoted = true;
      ++pos_;
      while (pos_ < text_.size()) {
        if (text_[pos_] == L'\'') {
          if (pos_ + 1 < text_.size() && text_[pos_ + 1] == L'\'') {
            token += L'\'';
            pos_ += 2;
            continue;
          }
          ++pos_;
          return true;
        }
        token += text_[pos_++];
      }
      // Returns the same false as end of input, with the partial text left in token.
      return false;  // unterminated
    }
    return Word(token);
  }

  // Looks at the next token without consuming it by restoring pos_; token and quoted are still
  // overwritten.
  bool Peek(std::wstring& token, bool& quoted) {
    size_t saved = pos_;
    bool ok = Next(token, quoted);
    pos_ = saved;
    return ok;
  }

 private:
  // A name: a braced GUID as a whole, or a run of characters up to a space, brace, '='
  // or quote.
  bool Word(std::wstring& token) {
    // A GUID runs to the first closing brace; with no closing brace the word fails.
    if (text_[pos_] == L'{') {
      size_t end = text_.find(L'}', pos_);
      if (end == std::wstring::npos) return false;
      token = text_.substr(pos_, end - pos_ + 1);
      pos_ = end + 1;
      return true;
    }
    // A bare word also ends at a quote, so Name'x' splits into Name and a quoted x.
    while (pos_ < text_.size() && !std::iswspace(text_[pos_]) && text_[pos_] != L'=' && text_[pos_] != L'\'' &&
           text_[pos_] != L'{' && text_[pos_] != L'}') {
      token += text_[pos_++];
    }
    return !token.empty();
  }

  const std::wstring& text_;
  size_t pos_ = 0;
};

// Compares case-insensitively through _wcsicmp, so keywords such as HKCR, val or NoRemove match in
// any case.
bool EqualsNoCase(const std::wstring& a, const wchar_t* b) { return _wcsicmp(a.c_str(), b) == 0; }

// Replaces each %NAME% whose name matches a key case-insensitively with its value, and %% with a
// single percent; with {MODULE, C:\a.dll}, "%module%,1" becomes "C:\a.dll,1".
std::wstring Substitute(const std::wstring& text, const Substitutions& substitutions) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'%') {
      size_t end = text.find(L'%', i + 1);
      if (end != std::wstring::npos) {
        std::wstring name = text.substr(i + 1, end - i - 1);
        if (name.empty()) {
          out += L'%';
          i = end;
          continue;
        }
        // The first matching pair wins; with no match, or no closing percent, the percent sign is
        // copied as is and scanning resumes right after it.
        for (const auto& [key, value] : substitutions) {
          if (EqualsNoCase(name, key.c_str())) {
            out += value;
            i = end;
            goto next;
          }
        }
      }
    }
    out += text[i];
  next:;
  }
  return out;
}

// Recursive-descent parser over the Lexer; each braced block is parsed by a nested ParseBody call.
class Parser {
 public:
  Parser(const std::wstring& text, const Substitutions& substitutions) : lexer_(text), subs_(substitutions) {}

  // Value after '=': s 'text'. Only string values are supported.
  bool ParseValue(std::wstring& data) {
    std::wstring token;
    bool quoted;
    // The type letter must be an unquoted s in any case, so any other type letter fails the parse.
    if (!lexer_.Next(token, quoted) || quoted || !EqualsNoCase(token, L"s")) return false;
    // The data must be quoted, so s text written without quotes fails.
    if (!lexer_.Next(token, quoted) || !quoted) return false;
    data = Substitute(token, subs_);
    return true;
  }

  // Keys and values up to the closing brace.
  bool ParseBody(std::vector<ScriptKey>& keys, std::vector<ScriptValue>* values) {
    std::wstring token;
    bool quoted;
    for (;;) {
      // End of input before the closing brace is an error, so every opened brace must be closed.
      if (!lexer_.Next(token, quoted)) return false;
      if (!quoted && token == L"}") return true;
      // val lines are accepted only inside a key's braces; at the top level values is null and
      // they fail.
      if (!quoted && EqualsNoCase(token, L"val")) {
        if (!values) return false;
        ScriptValue value;
        if (!lexer_.Next(token, quoted)) return false;
        // A value name may be quoted or bare, and it gets substitution like the data.
        value.name = Substitute(token, subs_);
        if (!lexer_.Next(token, quoted) || quoted || token != L"=") return false;
        if (!ParseValue(value.data)) return false;
        values->push_back(std::move(value));
        continue;
      }
      ScriptKey key;
      // Any number of NoRemove and ForceRemove words may precede a name, in any order, and both
      // flags may end up set on one key.
      while (!quoted && (EqualsNoCase(token, L"NoRemove") || EqualsNoCase(token, L"ForceRemove"))) {
        if (EqualsNoCase(token, L"NoRemove"))
          key.noRemove = true;
        else
          key.forceRemove = true;
        if (!lexer_.Next(token, quoted)) return false;
      }
      // A brace or '=' where the name belongs, as in "NoRemove {", is an error.
      if (!quoted && (token == L"{" || token == L"=")) return false;
      key.name = Substitute(token, subs_);
      // The default value and the child block are both optional; when both appear, the '=' part
      // must come first.
      if (lexer_.Peek(token, quoted) && !quoted && token == L"=") {
        lexer_.Next(token, quoted);
        if (!ParseValue(key.defaultValue)) return false;
        key.hasDefault = true;
      }
      if (lexer_.Peek(token, quoted) && !quoted && token == L"{") {
        lexer_.Next(token, quoted);
        // Children are parsed with this key's own values list, so val lines inside the braces
        // belong to this key.
        if (!ParseBody(key.children, &key.values)) return false;
      }
      keys.push_back(std::move(key));
    }
  }

  // Each top-level block is a root name followed by a braced body; several blocks are merged into
  // one key list when they name the same root.
  bool ParseScript(RegistryScript& out) {
    std::wstring token;
    bool quoted;
    while (lexer_.Next(token, quoted)) {
      HKEY root = nullptr;
      if (EqualsNoCase(token, L"HKCR") || EqualsNoCase(token, L"HKEY_CLASSES_ROOT"))
        root = HKEY_CLASSES_ROOT;
      else if (EqualsNoCase(token, L"HKCU") || EqualsNoCase(token, L"HKEY_CURRENT_USER"))
        root = HKEY_CURRENT_USER;
      else if (EqualsNoCase(token, L"HKLM") || EqualsNoCase(token, L"HKEY_LOCAL_MACHINE"))
        root = HKEY_LOCAL_MACHINE;
      else
        return false;
      if (out.root && out.root != root) return false;  // one root per script
      out.root = root;
      if (!lexer_.Next(token, quoted) || quoted || token != L"{") return false;
      if (!ParseBody(out.keys, nullptr)) return false;
    }
    // Empty or blank text leaves root null and gives false.
    return out.root != nullptr;
  }

 private:
  Lexer lexer_;
  const Substitutions& subs_;
};

// Writes a REG_SZ value whose size counts the terminating null in bytes, so "ab" takes (2+1)*2 = 6
// bytes; a null name writes the key's default value.
HRESULT SetString(HKEY key, const wchar_t* name, const std::wstring& data) {
  LONG rc = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                           static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  return HRESULT_FROM_WIN32(rc);
}

// Creates or opens the key, then writes its default value, its named values and its children in
// that order, stopping at the first failure; the handle is closed on every path after creation.
HRESULT RegisterKey(HKEY parent, const ScriptKey& key) {
  // ForceRemove deletes the key and all its subkeys before it is recreated, so values not named in
  // the script are gone afterwards.
  if (key.forceRemove) RegDeleteTreeW(parent, key.name.c_str()), RegDeleteKeyW(parent, key.name.c_str());
  HKEY handle = nullptr;
  LONG rc = RegCreateKeyExW(parent, key.name.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &handle, nullptr);
  if (rc != ERROR_SUCCESS) return HRESULT_FROM_WIN32(rc);
  HRESULT hr = S_OK;
  if (key.hasDefault) hr = SetString(handle, nullptr, key.defaultValue);
  for (const ScriptValue& value : key.values) {
    // The check comes before each write, so the first failure is the one returned.
    if (FAILED(hr)) break;
    hr = SetString(handle, value.name.c_str(), value.data);
  }
  for (const ScriptKey& child : key.children) {
    if (FAILED(hr)) break;
    hr = RegisterKey(handle, child);
  }
  RegCloseKey(handle);
  return hr;
}

// Works bottom-up: children are handled first, so a key whose subkeys all came from the script is
// empty when its own turn comes.
void UnregisterKey(HKEY parent, const ScriptKey& key) {
  // ForceRemove without NoRemove deletes the whole tree, whatever else it holds.
  if (key.forceRemove && !key.noRemove) {
    RegDeleteTreeW(parent, key.name.c_str());
    RegDeleteKeyW(parent, key.name.c_str());
    return;
  }
  HKEY handle = nullptr;
  // A key that is missing or cannot be opened is skipped together with its children.
  if (RegOpenKeyExW(parent, key.name.c_str(), 0, KEY_READ | KEY_WRITE, &handle) != ERROR_SUCCESS) return;
  for (const ScriptKey& child : key.children) UnregisterKey(handle, child);
  // NoRemove keeps this key's values; its children were still handled above by their own flags.
  if (!key.noRemove) {
    for (const ScriptValue& value : key.values) RegDeleteValueW(handle, value.name.c_str());
  }
  // Subkeys are counted after the children were removed, so a key still holding any that the
  // script does not name stays.
  DWORD subkeys = 0;
  RegQueryInfoKeyW(handle, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr);
  RegCloseKey(handle);
  if (!key.noRemove && subkeys == 0) RegDeleteKeyW(parent, key.name.c_str());
}

}  // namespace

bool ParseRegistryScript(const std::wstring& text, const Substitutions& substitutions, RegistryScript& out) {
  // out is reset first, so a failed parse leaves only partial content, never the caller's earlier
  // script.
  out = RegistryScript{};
  Parser parser(text, substitutions);
  return parser.ParseScript(out);
}

// Keys are written in script order; on a failure the keys already written stay in place.
HRESULT RegisterScript(const RegistryScript& script) {
  for (const ScriptKey& key : script.keys) {
    HRESULT hr = RegisterKey(script.root, key);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT UnregisterScript(const RegistryScript& script) {
  // Failures of the individual deletions are not reported; this always returns S_OK.
  for (const ScriptKey& key : script.keys) UnregisterKey(script.root, key);
  return S_OK;
}

bool LoadRegistryScriptResource(HMODULE module, int id, std::wstring& text) {
  HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), L"REGISTRY");
  if (!info) return false;
  HGLOBAL handle = LoadResource(module, info);
  if (!handle) return false;
  const char* data = static_cast<const char*>(LockResource(handle));
  DWORD size = SizeofResource(module, info);
  if (!data) return false;
  // The script is stored as the bytes of the source file (UTF-8 or plain ASCII).
  int length = MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(size), nullptr, 0);
  text.assign(static_cast<size_t>(length), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(size), text.data(), length);
  return true;
}

}  // namespace kx::com
