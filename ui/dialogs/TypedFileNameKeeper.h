#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Makes the name the operator types into the "file:" box of the framework's own chooser window
    the file that its Open (or Save) button gives.

    The framework's browser writes the name of the file highlighted in its list over the box when
    the box loses the keyboard focus (as it does when Open is clicked), and when the folder's
    listing arrives after a chooser started on a file: a name typed over the highlighted one was
    lost, and the highlighted file opened without a word. Once the box holds a name of the
    operator's, the list's highlight (and one still waiting for the listing) is dropped, so that
    nothing writes over it; a click in the list highlights and names a file as before.

    The framework gives the keyboard focus to the chooser window itself, where typed letters went
    nowhere while Return still pressed Open on the highlighted file: a character typed while the
    window itself holds the focus goes into the box, which takes the focus (its name selected, so
    that typing replaces it). Return and Escape there still press Open and Cancel, and a click in
    the box selects its name as before.

    Watches one browser for as long as both live; does nothing once the browser has gone.
    Message thread only.
*/
class TypedFileNameKeeper : private juce::TextEditor::Listener,
                            private juce::KeyListener
{
public:
    /** Watches the chooser window that is the current modal component, which is the one that
        juce::FileChooser::launchAsync has just shown. Null when that is no such window (a desktop
        dialog, or nothing, was shown).
    */
    static std::unique_ptr<TypedFileNameKeeper> forShownChooser();

    /** Watches this browser; the file it names now (the chooser's start) keeps its highlight. */
    explicit TypedFileNameKeeper (juce::FileBrowserComponent& browser);
    ~TypedFileNameKeeper() override;

private:
    void textEditorTextChanged (juce::TextEditor&) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

    juce::Component::SafePointer<juce::FileBrowserComponent> browser;
    juce::Component::SafePointer<juce::TextEditor> nameBox;
    juce::Component::SafePointer<juce::Component> window;
    juce::File startFile;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TypedFileNameKeeper)
};
