# dawnrig_use_shared_section(<target>): links an executable so that its
# DECLSPEC_SHARED_SECTION variables ("Shared") sit on pages of their own,
# which the layer shares between all running processes of the executable.
function(dawnrig_use_shared_section target)
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/kernel/shared_section.ld)
  target_link_options(${target} PRIVATE "LINKER:-T,${script}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()
