# est_precompile_qt_widgets(target...): the screen libraries parse the Qt Widgets headers they share once per
# library instead of once per source (most of a source's compile time).
function(est_precompile_qt_widgets)
  foreach(target ${ARGN})
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/QtWidgetsPrecompiled.h)
  endforeach()
endfunction()
