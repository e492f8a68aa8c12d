#pragma once

#include <juce_core/juce_core.h>

/** The file-name rules of Save, Save As and Export. */
namespace SaveTarget
{
    /** The file that is written for a chosen name: the chosen file itself when its extension
        already equals the wanted one without regard to letter case (show.vlmprj stays
        show.vlmprj), otherwise the chosen file with its extension replaced by the wanted one,
        or the wanted one added when it has none (show -> show.VLMprj, list.txt -> list.csv).
        The extension is given with its leading ".".
    */
    juce::File withExtension (const juce::File& chosen, const juce::String& extension);

    /** True when the user must be asked before the target is replaced: the name was changed
        from what the user chose (so the chooser's own overwrite warning did not cover it) and
        a file or folder of the target's name exists.
    */
    bool needsReplaceQuestion (const juce::File& chosen, const juce::File& target);
}
