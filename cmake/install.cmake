# What `cmake --install` puts under the prefix: the three programs side by
# side (quillex starts quillrun from its own directory), their manual pages
# and the licence texts.
include(GNUInstallDirs)
install(TARGETS quillex unquill quillrun RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES
  ${PROJECT_SOURCE_DIR}/docs/man/quillex.1
  ${PROJECT_SOURCE_DIR}/docs/man/unquill.1
  ${PROJECT_SOURCE_DIR}/docs/man/quillrun.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/docs/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
