# rivurevo_add_library(<name>
#     SOURCES <sources and private headers>...
#     PUBLIC_HEADERS <installed headers>...
#     INCLUDE_DIRS <source folders that hold the public headers>...)
#
# The recipe the three shared libraries share: the export header
# <lowercase name>_export.h, VERSION and SOVERSION from the project, the file
# name with the build's suffix (libRivurevo211Qt6.so.4 in the Qt 6 build), the
# Rivurevo211::<name> alias inside the build, and the install of the library (into the
# Rivurevo211Targets export) and of its public headers, all into one include
# folder. The headers, the export header included, are appended to the global
# property RIVUREVO_PUBLIC_HEADERS, the one list of what is installed, which the
# install test reads too.
function(rivurevo_add_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;PUBLIC_HEADERS;INCLUDE_DIRS")
    add_library(${name} SHARED ${arg_SOURCES} ${arg_PUBLIC_HEADERS})
    add_library(Rivurevo211::${name} ALIAS ${name})
    string(TOLOWER ${name} base_name)
    generate_export_header(${name} BASE_NAME ${base_name})
    set(include_dirs)
    foreach(dir IN LISTS arg_INCLUDE_DIRS)
        list(APPEND include_dirs $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/${dir}>)
    endforeach()
    target_include_directories(${name} PUBLIC
        ${include_dirs}
        $<BUILD_INTERFACE:${CMAKE_CURRENT_BINARY_DIR}>
        $<INSTALL_INTERFACE:${RIVUREVO_INCLUDE_INSTALL_DIR}>)
    set_target_properties(${name} PROPERTIES
        OUTPUT_NAME ${name}${RIVUREVO_NAME_SUFFIX}
        VERSION ${PROJECT_VERSION}
        SOVERSION ${PROJECT_VERSION_MAJOR})
    # Calls between the library's own functions go direct and may be inlined:
    # GCC otherwise routes each through the PLT in case another object
    # interposes it, which costs as much as the conversions themselves.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${name} PRIVATE -fno-semantic-interposition)
    endif()

    # Components of the Debian packages: the runtime library, and the rest for
    # development.
    install(TARGETS ${name} EXPORT Rivurevo211Targets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libs NAMELINK_COMPONENT dev
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT libs)
    set(headers)
    foreach(header IN LISTS arg_PUBLIC_HEADERS)
        list(APPEND headers ${CMAKE_CURRENT_SOURCE_DIR}/${header})
    endforeach()
    list(APPEND headers ${CMAKE_CURRENT_BINARY_DIR}/${base_name}_export.h)
    install(FILES ${headers} DESTINATION ${RIVUREVO_INCLUDE_INSTALL_DIR} COMPONENT dev)
    set_property(GLOBAL APPEND PROPERTY RIVUREVO_PUBLIC_HEADERS ${headers})
endfunction()
