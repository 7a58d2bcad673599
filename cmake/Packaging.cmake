# `cpack` in a build tree makes a Debian package of the installed tree (data/CMakeLists.txt).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillfray)
set(CPACK_PACKAGE_VENDOR "Quillfray developers")
set(CPACK_PACKAGE_CONTACT "Quillfray developers <developers@quillfray.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "quiz show about Hamlet for one to three players")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillfray! is a quiz show about Shakespeare's Hamlet for one to three players who share one "
    "keyboard and one board: topics, buzzing in, multiple-choice and gibberish questions, and a "
    "rapid-fire final round. The --scale option draws the board larger for a projector; --pack "
    "plays a question pack of your own (a TOML file; --export-pack prints the built-in questions "
    "as one to start from); with --phones the players buzz and answer from their own phones over "
    "the local network.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quillfray.org/")
# Libraries come from what the program links (the phones' Qt HTTP Server, WebSockets and libqrencode among
# them: tests/install/package_depends.sh; toml++ is compiled in from its headers, so question packs need
# nothing at run time); the rest the program loads at run time: its font faces by name, and the
# toolkit's display plugins, which the toolkit only recommends.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-comic-neue, qt6-qpa-plugins")
include(CPack)
