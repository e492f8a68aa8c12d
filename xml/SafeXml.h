#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The checks that every XML document read from outside the program passes before the
    framework's parser sees it. The parser descends on the stack once per element level and
    expands entity definitions without a limit, and it looks attributes up by walking a list, so
    a well-formed but deep, entity-laden or very wide document could overflow the stack, exhaust
    memory or take minutes. Plain functions; any thread.
*/
namespace SafeXml
{
    /** What a document may hold. The defaults are far more than any document of this program
        needs (a project nests three levels, an event carries eleven attributes) and far less
        than would hurt the parser.
    */
    struct Limits
    {
        int maximumNesting = 100;
        int maximumAttributes = 256;   // on any one element
    };

    /** True when the text must be refused unparsed: it declares a document type (this program
        never writes one), an element nests deeper than the limit or carries more attributes than
        the limit. Comments, processing instructions and CDATA sections are passed over. Linear
        in the text's length.
    */
    bool isRefusedBeforeParsing (const juce::String& text, const Limits& limits = {});

    /** The document element of the text after the checks, parsed from the string itself (no
        external entity or DTD is fetched); nullptr when the checks refuse it or it is not
        well-formed XML. When refused is given, it is set to whether the checks refused the text,
        which tells a refused document from one that is no XML with a single pass of the checks.
    */
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text, const Limits& limits = {},
                                             bool* refused = nullptr);
}
