#include <gtest/gtest.h>

#include "tests/support/DesktopInput.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/core/TestHome.h"
#include "ui/platform/QueuedXEvents.h"
#include "ui/platform/XlibSymbols.h"

#include <functional>

namespace
{
    using velmora::test::runTool;

    /** A window content that keeps the message thread busy with X round trips on the
        framework's connection (pointer queries, as the framework makes for itself), and records
        the input and paints the framework hands it.
    */
    class BusyContent : public juce::Component, private juce::Timer
    {
    public:
        BusyContent()
        {
            setWantsKeyboardFocus (true);
        }

        ~BusyContent() override
        {
            stopTimer();
        }

        /** From now on every timer turn makes round trips; the first turn sends the stimulus
            (from outside the framework, to the display) before them, so that the events
            arrive while the thread is busy and are read in passing.
        */
        void beBusy (std::function<void()> sendEvents)
        {
            stimulus = std::move (sendEvents);
            startTimer (1);
        }

        /** True once the turn that sent the stimulus left its events in Xlib's queue. */
        bool eventsWaitedInQueue = false;

        int keyPresses = 0;
        int keyReleases = 0;
        int buttonPresses = 0;
        int buttonReleases = 0;
        juce::Array<juce::Rectangle<int>> paintedAreas;

        bool keyPressed (const juce::KeyPress& key) override
        {
            if (key.getKeyCode() == 'a')
                ++keyPresses;

            return true;
        }

        bool keyStateChanged (bool isKeyDown) override
        {
            if (! isKeyDown)
                ++keyReleases;

            return false;
        }

        void mouseDown (const juce::MouseEvent&) override
        {
            ++buttonPresses;
        }

        void mouseUp (const juce::MouseEvent&) override
        {
            ++buttonReleases;
        }

        void paint (juce::Graphics& g) override
        {
            paintedAreas.add (g.getClipBounds());
            g.fillAll (juce::Colours::darkslategrey);
        }

    private:
        void timerCallback() override
        {
            const auto sendsNow = stimulus != nullptr;

            if (sendsNow)
            {
                auto send = std::move (stimulus);
                stimulus = nullptr;
                send();
            }

            // Pointer queries: each one a round trip on the framework's connection.
            for (int i = 0; i < 20; ++i)
                juce::Desktop::getMousePosition();

            if (sendsNow)
                eventsWaitedInQueue = QueuedXEvents::waiting() > 0;
        }

        std::function<void()> stimulus;
    };

    /** Pumps the program's message loop (the framework's, with the queued X events handed
        over) until the condition holds or the time is up.
    */
    bool runProgramLoopUntil (const std::function<bool()>& condition, int timeoutMs)
    {
        return velmora::test::runUntil (condition, timeoutMs, QueuedXEvents::runDispatchLoopUntil);
    }

    unsigned long windowOf (juce::Component& component)
    {
        return (unsigned long) reinterpret_cast<juce::pointer_sized_uint> (component.getPeer()->getNativeHandle());
    }

    /** Makes the server send the window an expose for this area, through a connection of our
        own, and waits until the server has done so.
    */
    bool exposeArea (juce::Component& window, juce::Rectangle<int> area)
    {
        using ClearArea = int (*) (_XDisplay*, unsigned long, int, int, unsigned int, unsigned int, int);
        using Sync = int (*) (_XDisplay*, int);

        auto* display = XlibSymbols::display();
        auto clearArea = XlibSymbols::find<ClearArea> ("XClearArea");
        auto sync = XlibSymbols::find<Sync> ("XSync");

        if (display == nullptr || clearArea == nullptr || sync == nullptr)
            return false;

        clearArea (display, windowOf (window), area.getX(), area.getY(),
                   (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), 1);
        sync (display, 0);
        return true;
    }

    struct ArrivingInput
    {
        const char* name;
        bool needsKeyboardFocus;
        std::function<bool (juce::Component& window)> send;
        std::function<bool (const BusyContent&)> handled;
    };

    // Test names show the input's name rather than the bytes of the case.
    void PrintTo (const ArrivingInput& input, std::ostream* stream)
    {
        *stream << input.name;
    }

    const juce::Rectangle<int> exposedArea { 13, 17, 61, 29 };

    const ArrivingInput arrivingInputs[] =
    {
        { "KeyPressAndRelease", true,
          [] (juce::Component&) { return runTool ({ "xdotool", "key", "a" }).has_value(); },
          [] (const BusyContent& content) { return content.keyPresses == 1 && content.keyReleases == 1; } },

        { "Click", false,
          [] (juce::Component& window)
          {
              return runTool ({ "xdotool", "mousemove", "--window", juce::String (windowOf (window)), "40", "40",
                                "click", "1" }).has_value();
          },
          [] (const BusyContent& content) { return content.buttonPresses == 1 && content.buttonReleases == 1; } },

        { "Expose", false,
          [] (juce::Component& window) { return exposeArea (window, exposedArea); },
          [] (const BusyContent& content) { return content.paintedAreas.contains (exposedArea); } },
    };

    class QueuedXEventsTest : public velmora::test::WindowTest,
                              public ::testing::WithParamInterface<ArrivingInput>
    {
    protected:
        BusyContent content;
    };
}

// Input that reaches the program while it is busy with round trips on its X connection is read
// into Xlib's queue in passing, where the connection's descriptor no longer shows it; the
// program's loop still hands it over at once, with no later event to wake it.
TEST_P (QueuedXEventsTest, InputArrivingDuringRoundTripsIsHandledWithoutALaterEvent)
{
    const auto& input = GetParam();

    host.setSize (300, 200);
    content.setBounds (host.getLocalBounds());
    host.addAndMakeVisible (content);
    show();

    if (input.needsKeyboardFocus)
    {
        ASSERT_TRUE (window->focus (content));
    }

    ASSERT_TRUE (runProgramLoopUntil ([this] { return ! content.paintedAreas.isEmpty(); }, 5000))
        << "the window never painted";

    bool sent = false;
    content.beBusy ([&] { sent = input.send (host); });

    ASSERT_TRUE (runProgramLoopUntil ([this] { return content.eventsWaitedInQueue; }, 5000))
        << "the round trips did not read the arriving events into Xlib's queue";
    ASSERT_TRUE (sent);

    EXPECT_TRUE (runProgramLoopUntil ([&] { return input.handled (content); }, 5000))
        << input.name << " waited in Xlib's queue";
}

INSTANTIATE_TEST_SUITE_P (ArrivingInputs, QueuedXEventsTest, ::testing::ValuesIn (arrivingInputs),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
