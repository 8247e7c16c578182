# libFuzzer targets and their seed replays.
#
# dzr_fuzz_target(<name> SEEDS <folder> SOURCES <files...> [INCLUDES <folders...>]
#                 LIBRARIES <targets...> [OPTIONS <libFuzzer flags...>])
#   fuzz build (DZR_BUILD_FUZZERS):  <name>, a libFuzzer program, run by scripts/fuzz with
#   OPTIONS (such as -max_len) from the list it finds in fuzz_targets.tsv of the build folder;
#   with the tests (DZR_BUILD_TESTS): <name>_replay, the same target as a plain program that
#   runs it once over every file in <folder>, as test <name>_seeds. So every target keeps
#   compiling with gcc and its seeds keep passing.

set(DZR_FUZZ_SUPPORT_DIR ${CMAKE_CURRENT_LIST_DIR})

function(dzr_fuzz_target name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SEEDS" "SOURCES;INCLUDES;LIBRARIES;OPTIONS")
  if(DZR_BUILD_FUZZERS)
    add_executable(${name} ${arg_SOURCES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_include_directories(${name} PRIVATE ${arg_INCLUDES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
    list(JOIN arg_OPTIONS " " options)
    set_property(GLOBAL APPEND_STRING PROPERTY DZR_FUZZ_TARGETS
      "${name}\t$<TARGET_FILE:${name}>\t${CMAKE_CURRENT_SOURCE_DIR}/${arg_SEEDS}\t${options}\n")
  endif()
  if(DZR_BUILD_TESTS)
    add_executable(${name}_replay ${arg_SOURCES} ${DZR_FUZZ_SUPPORT_DIR}/replay_main.cpp)
    target_include_directories(${name}_replay PRIVATE ${arg_INCLUDES})
    target_link_libraries(${name}_replay PRIVATE ${arg_LIBRARIES})
    add_test(NAME ${name}_seeds
      COMMAND ${name}_replay ${CMAKE_CURRENT_SOURCE_DIR}/${arg_SEEDS})
  endif()
endfunction()

# The list scripts/fuzz reads: name, program, seed folder and libFuzzer flags, tab-separated.
function(dzr_write_fuzz_targets)
  if(DZR_BUILD_FUZZERS)
    get_property(lines GLOBAL PROPERTY DZR_FUZZ_TARGETS)
    file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/fuzz_targets.tsv CONTENT "${lines}")
  endif()
endfunction()
