# cmake -DIN=FILE -DOUT=FILE.cpp -DNAME=kName -DNAMESPACE=ns -P embed.cmake: writes FILE's bytes
# as a C++ array, `extern const unsigned char ns::kName[]` with `ns::kNameSize`, so a binary
# carries a file made at build time without looking for it at run time.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT} "// Made by cmake/embed.cmake from ${IN}.\n#include <cstddef>\n"
     "namespace ${NAMESPACE} {\nextern const unsigned char ${NAME}[];\n"
     "extern const std::size_t ${NAME}Size;\nconst unsigned char ${NAME}[] = {\n${bytes}\n};\n"
     "const std::size_t ${NAME}Size = ${size};\n}  // namespace ${NAMESPACE}\n")
