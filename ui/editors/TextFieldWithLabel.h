#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** A label beside a one-line editor: the layout's text field and the fields of the cloud upload
    form. The component is (labelWidth + width) x height, its ID is the given id; the label is
    named "lbl_" + id, the editor "txe_" + id. The owner reaches label and editor directly.

    The editor's text changes, Return, Escape and focus loss are forwarded to the function objects
    below, each only when set (asynchronously, as the framework editor reports them).

    Message thread only.
*/
class TextFieldWithLabel : public juce::Component
{
public:
    TextFieldWithLabel (const juce::String& id, const juce::String& labelText, const juce::String& text,
                        int labelWidth, int width, int height);
    ~TextFieldWithLabel() override;

    std::function<void (const juce::String&)> onTextChange;
    std::function<void()> onReturnKey;
    std::function<void()> onEscapeKey;
    std::function<void()> onFocusLost;

    std::unique_ptr<juce::Label> label;
    std::unique_ptr<juce::TextEditor> editor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextFieldWithLabel)
};
