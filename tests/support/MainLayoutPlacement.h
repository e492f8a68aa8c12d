#pragma once

#include <juce_graphics/juce_graphics.h>

#include <utility>

namespace velmora::test
{
    /** Where the shipped 1440 x 800 main layout appears in a real main window: the layout is
        scaled uniformly into the content area (inside a 1 px border, below a 26 px title bar)
        and centred there.
    */
    struct MainLayoutPlacement
    {
        static constexpr float designWidth = 1440.0f;
        static constexpr float designHeight = 800.0f;
        static constexpr int frameBorder = 1;
        static constexpr int titleBarHeight = 26;

        /** A rectangle of the layout, in the window's own coordinates (whole pixels covering it). */
        static juce::Rectangle<int> toWindow (juce::Rectangle<int> windowBounds, juce::Rectangle<float> layoutArea)
        {
            const auto [scale, origin] = placement (windowBounds);
            return (layoutArea * scale + origin).getSmallestIntegerContainer();
        }

        /** A point of the layout, in the window's own coordinates. */
        static juce::Point<int> toWindow (juce::Rectangle<int> windowBounds, juce::Point<float> layoutPoint)
        {
            const auto [scale, origin] = placement (windowBounds);
            return (layoutPoint * scale + origin).roundToInt();
        }

    private:
        static std::pair<float, juce::Point<float>> placement (juce::Rectangle<int> windowBounds)
        {
            const auto content = windowBounds.withZeroOrigin().toFloat()
                                     .withTrimmedLeft ((float) frameBorder).withTrimmedRight ((float) frameBorder)
                                     .withTrimmedTop ((float) (frameBorder + titleBarHeight))
                                     .withTrimmedBottom ((float) frameBorder);
            const auto scale = juce::jmin (content.getWidth() / designWidth, content.getHeight() / designHeight);
            return { scale, content.getCentre() - juce::Point<float> (designWidth, designHeight) * (scale / 2.0f) };
        }
    };

    inline juce::Rectangle<int> layoutToWindow (juce::Rectangle<int> windowBounds, juce::Rectangle<float> layoutArea)
    {
        return MainLayoutPlacement::toWindow (windowBounds, layoutArea);
    }

    inline juce::Point<int> layoutToWindow (juce::Rectangle<int> windowBounds, juce::Point<float> layoutPoint)
    {
        return MainLayoutPlacement::toWindow (windowBounds, layoutPoint);
    }
}
