#include "xml/SafeXml.h"

#include <cstring>

namespace SafeXml
{

namespace
{
    /** Moves past the next occurrence of the text; false (at the end) when there is none. */
    bool skipPast (juce::String::CharPointerType& p, const char* text)
    {
        const auto found = p.indexOf (juce::CharPointer_ASCII (text));

        if (found < 0)
            return false;

        p += found + (int) std::strlen (text);
        return true;
    }

    /** Moves past a start tag whose name begins at p, counting its attributes (each '=' outside
        quotes); its end is the first '>' outside quotes. Returns false when the tag closes itself.
    */
    bool skipStartTag (juce::String::CharPointerType& p, int& attributes)
    {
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
            else if (c == '=')
            {
                ++attributes;
            }
            else if (c == '>')
            {
                break;
            }

            previous = c;
        }

        return previous != '/';
    }
}

bool isRefusedBeforeParsing (const juce::String& text, const Limits& limits)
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

        int attributes = 0;
        const bool opensLevel = skipStartTag (p, attributes);

        if (attributes > limits.maximumAttributes)
            return true;

        if (opensLevel && ++depth > limits.maximumNesting)
            return true;
    }
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text, const Limits& limits, bool* refused)
{
    const bool refuse = isRefusedBeforeParsing (text, limits);

    if (refused != nullptr)
        *refused = refuse;

    if (refuse)
        return nullptr;

    // Built from the text, the document has no input source, so nothing outside it is fetched.
    juce::XmlDocument document (text);
    return document.getDocumentElement();
}

}
