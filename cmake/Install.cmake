# Install layout: programs in bin/, the run-time files in share/scalora/ (what
# ProgramFolder finds), and the desktop entry, icons and AppStream data where
# desktops look for them.
include(GNUInstallDirs)

# Bump together with the project version.
set(SCALORA_RELEASE_DATE 2026-12-15)

foreach(program scalora scalora-batch scalora-box)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# Taken from the copy beside the programs, so files the build adds there
# (compiled language files) are installed too.
file(GLOB asset_folders LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/assets/*)
foreach(folder ${asset_folders})
  install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/${folder} DESTINATION ${CMAKE_INSTALL_DATADIR}/scalora
          PATTERN .keep EXCLUDE)
endforeach()

set(desktop ${CMAKE_SOURCE_DIR}/desktop)
configure_file(${desktop}/com.quillmere.Scalora.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/desktop/com.quillmere.Scalora.metainfo.xml @ONLY)
install(FILES ${desktop}/scalora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${desktop}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_BINARY_DIR}/desktop/com.quillmere.Scalora.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The command line's manual page (dated and versioned here) and its bash completion.
configure_file(${CMAKE_SOURCE_DIR}/docs/scalora-batch.1.in ${CMAKE_BINARY_DIR}/docs/scalora-batch.1 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/docs/scalora-batch.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${desktop}/bash-completion/scalora-batch DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
