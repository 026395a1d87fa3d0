# Writes OUTPUT, a C++ header holding the lesson page's head: src/page/page.html
# with its style and scripts put in at the places marked @PAGE_CSS@,
# @LESSON_MODEL_JS@ and @PAGE_JS@, as kPageHead, an array of raw string
# literals of at most 4000 bytes each (a compiler may refuse longer ones).
# Run as: cmake -DPAGE_DIR=... -DOUTPUT=... -P embed_page.cmake
file(READ ${PAGE_DIR}/page.html head)
file(READ ${PAGE_DIR}/page.css css)
file(READ ${PAGE_DIR}/lesson_model.js model)
file(READ ${PAGE_DIR}/page.js script)
string(REPLACE "@PAGE_CSS@" "${css}" head "${head}")
string(REPLACE "@LESSON_MODEL_JS@" "${model}" head "${head}")
string(REPLACE "@PAGE_JS@" "${script}" head "${head}")
string(FIND "${head}" ")avl_page\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "src/page/ holds the raw string's end, )avl_page\"")
endif()
string(LENGTH "${head}" length)
set(out "// Made by cmake/embed_page.cmake from src/page/: do not edit.\n")
string(APPEND out "constexpr const char* kPageHead[] = {\n")
set(at 0)
while(at LESS length)
  string(SUBSTRING "${head}" ${at} 4000 piece)
  string(APPEND out "R\"avl_page(${piece})avl_page\",\n")
  math(EXPR at "${at} + 4000")
endwhile()
string(APPEND out "};\n")
# Written only when it changes, so that an unchanged page rebuilds nothing.
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} before)
  if(before STREQUAL out)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${out}")
