// `kxwsdl generate`: load, select, generate, write. The texts come from the same engine
// operations as GetDescription and GetStructDefinition, so the files are what a host
// would store.
#include "generate_command.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <vector>

#include "component/fault.h"
#include "component/wsdl_client.h"
#include "inspect_command.h"
#include "load_errors.h"
#include "port_choice.h"
#include "retrieval/utf8.h"
#include "wsdl/wsdl_model.h"

namespace kx::cli {

namespace {

constexpr std::u16string_view kStructureHeader = u"$KXExportHeader$";
constexpr std::u16string_view kStructureSuffix = u".srs";

bool IsAsciiNameChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The file a structure source goes to: the name in its header line, made safe.
std::u16string StructureFileName(const std::u16string& text) {
  std::u16string name;
  if (text.compare(0, kStructureHeader.size(), kStructureHeader) == 0) {
    const auto end = text.find(kStructureSuffix);
    if (end != std::u16string::npos) name = text.substr(kStructureHeader.size(), end - kStructureHeader.size());
  }
  return SafeFileName(name.empty() ? u"structure" : name) + std::u16string(kStructureSuffix);
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

std::filesystem::path Utf8Path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

}  // namespace

std::u16string ProxyNameFor(std::u16string_view service) {
  std::u16string name;
  for (char16_t c : service) name += IsAsciiNameChar(c) ? c : u'_';
  if (name.empty() || (name[0] >= u'0' && name[0] <= u'9')) name.insert(0, u"p_");
  return name;
}

std::u16string SafeFileName(std::u16string_view name) {
  std::u16string safe;
  for (char16_t c : name) {
    const bool unsafe = c < 0x20 || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' ||
                        c == u'<' || c == u'>' || c == u'|' || c == 0x7F;
    safe += unsafe ? u'_' : c;
  }
  if (safe.empty() || safe == u"." || safe == u"..") safe.insert(0, u"_");
  return safe;
}

std::string EncodeFileText(std::u16string_view text, FileEncoding encoding) {
  std::string bytes;
  if (encoding == FileEncoding::Utf16Le) {
    bytes.reserve(2 + text.size() * 2);
    bytes += "\xFF\xFE";
    for (char16_t unit : text) {
      bytes += static_cast<char>(unit & 0xFF);
      bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
  }
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      AppendUtf8(bytes, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
      ++i;
    } else {
      AppendUtf8(bytes, high || low ? 0xFFFD : unit);
    }
  }
  return bytes;
}

int RunGenerate(const GenerateOptions& options, std::ostream& out, std::ostream& err) {
  WsdlClient client;
  ApplyFetchOptions(options.fetch, client);
  const std::string location = LocationOf(options.location);
  if (const auto failure = LoadForTool(client, location)) {
    err << "kxwsdl: " << *failure << "\n";
    return 1;
  }
  const auto choice = ChoosePort(client.Model()->Definitions(), options.service, options.port);
  if (!choice) {
    err << "kxwsdl: " << NoSuchPortMessage(options.service, options.port) << "\n";
    return 1;
  }
  if (!client.SelectServicePort(choice->service, choice->port)) {
    err << "kxwsdl: port " << EncodeUtf8(choice->port) << " of service " << EncodeUtf8(choice->service)
        << " has no address\n";
    return 1;
  }
  const std::u16string proxyName =
      options.proxyName ? DecodeUtf8(*options.proxyName) : ProxyNameFor(choice->service);

  std::u16string proxy;
  std::vector<std::u16string> structures;
  try {
    if (!client.Description(proxyName, proxy)) {
      err << "kxwsdl: no proxy for port " << EncodeUtf8(choice->port)
          << ": its binding, port type or an operation's parameters cannot be resolved\n";
      return 1;
    }
    structures = client.StructDefinitions().value_or(std::vector<std::u16string>{});
  } catch (const ZRWebServicesDescFault& fault) {
    err << "kxwsdl: " << EncodeUtf8(fault.Code()) << ": " << EncodeUtf8(fault.Message()) << "\n";
    return 1;
  }

  std::error_code error;
  std::filesystem::create_directories(options.outputDirectory, error);
  std::vector<std::pair<std::u16string, const std::u16string*>> files;
  files.emplace_back(SafeFileName(proxyName) + u".srx", &proxy);
  for (const std::u16string& structure : structures) files.emplace_back(StructureFileName(structure), &structure);
  for (const auto& [fileName, text] : files) {
    const std::string name = EncodeFileText(fileName, FileEncoding::Utf8);
    const std::string shown = (std::filesystem::path(options.outputDirectory) / name).string();
    if (!WriteFile(Utf8Path(options.outputDirectory) / Utf8Path(name), EncodeFileText(*text, options.encoding))) {
      err << "kxwsdl: cannot write " << shown << "\n";
      return 1;
    }
    out << "wrote " << shown << "\n";
  }
  out << "proxy " << EncodeUtf8(proxyName) << " for port " << EncodeUtf8(choice->service) << "/"
      << EncodeUtf8(choice->port) << ", " << structures.size() << " structure source(s)\n";
  return 0;
}

}  // namespace kx::cli
