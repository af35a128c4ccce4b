# The pkg-config file: rivurevo211.pc, rivurevo211-qt6.pc in the Qt 6 build.
# The Debian packages are built from debian/ (dpkg-buildpackage), which
# installs the components of both builds: libs and dev of each, tool of the
# Qt 6 build. Install rules name their component (libs, tool, dev); the rest
# is dev.

set(RIVUREVO_PKGCONFIG_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
# Relative to the file's folder, so that the same file serves a "cmake
# --install" into any prefix and a tree unpacked elsewhere; the Debian packages
# turn this off and name /usr, as the system's .pc files do, so that
# pkg-config leaves out the system's folders.
option(RIVUREVO_PC_RELOCATABLE "Paths in the pkg-config file relative to its folder" ON)
if(RIVUREVO_PC_RELOCATABLE)
    file(RELATIVE_PATH RIVUREVO_PC_TO_PREFIX
        ${CMAKE_INSTALL_PREFIX}/${RIVUREVO_PKGCONFIG_INSTALL_DIR} ${CMAKE_INSTALL_PREFIX})
    string(REGEX REPLACE "/$" "" RIVUREVO_PC_TO_PREFIX "${RIVUREVO_PC_TO_PREFIX}")
    set(RIVUREVO_PC_PREFIX "\${pcfiledir}/${RIVUREVO_PC_TO_PREFIX}")
else()
    set(RIVUREVO_PC_PREFIX ${CMAKE_INSTALL_PREFIX})
endif()
set(RIVUREVO_PC_QT_REQUIRES
    "Qt${RIVUREVO_QT_MAJOR}Core >= ${RIVUREVO_QT_MINIMUM}, Qt${RIVUREVO_QT_MAJOR}Gui >= ${RIVUREVO_QT_MINIMUM}")
set(RIVUREVO_PC_LIBS)
foreach(_rv_library Rivurevo211 Document211 Common211)
    string(APPEND RIVUREVO_PC_LIBS " -l${_rv_library}${RIVUREVO_NAME_SUFFIX}")
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/packaging/rivurevo211.pc.in
    ${PROJECT_BINARY_DIR}/${RIVUREVO_PKGCONFIG_NAME}.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${RIVUREVO_PKGCONFIG_NAME}.pc
    DESTINATION ${RIVUREVO_PKGCONFIG_INSTALL_DIR} COMPONENT dev)
