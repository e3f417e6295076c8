# Compile flags of a fuzzing build. Every library carries libFuzzer's coverage hooks and the
# sanitizers, so that a fault deep inside the product stops the fuzzer; the fuzz executables alone
# link libFuzzer's main (see tests/fuzz). A coverage build instead measures which lines the corpus
# reaches, without sanitizers, so that their checks do not count as product lines.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VOIP_BUILD_FUZZERS needs Clang (libFuzzer): configure with CXX=clang++")
endif()
if(VOIP_FUZZ_COVERAGE)
    add_compile_options(-fsanitize=fuzzer-no-link -fprofile-instr-generate -fcoverage-mapping)
    add_link_options(-fprofile-instr-generate)
else()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
