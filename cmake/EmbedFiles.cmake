# Writes the files named in INPUTS (a ;-list of paths) as C++ byte arrays into OUTPUT,
# with a table kEmbeddedFiles of {name, bytes, size} in the order given. Run with
# cmake -P; the including source declares the EmbeddedFile record the table fills.
set(declarations "")
set(table "")
set(index 0)
foreach(input IN LISTS INPUTS)
  get_filename_component(name "${input}" NAME)
  file(READ "${input}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND declarations "constexpr char kEmbedded${index}[] = {\n    ${bytes}};\n")
  string(APPEND table "    {\"${name}\", kEmbedded${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp"
  "// Generated at build time by cmake/EmbedFiles.cmake; do not edit.\n"
  "${declarations}"
  "constexpr EmbeddedFile kEmbeddedFiles[] = {\n${table}};\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
