#pragma once

#include <juce_core/juce_core.h>

/** The files compiled into the program, looked up by identifier.

    An identifier is the file name with every "." written "_", and a leading "_" when the
    name begins with a digit ("7segment.ttf" is "_7segment_ttf"). Letter case matters.
    The data is constant, so every function here may be called from any thread.
*/
namespace EmbeddedResources
{
    /** Returns the bytes of the named resource and sets sizeInBytes, or returns nullptr with
        sizeInBytes 0 when the identifier is null, empty or names no resource.
    */
    const char* getNamedResource (const char* identifier, int& sizeInBytes);

    /** Turns a file name into its identifier ("Velmora.xml" -> "Velmora_xml").
        Names written inside layout documents and HTML texts also lose every "-"
        (dropHyphens), so "Stop-80px.png" there is "Stop80px_png".
    */
    juce::String identifierForFileName (const juce::String& fileName, bool dropHyphens = false);

    /** The identifiers of every embedded resource, in build order. */
    juce::StringArray getAllIdentifiers();
}
