#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include "tests/support/MediaFiles.h"
#include "tests/support/PixelChecks.h"

#include <memory>

/** What the media tests need: the media files the program tests make too (tests/support), a hold
    on the media worker, the ends of stream posted, the level of a sound.
*/
namespace MediaFixtures
{
    using velmora::test::MediaFiles::makeFolder;
    using velmora::test::MediaFiles::makeToneWav;
    using velmora::test::MediaFiles::makePng;
    using velmora::test::MediaFiles::makeAvi;
    using velmora::test::MediaFiles::makeTwoColourAvi;
    using velmora::test::MediaFiles::makeJunk;
    using velmora::test::MediaFiles::makeFifo;
    using velmora::test::isNear;

    /** Keeps the media worker busy with the file from construction until release() or
        destruction: whatever is queued for that file behind (opening the video, moving it, its
        state changes) waits, as behind a slow disk or a long decode. With no file, the session's
        own jobs wait.
    */
    class MediaWorkerHold
    {
    public:
        explicit MediaWorkerHold (const juce::File& file = {});
        ~MediaWorkerHold();

        /** Lets the worker go on; it then does what was queued behind the hold. */
        void release();

    private:
        std::shared_ptr<juce::WaitableEvent> released;
    };

    /** How many ends of stream the GStreamer pipelines of this process have posted on their
        buses so far; counted as each one is posted (on the streaming thread), so a test can wait
        for one while its own message thread handles nothing. Any thread may ask; the count
        starts with the first call.
    */
    int countEndsOfStreamPosted();

    /** The highest absolute sample value of a buffer. */
    float peakOf (const juce::AudioBuffer<float>& buffer);
}
