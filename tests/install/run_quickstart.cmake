# Runs an installed build of the README's quick start twice on a store of its
# own (see check_quickstart.cmake), for scripts that are not CMake.
#   cmake -DEXECUTABLE=... -DWORK_DIR=... -P run_quickstart.cmake
include(${CMAKE_CURRENT_LIST_DIR}/check_quickstart.cmake)
check_quickstart(${EXECUTABLE} ${WORK_DIR} --unset=LD_LIBRARY_PATH)
