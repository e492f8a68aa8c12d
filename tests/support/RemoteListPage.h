#pragma once

#include <juce_core/juce_core.h>

namespace velmora::test
{
    /** The event list page of a running program's web remote ("" while it does not answer). */
    juce::String listPage (int port);

    /** The start of the list page's row for one event, as the page writes it. */
    juce::String listRow (int number, const char* duration, const char* cueName);

    /** Waits (up to 15 s) until the list page holds the rows and exactly count events. */
    bool listPageShows (int port, int count, const juce::StringArray& rows);
}
