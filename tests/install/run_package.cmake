# Builds the Debian packages of the build, checks their control fields and
# contents, unpacks them into a scratch root (dpkg-deb -x, nothing is
# installed) and builds and runs consumers against that root: one with
# pkg-config, one with CMake, each also building and running the README's
# quick start on a temporary store. Runs the unpacked tool on a temporary store.
#   -DBUILD_DIR -DWORK_DIR -DCONSUMER_DIR -DGENERATOR -DQT_MAJOR -DCPACK
#   -DDPKG_DEB -DPKG_CONFIG -DCXX -DQUICKSTART
file(REMOVE_RECURSE ${WORK_DIR})
set(root ${WORK_DIR}/root)
file(MAKE_DIRECTORY ${root} ${WORK_DIR}/home)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "Failed (${rc}): ${ARGN}\n${out}\n${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

function(expect what text pattern)
    if(NOT text MATCHES "${pattern}")
        message(FATAL_ERROR "${what}: expected to match '${pattern}', got:\n${text}")
    endif()
endfunction()

run(${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}/packages)
file(GLOB debs ${WORK_DIR}/packages/*.deb)
set(names "")
foreach(deb IN LISTS debs)
    run(${DPKG_DEB} --field ${deb} Package)
    string(STRIP "${out}" name)
    list(APPEND names ${name})
    set(deb_${name} ${deb})
    run(${DPKG_DEB} --field ${deb} Depends)
    set(depends_${name} "${out}")
    run(${DPKG_DEB} --field ${deb} Recommends)
    set(recommends_${name} "${out}")
    run(${DPKG_DEB} --contents ${deb})
    set(contents_${name} "${out}")
    # The system's dictionaries are used, never copied.
    if(out MATCHES "\\.(aff|dic)\n")
        message(FATAL_ERROR "${name} carries dictionary files:\n${out}")
    endif()
    run(${DPKG_DEB} -x ${deb} ${root})
endforeach()
list(SORT names)
if(NOT names STREQUAL "folivane-settings;librivurevo211-4;librivurevo211-dev")
    message(FATAL_ERROR "Unexpected packages: ${names}")
endif()
message(STATUS "Packages: ${debs}")

# Depends from the shared libraries, and between the packages.
if(QT_MAJOR STREQUAL "5")
    set(qt_core libqt5core5a)
    set(qt_dev qtbase5-dev)
else()
    set(qt_core libqt6core6)
    set(qt_dev qt6-base-dev)
endif()
expect("librivurevo211-4 Depends" "${depends_librivurevo211-4}" "${qt_core}")
expect("librivurevo211-4 Depends" "${depends_librivurevo211-4}" "libhunspell")
expect("librivurevo211-4 Depends" "${depends_librivurevo211-4}" "libc6")
foreach(dictionary hunspell-en-us hunspell-de-de hunspell-fr hunspell-it hunspell-es
        hunspell-nl hunspell-pt-pt hunspell-sv)
    expect("librivurevo211-4 Recommends" "${recommends_librivurevo211-4}" "(^|, )${dictionary}(,|\n)")
endforeach()
expect("folivane-settings Depends" "${depends_folivane-settings}" "librivurevo211-4 \\(= ")
expect("folivane-settings Depends" "${depends_folivane-settings}" "${qt_core}")
expect("librivurevo211-dev Depends" "${depends_librivurevo211-dev}" "librivurevo211-4 \\(= ")
expect("librivurevo211-dev Depends" "${depends_librivurevo211-dev}" "${qt_dev}")
# Who holds what: the runtime libraries, the tool with its manual page and
# completion, and everything a developer needs.
expect("librivurevo211-4" "${contents_librivurevo211-4}" "/libRivurevo211\\.so\\.4[ \n]")
expect("librivurevo211-4" "${contents_librivurevo211-4}" "/libDocument211\\.so\\.4")
expect("librivurevo211-4" "${contents_librivurevo211-4}" "/libCommon211\\.so\\.4")
expect("folivane-settings" "${contents_folivane-settings}" "\\./usr/bin/folivane-settings\n")
expect("folivane-settings" "${contents_folivane-settings}" "\\./usr/share/man/man1/folivane-settings\\.1")
expect("folivane-settings" "${contents_folivane-settings}"
    "\\./usr/share/bash-completion/completions/folivane-settings\n")
expect("librivurevo211-dev" "${contents_librivurevo211-dev}" "/libRivurevo211\\.so -> ")
expect("librivurevo211-dev" "${contents_librivurevo211-dev}" "/include/Rivurevo211/KsSettingsManager\\.h")
expect("librivurevo211-dev" "${contents_librivurevo211-dev}" "/cmake/Rivurevo211/Rivurevo211Config\\.cmake")
expect("librivurevo211-dev" "${contents_librivurevo211-dev}" "/pkgconfig/rivurevo211\\.pc")
if(contents_librivurevo211-4 MATCHES "\\.h\n|\\.so -> ")
    message(FATAL_ERROR "librivurevo211-4 holds development files:\n${contents_librivurevo211-4}")
endif()

# A consumer built with nothing but what pkg-config says about the unpacked root.
file(GLOB_RECURSE pc_files ${root}/*/rivurevo211.pc)
list(LENGTH pc_files count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "Expected one rivurevo211.pc below ${root}, found: ${pc_files}")
endif()
get_filename_component(pc_dir ${pc_files} DIRECTORY)
get_filename_component(libdir ${pc_dir} DIRECTORY)
set(pc_env ${CMAKE_COMMAND} -E env "PKG_CONFIG_PATH=${pc_dir}")
run(${pc_env} ${PKG_CONFIG} --cflags --libs rivurevo211)
string(STRIP "${out}" flags)
# The paths are relative to the .pc file and must lead into the root.
foreach(flag I L)
    if(NOT flags MATCHES "(^| )-${flag}([^ ]+)")
        message(FATAL_ERROR "pkg-config gives no -${flag}: ${flags}")
    endif()
    file(REAL_PATH "${CMAKE_MATCH_2}" path_${flag})
