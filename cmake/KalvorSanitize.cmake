# Sanitizer builds and fuzz targets.
#
# KALVOR_SANITIZE: every library, program and test built with AddressSanitizer
# and UndefinedBehaviorSanitizer; any report ends the process, so a test that
# meets one fails (scripts/sanitize.sh).
# KALVOR_FUZZ (clang): the same, with the code instrumented for libFuzzer, and
# one fuzz program per kalvor_fuzz_target().

if(KALVOR_SANITIZE OR KALVOR_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(KALVOR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KALVOR_FUZZ needs clang: -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# kalvor_fuzz_target(<name> [SOURCES ...] LIBS ...): tests/fuzz/fuzz_<name>.cpp defines
# LLVMFuzzerTestOneInput; its seeds and kept inputs are tests/fuzz/<name>/.
# ctest replays them with mutations (replay_<name>); under KALVOR_FUZZ the
# libFuzzer program fuzz_<name> is built too.
function(kalvor_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  set(source ${PROJECT_SOURCE_DIR}/tests/fuzz/fuzz_${name}.cpp ${F_SOURCES})
  set(corpus ${PROJECT_SOURCE_DIR}/tests/fuzz/${name})
  if(KALVOR_TESTS)
    add_executable(replay_${name} ${source} ${PROJECT_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
    target_include_directories(replay_${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(replay_${name} PRIVATE ${F_LIBS})
    add_test(NAME FuzzReplay.${name} COMMAND replay_${name} ${corpus})
    set_tests_properties(FuzzReplay.${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                         LABELS core)
    if(TARGET core_tests)
      add_dependencies(core_tests replay_${name})
    endif()
  endif()
  if(KALVOR_FUZZ)
    add_executable(fuzz_${name} ${source})
    target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${name} PRIVATE ${F_LIBS})
    # Every fuzz program at once (scripts/fuzz-check.sh).
    if(NOT TARGET fuzz_targets)
      add_custom_target(fuzz_targets)
    endif()
    add_dependencies(fuzz_targets fuzz_${name})
  endif()
endfunction()
