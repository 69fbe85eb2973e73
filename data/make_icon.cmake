# Builds the icon from a frame that sbtool rendered as SVG: that frame's lines, cropped to a
# square around the middle box, on a rounded tile of the demo's background. The lines get
# thicker as the icon gets smaller, so that every size still shows them.
#   cmake -DFRAME=frame.svg -DSIZE_PX=48 -DOUT=icon.svg -P make_icon.cmake
set(view_x 180)
set(view_y 35)
set(view_size 280)  # page units: at frame 20 (data/CMakeLists.txt) the two big models fit

file(READ "${FRAME}" frame)
string(REGEX MATCHALL "<g stroke=\"#[0-9A-F]+\">[^<]*(<line [^>]*>[^<]*)*</g>" groups "${frame}")
# The black models in the top corners lie outside the square anyway.
list(FILTER groups EXCLUDE REGEX "^<g stroke=\"#000000\">")
list(LENGTH groups group_count)
if(group_count EQUAL 0)
  message(FATAL_ERROR "${FRAME} holds no lines")
endif()
string(JOIN "\n" lines ${groups})
string(REGEX MATCH "<rect [^>]*fill=\"(#[0-9A-F]+)\"" page "${frame}")
set(background "${CMAKE_MATCH_1}")

# About one pixel in every hundred of the icon's width, and never under 0.8 pixels.
math(EXPR stroke_milli "${view_size} * 1000 / 100")
math(EXPR thin_milli "${view_size} * 800 / ${SIZE_PX}")
if(thin_milli GREATER stroke_milli)
  set(stroke_milli ${thin_milli})
endif()
math(EXPR stroke_whole "${stroke_milli} / 1000")
math(EXPR stroke_fraction "${stroke_milli} % 1000 + 1000")
string(SUBSTRING "${stroke_fraction}" 1 3 stroke_fraction)

math(EXPR tile_x "${view_x} + 4")
math(EXPR tile_y "${view_y} + 4")
math(EXPR tile_size "${view_size} - 8")
math(EXPR tile_radius "${view_size} / 8")
file(WRITE "${OUT}" "<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"${SIZE_PX}\" height=\"${SIZE_PX}\" \
viewBox=\"${view_x} ${view_y} ${view_size} ${view_size}\">
<rect x=\"${tile_x}\" y=\"${tile_y}\" width=\"${tile_size}\" height=\"${tile_size}\" \
rx=\"${tile_radius}\" fill=\"${background}\"/>
<g fill=\"none\" stroke-width=\"${stroke_whole}.${stroke_fraction}\" stroke-linecap=\"round\" \
stroke-linejoin=\"round\">
${lines}
</g>
</svg>
")
