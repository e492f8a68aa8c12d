#include "show/core/SafeFileReplace.h"

namespace SafeFileReplace
{

static juce::Result failure (const juce::File& target, const juce::String& cause)
{
    return juce::Result::fail ("\"" + target.getFullPathName() + "\" could not be written: " + cause);
}

juce::Result replaceWithText (const juce::File& target, const juce::String& text)
{
    if (target == juce::File())
        return juce::Result::fail ("No file name was given.");

    if (target.isDirectory())
        return failure (target, "a folder of that name exists.");

    const auto folder = target.getParentDirectory();

    if (! folder.isDirectory())
    {
        const auto made = folder.createDirectory();

        if (made.failed())
            return failure (target, made.getErrorMessage());

        if (! folder.isDirectory())
            return failure (target, "its folder could not be created.");
    }

    // The bytes are made first, so that what reached the disk can be counted against them.
    juce::MemoryOutputStream bytes;
    bytes.writeText (text, false, false, "\r\n");

    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (out.failedToOpen())
            return failure (target, out.getStatus().getErrorMessage());

        const bool written = out.write (bytes.getData(), bytes.getDataSize());
        out.flush();   // on POSIX this also syncs the file to disk

        if (! written || out.getStatus().failed())
            return failure (target, out.getStatus().failed() ? out.getStatus().getErrorMessage()
                                                              : juce::String ("the disk may be full."));
    }

    // A nearly full disk takes part of a write without an error, and the stream's last flush
    // does not say so: only the file's size tells.
    if (temporary.getFile().getSize() != (juce::int64) bytes.getDataSize())
        return failure (target, "the disk may be full.");

    if (! temporary.overwriteTargetFileWithTemporary())
        return failure (target, "the old file could not be replaced.");

    return juce::Result::ok();
}

} // namespace SafeFileReplace
