# Makes the manual page of ondulis-cli from its own --help and --version, so that it names every
# command the tool has: cmake -DCLI=<ondulis-cli> -DOUTPUT=<ondulis-cli.1.gz> -P CliManualPage.cmake
execute_process(COMMAND ${CLI} --help OUTPUT_VARIABLE usage COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CLI} --version OUTPUT_VARIABLE version COMMAND_ERROR_IS_FATAL ANY)
string(STRIP "${version}" version)
# roff reads a backslash as an escape and a leading "." or "'" as a request.
string(REPLACE "\\" "\\e" usage "${usage}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" usage "${usage}")
string(REPLACE "-" "\\-" usage "${usage}")
file(WRITE "${OUTPUT}.roff" ".TH ONDULIS-CLI 1 \"\" \"${version}\" \"User Commands\"
.SH NAME
ondulis\\-cli \\- draw, fit and export Ondulis projects without a display
.SH SYNOPSIS
.B ondulis\\-cli
.I COMMAND
.RI [ ARGUMENTS ...]
.SH DESCRIPTION
.B ondulis\\-cli
works on the project and measurement files of
.BR ondulis (1)
with the same reader, fits and renderer. Its usage text and messages are German:
.PP
.nf
${usage}.fi
.SH EXIT STATUS
0 on success, 1 on an error (printed as
.BR \"ondulis\\-cli: \" message),
2 on wrong usage.
.SH SEE ALSO
.BR ondulis (1)
")
execute_process(COMMAND gzip -9nc "${OUTPUT}.roff" OUTPUT_FILE "${OUTPUT}" COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE "${OUTPUT}.roff")
