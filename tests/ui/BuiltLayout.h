/*
 * Builds a PluginUI from a layout document inside a host component shown in a desktop window, and
 * records each parameter report as a tuple of code, id and value. Tests reach the built widgets
 * through a panel of the UI, look one up by id and type with find, and take snapshots of the host.
 */
#pragma once

#include "tests/support/DesktopInput.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/LayoutFixtures.h"
#include "ui/PluginUI.h"

#include <tuple>
#include <vector>

/** A PluginUI built from a fixture document inside a window of its own, with every report of
    its parameter callback recorded.
*/
struct BuiltLayout
{
    using Report = std::tuple<juce::String, juce::String, double>;

    explicit BuiltLayout (const juce::String& documentText)
    {
        host.setSize (10, 10);
        host.addAndMakeVisible (ui);
        ui.setResourceLookup (LayoutFixtures::lookup());
        ui.buildFromXml (documentText);
        /* The host is sized again to the built UI, at least 1 by 1 so that it never has an empty
           size. */
        host.setSize (juce::jmax (1, ui.getWidth()), juce::jmax (1, ui.getHeight()));
        /* The callback is set after buildFromXml, so any report made during the build does not
           reach reports. */
        ui.parameterCallback = [this] (const juce::String& code, const juce::String& id, double value)
        {
            reports.emplace_back (code, id, value);
        };
        /* The window is made last, around a host that is already sized and filled. */
        window = std::make_unique<velmora::test::DesktopWindow> (host);
    }

    /* The index is not range-checked; panel 0 is the one most tests use. */
    juce::Component& panel (int index = 0) { return *ui.getWidgets().panels[index]; }

    template <typename Type>
    Type* find (const juce::String& id)
    {
        /* Only the panel's direct children are searched; the first one with both the id and the
           type is returned. */
        for (auto* child : panel().getChildren())
            if (child->getComponentID() == id)
                if (auto* typed = dynamic_cast<Type*> (child))
                    return typed;

        return nullptr;
    }

    juce::Image snapshot() { return velmora::test::snapshot (host); }

    juce::Component host;
    PluginUI ui;
    std::vector<Report> reports;
    std::unique_ptr<velmora::test::DesktopWindow> window;
};
