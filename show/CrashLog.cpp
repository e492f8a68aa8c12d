/*
 * Builds and writes the crash log: handleCrash gathers the time, the operating system's name, the
 * back-trace and the signal's name, composeText lays them out, and write replaces the file in the
 * settings folder.
 */
#include "show/CrashLog.h"
#include "show/SettingsStore.h"

#include <csignal>
#include <unistd.h>

namespace CrashLog
{

juce::File getLogFile()
{
    return juce::File (SettingsStore::getSettingsFolder()).getChildFile ("CrashLog.txt");
}

juce::String composeText (const juce::String& timeStamp,
                          const juce::String& operatingSystem,
                          const juce::String& backtrace,
                          const juce::String& failure)
{
    juce::String text;
    text << "Stack trace recorded on " << timeStamp << "\n";
    text << "Operating system: " << operatingSystem << "\n\n";
    text << backtrace << "\n\n";

    if (failure.isNotEmpty())
        text << failure << "\n";

    return text;
}

bool write (const juce::File& logFile, const juce::String& text)
{
    logFile.create();
    // create makes the file and any missing parent folders first; the text is then written as
    // UTF-8 without a byte-order mark, each line feed written as CR LF.
    return logFile.replaceWithText (text, false, false, "\r\n");
}

juce::String describeSignal (int signalNumber)
{
    const char* name = nullptr;

    switch (signalNumber)
    {
        case SIGSEGV: name = "SIGSEGV"; break;
        case SIGBUS:  name = "SIGBUS";  break;
        case SIGFPE:  name = "SIGFPE";  break;
        case SIGILL:  name = "SIGILL";  break;
        case SIGABRT: name = "SIGABRT"; break;
        case SIGSYS:  name = "SIGSYS";  break;
        default: break;
    }

    // A signal outside the switch still shows its number: 99 gives "Signal: unknown (99)".
    return "Signal: " + juce::String (name != nullptr ? name : "unknown") + " (" + juce::String (signalNumber) + ")";
}

void handleCrash (void* signalNumber)
{
    // A failure while the log is written must still end the process.
    alarm (5);

    // The signal number travels in the pointer argument itself, so it is cast back through an
    // integer type and never dereferenced.
    const auto text = composeText (juce::Time::getCurrentTime().toString (true, true, true, true),
                                   juce::SystemStats::getOperatingSystemName(),
                                   juce::SystemStats::getStackBacktrace(),
                                   describeSignal ((int) (juce::pointer_sized_int) signalNumber));
    write (getLogFile(), text);
}

} // namespace CrashLog
