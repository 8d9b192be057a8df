# The information table is one generated source. The core gets the build's own; a test program
# that must run as another version or with other contacts links an OBJECT library made here,
# whose definition the linker takes before the core's:
#   tovrel_build_information(<target> [<VARIABLE> <value>]...)
# where each VARIABLE is one the template reads (PROJECT_VERSION, TOVREL_CREATOR_UPI_ID, ...).
function(tovrel_build_information_source out)
    configure_file(${CMAKE_SOURCE_DIR}/src/Utilities/BuildInformation.cpp.in ${out} @ONLY)
endfunction()

function(tovrel_build_information name)
    list(LENGTH ARGN count)
    math(EXPR odd "${count} % 2")
    if(odd)
        message(FATAL_ERROR "tovrel_build_information(${name}): variables and values come in pairs")
    endif()
    while(ARGN)
        list(POP_FRONT ARGN variable value)
        set(${variable} "${value}")
    endwhile()
    set(source ${CMAKE_BINARY_DIR}/generated/${name}/BuildInformation.cpp)
    tovrel_build_information_source(${source})
    add_library(${name} OBJECT ${source})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PRIVATE nlohmann_json::nlohmann_json)
    target_compile_options(${name} PRIVATE ${TOVREL_WARNINGS})
endfunction()
