# Writes a C++ source holding text files as raw string literals, in the order given:
#   const std::vector<TYPE>& NAMESPACE::FUNCTION(), each element {"<name>", R"(<text>)"}.
# -DROOT=<folder> -DOUT=<file.cpp> -DFILES=<a|b|...> (names below ROOT) -DHEADER=<declaring
# header> -DNAMESPACE=<ns> -DFUNCTION=<name> -DTYPE=<element type>
string(REPLACE "|" ";" files "${FILES}")
set(body "// Generated from ${ROOT}; do not edit.\n#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\n\nconst std::vector<${TYPE}>& ${FUNCTION}() {\n    static const std::vector<${TYPE}> files = {\n")
foreach(f IN LISTS files)
  file(READ "${ROOT}/${f}" text)
  string(FIND "${text}" ")KORVEL_TEXT\"" bad)
  if(NOT bad EQUAL -1)
    message(FATAL_ERROR "${ROOT}/${f} holds the literal delimiter )KORVEL_TEXT\"")
  endif()
  string(APPEND body "        {\"${f}\", R\"KORVEL_TEXT(${text})KORVEL_TEXT\"},\n")
endforeach()
string(APPEND body "    };\n    return files;\n}\n\n}  // namespace ${NAMESPACE}\n")
file(WRITE "${OUT}.tmp" "${body}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
