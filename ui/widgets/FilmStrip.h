#pragma once

#include <juce_graphics/juce_graphics.h>

/** One image holding a widget's frames of equal size: stacked top to bottom (knobs, buttons,
    meters, animations) or side by side (slide selectors). The frame count is at least 1, so it
    is safe to divide by. A value type; message thread (it draws).
*/
class FilmStrip
{
public:
    enum class Direction { vertical, horizontal };

    FilmStrip() = default;
    FilmStrip (const juce::Image& image, int frames, Direction direction = Direction::vertical);

    bool isValid() const noexcept { return image.isValid(); }
    int getNumFrames() const noexcept { return frames; }
    int getFrameWidth() const noexcept { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }

    /** The area of frame index in the image (the index is kept within the strip). */
    juce::Rectangle<int> getFrameArea (int index) const;

    /** Draws a frame at its own size with its top-left at (x, y). */
    void drawFrame (juce::Graphics& g, int index, int x, int y) const;

    /** Draws a frame scaled into the target area. */
    void drawFrame (juce::Graphics& g, int index, juce::Rectangle<int> target) const;

    /** (frames - 1) × proportion truncated toward zero, kept within 0..frames - 1; a proportion
        that is not a number gives frame 0. The arithmetic is done in the proportion's own
        precision (meters and animations work in single precision, knobs in double).
    */
    template <typename FloatType>
    static int frameForProportion (FloatType proportion, int frames)
    {
        const auto lastFrame = (FloatType) (juce::jmax (1, frames) - 1);
        const auto frame = lastFrame * proportion;

        if (frame != frame)   // not a number
            return 0;

        return (int) juce::jlimit ((FloatType) 0, lastFrame, frame);
    }

private:
    juce::Image image;
    Direction direction = Direction::vertical;
    int frames = 1;
    int frameWidth = 0;
    int frameHeight = 0;
};
