# The pkg-config file: rivurevo211.pc, rivurevo211-qt6.pc in the Qt 6 build.
# The Debian packages are built from debian/ (dpkg-buildpackage), which
# installs the components of both builds: libs and dev of each, tool of the
# Qt 6 build. Install rules name their component (libs, tool, dev); the rest
# is dev.

set(RIVUREVO_PKGCONFIG_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH RIVUREVO_PC_TO_PREFIX
    ${CMAKE_INSTALL_PREFIX}/${RIVUREVO_PKGCONFIG_INSTALL_DIR} ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" RIVUREVO_PC_TO_PREFIX "${RIVUREVO_PC_TO_PREFIX}")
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
