# Warnings on for our own code; JUCE's headers come in as system headers through the module targets.
function (velmora_warnings target)
    target_compile_options (${target} PRIVATE
        -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wunused -Wno-missing-field-initializers)
endfunction()
