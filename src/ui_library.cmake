# The windows (Qt Widgets) on top of the core library.
find_package(Qt6 REQUIRED COMPONENTS Widgets)

add_library(kelvo_ui STATIC
    card/tcardman.cpp
    link/tdcon.cpp
    protocol/tcfvals.cpp
    protocol/tsetivlfrm.cpp
    reports/tcvalsrep.cpp
    reports/tdtpreview.cpp
    reports/tdtpreviewr2k.cpp
    reports/tdtpreviewr3k.cpp
    reports/thrpreview.cpp
    reports/thrpreviewr3k.cpp
    reports/tprnivl.cpp
    service/tdampform.cpp
    service/tsmsg.cpp
    shell/dialogs.cpp
    shell/forms.cpp
    shell/program.cpp
    shell/qt_dialogs.cpp
    shell/start_arguments.cpp
    shell/taboutform.cpp
    shell/tform1.cpp
    shell/tform1_archive.cpp
    shell/tform1_layout.cpp
    shell/tform1_ports.cpp
    shell/tform1_requests.cpp
    shell/tform1_storage.cpp
    shell/tform1_tree.cpp
    shell/tool_icons.cpp
    shell/window_placement.cpp
    storage/tconfig.cpp
    storage/tdevdescr.cpp
    views/tdf.cpp
)
target_include_directories(kelvo_ui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kelvo_ui PUBLIC kelvo_core Qt6::Widgets)
qt_add_resources(kelvo_ui kelvo_pictures
    PREFIX /kelvo
    BASE shell/pictures
    FILES shell/pictures/about.svg shell/pictures/kelvo-archive.svg
)