endforeach()
if(NOT path_I STREQUAL "${root}/usr/include/Rivurevo211" OR NOT path_L STREQUAL libdir)
    message(FATAL_ERROR "pkg-config points outside ${root}: -I${path_I} -L${path_L}")
endif()
expect("pkg-config --cflags --libs" "${flags}" "-lRivurevo211 -lDocument211 -lCommon211")
expect("pkg-config --cflags --libs" "${flags}" "-lQt${QT_MAJOR}Gui")
separate_arguments(flags UNIX_COMMAND "${flags}")
run(${CXX} -std=c++17 ${CONSUMER_FLAGS} "-DRV_PUBLIC_HEADERS=\"${HEADER_LIST}\"" ${CONSUMER_DIR}/main.cpp
    -o ${WORK_DIR}/consumer-pkgconfig ${flags} -Wl,-rpath,${libdir})
run(${WORK_DIR}/consumer-pkgconfig)
expect("consumer built with pkg-config" "${out}" "^de_DE 4\n$")
# The README's quick start, compiled as the README compiles it.
include(${CMAKE_CURRENT_LIST_DIR}/check_quickstart.cmake)
run(${CXX} -std=c++17 ${CONSUMER_FLAGS} ${QUICKSTART} -o ${WORK_DIR}/quickstart-pkgconfig ${flags}
    -Wl,-rpath,${libdir})
check_quickstart(${WORK_DIR}/quickstart-pkgconfig ${WORK_DIR}/pkgconfig --unset=LD_LIBRARY_PATH)

# The same consumer through the unpacked CMake package.
run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${root}/usr -DEXPECTED_QT_MAJOR=${QT_MAJOR} -DHEADER_LIST=${HEADER_LIST}
    -DQUICKSTART_SOURCE=${QUICKSTART} "-DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${WORK_DIR}/build/consumer)
expect("consumer built with CMake" "${out}" "^de_DE 4\n$")
check_quickstart(${WORK_DIR}/build/quickstart ${WORK_DIR}/cmake --unset=LD_LIBRARY_PATH)

# The unpacked tool runs from the root's own libraries, on a temporary store.
set(home ${WORK_DIR}/home)
set(tool_env ${CMAKE_COMMAND} -E env HOME=${home} XDG_CONFIG_HOME=${home}/.config
    XDG_DATA_HOME=${home}/.local/share XDG_CACHE_HOME=${home}/.cache QT_QPA_PLATFORM=offscreen
    --unset=LD_LIBRARY_PATH)
file(MAKE_DIRECTORY ${WORK_DIR}/store) # --store names a folder that exists
run(${tool_env} ${root}/usr/bin/folivane-settings --store ${WORK_DIR}/store set general/grid/dx 24)
run(${tool_env} ${root}/usr/bin/folivane-settings --store ${WORK_DIR}/store get general/grid/dx)
expect("unpacked folivane-settings get" "${out}" "^24\n$")
run(${tool_env} ${root}/usr/bin/folivane-settings --version)
expect("unpacked folivane-settings --version" "${out}" "^folivane-settings ")
