# JUCE is compiled once, into velmora_juce. Every JUCE_* switch is PUBLIC on this target so that
# the app, our libraries and the tests all see one and the same class layout.

find_package (PkgConfig REQUIRED)
pkg_check_modules (VELMORA_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisfile vorbisenc ogg)
pkg_check_modules (VELMORA_SYSLIBS REQUIRED IMPORTED_TARGET libpng libjpeg zlib freetype2 alsa libcurl)

# The sanitizer lanes (scripts/sanitize.sh): the whole build, JUCE included, is instrumented, so
# that the thread sanitizer sees every lock and the address sanitizer every allocation.
set (VELMORA_SANITIZER "" CACHE STRING "address (with undefined) or thread: build with that sanitizer")

if (VELMORA_SANITIZER STREQUAL "address")
    add_compile_options (-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options (-fsanitize=address,undefined)
elseif (VELMORA_SANITIZER STREQUAL "thread")
    add_compile_options (-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options (-fsanitize=thread)
elseif (NOT VELMORA_SANITIZER STREQUAL "")
    message (FATAL_ERROR "VELMORA_SANITIZER must be address, thread or empty")
endif()

add_library (velmora_juce STATIC)

target_link_libraries (velmora_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_devices
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_audio_utils
    PUBLIC
        juce::juce_recommended_config_flags
        # Debian's JUCE uses the system codecs and image libraries; they must follow the archive.
        PkgConfig::VELMORA_CODECS
        PkgConfig::VELMORA_SYSLIBS
        Threads::Threads
        ${CMAKE_DL_LIBS})

find_package (Threads REQUIRED)

target_compile_definitions (velmora_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
        JUCE_USE_MP3AUDIOFORMAT=1
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_USE_XRANDR=1
        JUCE_USE_XINERAMA=1
        JUCE_USE_XSHM=1
        JUCE_USE_XCURSOR=1
        JUCE_PLUGINHOST_VST3=0
        JUCE_PLUGINHOST_LADSPA=0
        JUCE_PLUGINHOST_LV2=0
        JUCE_STANDALONE_APPLICATION=1
        JUCE_APPLICATION_NAME_STRING="Velmora"
        JUCE_APPLICATION_VERSION_STRING="1.0.0"
    INTERFACE
        $<TARGET_PROPERTY:velmora_juce,COMPILE_DEFINITIONS>)

target_include_directories (velmora_juce SYSTEM
    INTERFACE
        $<TARGET_PROPERTY:velmora_juce,INCLUDE_DIRECTORIES>)

set_target_properties (velmora_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)

# Assertions, message-thread checks and leak detectors on in every build but Release (the tests'
# RelWithDebInfo build among them): a failed jassert is written to the current juce::Logger,
# which the test programs turn into a test failure. Release (./run.sh) stays as it is.
if (CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
    set (velmora_default_assertions OFF)
else()
    set (velmora_default_assertions ON)
endif()

option (VELMORA_JUCE_ASSERTIONS "Framework assertions and leak detection on" ${velmora_default_assertions})


if (VELMORA_JUCE_ASSERTIONS)
    target_compile_definitions (velmora_juce PUBLIC JUCE_FORCE_DEBUG=1 JUCE_LOG_ASSERTIONS=1)
endif()

# Our own code: one static library per subsystem folder, sources picked up from the folder.
# Links given after the folder are PUBLIC.
function (velmora_add_library target folder)
    file (GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/*.cpp" "${folder}/*.h")
    list (FILTER sources INCLUDE REGEX "\\.cpp$")

    if (sources)
        file (GLOB_RECURSE headers CONFIGURE_DEPENDS "${folder}/*.h")
        add_library (${target} STATIC ${sources} ${headers})
        target_include_directories (${target} PUBLIC "${CMAKE_SOURCE_DIR}")
        target_link_libraries (${target} PUBLIC ${ARGN})
        velmora_warnings (${target})
    else()
        # Nothing built here yet: an empty interface keeps the dependency lines in place.
        add_library (${target} INTERFACE)
        target_include_directories (${target} INTERFACE "${CMAKE_SOURCE_DIR}")
        target_link_libraries (${target} INTERFACE ${ARGN})
    endif()
endfunction()

# The framework's desktop file dialogs on Linux are zenity or kdialog, run as a child process whose
# pipe it closes twice, racing every other thread that opens a descriptor: its own chooser window is
# used instead. The switch is read only inside this one source of the framework (no header looks at
# it), so it is given to that source alone.
set_property (SOURCE "${JUCE_MODULES_DIR}/juce_gui_basics/juce_gui_basics.cpp"
              APPEND PROPERTY COMPILE_DEFINITIONS JUCE_DISABLE_NATIVE_FILECHOOSERS=1)

# Debian's curl marks a call inside JUCE deprecated; that is not ours to change.
target_compile_options (velmora_juce PRIVATE -Wno-deprecated-declarations)
