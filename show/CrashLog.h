#pragma once

#include <juce_core/juce_core.h>

/** The crash log "CrashLog.txt" in the settings folder: the program's only record of a failure.
    Each crash replaces the previous log.
*/
namespace CrashLog
{
    /** The full path of the log, composed from the user application-data folder alone. */
    juce::File getLogFile();

    /** The log's text: the time stamp line, the operating system, the stack back-trace and,
        when given, a last section naming the signal. Line feeds become CR LF when written.
    */
    juce::String composeText (const juce::String& timeStamp,
                              const juce::String& operatingSystem,
                              const juce::String& backtrace,
                              const juce::String& failure);

    /** Writes the text over the log (creating missing folders); false when that failed. */
    bool write (const juce::File& logFile, const juce::String& text);

    /** The framework's crash handler: called on the failing thread with the signal number.
        Bounded by an alarm so that a second failure while writing still ends the process.
    */
    void handleCrash (void* signalNumber);

    /** Names a signal number for the log's last section ("SIGSEGV (11)"). */
    juce::String describeSignal (int signalNumber);
}
