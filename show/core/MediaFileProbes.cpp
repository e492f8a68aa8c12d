#include "show/core/MediaFileProbes.h"

#include "show/core/MediaRules.h"

MediaFileProbes::FileSystem MediaFileProbes::realFileSystem()
{
    // Shared with the threads, which may outlive the probes.
    auto formats = std::make_shared<juce::AudioFormatManager>();
    formats->registerBasicFormats();

    return { [] (const juce::String& path) { return MediaRules::isRegularFile (path); },
             [formats] (const juce::String& path)
             {
                 return std::unique_ptr<juce::AudioFormatReader> (formats->createReaderFor (juce::File (path)));
             } };
}

void MediaFileProbes::Mailbox::post (Answer answer)
{
    const std::lock_guard<std::mutex> sl (lock);

    // Probes that have gone take no answer; it goes with the thread's last reference.
    if (owner == nullptr)
        return;

    answers.push_back (std::move (answer));
    owner->triggerAsyncUpdate();
}

MediaFileProbes::MediaFileProbes (FileSystem fileSystemToUse)
    : fileSystem (std::move (fileSystemToUse)),
      mailbox (std::make_shared<Mailbox>())
{
    mailbox->owner = this;
}

MediaFileProbes::~MediaFileProbes()
{
    {
        const std::lock_guard<std::mutex> sl (mailbox->lock);
        mailbox->owner = nullptr;
        mailbox->answers.clear();
    }

    cancelPendingUpdate();
    jobs.stop (stopTimeoutMs);
}

void MediaFileProbes::check (const juce::String& path)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (isAsking (path))
        return;

    checking.insert (path);

    jobs.run ([files = fileSystem, box = mailbox, path]
    {
        Answer answer;
        answer.path = path;
        answer.isRegularFile = files.isRegularFile (path);
        box->post (std::move (answer));
    });
}

void MediaFileProbes::openAudio (const juce::String& path)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (opening.count (path) != 0)
        return;

    opening.insert (path);

    jobs.run ([files = fileSystem, box = mailbox, path]
    {
        Answer answer;
        answer.path = path;
        answer.isOpening = true;

        // Only a regular file is opened: a pipe or a device put in its place could block for ever.
        answer.isRegularFile = files.isRegularFile (path);

        // Handed over once its first samples are read: it starts with them, not with a few blocks
        // of silence (a file whose samples do not come is not handed over at all). A file that
        // declares what no recording has is not played: its header would size the buffers.
        if (answer.isRegularFile)
        {
            if (auto reader = files.openAudio (path); reader != nullptr && MediaRules::isPlayableAudio (*reader))
            {
                answer.audio = std::make_unique<ReadAheadAudioSource> (std::move (reader));
                answer.audio->waitUntilStarted();
            }
        }

        box->post (std::move (answer));
    });
}

std::optional<bool> MediaFileProbes::lastKnown (const juce::String& path) const
{
    const auto found = known.find (path);

    if (found == known.end())
        return std::nullopt;

    return found->second;
}

bool MediaFileProbes::isAsking (const juce::String& path) const
{
    return checking.count (path) != 0 || opening.count (path) != 0;
}

void MediaFileProbes::handleAsyncUpdate()
{
    std::vector<Answer> arrived;

    {
        const std::lock_guard<std::mutex> sl (mailbox->lock);
        arrived.swap (mailbox->answers);
    }

    for (auto& answer : arrived)
    {
        (answer.isOpening ? opening : checking).erase (answer.path);
        known[answer.path] = answer.isRegularFile;

        if (onAnswer != nullptr)
            onAnswer (answer);
    }
}
