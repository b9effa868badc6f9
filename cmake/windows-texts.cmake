# The texts of the Windows archive, made when the program is installed (an
# install script of the Windows build, with DIVIDE_SOURCE_DIR the source tree
# and DIVIDE_TEXTS_DIR the build tree's folder for them):
#
#   README.txt     the manual page's Windows view (-rwindows=1), as plain
#                  UTF-8 text with a byte-order mark, so that every Notepad
#                  reads its Russian texts as such
#   LICENSE.txt    LICENSE
#   CHANGELOG.txt  packaging/CHANGELOG.md
#
# each with CR LF line ends, and named .txt, so that a double-click on
# Windows opens it; then installed beside divide.exe.
find_program(DIVIDE_GROFF groff)
if(NOT DIVIDE_GROFF)
    message(FATAL_ERROR "The Windows archive's README.txt is made with groff (apt-get install groff-base)")
endif()
execute_process(
    COMMAND ${DIVIDE_GROFF} -man -Tutf8 -ww -P-cbou -rwindows=1 -rHY=0 ${DIVIDE_SOURCE_DIR}/doc/divide.1
    OUTPUT_VARIABLE readme ERROR_VARIABLE warnings RESULT_VARIABLE failed)
if(failed OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff could not render doc/divide.1 for README.txt: ${failed}\n${warnings}")
endif()
string(ASCII 239 187 191 byte_order_mark)

function(write_windows_text name text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${DIVIDE_TEXTS_DIR}/${name} "${text}")
endfunction()

write_windows_text(README.txt "${byte_order_mark}${readme}")
file(READ ${DIVIDE_SOURCE_DIR}/LICENSE licence)
write_windows_text(LICENSE.txt "${licence}")
file(READ ${DIVIDE_SOURCE_DIR}/packaging/CHANGELOG.md changes)
write_windows_text(CHANGELOG.txt "${changes}")

file(INSTALL ${DIVIDE_TEXTS_DIR}/README.txt ${DIVIDE_TEXTS_DIR}/LICENSE.txt
             ${DIVIDE_TEXTS_DIR}/CHANGELOG.txt
     DESTINATION ${CMAKE_INSTALL_PREFIX})
