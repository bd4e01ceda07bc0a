# vomra_expose_headers(target): the headers listed among the target's sources become includable
# under their path below src/ ("document/SprDoc.h"), by the target and the targets that link it,
# and by no other. Each is a symbolic link in a folder of the target's own in the build tree. The
# folder is made afresh at every configure, so a header that has moved to another target is no
# longer found through this one.
function(vomra_expose_headers target)
    set(folder ${CMAKE_BINARY_DIR}/include/${target})
    file(REMOVE_RECURSE ${folder})
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
        if(source MATCHES [[\.h$]])
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE
                       OUTPUT_VARIABLE header)
            cmake_path(RELATIVE_PATH header BASE_DIRECTORY ${PROJECT_SOURCE_DIR}/src
                       OUTPUT_VARIABLE name)
            cmake_path(GET name PARENT_PATH parent)
            file(MAKE_DIRECTORY ${folder}/${parent})
            file(CREATE_LINK ${header} ${folder}/${name} SYMBOLIC)
        endif()
    endforeach()
    target_include_directories(${target} PUBLIC ${folder})
endfunction()
