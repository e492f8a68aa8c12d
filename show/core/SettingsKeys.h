/*
 * Names each settings key once as a constant text. The store is opened with case-sensitive key
 * names, so the letter case here must match what is already stored.
 */
#pragma once

/** The keys of the settings store (Velmora.globals), copied byte for byte. */
namespace SettingsKeys
{
    constexpr const char* mainWindowBounds = "MainWindowBounds";
    constexpr const char* lastProjectPath = "LastProjectPath";
    constexpr const char* lastMediaFilePath = "LastMediaFilePath";
    // A printf pattern: RecentFiles::keyFor formats it with 0 and the position, so position 7
    // gives "MRU_0_7".
    constexpr const char* recentFilePattern = "MRU_%d_%d";   // filled with 0 and the position 1..15
    constexpr const char* midiInputMmc = "MidiInputMMC";
    constexpr const char* midiOutputMmc = "MidiOutputMMC";
    constexpr const char* midiOutputMtc = "MidiOutputMTC";
    constexpr const char* mtcTimerView = "MTCTimerView";
    constexpr const char* videoWindowBackground = "VideoWindowBackground";
    constexpr const char* enableWebserver = "EnableWebserver";
    constexpr const char* webserverPort = "WebserverPort";
    constexpr const char* prompterSpeed = "PrompterSpeed";
    constexpr const char* videoWindow = "VideoWindow";
    constexpr const char* bigDisplayWindow = "BigDisplayWindow";
}
