# rivurevo_add_library(<name>
#     [INTERNAL <static library>]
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
#
# With INTERNAL the code is compiled into that static library, of
# position-independent objects and not installed, and the shared library is
# the whole of it: the programs of the build that use private code link the
# static library, and only it, so that they hold one copy of the library and
# of its state (see settings/CMakeLists.txt). Both have the include folders
# set here.
function(rivurevo_add_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "INTERNAL" "SOURCES;PUBLIC_HEADERS;INCLUDE_DIRS")
    if(arg_INTERNAL)
        add_library(${arg_INTERNAL} STATIC ${arg_SOURCES} ${arg_PUBLIC_HEADERS})
        # Compiled as the shared library's own code: its export macro marks
        # the installed classes visible.
        target_compile_definitions(${arg_INTERNAL} PRIVATE ${name}_EXPORTS)
        set_target_properties(${arg_INTERNAL} PROPERTIES POSITION_INDEPENDENT_CODE ON)
        # Nothing of its own to compile, nor to moc (the archive holds that).
        add_library(${name} SHARED ${arg_PUBLIC_HEADERS})
        set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX AUTOMOC OFF)
        target_link_libraries(${name} PRIVATE
            "$<BUILD_INTERFACE:-Wl,--whole-archive;${arg_INTERNAL};-Wl,--no-whole-archive>")
        set(code ${arg_INTERNAL})
    else()
        add_library(${name} SHARED ${arg_SOURCES} ${arg_PUBLIC_HEADERS})
        set(code ${name})
    endif()
    add_library(Rivurevo211::${name} ALIAS ${name})
    string(TOLOWER ${name} base_name)
    generate_export_header(${name} BASE_NAME ${base_name})
    set(include_dirs)
    foreach(dir IN LISTS arg_INCLUDE_DIRS)
        list(APPEND include_dirs $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/${dir}>)
    endforeach()
    foreach(target IN ITEMS ${name} ${arg_INTERNAL})
        target_include_directories(${target} PUBLIC
            ${include_dirs}
            $<BUILD_INTERFACE:${CMAKE_CURRENT_BINARY_DIR}>
            $<INSTALL_INTERFACE:${RIVUREVO_INCLUDE_INSTALL_DIR}>)
    endforeach()
    set_target_properties(${name} PROPERTIES
        OUTPUT_NAME ${name}${RIVUREVO_NAME_SUFFIX}
        VERSION ${PROJECT_VERSION}
        SOVERSION ${PROJECT_VERSION_MAJOR})
    # Calls between the library's own functions go direct and may be inlined:
    # GCC otherwise routes each through the PLT in case another object
    # interposes it, which costs as much as the conversions themselves.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${code} PRIVATE -fno-semantic-interposition)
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

# rivurevo_check_library_forms(<shared library> <its INTERNAL static library>)
#
# Refuses a program or module of the build that links both forms of the
# library, directly or through other libraries: it would hold two copies of
# the library's private state, and the shared library would go on using its
# own. Called once every target is defined.
function(rivurevo_check_library_forms shared internal)
    set(dirs ${PROJECT_SOURCE_DIR})
    set(targets)
    while(dirs)
        list(POP_FRONT dirs dir)
        get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
        get_property(defined DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
        list(APPEND dirs ${subdirs})
        list(APPEND targets ${defined})
    endwhile()
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(EXECUTABLE|MODULE_LIBRARY|SHARED_LIBRARY)$" OR target STREQUAL shared)
            continue()
        endif()
        get_target_property(pending ${target} LINK_LIBRARIES)
        set(linked)
        while(pending)
            list(POP_FRONT pending item)
            string(REGEX REPLACE "^\\$<(BUILD_INTERFACE|LINK_ONLY):(.*)>$" "\\2" item "${item}")
            if(NOT TARGET "${item}")
                continue()
            endif()
            get_target_property(aliased ${item} ALIASED_TARGET)
            if(aliased)
                set(item ${aliased})
            endif()
            if(item IN_LIST linked)
                continue()
            endif()
            list(APPEND linked ${item})
            get_target_property(next ${item} INTERFACE_LINK_LIBRARIES)
            if(next)
                list(APPEND pending ${next})
            endif()
        endwhile()
        if(shared IN_LIST linked AND internal IN_LIST linked)
            message(FATAL_ERROR "${target} links both ${shared} and ${internal}: "
                "link one of them (the tests and the users of private classes link ${internal})")
        endif()
    endforeach()
endfunction()
