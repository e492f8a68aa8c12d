#pragma once

#include <juce_core/juce_core.h>

/** The framework's identifier of this computer (what `juce::SystemStats::getUniqueDeviceID`
    returns on Linux), made from the same system files without starting any program.

    The framework asks `cat` for the DMI files and `lscpu` for the processor, as child processes
    whose pipe it closes twice: a descriptor that another thread opens in between is closed under
    it. Here the DMI files are read directly, and the four processor lines that the framework
    takes from `lscpu` come from the processor table that `lscpu` itself reads, so the value stays
    what it was on x86 computers. Elsewhere (`lscpu` names ARM processors from tables of its own)
    and where `lscpu` printed translated names or, run as root, firmware lines before them, the
    value differs from the framework's once; it is stable from then on.

    Blocking reads of kernel files: call it off the message thread. Any other thread.
*/
namespace MachineIdentifier
{
    /** Where the identifier is read from; tests give folders of their own. */
    struct Sources
    {
        juce::File dmiFolder { "/sys/class/dmi/id" };
        juce::File processorTable { "/proc/cpuinfo" };
    };

    /** The text that the identifier is the hash of: the board's serial number as read (its line
        end included), or when that is empty or unreadable the firmware's date, release, vendor
        and version; then the first processor's family, model, model name and vendor, trimmed.
    */
    juce::String text (const Sources& sources = {});

    /** The identifier: the decimal text of the unsigned 64-bit hash of text(). */
    juce::String get (const Sources& sources = {});
}
