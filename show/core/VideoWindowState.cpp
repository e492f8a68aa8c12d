/*
 * Converts the window state to and from its stored text; toString always writes the "fs " prefix
 * in lowercase.
 */
#include "show/core/VideoWindowState.h"

VideoWindowState VideoWindowState::fromString (const juce::String& text)
{
    VideoWindowState state;
    state.fullScreen = text.startsWithIgnoreCase ("fs ");
    state.bounds = juce::Rectangle<int>::fromString (state.fullScreen ? text.substring (3) : text);
    return state;
}

juce::String VideoWindowState::toString() const
{
    return (fullScreen ? "fs " : "") + bounds.toString();
}
