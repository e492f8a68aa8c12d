/*
 * Builds the controller under test from settings written first, with a probe over it, and tears
 * both down after each test.
 */
#include "tests/support/controller/ControllerFixture.h"
#include "tests/support/net/WebSocketRecorder.h"

void ControllerTest::SetUp()
{
    GuiTest::SetUp();
}

void ControllerTest::TearDown()
{
    // The probe holds a reference to the controller, so it is destroyed first.
    probe = nullptr;
    controller = nullptr;
}

void ControllerTest::createController (std::map<juce::String, juce::String> settings)
{
    // The web remote stays off unless the test's settings name it.
    if (settings.find ("EnableWebserver") == settings.end())
        settings["EnableWebserver"] = "0";

    velmora::test::writeSettings (settings);
    controller = std::make_unique<MainComponent>();
    probe = std::make_unique<MainComponentProbe> (*controller);
}

int ControllerTest::createControllerWithWebRemote()
{
    const auto port = velmora::test::findFreePort();
    createController ({ { "EnableWebserver", "1" }, { "WebserverPort", juce::String (port) } });
    return port;
}
