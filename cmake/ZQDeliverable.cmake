# What `cmake --install` puts into a prefix: the deliverable shared libraries
# with their public headers, the admin programs, and the files through which
# a client finds the libraries (a CMake package configuration and pkg-config
# files). LIBDIR is CMAKE_INSTALL_LIBDIR (lib, lib64, lib/x86_64-linux-gnu);
# every file that points at another does so by a path relative to itself, so
# the prefix can be moved and DESTDIR works.
#
#   LIBDIR/lib<name>.so.4.0.0            each deliverable library (SONAME
#   LIBDIR/lib<name>.so.4, lib<name>.so  lib<name>.so.4, version from
#                                        project()); its run path is $ORIGIN,
#                                        so the libraries find each other
#   include/kestrix/*.h                  the public headers, self-contained
#   bin/<program>                        the admin programs (run path LIBDIR)
#   bin/vantivo, LIBDIR/vantivo/*.so     the test tool, where its windows are
#                                        built, and its control libraries,
#                                        which it loads from there
#   share/kestrix/schema/*.sql           the schema zqdbadmin apply-schema reads
#   share/kestrix/examples/*.sql         the definitions README's example uses
#   LIBDIR/cmake/Kestrix/                find_package(Kestrix [COMPONENTS name...]):
#                                        Kestrix::<name>
#   LIBDIR/pkgconfig/kestrix.pc          pkg-config --cflags --libs kestrix
#   LIBDIR/pkgconfig/<name>.pc           pkg-config --cflags --libs <name>
#
# Two components: runtime (the libraries, the programs, the SQL files) and
# development (the headers, the package and pkg-config files);
# `cmake --install build` installs both, `--component development` the
# second alone.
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
# The C++ level the installed headers need.
set(ZQ_HEADERS_CXX_STANDARD 17)
set(ZQ_INCLUDE_SUBDIR kestrix)
set(ZQ_PACKAGE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/${ZQ_PACKAGE_NAME})

# Everything an install takes, without the tests: build the target
# zq_deliverables, then `cmake --install` has all it needs (scripts/demo).
add_custom_target(zq_deliverables)

