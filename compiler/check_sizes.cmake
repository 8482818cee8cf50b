# Fails the build when an embedded file does not have its fixed size.
# FILES: path|size|path|size|...
string(REPLACE "|" ";" entries "${FILES}")
list(LENGTH entries count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET entries ${i} path)
  list(GET entries ${j} expected)
  file(SIZE ${path} actual)
  if(NOT actual EQUAL expected)
    message(FATAL_ERROR "${path} is ${actual} bytes, expected ${expected}")
  endif()
endforeach()
