# Writes the manual page of a program from its own --help text, so that the
# page says what the program does: MAN_PAGE from PROGRAM (NAME zelvanor or
# zelvanor-cli), then MAN_PAGE.gz as Debian wants it (gzip -9n: the best
# compression, no name or time stamp inside, the same bytes on every build).
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${result}")
endif()
# roff: a backslash is written \e; a line starting with . or ' is protected.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
# The date of the build (SOURCE_DATE_EPOCH when set, for a reproducible
# package), in the ISO form every manual page reader parses.
string(TIMESTAMP date "%Y-%m-%d" UTC)
string(TOUPPER "${NAME}" title)
if(NAME STREQUAL "zelvanor")
  set(summary "interactive teaching workbench for matrices")
  set(synopsis "[\\fIoptions\\fR] [\\fIfile\\fR ...]")
  set(description
      "The desktop program of Zelvanor: students create matrices, transform them\n"
      "line by line while the program keeps the factors, compute with a formula\n"
      "language and run calculation plans. The document files named on the\n"
      "command line are opened as its open command opens them. Its own help follows.\n")
  set(see_also ".BR zelvanor-cli (1)\n")
else()
  set(summary "matrix workbench without a screen")
  set(synopsis "[\\fIoptions\\fR]")
  set(description
      "The terminal tool of Zelvanor: it opens tables, runs formula steps and the\n"
      "program's commands, and prints matrices, in the order of its options, on the\n"
      "same core as the desktop program \\fBzelvanor\\fR. Its own help follows.\n")
  set(see_also ".BR zelvanor (1)\n")
endif()
string(CONCAT page
       ".TH ${title} 1 \"${date}\" \"Zelvanor ${VERSION}\" \"User Commands\"\n"
       ".SH NAME\n"
       "${NAME} \\- ${summary}\n"
       ".SH SYNOPSIS\n"
       ".B ${NAME}\n"
       "${synopsis}\n"
       ".SH DESCRIPTION\n"
       ${description}
       ".PP\n"
       ".nf\n"
       "${help}"
       ".fi\n"
       ".SH \"SEE ALSO\"\n"
       ${see_also})
file(WRITE "${MAN_PAGE}" "${page}")
execute_process(COMMAND gzip -9nc "${MAN_PAGE}" OUTPUT_FILE "${MAN_PAGE}.gz" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip of ${MAN_PAGE} failed: ${result}")
endif()
