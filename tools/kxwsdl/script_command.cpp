// The script command: each line names a method of the table and gives its [in] and
// [in,out] arguments; the call runs on the component and its flag and the outputs it
// wrote come back as one JSON object. Faults are reported and the script goes on.
#include "script_command.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

#include "base/fault.h"
#include "document_argument.h"
#include "exit_status.h"
#include "json_text.h"
#include "method_table.h"
#include "script_line.h"
#include "terminal_text.h"

namespace kx::cli {

namespace {

// What a pure [out] integer holds before the call; one that still holds it after a FALSE
// call was not written.
constexpr std::int32_t kUnwrittenNumber = std::numeric_limits<std::int32_t>::min();

std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

bool TakesArgument(const MethodParam& param) { return param.direction != ParamDirection::Out; }

bool IsInteger(ParamType type) { return type == ParamType::Int || type == ParamType::Long; }

std::size_t ArgumentCount(const MethodInfo& method) {
  std::size_t count = 0;
  for (const MethodParam& param : method.params) count += TakesArgument(param) ? 1 : 0;
  return count;
}

std::u16string CountMessage(const MethodInfo& method, std::size_t expected, std::size_t given) {
  auto arguments = [](std::size_t n) { return Widen(std::to_string(n)) + (n == 1 ? u" argument" : u" arguments"); };
  return Widen(method.name) + u" takes " + arguments(expected) + u", got " + Widen(std::to_string(given));
}

// Puts the arguments into the frame in table order, and the marker into pure outputs.
// The integers passed are remembered in passed[] to tell afterwards what changed.
bool FillFrame(const MethodInfo& method, const std::vector<std::u16string>& arguments, CallFrame& frame,
               std::vector<std::int32_t>& passed, std::u16string& error) {
  std::size_t next = 0;
  passed.assign(method.params.size(), kUnwrittenNumber);
  for (std::size_t i = 0; i < method.params.size(); ++i) {
    const MethodParam& param = method.params[i];
    if (!TakesArgument(param)) {
      if (IsInteger(param.type)) frame.SetNumber(i, param.type, kUnwrittenNumber);
      continue;
    }
    const std::u16string& argument = arguments[next++];
    if (IsInteger(param.type)) {
      const std::optional<std::int32_t> value = ParseDecimal(argument);
      if (!value) {
        error = Widen(param.name) + u": not a decimal integer";
        return false;
      }
      frame.SetNumber(i, param.type, *value);
      passed[i] = *value;
      continue;
    }
    frame[i].text = ToBstr(argument);
    if (frame[i].text == nullptr) throw std::bad_alloc();
  }
  return true;
}

std::u16string TextOf(BSTR text) { return std::u16string(reinterpret_cast<const char16_t*>(text), SysStringLen(text)); }

std::vector<std::u16string> TextsOf(SAFEARRAY* array) {
  std::vector<std::u16string> texts;
  LONG lower = 0;
  LONG upper = -1;
  if (SafeArrayGetLBound(array, 1, &lower) != S_OK || SafeArrayGetUBound(array, 1, &upper) != S_OK) return texts;
  for (LONG i = lower; i <= upper; ++i) {
    BSTR element = nullptr;
    if (SafeArrayGetElement(array, &i, &element) != S_OK) continue;
    texts.push_back(TextOf(element));
    SysFreeString(element);
  }
  return texts;
}

// The flag (or HRESULT) and every output the method wrote: a string that is no longer
// null, an integer that changed or came with a TRUE flag, a variant that holds strings.
std::string ResultLine(const MethodInfo& method, CallFrame& frame, const std::vector<std::int32_t>& passed) {
  JsonObject line;
  line.AddAscii("method", method.name);
  const bool flag = frame.result == VARIANT_TRUE;
  if (method.hasResultFlag)
    line.AddBool("result", flag);
  else
    line.AddNumber("hr", frame.hr);
  for (std::size_t i = 0; i < method.params.size(); ++i) {
    const MethodParam& param = method.params[i];
    if (param.direction == ParamDirection::In) continue;
    switch (param.type) {
      case ParamType::Bstr:
        if (frame[i].text != nullptr) line.AddText(param.name, TextOf(frame[i].text));
        break;
      case ParamType::Int:
      case ParamType::Long: {
        const std::int32_t value = frame.Number(i, param.type);
        if (flag || value != passed[i]) line.AddNumber(param.name, value);
        break;
      }
      case ParamType::Variant:
        if (frame[i].variant.vt == (VT_ARRAY | VT_BSTR)) {
          line.AddTexts(param.name, TextsOf(frame[i].variant.parray));
        }
        break;
    }
  }
  return line.Text();
}

std::string ErrorLine(std::size_t lineNumber, std::u16string_view message) {
  return JsonObject().AddNumber("line", static_cast<std::int64_t>(lineNumber)).AddText("error", message).Text();
}

// Runs one line; status becomes 1 for a malformed line or an exception that is no fault.
std::string RunLine(std::string_view text, std::size_t lineNumber, ZRWSDLclientobj& component, int& status) {
  std::vector<std::u16string> fields;
  std::u16string error;
  if (!DecodeLine(text, fields, error)) {
    status = 1;
    return ErrorLine(lineNumber, error);
  }
  const MethodInfo* method = FindMethod(fields.front());
  if (method == nullptr) {
    status = 1;
    return ErrorLine(lineNumber, u"unknown method: " + fields.front());
  }
  const std::vector<std::u16string> arguments(fields.begin() + 1, fields.end());
  if (arguments.size() != ArgumentCount(*method)) {
    status = 1;
    return ErrorLine(lineNumber, CountMessage(*method, ArgumentCount(*method), arguments.size()));
  }
  CallFrame frame(method->params.size());
  std::vector<std::int32_t> passed;
  if (!FillFrame(*method, arguments, frame, passed, error)) {
    status = 1;
    return ErrorLine(lineNumber, error);
  }

  try {
    frame.hr = method->call(component, frame);
  } catch (const ZRWebServicesDescFault& fault) {
    JsonObject detail;
    detail.AddText("code", fault.Code()).AddText("message", fault.Message());
    return JsonObject().AddAscii("method", method->name).AddObject("fault", detail).Text();
  } catch (const std::exception& exception) {
    status = 1;
    return JsonObject().AddAscii("method", method->name).AddAscii("error", exception.what()).Text();
  } catch (...) {
    status = 1;
    return JsonObject().AddAscii("method", method->name).AddAscii("error", "unknown exception").Text();
  }
  return ResultLine(*method, frame, passed);
}

// Opens the script file, or says why not. A folder opens as a stream on some systems and
// then reads as empty, so it is asked about first. The name is the command line's, in the
// system's narrow encoding, as the path takes it.
std::error_code OpenScript(const std::string& fileName, std::ifstream& file) {
  const std::filesystem::path path(fileName);
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return std::make_error_code(std::errc::is_a_directory);
  errno = 0;
  file.open(path, std::ios::binary);
  if (file) return {};
  return std::error_code(errno != 0 ? errno : ENOENT, std::generic_category());
}

}  // namespace

int RunScript(std::istream& in, std::ostream& out, ZRWSDLclientobj& component) {
  int status = 0;
  std::string text;
  for (std::size_t lineNumber = 1; std::getline(in, text); ++lineNumber) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (IsSkippedLine(text)) continue;
    out << RunLine(text, lineNumber, component, status) << '\n' << std::flush;
  }
  return status;
}

int RunScript(std::istream& in, std::ostream& out) {
  ZRWSDLclientobj component;
  return RunScript(in, out, component);
}

int RunScriptFile(const std::string& fileName, std::istream& in, std::ostream& out, std::ostream& err) {
  if (fileName.empty() || fileName == kStandardInputArgument) return RunScript(in, out);
  std::ifstream file;
  if (const std::error_code error = OpenScript(fileName, file)) {
    err << "kxwsdl: cannot read script " << TerminalText(fileName) << ": " << error.message() << '\n';
    return kExitUsage;
  }
  return RunScript(file, out);
}

int RunScriptFile(const std::string& fileName, std::ostream& out, std::ostream& err) {
  return RunScriptFile(fileName, std::cin, out, err);
}

}  // namespace kx::cli
