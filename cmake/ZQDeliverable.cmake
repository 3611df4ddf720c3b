# What `cmake --install` puts into a prefix: the deliverable shared libraries
# with their public headers, the admin programs, and the files through which
# a client finds the libraries (a CMake package configuration and a
# pkg-config file).
#
#   lib/lib<name>.so                     each deliverable library; its run path
#                                        is $ORIGIN, so the libraries find each
#                                        other next to themselves
#   include/kestrix/*.h                  the public headers, self-contained
#   bin/<program>                        the admin programs (run path ../lib)
#   bin/vantivo, bin/libvantivo_*.so     the test tool, where its windows are
#                                        built, with its control libraries
#                                        beside it (run path ../lib)
#   lib/cmake/Kestrix/                   find_package(Kestrix): Kestrix::<name>
#   lib/pkgconfig/kestrix.pc             pkg-config --cflags --libs kestrix
#   lib/pkgconfig/<name>.pc              pkg-config --cflags --libs <name>
#
# A deliverable is added with one line, in any CMakeLists of the tree:
#   zq_install_library(TARGET [OTHER_BUILD] HEADERS header...)
#                                                  a shared library
#   zq_install_program(TARGET)                     an admin program
# The package files, written when the whole tree has been read, cover every
# library added. OTHER_BUILD marks a second build of a library already in
# the set, with the same headers and classes: a program links one build or
# the other, so kestrix.pc leaves it out and it is found by its own name
# only (Kestrix::<name>, <name>.pc).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ZQ_PACKAGE_NAME Kestrix)
set(ZQ_PACKAGE_VERSION 4.0)
set(ZQ_INCLUDE_SUBDIR kestrix)
set(ZQ_PACKAGE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/${ZQ_PACKAGE_NAME})

# Everything an install takes, without the tests: build the target
# zq_deliverables, then `cmake --install` has all it needs (scripts/demo).
add_custom_target(zq_deliverables)

function(zq_install_library target)
  cmake_parse_arguments(ARG "OTHER_BUILD" "" "HEADERS" ${ARGN})
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  add_dependencies(zq_deliverables ${target})
  target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  install(TARGETS ${target} EXPORT ${ZQ_PACKAGE_NAME}Targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(FILES ${ARG_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${ZQ_INCLUDE_SUBDIR})
  set_property(GLOBAL APPEND PROPERTY ZQ_INSTALLED_LIBRARIES ${target})
  if(NOT ARG_OTHER_BUILD)
    set_property(GLOBAL APPEND PROPERTY ZQ_KESTRIX_LIBRARIES ${target})
  endif()
endfunction()

# zq_write_pkgconfig(MODULE DESCRIPTION LIBRARIES...): installs MODULE.pc,
# which links LIBRARIES from the prefix it lies in.
function(zq_write_pkgconfig module description)
  list(TRANSFORM ARGN PREPEND "-l" OUTPUT_VARIABLE link_flags)
  list(JOIN link_flags " " link_flags)
  set(pc ${PROJECT_BINARY_DIR}/pkgconfig/${module}.pc)
  file(WRITE ${pc}
    "prefix=\${pcfiledir}/../..\n"
    "libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}\n"
    "includedir=\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}\n\n"
    "Name: ${module}\n"
    "Description: ${description}\n"
    "Version: ${ZQ_PACKAGE_VERSION}\n"
    "Cflags: -I\${includedir}\n"
    "Libs: -L\${libdir} -Wl,-rpath,\${libdir} ${link_flags}\n")
  install(FILES ${pc} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

function(zq_install_program target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  add_dependencies(zq_deliverables ${target})
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

function(zq_install_package)
  get_property(libraries GLOBAL PROPERTY ZQ_INSTALLED_LIBRARIES)
  install(EXPORT ${ZQ_PACKAGE_NAME}Targets NAMESPACE ${ZQ_PACKAGE_NAME}::
    DESTINATION ${ZQ_PACKAGE_CMAKE_DIR})
  set(config ${PROJECT_BINARY_DIR}/${ZQ_PACKAGE_NAME}Config.cmake)
  file(WRITE ${config}
    "# The ${ZQ_PACKAGE_NAME} libraries: ${libraries}, as ${ZQ_PACKAGE_NAME}::<name>.\n"
    "include(\"\${CMAKE_CURRENT_LIST_DIR}/${ZQ_PACKAGE_NAME}Targets.cmake\")\n")
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/${ZQ_PACKAGE_NAME}ConfigVersion.cmake
    VERSION ${ZQ_PACKAGE_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${config} ${PROJECT_BINARY_DIR}/${ZQ_PACKAGE_NAME}ConfigVersion.cmake
    DESTINATION ${ZQ_PACKAGE_CMAKE_DIR})

  get_property(kestrix GLOBAL PROPERTY ZQ_KESTRIX_LIBRARIES)
  zq_write_pkgconfig(kestrix
    "message parsing, reformatting, rules and queues over definitions in a database" ${kestrix})
  foreach(library ${libraries})
    zq_write_pkgconfig(${library} "the ${ZQ_PACKAGE_NAME} library ${library}" ${library})
  endforeach()
endfunction()

cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL zq_install_package)
