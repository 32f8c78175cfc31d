# Precompiled headers: the Qt and standard headers most of our files read are parsed once per build
# instead of once per file. There are two sets: one for code without widgets (QtCore) and one for
# code with them, so that a library without widgets never sees a widget's declaration. Every C++
# target of ours reuses the set its links allow; a library built with other visibility settings (the
# platform's shared libraries, the light cells) has one of its own when it has enough files to gain
# from it. Configure with -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON to build without them, which also
# shows a file that forgot an include. ccache caches these compilations only with its sloppiness set
# to pch_defines,time_macros (see its manual).

set(TALLYRUN_PCH_CORE_HEADERS
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap>
  <QObject> <QPointer> <QProcess> <QSet> <QString> <QStringList> <QTimer> <QVariant> <QtGlobal>
  <algorithm> <array> <cmath> <functional> <memory> <optional> <utility> <vector>)
set(TALLYRUN_PCH_WIDGET_HEADERS
  <QApplication> <QCheckBox> <QColor> <QComboBox> <QGroupBox> <QImage> <QKeyEvent> <QLabel>
  <QPainter> <QPixmap> <QPushButton> <QScreen> <QSpinBox> <QTabWidget> <QWidget> <QWindow>)

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_library(tallyrun_pch_core OBJECT ${CMAKE_CURRENT_LIST_DIR}/Precompiled.cpp)
  target_link_libraries(tallyrun_pch_core PRIVATE Qt6::Core)
  target_precompile_headers(tallyrun_pch_core PRIVATE ${TALLYRUN_PCH_CORE_HEADERS})

  add_library(tallyrun_pch_widgets OBJECT ${CMAKE_CURRENT_LIST_DIR}/Precompiled.cpp)
  target_link_libraries(tallyrun_pch_widgets PRIVATE Qt6::Widgets)
  target_precompile_headers(tallyrun_pch_widgets PRIVATE ${TALLYRUN_PCH_CORE_HEADERS} ${TALLYRUN_PCH_WIDGET_HEADERS})
  set_target_properties(tallyrun_pch_core tallyrun_pch_widgets PROPERTIES AUTOMOC OFF)
endif()

# A library with its own visibility settings gets its own set from this many C++ files on.
set(TALLYRUN_PCH_OWN_FROM 4)

# tallyrun_precompile_targets(DIRECTORY)
# Gives every C++ target defined in DIRECTORY and below its precompiled headers. GCC only: it takes a
# set made with fewer definitions than a file is compiled with (the Qt modules a target adds, a test's
# folders) as long as the headers in the set do not read them; clang refuses such a set, and the
# fuzz targets it builds go without.
function(tallyrun_precompile_targets dir)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       OR target MATCHES "^tallyrun_pch_")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources files)
    if(files EQUAL 0)
      continue()
    endif()
    tallyrun_linked_targets(${target} found USAGE)
    set(links "")
    while(found)
      list(POP_FRONT found link through)
      list(APPEND links ${link})
    endwhile()
    if(Qt6::Widgets IN_LIST links OR Qt::Widgets IN_LIST links)
      set(headers ${TALLYRUN_PCH_CORE_HEADERS} ${TALLYRUN_PCH_WIDGET_HEADERS})
      set(shared tallyrun_pch_widgets)
    elseif(Qt6::Core IN_LIST links OR Qt::Core IN_LIST links)
      set(headers ${TALLYRUN_PCH_CORE_HEADERS})
      set(shared tallyrun_pch_core)
    else()
      continue()
    endif()
    get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
    if(NOT visibility)
      target_precompile_headers(${target} REUSE_FROM ${shared})
    elseif(files GREATER_EQUAL TALLYRUN_PCH_OWN_FROM)
      target_precompile_headers(${target} PRIVATE ${headers})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    tallyrun_precompile_targets(${subdir})
  endforeach()
endfunction()
