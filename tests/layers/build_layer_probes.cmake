# Builds every probe of tests/layers/CMakeLists.txt in BUILD_DIR, one after
# the other; each must fail because its layer cannot find the header of the
# layer above. PROBES: "<layer>:<header>,..."
string(REPLACE "," ";" probes "${PROBES}")
set(faults "")
foreach(probe ${probes})
  string(REPLACE ":" ";" fields "${probe}")
  list(GET fields 0 layer)
  list(GET fields 1 header)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target layer_probe_${layer}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REPLACE "." "\\." header_re "${header}")
  if(rc EQUAL 0)
    string(APPEND faults "the ${layer} layer can include ${header}\n")
  elseif(NOT out MATCHES "${header_re}(: No such file or directory|' file not found)")
    string(APPEND faults "the ${layer} probe failed for another reason than the missing ${header}:\n${out}\n")
  else()
    message(STATUS "the ${layer} layer cannot include ${header}")
  endif()
endforeach()
if(faults)
  message(FATAL_ERROR "${faults}")
endif()
