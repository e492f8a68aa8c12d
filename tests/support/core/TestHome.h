#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <map>
#include <vector>

namespace velmora::test
{
    /** Pumps the message loop until the condition holds or the time is up; returns the
        condition's last value. Never sleeps blindly: messages are handled while it waits. The
        pump runs the loop for the milliseconds it is given; without one, the framework's
        (juce::MessageManager::runDispatchLoopUntil).
    */
    bool runUntil (const std::function<bool()>& condition, int timeoutMs = 5000,
                   const std::function<void (int milliseconds)>& pump = {});

    /** Pumps the message loop for the given time (for "nothing else happens" checks). */
    void pumpFor (int milliseconds);

    /** Pumps the message loop until every message posted before the call has been handled (the
        queue is first in, first out): an asynchronous step already under way, such as the answer
        of a closed dialog, has run when it returns true.
    */
    bool handlePostedMessages (int timeoutMs = 5000);

    /** How many times slower than a plain build this one runs: the sanitizer lanes set
        VELMORA_TEST_SLOWDOWN (1 otherwise). A test whose point is a wall-clock bound of the
        program's own (quit within 2 s) scales that bound by it.
    */
    int slowdown();

    /** The temporary HOME of this test process (created fresh before the test starts). */
    juce::File getTestHome();

    /** The folder the program keeps its settings in, under the test HOME. */
    juce::File getSettingsFolder();

    /** Writes the settings file of the test HOME with these keys before the program reads it. */
    void writeSettings (const std::map<juce::String, juce::String>& values);

    /** The value the settings file holds under the key, as the program left it; empty when the
        file, or the key in it, is missing.
    */
    juce::String readStoredSetting (const juce::String& key);

    /** Gives the process a fresh temporary HOME and keeps its network traffic on loopback. */
    void isolateHome();

    /** Gives the process (and the programs it starts) the tests' own sound output, whatever the
        host's sound is: ALSA's default device is the tests' plug-in, which always opens and takes
        sound at the pace of a card.
    */
    void useTestSoundOutput();

    /** An ALSA configuration of the tests, to be named in ALSA_CONFIG_PATH: "paced-output.conf"
        (the tests' sound output, written by the build beside its plug-in; opens always),
        "unopenable-output.conf" (listed, never opens), "no-output.conf" (no device).
    */
    juce::File getSoundConfiguration (const juce::String& name);

    /** Removes the temporary HOME unless VELMORA_KEEP_TEST_HOME asks to keep it for a look. */
    void removeTestHome();

    /** Bytes as upper-case hexadecimal pairs separated by spaces ("F0 7F"). */
    juce::String toHex (const std::vector<juce::uint8>& bytes);
}
