# Installation: the three libraries with versioned sonames, the headers under
# include/qz/, qzrun, the docs and examples, a CMake package (QZ::VM,
# QZ::Platform, QZ::VGFX) and a pkg-config file (qz). Installed programs and
# libraries find their siblings through a RUNPATH relative to themselves.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QZ_SOVERSION 1)
set(QZ_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/qz)
set(QZ_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/QZ)

# The path from the program folder to the library folder, for qzrun's RUNPATH.
file(RELATIVE_PATH qz_bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(QZ_VM QZ_PLATFORM QZ_VGFX PROPERTIES
  VERSION ${QZ_SOVERSION}.0 SOVERSION ${QZ_SOVERSION} INSTALL_RPATH "$ORIGIN")
set_target_properties(QZ_VM PROPERTIES EXPORT_NAME VM)
set_target_properties(QZ_PLATFORM PROPERTIES EXPORT_NAME Platform)
set_target_properties(QZ_VGFX PROPERTIES EXPORT_NAME VGFX)
set_target_properties(qzrun PROPERTIES INSTALL_RPATH "$ORIGIN/${qz_bin_to_lib}")

# A host links libQZ_VM.so.1 and libQZ_PLATFORM.so.1 by soname; the plain
# .so names are for the linker. libQZ_VM.so opens the raster library by its
# plain name, libQZ_VGFX.so, so that link is part of the run-time files.
install(TARGETS QZ_VM QZ_PLATFORM EXPORT QZTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
        INCLUDES DESTINATION ${QZ_INSTALL_INCLUDEDIR})
install(TARGETS QZ_VGFX EXPORT QZTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime
        INCLUDES DESTINATION ${QZ_INSTALL_INCLUDEDIR})
install(TARGETS qzrun RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ DESTINATION ${QZ_INSTALL_INCLUDEDIR}
        COMPONENT Development FILES_MATCHING PATTERN "*.h")

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT Development)
install(FILES ${PROJECT_SOURCE_DIR}/tools/qzrun/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
        RENAME qzrun.md COMPONENT Development)
# docs/ and examples/ keep their places beside README.md, so that its links work.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT Development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        COMPONENT Development)

# CMake package: find_package(QZ CONFIG) gives QZ::VM, QZ::Platform and QZ::VGFX.
install(EXPORT QZTargets NAMESPACE QZ:: DESTINATION ${QZ_INSTALL_CMAKEDIR} COMPONENT Development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/QZConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/QZConfig.cmake INSTALL_DESTINATION ${QZ_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QZConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QZConfig.cmake ${PROJECT_BINARY_DIR}/QZConfigVersion.cmake
        DESTINATION ${QZ_INSTALL_CMAKEDIR} COMPONENT Development)

# pkg-config file. The prefix is the one given at install time
# (cmake --install --prefix), so the file is written when installing.
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE ${CMAKE_INSTALL_${dir}})
    set(QZ_PC_${dir} ${CMAKE_INSTALL_${dir}})
  else()
    set(QZ_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
set(QZ_PC_PREFIX "@QZ_PC_PREFIX@")
configure_file(${PROJECT_SOURCE_DIR}/cmake/qz.pc.in ${PROJECT_BINARY_DIR}/qz.pc.in @ONLY)
string(REPLACE "\${prefix}" "\${CMAKE_INSTALL_PREFIX}" qz_pc_destination "${QZ_PC_LIBDIR}/pkgconfig")
install(CODE "
  set(QZ_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${PROJECT_BINARY_DIR}/qz.pc.in\" \"${PROJECT_BINARY_DIR}/pkgconfig/qz.pc\" @ONLY)
  file(INSTALL \"${PROJECT_BINARY_DIR}/pkgconfig/qz.pc\" DESTINATION \"${qz_pc_destination}\")"
  COMPONENT Development)
