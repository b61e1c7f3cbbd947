# The suite's eleven icon files, drawn as SVG under assets/icons and rasterised at build time into
# nine sizes each. The five app drawings in assets/icons/apps are also the wizard's app icons:
# NUVRA_APP_ICON_SVGS lists them in catalogue order.
set(icon_src ${PROJECT_SOURCE_DIR}/assets/icons)
set(NUVRA_APP_ICON_SVGS)
foreach(app van-ban bang-tinh trinh-chieu pdf ghi-chu)
  list(APPEND NUVRA_APP_ICON_SVGS ${icon_src}/apps/nuvra-${app}.svg)
endforeach()

# Table order: the suite's icon, the app icons, the file icons.
set(icon_rows "nuvra-office|${icon_src}/nuvra-office.svg")
foreach(app van-ban bang-tinh trinh-chieu pdf ghi-chu)
  list(APPEND icon_rows "nuvra-${app}|${icon_src}/apps/nuvra-${app}.svg")
endforeach()
foreach(app van-ban bang-tinh trinh-chieu pdf ghi-chu)
  list(APPEND icon_rows "nuvra-tep-${app}|${icon_src}/files/nuvra-tep-${app}.svg")
endforeach()

set(icon_dir ${CMAKE_BINARY_DIR}/icons)
set(make_ico ${PROJECT_SOURCE_DIR}/tools/icons/make-ico.sh)
set(icon_args)
set(icon_files)
foreach(row IN LISTS icon_rows)
  string(REPLACE "|" ";" row ${row})
  list(GET row 0 stem)
  list(GET row 1 svg)
  set(ico ${icon_dir}/${stem}.ico)
  add_custom_command(OUTPUT ${ico}
    COMMAND ${make_ico} ${svg} ${ico} ${icon_dir}/${stem}
    DEPENDS ${svg} ${make_ico}
    COMMENT "Drawing ${stem}.ico"
    VERBATIM)
  list(APPEND icon_args ${stem}.ico=${ico})
  list(APPEND icon_files ${ico})
endforeach()

set(NUVRA_ICON_FILES_CPP ${icon_dir}/icon_files.cpp)
set(NUVRA_ICON_FILES_S ${icon_dir}/icon_files.S)
add_custom_command(OUTPUT ${NUVRA_ICON_FILES_CPP} ${NUVRA_ICON_FILES_S}
  COMMAND ${NUVRA_PACK} icons ${NUVRA_ICON_FILES_CPP} ${NUVRA_ICON_FILES_S} ${icon_args}
  DEPENDS ${icon_files} ${NUVRA_PACK}
  COMMENT "Writing the icon table"
  VERBATIM)
set_source_files_properties(${NUVRA_ICON_FILES_S} PROPERTIES OBJECT_DEPENDS "${icon_files}")
