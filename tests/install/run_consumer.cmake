file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "Failed (${rc}): ${ARGN}\n${out}\n${err}")
    endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# Exactly the public headers are installed: none missing, nothing private.
string(REPLACE "," ";" expected "${HEADERS}")
list(SORT expected)
file(GLOB installed RELATIVE ${prefix}/${INCLUDE_DIR} ${prefix}/${INCLUDE_DIR}/*)
list(SORT installed)
if(NOT installed STREQUAL expected)
    message(FATAL_ERROR "Installed headers differ from the public ones.\n"
        "installed: ${installed}\npublic:    ${expected}")
endif()

run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DPACKAGE=${PACKAGE} -DEXPECTED_QT_MAJOR=${QT_MAJOR} -DHEADER_LIST=${HEADER_LIST}
    -DQUICKSTART_SOURCE=${QUICKSTART} "-DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${WORK_DIR}/build/consumer)
include(${CMAKE_CURRENT_LIST_DIR}/check_quickstart.cmake)
# A build without install RPATHs (the Debian packages' own) leaves the
# library's dependencies to the loader's path: the quick start, which uses no
# symbol of the document library itself, does not name it.
file(GLOB_RECURSE library ${prefix}/libRivurevo211*.so)
list(GET library 0 library)
get_filename_component(libdir ${library} DIRECTORY)
check_quickstart(${WORK_DIR}/build/quickstart ${WORK_DIR} LD_LIBRARY_PATH=${libdir})
