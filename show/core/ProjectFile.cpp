#include "show/core/ProjectFile.h"
#include "show/core/PathNames.h"
#include "show/core/SafeFileReplace.h"
#include "xml/SafeXml.h"

namespace ProjectFile
{

namespace
{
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
    const auto root = SafeXml::parse (projectText);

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
