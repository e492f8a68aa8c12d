#include "ui/dialogs/TypedFileNameKeeper.h"

// What follows relies on JUCE 7.0.5's internals; any other version must be checked by hand first.
static_assert (JUCE_MAJOR_VERSION == 7 && JUCE_MINOR_VERSION == 0 && JUCE_BUILDNUMBER == 5,
               "TypedFileNameKeeper.cpp relies on JUCE 7.0.5's internals (FileChooser::launchAsync enters its "
               "window's modal state before it returns; the browser's one text editor of its own is the file "
               "box, which it refills from the list's highlight when the box loses the focus; the window itself "
               "takes the keyboard focus when it shows): check them in "
               "this version of JUCE, then change the number here");

namespace
{
    juce::FileBrowserComponent* findBrowserIn (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* browser = dynamic_cast<juce::FileBrowserComponent*> (child))
                return browser;

            if (auto* browser = findBrowserIn (*child))
                return browser;
        }

        return nullptr;
    }

    // The "file:" box is the browser's one text editor of its own (the folder box is a combo box).
    juce::TextEditor* findNameBoxIn (juce::FileBrowserComponent& browser)
    {
        for (auto* child : browser.getChildren())
            if (auto* box = dynamic_cast<juce::TextEditor*> (child))
                return box;

        return nullptr;
    }
}

std::unique_ptr<TypedFileNameKeeper> TypedFileNameKeeper::forShownChooser()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
    auto* shown = dialog != nullptr ? findBrowserIn (*dialog) : nullptr;

    return shown != nullptr ? std::make_unique<TypedFileNameKeeper> (*shown) : nullptr;
}

TypedFileNameKeeper::TypedFileNameKeeper (juce::FileBrowserComponent& browserToWatch)
    : browser (&browserToWatch),
      nameBox (findNameBoxIn (browserToWatch)),
      window (browserToWatch.getTopLevelComponent()),
      startFile (browserToWatch.getSelectedFile (0))
{
    if (nameBox != nullptr)
        nameBox->addListener (this);

    if (window != nullptr)
        window->addKeyListener (this);
}

TypedFileNameKeeper::~TypedFileNameKeeper()
{
    if (window != nullptr)
        window->removeKeyListener (this);

    if (nameBox != nullptr)
        nameBox->removeListener (this);
}

bool TypedFileNameKeeper::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (browser == nullptr || nameBox == nullptr || window == nullptr
        || juce::Component::getCurrentlyFocusedComponent() != window.getComponent())
        return false;

    // Only a character: Return, Escape and the shortcuts keep their meaning for the window.
    const auto character = key.getTextCharacter();
    const auto modifiers = key.getModifiers();

    if (character < ' ' || character == 127 || modifiers.isCtrlDown() || modifiers.isAltDown())
        return false;

    nameBox->grabKeyboardFocus();

    if (! nameBox->hasKeyboardFocus (false))
        return false;

    nameBox->insertTextAtCaret (juce::String::charToString (character));
    return true;
}

void TypedFileNameKeeper::textEditorTextChanged (juce::TextEditor&)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (browser == nullptr)
        return;

    auto* list = browser->getDisplayComponent();

    if (list == nullptr)
        return;

    // What the buttons would give now: the box's name in the browser's folder.
    const auto named = browser->getSelectedFile (0);
    const auto highlighted = browser->getHighlightedFile();

    // A name the list did not write there is the operator's. With nothing highlighted yet, the
    // chooser's own start (the box's first notice of it) may still wait for the folder's listing.
    const bool operatorsName = highlighted != juce::File() ? named != highlighted : named != startFile;

    if (operatorsName)
        list->setSelectedFile ({});   // drops the highlight and any still waiting for the listing
}
