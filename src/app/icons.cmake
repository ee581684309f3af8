# The icon and the name picture are committed in resources/; this target draws them again after
# a change of their design: cmake --build <build> --target ondulis-icons
add_executable(ondulis-makeicons EXCLUDE_FROM_ALL tools/makeicons.cpp)
target_link_libraries(ondulis-makeicons PRIVATE Qt6::Gui)
add_custom_target(ondulis-icons
    COMMAND ondulis-makeicons ${CMAKE_SOURCE_DIR}/resources ${ONDULIS_FONT_DIR}
    DEPENDS ondulis-makeicons
    COMMENT "Drawing the icon and the name picture into resources/"
    VERBATIM)
