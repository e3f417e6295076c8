# The Debian package, made by CPack (scripts/package.sh). Its dependencies are computed from the
# installed binaries by dpkg-shlibdeps, so they follow whatever Qt and C++ runtime the build used.
set(VOIP_PACKAGE_MAINTAINER "VOIP Upgrade maintainers <maintainers@voipupgrade.example>"
    CACHE STRING "The Maintainer field of the Debian package")

# The changelog's newest entry names the version being packaged: a version raised in project()
# without a changelog entry would ship a package whose history ends one release early.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog voip_changelog_head LIMIT_COUNT 1)
if(NOT voip_changelog_head MATCHES "^voipupgrade \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/debian/changelog does not begin with an entry for version "
                        "${PROJECT_VERSION}; add one")
endif()

# Debian wants a native package's changelog compressed and its copyright beside it.
set(voip_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/voipupgrade)
set(voip_changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${voip_changelog}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/packaging/debian/changelog
            -DOUTPUT=${voip_changelog} -P ${CMAKE_CURRENT_LIST_DIR}/VoipCompressDoc.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog
            ${CMAKE_CURRENT_LIST_DIR}/VoipCompressDoc.cmake
    VERBATIM)
add_custom_target(voip_changelog ALL DEPENDS ${voip_changelog})
install(FILES ${voip_changelog} ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
        DESTINATION ${voip_doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME voipupgrade)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "VOIP Upgrade")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "upgrade the software of VoIP gateways over TFTP")
# One string with its line breaks: the text holds no semicolon, which CMake would take for a list.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Turns a firmware, voice-coder or H.323 stack file into a gateway upgrade
image (a header with length, CRC and type codes, then the body,
LZW-compressed for firmware) and sends it to the gateway over TFTP under the
fixed name of its kind. Four programs share one engine: voipupgrade, the
desktop upgrade dialog, voipupgrade-client, a desktop TFTP client for plain
or packaged uploads and downloads, voipupgrade-fleet, a desktop window that
upgrades many gateways at once with a row of progress for each, and
voipupgrade-cli, the same engine for scripts and terminals.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VOIP_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Folders the package creates get the usual 0755 whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
