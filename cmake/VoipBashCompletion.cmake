# Bash completion for voipupgrade-cli, in the folder bash-completion loads on demand. The folder
# comes from bash-completion's pkg-config file when there is one; it is made relative to that
# file's prefix so that it follows CMAKE_INSTALL_PREFIX like every other installed file.
set(VOIP_BASH_COMPLETION_DIR "" CACHE STRING
    "Where to install bash completion, relative to the prefix (empty: ask bash-completion)")

set(voip_completion_dir ${VOIP_BASH_COMPLETION_DIR})
if(NOT voip_completion_dir)
    set(voip_completion_dir ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
    find_package(PkgConfig QUIET)
    if(PKG_CONFIG_FOUND)
        pkg_check_modules(BASH_COMPLETION QUIET bash-completion)
        if(BASH_COMPLETION_FOUND)
            pkg_get_variable(voip_pc_dir bash-completion completionsdir)
            pkg_get_variable(voip_pc_prefix bash-completion prefix)
            if(voip_pc_prefix AND voip_pc_dir MATCHES "^${voip_pc_prefix}/(.+)$")
                set(voip_completion_dir ${CMAKE_MATCH_1})
            endif()
        endif()
    endif()
endif()

install(FILES ${PROJECT_SOURCE_DIR}/packaging/bash-completion/voipupgrade-cli
        DESTINATION ${voip_completion_dir})
