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

    /** Reads one event from its element in one pass over the attributes, taking each one off
        the front of the element's list as it goes: the framework reaches an attribute by its
        index only by walking the list, so looking names up would cost the square of the count.
        Names match exactly, letter case included; of two attributes with one name the first
        counts.
    */
    TimelineEvent readEvent (juce::XmlElement& element)
    {
        enum Field { id, duration, cueName, description, annotation, prompter, cameraText, mediaFile,
                     oldCueName, oldDescription, oldMediaFile, numFields };

        static const char* const names[numFields] = { Names::id, Names::duration, Names::cueName, Names::description,
                                                      Names::annotation, Names::prompter, Names::cameraText,
                                                      Names::mediaFile, Names::oldCueName, Names::oldDescription,
                                                      Names::oldMediaFile };
        std::optional<juce::String> values[numFields];

        for (;;)
        {
            // Copies: the name and value go with the attribute removed below.
            const juce::String name = element.getAttributeName (0);

            if (name.isEmpty())
                break;   // no attribute left (the parser gives none without a name)

            for (int f = 0; f < numFields; ++f)
            {
                if (! values[f].has_value() && name == names[f])
                {
                    values[f] = element.getAttributeValue (0);
                    break;
                }
            }

            // The first attribute of that name is the one at the front.
            element.removeAttribute (juce::Identifier (name));
        }

        const auto text = [&values] (Field f, juce::String& field)
        {
            if (values[f].has_value())
                field = *values[f];
        };

        const auto integer = [&values] (Field f) -> juce::int32
        {
            return values[f].has_value() ? values[f]->getIntValue() : 0;
        };

        TimelineEvent e;
        e.ID = integer (id);
        // No event runs backwards: a negative duration read from a file becomes 0, as in imports.
        e.DurationSeconds = juce::jmax ((juce::int32) 0, integer (duration));
        text (cueName, e.CueName);
        text (description, e.Description);
        text (annotation, e.Annotation);
        text (prompter, e.Prompter);
        text (cameraText, e.CameraText);
        text (mediaFile, e.MediaFile);

        // Older names, when present, replace what the current ones gave.
        text (oldCueName, e.CueName);
        text (oldDescription, e.Description);
        text (oldMediaFile, e.MediaFile);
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

    juce::XmlElement* entries = nullptr;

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
