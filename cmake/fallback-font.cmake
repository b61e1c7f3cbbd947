# The fallback face for characters Be Vietnam Pro lacks (arrows such as "→", check marks,
# triangles, the replacement character): DejaVu Sans from Debian's fonts-dejavu-core, cut down at
# build time by fontTools' subsetter (Debian's python3-fonttools) to a few KB. Its licence is
# assets/fonts/LICENSE-dejavu. NUVRA_FALLBACK_FONT is the file; targets that embed it depend on
# the target fallback_font.
set(NUVRA_DEJAVU_SANS /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf CACHE FILEPATH "DejaVu Sans (fonts-dejavu-core)")
# Debian's own interpreter: the one that has fontTools, whatever else comes first on PATH.
set(NUVRA_HOST_PYTHON /usr/bin/python3 CACHE FILEPATH "Python with fontTools (python3-fonttools)")
if(NOT EXISTS ${NUVRA_DEJAVU_SANS})
  message(FATAL_ERROR "${NUVRA_DEJAVU_SANS} is missing: run scripts/bootstrap (fonts-dejavu-core)")
endif()
execute_process(COMMAND ${NUVRA_HOST_PYTHON} -c "import fontTools.subset"
                RESULT_VARIABLE fonttools_missing OUTPUT_QUIET ERROR_QUIET)
if(fonttools_missing)
  message(FATAL_ERROR "${NUVRA_HOST_PYTHON} has no fontTools: run scripts/bootstrap (python3-fonttools)")
endif()

# The Arrows block; dashes Be Vietnam Pro lacks (hyphen, non-breaking hyphen, figure dash,
# horizontal bar); numero sign, infinity; check marks and crosses; the four pointing triangles,
# black and white circle; the replacement character shown for malformed text.
set(fallback_unicodes
  U+2190-21FF
  U+2010-2012,U+2015,U+2116,U+221E
  U+2713-2715,U+2717
  U+25B2,U+25B6,U+25BC,U+25C0,U+25CB,U+25CF
  U+FFFD)
string(JOIN "," fallback_unicodes ${fallback_unicodes})
set(NUVRA_FALLBACK_FONT ${CMAKE_BINARY_DIR}/fonts/fallback-symbols.ttf)
add_custom_command(OUTPUT ${NUVRA_FALLBACK_FONT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fonts
  # Outlines, metrics and names only: stb_truetype uses no hinting and no layout tables.
  COMMAND ${NUVRA_HOST_PYTHON} -m fontTools.subset ${NUVRA_DEJAVU_SANS} --unicodes=${fallback_unicodes}
          --no-hinting --layout-features= --drop-tables+=GSUB,GPOS,GDEF,kern,MATH,FFTM --output-file=${NUVRA_FALLBACK_FONT}
  DEPENDS ${NUVRA_DEJAVU_SANS} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Cutting the fallback face out of DejaVu Sans"
  VERBATIM)
add_custom_target(fallback_font DEPENDS ${NUVRA_FALLBACK_FONT})
