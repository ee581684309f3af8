# Writes a C++ source that holds a file's bytes as an array, so that the program carries the file
# instead of reading it at run time. Run as a script:
#   cmake -DINPUT=<file> -DOUTPUT=<source> -DNAMESPACE=<namespace> -P EmbedFile.cmake
# The source defines NAMESPACE::Bytes and NAMESPACE::Size.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
# 16 bytes a line, then the bytes of each line as 0x.. values.
string(REGEX REPLACE "([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])" "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}.new"
    "// Generated from ${INPUT} by cmake/EmbedFile.cmake; do not edit.\n"
    "#include <cstddef>\n\n"
    "namespace ${NAMESPACE} {\n\n"
    "extern const unsigned char Bytes[] = {\n${bytes}};\n"
    "extern const std::size_t Size = ${size};\n\n"
    "} // namespace ${NAMESPACE}\n")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
