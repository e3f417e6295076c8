# One line per test executable:
#   voip_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [ENV VAR=value ...])
# A cross build lists a program's tests when ctest runs, not when it links: listing them means
# starting the program under its emulator, and a slow start there must not fail the build.
if(CMAKE_CROSSCOMPILING)
    set(VOIP_DISCOVERY_MODE PRE_TEST)
else()
    set(VOIP_DISCOVERY_MODE POST_BUILD)
endif()

function(voip_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main voip_warnings)
    set(properties)
    if(ARG_ENV)
        set(properties PROPERTIES ENVIRONMENT "${ARG_ENV}")
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE ${VOIP_DISCOVERY_MODE}
                         ${properties})
endfunction()
