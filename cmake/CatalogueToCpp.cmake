# Turns a Qt Linguist catalogue into a C++ table for vantaro-cli, which does not link Qt: the
# same .ts file serves the window (through lrelease) and the command line.
# Run as: cmake -DINPUT=file.ts -DOUTPUT=file.cpp -P CatalogueToCpp.cmake
file(READ ${INPUT} catalogue)
# CMake lists are separated by ";", which texts may hold: carry it as a control character.
string(ASCII 1 semicolon)
string(REPLACE ";" "${semicolon}" catalogue "${catalogue}")
string(REGEX MATCHALL "<message>[^<]*<source>[^<]*</source>[^<]*<translation[^>]*>[^<]*</translation>"
       messages "${catalogue}")
set(entries "")
foreach(message IN LISTS messages)
    string(REGEX REPLACE ".*<source>([^<]*)</source>.*" "\\1" source "${message}")
    string(REGEX REPLACE ".*<translation[^>]*>([^<]*)</translation>.*" "\\1" translation "${message}")
    if(translation STREQUAL "")
        continue()
    endif()
    foreach(text source translation)
        string(REPLACE "&lt;" "<" ${text} "${${text}}")
        string(REPLACE "&gt;" ">" ${text} "${${text}}")
        string(REPLACE "&quot;" "\"" ${text} "${${text}}")
        string(REPLACE "&apos;" "'" ${text} "${${text}}")
        string(REPLACE "&amp;" "&" ${text} "${${text}}")
        string(REPLACE "${semicolon}" ";" ${text} "${${text}}")
    endforeach()
    string(APPEND entries "    {R\"vantaro(${source})vantaro\", R\"vantaro(${translation})vantaro\"},\n")
endforeach()
file(WRITE ${OUTPUT}.new "// Generated from the window's English catalogue; edit the .ts file, not this.
#include \"english_catalogue.h\"

namespace vantaro::cli {

const CatalogueEntry kEnglishCatalogue[] = {
${entries}};
const std::size_t kEnglishCatalogueSize = sizeof(kEnglishCatalogue) / sizeof(kEnglishCatalogue[0]);

}  // namespace vantaro::cli
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
