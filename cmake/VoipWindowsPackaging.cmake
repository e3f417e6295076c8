# The Windows installer (NSIS, 64-bit) and a ZIP of the same files, made by CPack
# (scripts/windows.sh): voipupgrade-VERSION-win64-setup.exe and voipupgrade-VERSION-win64.zip.
# Each program that this build makes goes into bin/, the desktop ones with a Start menu entry.
foreach(program IN ITEMS voipupgrade voipupgrade-client voipupgrade-fleet voipupgrade-cli)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION bin)
    endif()
endforeach()

set(CPACK_GENERATOR NSIS64 ZIP)
set(CPACK_PACKAGE_NAME voipupgrade)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "VOIP Upgrade")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "upgrade the software of VoIP gateways over TFTP")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "VOIP Upgrade")
set(CPACK_STRIP_FILES ON)
# The installer runs as a 64-bit program with wide strings, so that it installs under the 64-bit
# Program Files and handles any folder name.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME "VOIP Upgrade ${PROJECT_VERSION}")
set(CPACK_NSIS_PACKAGE_NAME "VOIP Upgrade")
if(TARGET voipupgrade)
    set(CPACK_NSIS_MUI_ICON ${PROJECT_BINARY_DIR}/app/win32/voipupgrade.ico)
    set(CPACK_NSIS_MUI_UNIICON ${PROJECT_BINARY_DIR}/app/win32/voipupgrade.ico)
    set(CPACK_NSIS_INSTALLED_ICON_NAME bin\\\\voipupgrade.exe)
    set(CPACK_PACKAGE_EXECUTABLES
        voipupgrade "VOIP Upgrade" voipupgrade-client "VOIP TFTP Client Utility"
        voipupgrade-fleet "VOIP Upgrade - Many Gateways")
endif()
# The installer's name says what it is beside the ZIP of the same version.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/VoipWindowsPackageNames.cmake)
include(CPack)
