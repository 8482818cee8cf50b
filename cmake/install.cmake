# What `cmake --install` puts under the prefix: the four programs side by
# side (quillex starts quillrun from its own directory), their manual pages,
# the licence texts, and quillweb's web files in share/quillex/web, where it
# looks for them from its own directory.
include(GNUInstallDirs)
install(TARGETS quillex unquill quillrun quillweb RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES
  ${PROJECT_SOURCE_DIR}/docs/man/quillex.1
  ${PROJECT_SOURCE_DIR}/docs/man/unquill.1
  ${PROJECT_SOURCE_DIR}/docs/man/quillrun.1
  ${PROJECT_SOURCE_DIR}/docs/man/quillweb.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/docs/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${QUILLWEB_WEB_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quillex/web)
