# Part of `cmake --install`: installs the pkg-config files into the library
# folder of the prefix the install is made into, those without a run path
# when that folder is one the linker and the loader search anyway (a system
# folder), else those with one. Set by the install rule (ZQDeliverable.cmake):
#   ZQ_PC_LIBDIR          the library folder, relative to the prefix or absolute
#   ZQ_PC_SYSTEM_FOLDERS  the system folders, as real paths
#   ZQ_PC_MODULES         the file names (kestrix.pc, velqor.pc, ...)
#   ZQ_PC_BUILT           where the build wrote them (rpath/ and system/)
set(zq_libdir "${ZQ_PC_LIBDIR}")
if(NOT IS_ABSOLUTE "${zq_libdir}")
  set(zq_libdir "${CMAKE_INSTALL_PREFIX}/${zq_libdir}")
endif()
file(REAL_PATH "${zq_libdir}" zq_libdir_real)
# (The install script runs without the project's policies: no IN_LIST.)
list(FIND ZQ_PC_SYSTEM_FOLDERS "${zq_libdir_real}" zq_system_index)
set(zq_pc_version rpath)
if(zq_system_index GREATER -1)
  set(zq_pc_version system)
endif()
list(TRANSFORM ZQ_PC_MODULES PREPEND "${ZQ_PC_BUILT}/${zq_pc_version}/" OUTPUT_VARIABLE zq_pc_files)
file(INSTALL DESTINATION "${zq_libdir}/pkgconfig" TYPE FILE FILES ${zq_pc_files})
