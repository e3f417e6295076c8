# The manual pages, written in scdoc in packaging/man/, rendered and compressed at build time and
# installed into man1. Without scdoc the programs still build; only the pages are left out.
find_program(SCDOC_EXECUTABLE scdoc)
if(NOT SCDOC_EXECUTABLE)
    message(STATUS "scdoc not found: the manual pages are neither built nor installed "
                   "(install the Debian package scdoc to have them)")
    return()
endif()

set(voip_man_pages voipupgrade-cli)
if(VOIP_BUILD_GUI)
    list(APPEND voip_man_pages voipupgrade voipupgrade-client voipupgrade-fleet)
endif()

set(voip_man_outputs)
foreach(page IN LISTS voip_man_pages)
    set(source ${PROJECT_BINARY_DIR}/man/${page}.1.scd)
    set(output ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
    # The footer carries the version that project() declares.
    configure_file(${PROJECT_SOURCE_DIR}/packaging/man/${page}.1.scd ${source} @ONLY)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DINPUT=${source} -DOUTPUT=${output} -DSCDOC=${SCDOC_EXECUTABLE}
                -P ${CMAKE_CURRENT_LIST_DIR}/VoipCompressDoc.cmake
        DEPENDS ${source} ${CMAKE_CURRENT_LIST_DIR}/VoipCompressDoc.cmake
        COMMENT "Rendering the manual page ${page}(1)"
        VERBATIM)
    list(APPEND voip_man_outputs ${output})
endforeach()
add_custom_target(voip_man_pages ALL DEPENDS ${voip_man_outputs})
install(FILES ${voip_man_outputs} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
