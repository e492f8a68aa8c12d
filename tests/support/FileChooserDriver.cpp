#include "tests/support/FileChooserDriver.h"
#include "tests/support/DesktopInput.h"
#include "tests/support/TestEnvironment.h"

namespace velmora::test
{

namespace
{
    template <typename ComponentType>
    ComponentType* findChild (juce::Component& parent, const std::function<bool (ComponentType&)>& matches)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* typed = dynamic_cast<ComponentType*> (child))
                if (matches (*typed))
                    return typed;

            if (auto* found = findChild<ComponentType> (*child, matches))
                return found;
        }

        return nullptr;
    }
}

juce::FileChooserDialogBox* findShownFileChooser()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (desktop.getComponent (i)))
            if (dialog->isShowing())
                return dialog;

    return nullptr;
}

juce::FileBrowserComponent* findFileBrowser (juce::FileChooserDialogBox& dialog)
{
    return findChild<juce::FileBrowserComponent> (dialog, [] (auto&) { return true; });
}

juce::FileChooserDialogBox* waitForFileChooser (int timeoutMs)
{
    juce::FileChooserDialogBox* dialog = nullptr;
    runUntil ([&] { return (dialog = findShownFileChooser()) != nullptr; }, timeoutMs);
    return dialog;
}

bool answerFileChooser (const juce::File& folder, const juce::String& fileName, const juce::String& buttonText)
{
    auto* dialog = waitForFileChooser();

    if (dialog == nullptr)
        return false;

    auto* browser = findFileBrowser (*dialog);
    auto* button = findChild<juce::TextButton> (*dialog, [&] (juce::TextButton& b) { return b.getButtonText() == buttonText; });

    if (browser == nullptr || button == nullptr)
        return false;

    if (folder != juce::File())
        browser->setRoot (folder);

    if (fileName.isNotEmpty())
        browser->setFileName (fileName);

    // The dialog enables its action button once it has seen the new selection.
    if (! runUntil ([button] { return button->isEnabled(); }, 2000))
        return false;

    click (*button, button->getLocalBounds().getCentre());
    return runUntil ([] { return findShownFileChooser() == nullptr; });
}

} // namespace velmora::test
