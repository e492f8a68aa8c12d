#include "ui/editors/OrvFileNameComponent.h"

#include "ui/editors/MediaPathText.h"
#include "ui/widgets/PointerTravel.h"

//==============================================================================
OrvFileNameComponent::ClickableLabel::ClickableLabel() = default;

OrvFileNameComponent::ClickableLabel::~ClickableLabel() = default;

void OrvFileNameComponent::ClickableLabel::mouseUp (const juce::MouseEvent& event)
{
    // A drag that scrolls the table under the label is no click.
    if (onClick != nullptr && ! PointerTravel::movedSincePress (event))
        onClick();
}

//==============================================================================
OrvFileNameComponent::OrvFileNameComponent (const juce::String& filePatternsToUse, const juce::String& placeholderTextToUse)
    : filePatterns (filePatternsToUse), placeholderText (placeholderTextToUse)
{
    fileNameLabel = std::make_unique<ClickableLabel>();
    fileNameLabel->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    fileNameLabel->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (*fileNameLabel);
    fileNameLabel->onClick = [this] { chooseFile(); };

    clearButton = std::make_unique<SquareButton> ("-", 1);
    addChildComponent (*clearButton);
    clearButton->onMouseClick = [this] (const juce::MouseEvent&)
    {
        setFile ({});

        if (onFileChanged != nullptr)
            onFileChanged (juce::File());
    };

    infoButton = std::make_unique<SquareButton> ("?", 1);
    addChildComponent (*infoButton);
    infoButton->onMouseClick = [this] (const juce::MouseEvent& event)
    {
        const auto& handler = event.mods.isRightButtonDown() ? onInfo : onPreview;

        if (handler != nullptr)
            handler (currentFile);
    };
}

OrvFileNameComponent::~OrvFileNameComponent() = default;

void OrvFileNameComponent::setFile (const juce::String& path, std::optional<bool> isRegularFile)
{
    const auto samePath = std::exchange (shownPath, path) == path;

    if (path.isEmpty())
    {
        fileNameLabel->setColour (juce::Label::textColourId, juce::Colour (placeholderColour));
        fileNameLabel->setText (placeholderText, juce::dontSendNotification);
        infoButton->setVisible (false);
        clearButton->setVisible (false);
        currentFile = juce::File();
        return;
    }

    // A relative path is missing whatever is said of it; otherwise what the owner says, or what
    // was drawn for this path before.
    if (! MediaPathText::isAbsolute (path))
        isRegularFile = false;
    else if (! isRegularFile.has_value() && samePath)
        isRegularFile = fileNameLabel->findColour (juce::Label::textColourId) == juce::Colour (presentColour);

    const auto present = isRegularFile.value_or (false);
    fileNameLabel->setColour (juce::Label::textColourId, juce::Colour (present ? presentColour : missingColour));
    fileNameLabel->setText (MediaPathText::fileNameOf (path), juce::dontSendNotification);
    infoButton->setVisible (true);
    clearButton->setVisible (true);

    // A relative path would be resolved against the current folder, which file choosers move.
    currentFile = MediaPathText::isAbsolute (path) ? juce::File (path) : juce::File();
}

void OrvFileNameComponent::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    fileNameLabel->setBounds (0, 0, width - 60, height);
    clearButton->setBounds (width - 60, 0, 30, height);
    infoButton->setBounds (width - 30, 0, 30, height);
}

void OrvFileNameComponent::chooseFile()
{
    if (onChooseFile != nullptr)
    {
        onChooseFile();
        return;
    }

    chooserNameKeeper = nullptr;   // it watches the window of the chooser replaced here
    chooser = std::make_unique<juce::FileChooser> ("Select a file", currentFile, filePatterns, true);

    const auto chooserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;

    chooser->launchAsync (chooserFlags, [safeThis = juce::Component::SafePointer<OrvFileNameComponent> (this)] (const juce::FileChooser& finished)
    {
        if (safeThis == nullptr)
            return;

        const auto results = finished.getResults();

        if (results.isEmpty())
            return;

        // What the chooser has just found is there.
        const auto chosen = results.getReference (0);
        safeThis->currentFile = chosen;
        safeThis->setFile (chosen.getFullPathName(), true);

        if (safeThis == nullptr)
            return;

        if (safeThis->onFileChanged != nullptr)
            safeThis->onFileChanged (chosen);
    });

    // A name typed into the chooser's file box is what it opens, not the file highlighted in its list.
    chooserNameKeeper = TypedFileNameKeeper::forShownChooser();
}
