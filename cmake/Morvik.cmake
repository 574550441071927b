# Helpers shared by every folder, so a new platform layer or test folder
# only needs a CMakeLists.txt of its own and never edits a shared one.

# morvik_platform_library(<name> [SOURCES files...] [DEPS targets...])
# Builds platform/<name> as the static library platform_<name> (alias
# platform::<name>). Without SOURCES every .cpp/.h in the folder is taken.
function(morvik_platform_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  add_library(platform_${name} STATIC ${ARG_SOURCES})
  add_library(platform::${name} ALIAS platform_${name})
  target_include_directories(platform_${name} PUBLIC ${PROJECT_SOURCE_DIR}/platform)
  target_link_libraries(platform_${name} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY MORVIK_PLATFORM_LIBS platform_${name})
endfunction()

# morvik_add_test(<name> SOURCES files... [LIBS targets...] [ENV k=v...]
#                 [LABELS labels...] [TIMEOUT seconds])
# A QtTest executable run by ctest on the offscreen platform.
function(morvik_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  if(SANITIZE)
    # The sanitizers make the same work about three times slower.
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 3")
  endif()
  set(env "QT_QPA_PLATFORM=offscreen" "QT_LOGGING_RULES=qt.qpa.*=false")
  if(SANITIZE)
    # Leaks inside system libraries that no code of ours can free.
    list(APPEND env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
  endif()
  list(APPEND env ${ARG_ENV})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    LABELS "${ARG_LABELS}"
    ENVIRONMENT "${env}")
endfunction()

# morvik_add_bench(<name> SOURCES files... [LIBS targets...])
# A Google Benchmark program, run by scripts/bench.sh (never by ctest).
function(morvik_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
