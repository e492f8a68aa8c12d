#pragma once

#include <juce_core/juce_core.h>

#include <string>

/** A message as the UTF-8 that a text frame must carry (a browser drops the connection on any
    other): a surrogate pair held as two characters (as a file's "&#55357;&#56832;" reads) becomes
    the one character it stands for; a lone surrogate becomes U+FFFD. Other text is unchanged.
*/
std::string webSocketTextOf (const juce::String& message);
