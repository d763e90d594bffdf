# orvex_soap_binding(UNIT <Unit> CPP_ROOT <c++ namespace> SUBDIR <folder> [PARTS n]
#                    DECLS <declaration files> OUT <variable>)
# One SOAP binding module: its declaration files turned at build time by the
# contract generator into typed classes, descriptions, registrations and
# proxies under generated/<folder>/; the generated sources land in <variable>.
function(orvex_soap_binding)
  cmake_parse_arguments(A "" "UNIT;CPP_ROOT;SUBDIR;PARTS;OUT" "DECLS" ${ARGN})
  if(NOT A_PARTS)
    set(A_PARTS 1)
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(tool ${PROJECT_SOURCE_DIR}/transport/tools/generate_contracts.py)
  set(dir ${PROJECT_BINARY_DIR}/generated/${A_SUBDIR})
  string(TOLOWER ${A_UNIT} lower)
  set(out ${dir}/${lower}_contracts.h ${dir}/${lower}_types.cpp ${dir}/${lower}_registration.cpp)
  math(EXPR last "${A_PARTS} - 1")
  foreach(i RANGE ${last})
    list(APPEND out ${dir}/${lower}_descs${i}.cpp)
  endforeach()
  add_custom_command(
    OUTPUT ${out}
    COMMAND Python3::Interpreter ${tool} --unit ${A_UNIT} --cpp-root ${A_CPP_ROOT} --subdir ${A_SUBDIR}
            --parts ${A_PARTS} --out ${PROJECT_BINARY_DIR}/generated ${A_DECLS}
    DEPENDS ${tool} ${A_DECLS}
    COMMENT "Generating the ${A_UNIT} binding"
    VERBATIM)
  set(${A_OUT} ${out} PARENT_SCOPE)
endfunction()
