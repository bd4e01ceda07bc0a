# vomra_install_gzipped(FILE DESTINATION [COMPONENT component]): installs FILE compressed as
# FILE's name plus .gz, the way Debian keeps manual pages and changelogs. gzip -n leaves out the
# name and time, so the same file gives the same bytes in every build.
function(vomra_install_gzipped file destination)
    cmake_parse_arguments(PARSE_ARGV 2 ARG "" "COMPONENT" "")
    get_filename_component(name "${file}" NAME)
    set(gzipped "${CMAKE_CURRENT_BINARY_DIR}/${name}.gz")
    add_custom_command(OUTPUT "${gzipped}"
                       COMMAND gzip -9 -n -c "${file}" > "${gzipped}"
                       DEPENDS "${file}" VERBATIM)
    string(MAKE_C_IDENTIFIER "gzip_${name}" target)
    add_custom_target(${target} ALL DEPENDS "${gzipped}")
    if(ARG_COMPONENT)
        install(FILES "${gzipped}" DESTINATION "${destination}" COMPONENT ${ARG_COMPONENT})
    else()
        install(FILES "${gzipped}" DESTINATION "${destination}")
    endif()
endfunction()
