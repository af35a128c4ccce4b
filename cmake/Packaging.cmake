# The pkg-config file and the Debian packages.
#
#   cpack -G DEB      (in the build folder) writes
#     librivurevo211-4     the three shared libraries
#     folivane-settings    the command-line tool, its manual page and completion
#     librivurevo211-dev   headers, the CMake package, rivurevo211.pc
#
# Install rules name their component (libs, tool, dev); the rest is dev.

set(RIVUREVO_PKGCONFIG_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH RIVUREVO_PC_TO_PREFIX
    ${CMAKE_INSTALL_PREFIX}/${RIVUREVO_PKGCONFIG_INSTALL_DIR} ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" RIVUREVO_PC_TO_PREFIX "${RIVUREVO_PC_TO_PREFIX}")
set(RIVUREVO_PC_QT_REQUIRES
    "Qt${RIVUREVO_QT_MAJOR}Core >= ${RIVUREVO_QT_MINIMUM}, Qt${RIVUREVO_QT_MAJOR}Gui >= ${RIVUREVO_QT_MINIMUM}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/rivurevo211.pc.in
    ${PROJECT_BINARY_DIR}/rivurevo211.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/rivurevo211.pc
    DESTINATION ${RIVUREVO_PKGCONFIG_INSTALL_DIR} COMPONENT dev)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rivurevo211)
set(CPACK_PACKAGE_VENDOR Corvanta)
set(CPACK_PACKAGE_CONTACT "Corvanta Folivane developers <folivane-dev@corvanta.example>")
# No package-wide summary: CPack would put it before each component's
# description, whose first line is the package's own summary.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_COMPONENTS_ALL libs tool dev)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://corvanta.example/folivane")

# Depends from the shared libraries each package holds. The tool's own
# libraries are not installed yet when it is packaged: dpkg-shlibdeps finds
# them in the build tree, and the component dependency names their package.
find_program(RIVUREVO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(RIVUREVO_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
else()
    message(STATUS "dpkg-shlibdeps not found (Debian: dpkg-dev): packages would lack their library Depends")
endif()
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# A shlibs file, so that packages built against the libraries depend on them.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

set(CPACK_COMPONENT_LIBS_DISPLAY_NAME "Rivurevo211 libraries")
string(CONCAT CPACK_COMPONENT_LIBS_DESCRIPTION
    "Settings library of Corvanta-Folivane: shared libraries\n"
    "Rivurevo211 keeps the preferences of Corvanta-Folivane in the per-user\n"
    "store, announces changes and opens one Hunspell spell checker per\n"
    "dictionary; Document211 and Common211 are its companion libraries.")
set(CPACK_DEBIAN_LIBS_PACKAGE_NAME librivurevo211-${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_LIBS_PACKAGE_SECTION libs)
# The spell checkers read the system's dictionaries. Recommended, not required:
# an application may ship its own beside the program.
set(CPACK_DEBIAN_LIBS_PACKAGE_RECOMMENDS
    "hunspell-en-us, hunspell-de-de, hunspell-fr, hunspell-it, hunspell-es, hunspell-nl, hunspell-pt-pt, hunspell-sv")

set(CPACK_COMPONENT_TOOL_DISPLAY_NAME "folivane-settings")
string(CONCAT CPACK_COMPONENT_TOOL_DESCRIPTION
    "Shows and changes the preferences of Corvanta-Folivane\n"
    "folivane-settings reads, changes, resets, exports and imports the\n"
    "per-user preferences through the settings library, and checks words\n"
    "with its spell checkers. With manual page and bash completion.")
set(CPACK_COMPONENT_TOOL_DEPENDS libs)
set(CPACK_DEBIAN_TOOL_PACKAGE_NAME folivane-settings)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)

set(CPACK_COMPONENT_DEV_DISPLAY_NAME "Rivurevo211 development files")
string(CONCAT CPACK_COMPONENT_DEV_DESCRIPTION
    "Settings library of Corvanta-Folivane: development files\n"
    "Headers of Rivurevo211, Document211 and Common211, the CMake package\n"
    "(find_package(Rivurevo211)) and the pkg-config file rivurevo211.pc.")
set(CPACK_COMPONENT_DEV_DEPENDS libs)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME librivurevo211-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# Holds only headers, links and text: nothing for dpkg-shlibdeps.
set(CPACK_DEBIAN_DEV_PACKAGE_SHLIBDEPS OFF)
if(RIVUREVO_QT_MAJOR STREQUAL "5")
    set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "qtbase5-dev (>= ${RIVUREVO_QT_MINIMUM})")
else()
    set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "qt6-base-dev (>= ${RIVUREVO_QT_MINIMUM})")
endif()
set(CPACK_DEBIAN_DEV_PACKAGE_SUGGESTS pkg-config)

include(CPack)
