// `kxwsdl script`: a host simulator that drives one component instance with one method
// call per script line and prints one line of JSON per call.
#pragma once

#include <iosfwd>
#include <string>

#include "component/zrwsdl_client_obj.h"

namespace kx::cli {

// RunScript()
//
// Runs every line of the script on the component and writes the answers. Returns 0, or
// 1 when a line was malformed or a method ended with an exception other than a fault.
int RunScript(std::istream& in, std::ostream& out, ZRWSDLclientobj& component);

// The same on a new component instance.
int RunScript(std::istream& in, std::ostream& out);

// RunScriptFile()
//
// Runs the script in the file (read in binary), or `in` when the name is empty or "-".
// A file that cannot be read (a folder, a missing file) is reported on err with the
// system's reason and status 2.
int RunScriptFile(const std::string& fileName, std::istream& in, std::ostream& out, std::ostream& err);

// The same with the process's standard input.
int RunScriptFile(const std::string& fileName, std::ostream& out, std::ostream& err);

}  // namespace kx::cli
