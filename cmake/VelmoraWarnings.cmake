# Warnings on for our own code; JUCE's headers come in as system headers through the module targets.
# VELMORA_WARNINGS_AS_ERRORS makes them errors (the clang check of ./test.sh builds with it).
option (VELMORA_WARNINGS_AS_ERRORS "Treat warnings in our own code as errors" OFF)

function (velmora_warnings target)
    target_compile_options (${target} PRIVATE
        -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wunused -Wno-missing-field-initializers)

    if (VELMORA_WARNINGS_AS_ERRORS)
        target_compile_options (${target} PRIVATE -Werror)
    endif()
endfunction()
