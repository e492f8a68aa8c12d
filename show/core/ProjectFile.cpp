#include "show/core/ProjectFile.h"
#include "show/core/PathNames.h"
#include "show/core/SafeFileReplace.h"

#include <cstring>

namespace ProjectFile
{

namespace
{
    // Far more than a project needs, far less than would overflow the parser's stack.
    constexpr int maximumNesting = 100;

    namespace Names
    {
        constexpr const char* root = "VelmoraProject";
        constexpr const char* entries = "TimelineEntries";
        constexpr const char* event = "Event";

        constexpr const char* id = "ID";
        constexpr const char* duration = "DurationSeconds";
        constexpr const char* cueName = "CueName";
        constexpr const char* description = "Description";
        constexpr const char* annotation = "Annotation";
        constexpr const char* prompter = "Prompter";
        constexpr const char* cameraText = "CameraText";
        constexpr const char* mediaFile = "MediaFile";

        // Written by older versions; still read.
        constexpr const char* oldCueName = "CueText";
        constexpr const char* oldDescription = "Notes";
        constexpr const char* oldMediaFile = "VideoFile";
    }

    /** The value of the first attribute whose name matches exactly, letter case included (the
        framework's own attribute look-ups ignore case).
    */
    std::optional<juce::String> exactAttribute (const juce::XmlElement& element, const char* name)
    {
        for (int i = 0; i < element.getNumAttributes(); ++i)
            if (element.getAttributeName (i) == name)
                return element.getAttributeValue (i);

        return std::nullopt;
    }

    void readText (const juce::XmlElement& element, const char* name, juce::String& field)
    {
        if (auto value = exactAttribute (element, name))
            field = *value;
    }

    juce::int32 readInteger (const juce::XmlElement& element, const char* name)
    {
        if (auto value = exactAttribute (element, name))
            return value->getIntValue();

        return 0;
    }

    TimelineEvent readEvent (const juce::XmlElement& element)
    {
        TimelineEvent e;
        e.ID = readInteger (element, Names::id);
        // No event runs backwards: a negative duration read from a file becomes 0, as in imports.
        e.DurationSeconds = juce::jmax ((juce::int32) 0, readInteger (element, Names::duration));
        readText (element, Names::cueName, e.CueName);
        readText (element, Names::description, e.Description);
        readText (element, Names::annotation, e.Annotation);
        readText (element, Names::prompter, e.Prompter);
        readText (element, Names::cameraText, e.CameraText);
        readText (element, Names::mediaFile, e.MediaFile);

        readText (element, Names::oldCueName, e.CueName);
        readText (element, Names::oldDescription, e.Description);
        readText (element, Names::oldMediaFile, e.MediaFile);
        return e;
    }

    /** Moves past the next occurrence of the text; false (at the end) when there is none. */
    bool skipPast (juce::String::CharPointerType& p, const char* text)
    {
        const auto found = p.indexOf (juce::CharPointer_ASCII (text));

        if (found < 0)
            return false;

        p += found + (int) std::strlen (text);
        return true;
    }

    /** True when the text is refused before the framework's parser sees it: when it declares a
        document type (the parser expands entity definitions recursively without a limit, so a
        small crafted file could exhaust the stack or memory), or when elements nest deeper than
        the limit (the parser descends on the stack once per level; a project needs three).
        Comments, processing instructions and CDATA are passed over.
    */
    bool isRefusedBeforeParsing (const juce::String& text, int limit)
    {
        auto p = text.getCharPointer();
        int depth = 0;

        for (;;)
        {
            const auto open = p.indexOf ((juce::juce_wchar) '<');

            if (open < 0)
                return false;

            p += open + 1;

            if (*p == '/')
            {
                --depth;
                continue;
            }

            if (*p == '!' && juce::CharacterFunctions::compareIgnoreCaseUpTo (p + 1, juce::CharPointer_ASCII ("DOCTYPE"), 7) == 0)
                return true;

            const bool skipped = *p == '?' ? skipPast (p, "?>")
                               : p.compareUpTo (juce::CharPointer_ASCII ("!--"), 3) == 0 ? skipPast (p, "-->")
                               : p.compareUpTo (juce::CharPointer_ASCII ("![CDATA["), 8) == 0 ? skipPast (p, "]]>")
                               : *p == '!' ? skipPast (p, ">")
                               : false;

            if (skipped)
                continue;

            if (*p == '?' || *p == '!')
                return false;   // unterminated: the parser refuses it

            // A start tag: its end is the first '>' outside quotes; "/>" closes it at once.
            juce::juce_wchar quote = 0, previous = 0;

            while (! p.isEmpty())
            {
                const auto c = p.getAndAdvance();

                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>')
                {
                    break;
                }

                previous = c;
            }

            if (previous != '/' && ++depth > limit)
                return true;
        }
    }
}

juce::String toXmlText (const EventList& events)
{
    juce::XmlElement root (Names::root);
    auto* entries = root.createNewChildElement (Names::entries);

    for (auto& e : events)
    {
        auto* element = entries->createNewChildElement (Names::event);
        element->setAttribute (Names::id, (int) e.ID);
        element->setAttribute (Names::duration, (int) e.DurationSeconds);
        element->setAttribute (Names::cueName, e.CueName);
        element->setAttribute (Names::description, e.Description);
        element->setAttribute (Names::annotation, e.Annotation);
        element->setAttribute (Names::prompter, e.Prompter);
        element->setAttribute (Names::cameraText, e.CameraText);
        element->setAttribute (Names::mediaFile, e.MediaFile);
    }

    return root.toString();
}

std::optional<EventList> parse (const juce::String& projectText)
{
    if (isRefusedBeforeParsing (projectText, maximumNesting))
        return std::nullopt;

    // Built from the text, the document has no input source, so no external entity or DTD
    // can be fetched.
    juce::XmlDocument document (projectText);
    const auto root = document.getDocumentElement();

    if (root == nullptr || ! root->getTagName().equalsIgnoreCase (Names::root))
        return std::nullopt;

    const juce::XmlElement* entries = nullptr;

    for (auto* child = root->getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        if (! child->isTextElement() && child->getTagName().equalsIgnoreCase (Names::entries))
        {
            entries = child;
            break;
        }
    }

    if (entries == nullptr)
        return std::nullopt;

    EventList events;

    for (auto* child = entries->getFirstChildElement(); child != nullptr; child = child->getNextElement())
        if (! child->isTextElement())
            events.push_back (readEvent (*child));

    return events;
}

juce::Result writeFile (const juce::File& target, const EventList& events)
{
    return SafeFileReplace::replaceWithText (target, toXmlText (events));
}

std::optional<EventList> readFile (const juce::File& source)
{
    // Only a regular file: reading a FIFO or a device would never end.
    if (! PathNames::namesRegularFile (source.getFullPathName()))
        return std::nullopt;

    return parse (source.loadFileAsString());
}

bool hasProjectExtension (const juce::String& path)
{
    return path.endsWithIgnoreCase (extension);
}

juce::String titleLine (const juce::String& currentProjectFile, bool modified)
{
    return (currentProjectFile.isEmpty() ? juce::String (newProjectName) : currentProjectFile)
         + (modified ? "*" : "");
}

} // namespace ProjectFile
