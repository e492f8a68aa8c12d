#include "tests/support/core/TestHome.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

namespace velmora::test
{

int slowdown()
{
    return juce::jmax (1, juce::SystemStats::getEnvironmentVariable ("VELMORA_TEST_SLOWDOWN", "1").getIntValue());
}

bool runUntil (const std::function<bool()>& condition, int timeoutMs, const std::function<void (int)>& pump)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return condition();

        if (pump != nullptr)
            pump (5);
        else
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

void pumpFor (int milliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    while (juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

bool handlePostedMessages (int timeoutMs)
{
    auto reached = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([reached] { *reached = true; });
    return runUntil ([reached] { return reached->load(); }, timeoutMs);
}

juce::File getTestHome()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

juce::File getSettingsFolder()
{
    return getTestHome().getChildFile (".config/Orvanto/Velmora");
}

void writeSettings (const std::map<juce::String, juce::String>& values)
{
    juce::XmlElement root ("PROPERTIES");

    for (auto& [key, value] : values)
    {
        auto* e = root.createNewChildElement ("VALUE");
        e->setAttribute ("name", key);
        e->setAttribute ("val", value);
    }

    auto folder = getSettingsFolder();
    folder.createDirectory();
    folder.getChildFile ("Velmora.globals").replaceWithText (root.toString());
}

juce::String readStoredSetting (const juce::String& key)
{
    if (auto xml = juce::parseXML (getSettingsFolder().getChildFile ("Velmora.globals")))
        for (auto* value : xml->getChildIterator())
            if (value->getStringAttribute ("name") == key)
                return value->getStringAttribute ("val");

    return {};
}

// Every test process gets a fresh HOME, so nothing touches the real settings, and talks to
// loopback only.
void isolateHome()
{
    std::string pattern = "/tmp/velmora-test-XXXXXX";

    if (char* made = mkdtemp (pattern.data()))
        setenv ("HOME", made, 1);

    setenv ("NO_PROXY", "127.0.0.1,localhost", 1);
    setenv ("no_proxy", "127.0.0.1,localhost", 1);

    // GStreamer keeps its plug-in list under HOME; one list in the temporary folder, shared by
    // every test process of this user, spares each of them a scan of several seconds. GStreamer
    // replaces the file whole, so processes that write it at once do not mix their lists.
    const auto registry = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("velmora-tests-gstreamer-registry-" + juce::String ((int) getuid()) + ".bin");
    setenv ("GST_REGISTRY", registry.getFullPathName().toRawUTF8(), 0);
}

juce::File getSoundConfiguration (const juce::String& name)
{
    // The one that names the plug-in's path is written by the build, beside the plug-in.
    const juce::File built (VELMORA_TEST_SOUND_OUTPUT);

    if (name == built.getFileName())
        return built;

    return juce::File (VELMORA_TEST_DATA_DIR).getChildFile ("sound").getChildFile (name);
}

// The configuration replaces ALSA's whole one (the host's included files among it), so a sound
// server that is missing, or plays, changes nothing in a test.
void useTestSoundOutput()
{
    setenv ("ALSA_CONFIG_PATH", getSoundConfiguration ("paced-output.conf").getFullPathName().toRawUTF8(), 1);
}

void removeTestHome()
{
    if (std::getenv ("VELMORA_KEEP_TEST_HOME") == nullptr)
        getTestHome().deleteRecursively();
}

juce::String toHex (const std::vector<juce::uint8>& bytes)
{
    return juce::String::toHexString (bytes.data(), (int) bytes.size()).toUpperCase();
}

} // namespace velmora::test
