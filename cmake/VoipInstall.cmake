# What `cmake --install` and the Debian package put where. GNUInstallDirs gives the standard
# folders, relative to the prefix, so that both land in the same places under /usr.
# The dialog renderer, the tests and the benchmarks are tools of this repository, not installed.
include(GNUInstallDirs)

install(TARGETS voipupgrade-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(VOIP_BUILD_GUI)
    install(TARGETS voipupgrade voipupgrade-client voipupgrade-fleet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES
        ${PROJECT_SOURCE_DIR}/packaging/desktop/voipupgrade.desktop
        ${PROJECT_SOURCE_DIR}/packaging/desktop/voipupgrade-client.desktop
        ${PROJECT_SOURCE_DIR}/packaging/desktop/voipupgrade-fleet.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    # The PNGs were drawn once from the XPM pictures the dialogs use (the 48-pixel one scaled
    # from the 32-pixel one without smoothing), so menus show the same icon as the windows.
    foreach(size 16 32 48)
        install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/voipupgrade-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME voipupgrade.png)
    endforeach()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/VoipManPages.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/VoipBashCompletion.cmake)
