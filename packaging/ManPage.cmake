# Writes the manual page of the terminal tool from its own --help text, so
# that the page says what the tool does: MAN_PAGE from TOOL (then gzipped).
execute_process(COMMAND ${TOOL} --help OUTPUT_VARIABLE help RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TOOL} --help failed: ${result}")
endif()
# roff: a backslash is written \e; a line starting with . or ' is protected.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(TIMESTAMP year "%Y")
file(WRITE "${MAN_PAGE}"
     ".TH ZELVANOR-CLI 1 \"${year}\" \"Zelvanor ${VERSION}\" \"User Commands\"\n"
     ".SH NAME\n"
     "zelvanor-cli \\- matrix workbench without a screen\n"
     ".SH SYNOPSIS\n"
     ".B zelvanor-cli\n"
     "[\\fIoptions\\fR]\n"
     ".SH DESCRIPTION\n"
     "The terminal tool of Zelvanor: it opens tables, runs formula steps and the\n"
     "program's commands, and prints matrices, in the order of its options, on the\n"
     "same core as the desktop program \\fBzelvanor\\fR. Its own help follows.\n"
     ".PP\n"
     ".nf\n"
     "${help}"
     ".fi\n")
file(ARCHIVE_CREATE OUTPUT "${MAN_PAGE}.gz" PATHS "${MAN_PAGE}" FORMAT raw COMPRESSION GZip)
