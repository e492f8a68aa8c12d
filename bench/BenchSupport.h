#pragma once

// Pieces shared by the benchmark programs (header only: each bench/<name>.cpp is a program of
// its own and links no test library).

#include "show/controller/MainComponent.h"
#include "show/core/SettingsKeys.h"
#include "show/core/SettingsStore.h"
#include "show/widgets/TimeLineX.h"
#include "tests/support/controller/MainComponentProbe.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <sys/resource.h>

namespace bench
{
    /** The largest resident size of this process so far, in kilobytes. */
    inline long peakResidentKilobytes()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }

    /** One wheel step up in the middle of a 1440 x 100 time line. */
    inline void zoomInOneStep (TimeLineX& timeLine)
    {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = 1.0f;
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { 720.0f, 50.0f }, {},
                                  0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &timeLine, &timeLine, now, { 720.0f, 50.0f }, now, 0, false);
        timeLine.mouseWheelMove (e, wheel);
    }

    /** Wheel steps until the zoom stops growing. */
    inline void zoomAllTheWayIn (TimeLineX& timeLine)
    {
        for (float before = -1.0f; before != timeLine.getScale().zoom;)
        {
            before = timeLine.getScale().zoom;
            zoomInOneStep (timeLine);
        }
    }

    /** The controller as the program shows it: the content of a visible main window. The web
        remote is switched off in the settings first (it would take the default port). Call with
        HOME set to a folder of the benchmark's own and the framework's GUI initialised.
    */
    struct ShownController
    {
        ShownController()
        {
            {
                auto store = SettingsStore::open (SettingsStore::getSettingsFolder());
                store->setValue (SettingsKeys::enableWebserver, "0");
                store->save();
            }

            controller = std::make_unique<MainComponent>();
            probe = std::make_unique<MainComponentProbe> (*controller);
            mainWindow.setContentNonOwned (controller.get(), true);
            mainWindow.setVisible (true);
        }

        ~ShownController()
        {
            mainWindow.clearContentComponent();
            probe = nullptr;
            controller = nullptr;
        }

        juce::DocumentWindow mainWindow { "Velmora", juce::Colours::black, juce::DocumentWindow::allButtons };
        std::unique_ptr<MainComponent> controller;
        std::unique_ptr<MainComponentProbe> probe;
    };
}
