# What every target is compiled with.
add_library(updraft_common INTERFACE)
target_include_directories(updraft_common INTERFACE ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(updraft_common INTERFACE GLM_FORCE_CTOR_INIT GLM_FORCE_LEFT_HANDED GLM_FORCE_XYZW_ONLY)
target_link_libraries(updraft_common INTERFACE glm::glm fmt::fmt)

# Only headers that never change are precompiled, so editing the engine does not rebuild them.
set(UPDRAFT_STABLE_HEADERS
    <algorithm> <array> <cmath> <coroutine> <deque> <filesystem> <functional> <map> <memory> <optional> <span>
    <stdexcept> <string> <string_view> <unordered_map> <unordered_set> <variant> <vector>
    <fmt/format.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp>)

function(updraft_precompiled name)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/${name}.cpp CONTENT "")
    add_library(${name} OBJECT ${CMAKE_BINARY_DIR}/${name}.cpp)
    target_link_libraries(${name} PUBLIC updraft_common)
    target_precompile_headers(${name} PRIVATE ${UPDRAFT_STABLE_HEADERS} ${ARGN})
endfunction()

updraft_precompiled(updraft_headers)

# updraft_library(<name> [USES <targets in its interface>...] [WRAPS <private libraries>...])
# A library of every source file in and below the current folder, but for a program's main.cpp.
function(updraft_library name)
    cmake_parse_arguments(ARG "" "" "USES;WRAPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC updraft_common ${ARG_USES} PRIVATE ${ARG_WRAPS})
    target_precompile_headers(${name} REUSE_FROM updraft_headers)
    set_property(GLOBAL APPEND PROPERTY UPDRAFT_LIBRARIES ${name})
endfunction()

# updraft_link_whole(<program> <libraries>...)
# Classes that only content names are referenced by no code, so the linker must be told to keep them.
function(updraft_link_whole program)
    target_link_libraries(${program} PRIVATE ${ARGN})
    get_property(ours GLOBAL PROPERTY UPDRAFT_LIBRARIES)
    list(JOIN ours "," ours)
    set_property(TARGET ${program} PROPERTY LINK_LIBRARY_OVERRIDE "WHOLE_ARCHIVE,${ours}")
endfunction()

# Adds each folder below the current one that has a CMakeLists.txt.
function(updraft_subfolders)
    file(GLOB lists CONFIGURE_DEPENDS */CMakeLists.txt)
    foreach(list IN LISTS lists)
        cmake_path(GET list PARENT_PATH folder)
        add_subdirectory(${folder})
    endforeach()
endfunction()
