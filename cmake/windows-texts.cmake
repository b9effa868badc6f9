# The texts of the Windows archive, made at build time (cmake -P):
#   cmake -D GROFF=... -D SOURCE_DIR=... -D OUTPUT_DIR=... -P windows-texts.cmake
#
#   README.txt     the manual page's Windows view (-rwindows=1), as plain
#                  UTF-8 text with a byte-order mark, so that every Notepad
#                  reads its Russian texts as such
#   LICENSE.txt    LICENSE
#   CHANGELOG.txt  packaging/CHANGELOG.md
#
# each with CR LF line ends, and named .txt, so that a double-click on
# Windows opens it.
execute_process(
    COMMAND ${GROFF} -man -Tutf8 -ww -P-cbou -rwindows=1 -rHY=0 ${SOURCE_DIR}/doc/divide.1
    OUTPUT_VARIABLE readme ERROR_VARIABLE warnings RESULT_VARIABLE failed)
if(failed OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff could not render doc/divide.1 for README.txt: ${failed}\n${warnings}")
endif()
string(ASCII 239 187 191 byte_order_mark)

function(write_windows_text name text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${OUTPUT_DIR}/${name} "${text}")
endfunction()

write_windows_text(README.txt "${byte_order_mark}${readme}")
file(READ ${SOURCE_DIR}/LICENSE licence)
write_windows_text(LICENSE.txt "${licence}")
file(READ ${SOURCE_DIR}/packaging/CHANGELOG.md changes)
write_windows_text(CHANGELOG.txt "${changes}")
