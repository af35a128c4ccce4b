# The API reference: "cmake --build BUILD --target docs" writes HTML into
# BUILD/docs/html with Doxygen (Debian's doxygen package). Without Doxygen
# there is no docs target and the rest of the build is unchanged.
find_package(Doxygen QUIET)
option(RIVUREVO_DOCS "Offer the docs target (needs Doxygen)" ${DOXYGEN_FOUND})

if(RIVUREVO_DOCS)
    if(NOT DOXYGEN_FOUND)
        message(FATAL_ERROR "RIVUREVO_DOCS needs Doxygen (Debian: apt install doxygen)")
    endif()
    set(RIVUREVO_DOCS_OUTPUT ${CMAKE_BINARY_DIR}/docs)
    # The folders of the installed headers; Doxyfile.in leaves out the private
    # *_p.h and adds the main page, which includes the quick-start example.
    set(_rv_docs_folders
        ${PROJECT_SOURCE_DIR}/settings/core
        ${PROJECT_SOURCE_DIR}/settings/groups
        ${PROJECT_SOURCE_DIR}/settings/values
        ${PROJECT_SOURCE_DIR}/companions/common
        ${PROJECT_SOURCE_DIR}/companions/document)
    list(JOIN _rv_docs_folders " " RIVUREVO_DOCS_INPUT)
    configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${RIVUREVO_DOCS_OUTPUT}/Doxyfile @ONLY)
    set(_rv_docs_headers)
    foreach(_rv_folder IN LISTS _rv_docs_folders)
        file(GLOB _rv_found CONFIGURE_DEPENDS ${_rv_folder}/*.h)
        list(APPEND _rv_docs_headers ${_rv_found})
    endforeach()
    # Doxygen fails after printing every warning (FAIL_ON_WARNINGS) but still
    # writes the HTML, so the stamp, touched only on success, is the output:
    # after a failure the next build runs Doxygen again.
    set(_rv_docs_stamp ${RIVUREVO_DOCS_OUTPUT}/doxygen.stamp)
    add_custom_command(OUTPUT ${_rv_docs_stamp}
        COMMAND ${CMAKE_COMMAND} -E remove ${_rv_docs_stamp}
        COMMAND ${CMAKE_COMMAND} -E remove_directory ${RIVUREVO_DOCS_OUTPUT}/html
        COMMAND Doxygen::doxygen ${RIVUREVO_DOCS_OUTPUT}/Doxyfile
        COMMAND ${CMAKE_COMMAND} -E touch ${_rv_docs_stamp}
        DEPENDS ${RIVUREVO_DOCS_OUTPUT}/Doxyfile ${_rv_docs_headers}
            ${PROJECT_SOURCE_DIR}/docs/mainpage.dox ${PROJECT_SOURCE_DIR}/examples/quickstart/main.cpp
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        COMMENT "API reference: ${RIVUREVO_DOCS_OUTPUT}/html/index.html"
        VERBATIM)
    add_custom_target(docs DEPENDS ${_rv_docs_stamp})
endif()
