# The warning flags of every library, test and benchmark; TOV_WERROR=ON
# makes them errors.
option(TOV_WERROR "Treat compiler warnings as errors" OFF)
set(TOV_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(TOV_WERROR)
  list(APPEND TOV_WARNINGS -Werror)
endif()

# TOV_SANITIZE=ON builds everything with the address and undefined-behaviour
# sanitizers (scripts/sanitize.sh).
option(TOV_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(TOV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# One static library a folder: every .cpp/.h below it (globbed, so a new unit
# needs no edit here), linked to the libraries it depends on.
function(tov_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  # A subfolder with a CMakeLists.txt of its own is a library of its own.
  file(GLOB_RECURSE _own CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(_f ${_own})
    get_filename_component(_d ${_f} DIRECTORY)
    list(FILTER _src EXCLUDE REGEX "^${_d}/")
  endforeach()
  if(NOT _src)
    set(_src ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  target_compile_options(${name} PRIVATE ${TOV_WARNINGS})
endfunction()

# Every library of the program: the top of the chains of target_link_libraries
# (platform <- core <- core/forms <- masterdata, accounting, reports <- work), so that the
# static libraries are linked in layer order and a lower layer that calls into
# a higher one does not link.
set(TOV_ALL_LIBS work CACHE INTERNAL "")

# One test: tests/<folder>/tst_<name>.cpp becomes the executable tst_<name>,
# linked to the libraries and the test support, run offscreen.
function(tov_add_test source)
  get_filename_component(_name ${source} NAME_WE)
  add_executable(${_name} ${source})
  target_link_libraries(${_name} PRIVATE tovtestsupport ${TOV_ALL_LIBS} Qt6::Test)
  target_compile_options(${_name} PRIVATE ${TOV_WARNINGS})
  set_target_properties(${_name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${_name} COMMAND ${_name})
  # Each test program gets a lock folder of its own for the embedded engine,
  # so a test that is killed cannot leave locks that stall the others.
  set(_lock ${CMAKE_BINARY_DIR}/fblock/${_name})
  file(MAKE_DIRECTORY ${_lock})
  set_tests_properties(${_name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;FIREBIRD_LOCK=${_lock}"
    TIMEOUT 300)
endfunction()
