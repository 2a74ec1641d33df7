# Shared build helpers.

# Every executable we ship carries a version marker that fnFileVersion reads back
# from the file without running it.
set(THALASSIX_VERSION_MARKER_SOURCE "${CMAKE_BINARY_DIR}/generated/version_marker.cpp")
file(CONFIGURE OUTPUT "${THALASSIX_VERSION_MARKER_SOURCE}" CONTENT
"// Generated: the version marker stamped into this executable.
extern \"C\" {
__attribute__((used)) const char thalassix_version_marker[] = \"@@THALASSIX\" \"-VERSION@@:${PROJECT_VERSION}\";
}
")

function(thalassix_stamp_version target)
    target_sources(${target} PRIVATE "${THALASSIX_VERSION_MARKER_SOURCE}")
endfunction()

# One Qt Test executable per area, run without a display.
function(thalassix_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(tst_${name} ${ARG_SOURCES})
    target_link_libraries(tst_${name} PRIVATE Qt6::Test ${ARG_LIBRARIES})
    target_compile_definitions(tst_${name} PRIVATE
        THALASSIX_SEED_DATABASE="${CMAKE_BINARY_DIR}/seed/Thalassix.dat"
        THALASSIX_TEST_OUTPUT="${CMAKE_BINARY_DIR}/test-output")
    add_test(NAME ${name} COMMAND tst_${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false"
        TIMEOUT 600)
endfunction()
