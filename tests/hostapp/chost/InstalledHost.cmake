# cmake -DBUILD_DIR=... -DPREFIX=... -DSOURCE_DIR=... -DC_COMPILER=... -DGENERATOR=... [-DEXTRA_FLAGS=...] -P this
# Installs the build into PREFIX as a plant does, then builds the C host against that tree as a host's build
# does: PREFIX-hosts/c_host with the flags pkg-config gives, PREFIX-hosts/cmake/c_host through find_package(EST026).
# EXTRA_FLAGS are the sanitizers of a sanitized build, which a program linking its libraries needs too.
file(REMOVE_RECURSE ${PREFIX} ${PREFIX}-hosts)
file(MAKE_DIRECTORY ${PREFIX}-hosts)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
  endif()
endfunction()

run("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})

set(ENV{PKG_CONFIG_PATH} ${PREFIX}/lib/pkgconfig)
execute_process(COMMAND pkg-config --cflags --libs est026 RESULT_VARIABLE status OUTPUT_VARIABLE flags
  ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "pkg-config --cflags --libs est026 failed:\n${err}")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
separate_arguments(extra UNIX_COMMAND "${EXTRA_FLAGS}")
run("cc with pkg-config's flags" ${C_COMPILER} -std=c99 -Wall -Wextra -Werror ${extra} ${SOURCE_DIR}/c_host.c
  -o ${PREFIX}-hosts/c_host ${flags})

# The C host as a host's own CMake build makes it: find_package finds the installed tree through CMAKE_PREFIX_PATH,
# and the imported target brings the headers and the library.
file(WRITE ${PREFIX}-hosts/cmake-source/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(c_host C)
find_package(EST026 1.0 REQUIRED)
add_executable(c_host ${SOURCE_DIR}/c_host.c)
set_target_properties(c_host PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON)
target_compile_options(c_host PRIVATE -Wall -Wextra -Werror)
target_link_libraries(c_host PRIVATE EST026::zdbsuite)
")
run("configuring a project with find_package(EST026)" ${CMAKE_COMMAND} -S ${PREFIX}-hosts/cmake-source
  -B ${PREFIX}-hosts/cmake -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_C_COMPILER=${C_COMPILER}
  "-DCMAKE_C_FLAGS=${EXTRA_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${EXTRA_FLAGS}")
run("building it" ${CMAKE_COMMAND} --build ${PREFIX}-hosts/cmake)
