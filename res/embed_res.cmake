# Writes a C++ source that holds a compiled .res image as a byte array.
# Usage: cmake -DINPUT=file.res -DOUTPUT=file.cpp -DSYMBOL=name -P embed_res.cmake
# The array is named SYMBOL and its length SYMBOL_size, both extern "C".
if(NOT INPUT OR NOT OUTPUT OR NOT SYMBOL)
    message(FATAL_ERROR "embed_res.cmake needs INPUT, OUTPUT and SYMBOL")
endif()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")

# Sixteen bytes a line, each as 0xNN.
string(REGEX REPLACE "([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])"
    "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")

if(size EQUAL 0)
    # An empty array is not valid C++; keep one byte and report size 0.
    set(bytes "0x00,")
endif()

file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT}; do not edit.\n"
"extern \"C\" const unsigned char ${SYMBOL}[] = {\n${bytes}\n};\n"
"extern \"C\" const unsigned long ${SYMBOL}_size = ${size}ul;\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
