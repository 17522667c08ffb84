# Builds the door's web page into a C++ source: the HTML with the terminal's style, scripts and
# licence (from the locked npm packages) put in its place holders, as one string.
# cmake -DPAGE=index.html -DXTERM_DIR=... -DWEBGL_DIR=... -DOUT=web_page_data.cc -P embed_web_page.cmake
file(READ ${PAGE} page)
file(READ ${XTERM_DIR}/css/xterm.css css)
file(READ ${XTERM_DIR}/lib/xterm.js xterm)
file(READ ${WEBGL_DIR}/lib/addon-webgl.js webgl)
file(READ ${XTERM_DIR}/LICENSE licence)
foreach(v xterm webgl)
  string(REGEX REPLACE "//# sourceMappingURL=[^\n]*" "" ${v} "${${v}}")
endforeach()
string(REPLACE "LICENCES" "${licence}" page "${page}")
string(REPLACE "/*XTERM_CSS*/" "${css}" page "${page}")
string(REPLACE "/*XTERM_JS*/" "${xterm}" page "${page}")
string(REPLACE "/*WEBGL_JS*/" "${webgl}" page "${page}")
string(FIND "${page}" ")MOONPURSE_PAGE\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "the page holds the string's own delimiter")
endif()
# One raw string literal: neither compiler limits its length (splitting it could cut a UTF-8
# character in two, which clang rejects).
set(out "// Generated from web/index.html and the npm packages by tools/embed_web_page.cmake.\n")
string(APPEND out "#include \"host/web_page.h\"\n\nnamespace mp {\n\nnamespace {\n\n")
string(APPEND out "constexpr char kPage[] = R\"MOONPURSE_PAGE(${page})MOONPURSE_PAGE\";\n\n}  // namespace\n\n")
string(APPEND out "std::string_view WebPage() { return {kPage, sizeof kPage - 1}; }\n\n}  // namespace mp\n")
file(WRITE ${OUT}.tmp "${out}")
file(RENAME ${OUT}.tmp ${OUT})
