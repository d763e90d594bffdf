# Fails when a library could not be dlopen'ed by a host that has already
# started: glibc keeps only a small reserve of static TLS for libraries loaded
# later, so neither may ask for it (STATIC_TLS, from initial-exec
# thread-locals) nor carry large thread-local objects. And the plain C host
# must need nothing but libc (and libdl), or it no longer shows that.
#   cmake -DRUNTIME=... -DPLUGIN=... [-DHOST=...] -P check_loadable.cmake
set(largest_tls 1024)
find_program(READELF readelf REQUIRED)
foreach(library ${RUNTIME} ${PLUGIN})
  execute_process(COMMAND ${READELF} -d -W ${library} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "readelf -d ${library} failed")
  endif()
  if(dynamic MATCHES "STATIC_TLS")
    message(FATAL_ERROR "${library}: FLAGS STATIC_TLS (an initial-exec thread-local): a host cannot dlopen it")
  endif()
  execute_process(COMMAND ${READELF} -l -W ${library} OUTPUT_VARIABLE segments)
  if(segments MATCHES "\n *TLS +0x[0-9a-f]+ 0x[0-9a-f]+ 0x[0-9a-f]+ 0x[0-9a-f]+ (0x[0-9a-f]+)")
    math(EXPR size "${CMAKE_MATCH_1}")
    if(size GREATER largest_tls)
      message(FATAL_ERROR "${library}: ${size} bytes of thread-local storage (at most ${largest_tls}): "
                          "keep a large per-thread object behind a pointer")
    endif()
    message(STATUS "${library}: ${size} bytes of thread-local storage, no STATIC_TLS")
  else()
    message(STATUS "${library}: no thread-local storage, no STATIC_TLS")
  endif()
endforeach()
if(HOST)
  execute_process(COMMAND ${READELF} -d -W ${HOST} OUTPUT_VARIABLE dynamic)
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" needed "${dynamic}")
  foreach(n ${needed})
    string(REGEX REPLACE ".*\\[(.+)\\]" "\\1" name "${n}")
    if(NOT name MATCHES "^(libc|libdl)\\.so")
      message(FATAL_ERROR "${HOST} needs ${name}: the plain C host must link only libc and libdl")
    endif()
  endforeach()
endif()