function(zq_install_library target)
  cmake_parse_arguments(ARG "OTHER_BUILD" "" "HEADERS" ${ARGN})
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN" VERSION ${PROJECT_VERSION}
                                             SOVERSION ${PROJECT_VERSION_MAJOR})
  add_dependencies(zq_deliverables ${target})
  target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  # The public headers need C++17 ([[nodiscard]], inline variables): a
  # client of the package compiles at that level or a higher one it asks for.
  target_compile_features(${target} INTERFACE cxx_std_${ZQ_HEADERS_CXX_STANDARD})
  # lib<name>.so, the name a link asks for, is the development component's;
  # programs load lib<name>.so.4.
  install(TARGETS ${target} EXPORT ${ZQ_PACKAGE_NAME}Targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development)
  # Libraries share headers (the second build all of the first's, several
  # the export macros): each is installed once, so that the install's list
  # of files names it once and removing what it lists finds every file.
  get_property(installed_headers GLOBAL PROPERTY ZQ_INSTALLED_HEADERS)
  set(new_headers ${ARG_HEADERS})
  if(installed_headers)
    list(REMOVE_ITEM new_headers ${installed_headers})
  endif()
  if(new_headers)
    install(FILES ${new_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${ZQ_INCLUDE_SUBDIR} COMPONENT development)
    set_property(GLOBAL APPEND PROPERTY ZQ_INSTALLED_HEADERS ${new_headers})
  endif()
  set_property(GLOBAL APPEND PROPERTY ZQ_INSTALLED_LIBRARIES ${target})
  if(NOT ARG_OTHER_BUILD)
    set_property(GLOBAL APPEND PROPERTY ZQ_KESTRIX_LIBRARIES ${target})
  endif()
endfunction()

# zq_write_pkgconfig(MODULE DESCRIPTION LIBRARIES...): writes MODULE.pc,
# which links LIBRARIES from the prefix it lies in: the prefix is found from
# the file's own folder, however deep the library folder is. Two versions
# are written; the install takes the one without a run path when the
# library folder is one the linker and the loader search anyway.
function(zq_write_pkgconfig module description)
  list(TRANSFORM ARGN PREPEND "-l" OUTPUT_VARIABLE ZQ_PC_LINK_FLAGS)
  list(JOIN ZQ_PC_LINK_FLAGS " " ZQ_PC_LINK_FLAGS)
  set(ZQ_PC_MODULE ${module})
  set(ZQ_PC_DESCRIPTION ${description})
  set(ZQ_PC_RPATH " -Wl,-rpath,\${libdir}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/module.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/rpath/${module}.pc @ONLY)
  set(ZQ_PC_RPATH "")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/module.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/system/${module}.pc @ONLY)
  set_property(GLOBAL APPEND PROPERTY ZQ_PC_MODULES ${module}.pc)
endfunction()

# zq_install_pkgconfig(): installs the .pc files written, choosing by the
# library folder of the prefix the install is made into.
function(zq_install_pkgconfig)
  # The folders a link and a program's start search without being told:
  # the compiler's and the platform's, and those the loader's configuration
  # lists.
  set(system ${CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES} ${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES})
  file(GLOB loader_files /etc/ld.so.conf.d/*.conf)
  foreach(file /etc/ld.so.conf ${loader_files})
    if(EXISTS ${file})
      file(STRINGS ${file} folders REGEX "^/")
      list(APPEND system ${folders})
    endif()
  endforeach()
  set(system_real)
  foreach(folder ${system})
    file(REAL_PATH ${folder} real)
    list(APPEND system_real ${real})
  endforeach()
  list(REMOVE_DUPLICATES system_real)
  get_property(modules GLOBAL PROPERTY ZQ_PC_MODULES)
  install(CODE "set(ZQ_PC_LIBDIR [[${CMAKE_INSTALL_LIBDIR}]])
    set(ZQ_PC_SYSTEM_FOLDERS [[${system_real}]])
    set(ZQ_PC_MODULES [[${modules}]])
    set(ZQ_PC_BUILT [[${PROJECT_BINARY_DIR}/pkgconfig]])
    include([[${PROJECT_SOURCE_DIR}/cmake/ZQInstallPkgConfig.cmake]])" COMPONENT development)
endfunction()

# zq_pc_dir(VAR DIR): how a .pc file names the install folder DIR: relative
# to the prefix, which it finds from its own folder; an absolute folder as
# it is.
function(zq_pc_dir var dir)
  if(IS_ABSOLUTE "${dir}")
    set(${var} "${dir}" PARENT_SCOPE)
  else()
    set(${var} "\${prefix}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

function(zq_install_program target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  add_dependencies(zq_deliverables ${target})
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
endfunction()

function(zq_install_package)
  get_property(libraries GLOBAL PROPERTY ZQ_INSTALLED_LIBRARIES)
  install(EXPORT ${ZQ_PACKAGE_NAME}Targets NAMESPACE ${ZQ_PACKAGE_NAME}::
    DESTINATION ${ZQ_PACKAGE_CMAKE_DIR} COMPONENT development)
  # Each library is a component: find_package(Kestrix COMPONENTS gavrin)
  # fails for a name that is none of them.
  set(ZQ_PACKAGE_LIBRARIES ${libraries})
  set(ZQ_PACKAGE_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/${ZQ_INCLUDE_SUBDIR})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/${ZQ_PACKAGE_NAME}Config.cmake.in
    ${PROJECT_BINARY_DIR}/${ZQ_PACKAGE_NAME}Config.cmake
    INSTALL_DESTINATION ${ZQ_PACKAGE_CMAKE_DIR}
    PATH_VARS ZQ_PACKAGE_INCLUDEDIR)
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/${ZQ_PACKAGE_NAME}ConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/${ZQ_PACKAGE_NAME}Config.cmake
                ${PROJECT_BINARY_DIR}/${ZQ_PACKAGE_NAME}ConfigVersion.cmake
    DESTINATION ${ZQ_PACKAGE_CMAKE_DIR} COMPONENT development)

  # The prefix as a .pc file finds it from its own folder.
  set(pcdir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  if(IS_ABSOLUTE "${pcdir}")
    set(ZQ_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  else()
    file(RELATIVE_PATH up /prefix/${pcdir} /prefix)
    string(REGEX REPLACE "/$" "" up "${up}")
    set(ZQ_PC_PREFIX "\${pcfiledir}/${up}")
  endif()
  zq_pc_dir(ZQ_PC_LIBDIR ${CMAKE_INSTALL_LIBDIR})
  zq_pc_dir(ZQ_PC_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR})
  get_property(kestrix GLOBAL PROPERTY ZQ_KESTRIX_LIBRARIES)
  zq_write_pkgconfig(kestrix
    "message parsing, reformatting, rules and queues over definitions in a database" ${kestrix})
  foreach(library ${libraries})
    zq_write_pkgconfig(${library} "the ${ZQ_PACKAGE_NAME} library ${library}" ${library})
  endforeach()
  zq_install_pkgconfig()
endfunction()

cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL zq_install_package)
