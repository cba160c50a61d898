# EmbedFile.cmake - write INPUT's bytes as the body of host::SamplePrinterPPD() to OUTPUT.
file(READ ${INPUT} content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${content}")
file(WRITE ${OUTPUT} "// Generated from ${INPUT}; do not edit.\n#include \"SamplePrinter.h\"\n\nnamespace host {\n\nstd::string_view SamplePrinterPPD() {\n  static constexpr char kBytes[] = {${bytes} '\\0'};\n  return std::string_view(kBytes, sizeof kBytes - 1);\n}\n\n}  // namespace host\n")
