# `cpack -G DEB` in the build directory makes the Debian package of what
# cmake/install.cmake installs; its dependencies come from the binaries.
set(CPACK_PACKAGE_NAME quillex)
set(CPACK_PACKAGE_VERSION 4.01)
set(CPACK_PACKAGE_VENDOR "Quillex authors")
set(CPACK_PACKAGE_CONTACT "Quillex authors <quillex@invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hypertext documents as self-displaying DOS programs")
set(CPACK_PACKAGE_DESCRIPTION
  "Quillex turns a plain text in GB2312 Chinese and ASCII, with commands for colours,\n"
  "underlining, hyperlinks, topics, navigation keys and pictures, into a DOS program\n"
  "that shows it on EGA or VGA (quillex), turns such a program back into text\n"
  "(unquill), runs it on this machine in a window or headless (quillrun), and\n"
  "makes of it one web page that runs it in any browser (quillweb).")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_GENERATOR DEB)
include(CPack)
