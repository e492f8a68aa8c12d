#pragma once

#include "ui/dialogs/TypedFileNameKeeper.h"
#include "ui/widgets/SquareButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

/** The media-file cell: a clickable file name that opens a file chooser, a "-" button that clears
    the file and a "?" button that asks the owner for a preview (any button but the right one) or
    for file information (right button).

    A file is drawn white when its owner says that it names an existing regular file, red
    otherwise ("missing": relative paths, folders, device files, pipes, missing files, and a file
    nothing is known of yet); the name shown is the part after the last "/" or "\". With no file
    the placeholder is drawn grey and both buttons are hidden.

    Message thread only. Reads no file itself, nor asks the file system anything (a file on
    storage that stopped answering would hold the message thread): the owner asks elsewhere and
    tells it. The chooser is the framework's.
*/
class OrvFileNameComponent : public juce::Component
{
public:
    /** The file name: a label that calls onClick on every mouse release. */
    class ClickableLabel : public juce::Label
    {
    public:
        ClickableLabel();
        ~ClickableLabel() override;

        std::function<void()> onClick;

        void mouseUp (const juce::MouseEvent& event) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickableLabel)
    };

    /** filePatterns: the chooser's wildcard patterns ("*.wav;*.mp4"); placeholderText: shown when
        no file is set. The label stays empty until setFile is first called.
    */
    OrvFileNameComponent (const juce::String& filePatterns, const juce::String& placeholderText);
    ~OrvFileNameComponent() override;

    /** A file was chosen (with the chooser's result), or cleared with "-" (empty file). */
    std::function<void (const juce::File&)> onFileChanged;
    /** A click on the name, when set: the owner opens a chooser of its own instead of the field's
        (a table reuses its cells for other rows, so a chooser that must outlive the cell and
        answer for the row it was opened for belongs to the owner), and shows its answer with
        setFile.
    */
    std::function<void()> onChooseFile;
    /** "?" clicked with any button but the right one. */
    std::function<void (const juce::File&)> onPreview;
    /** "?" clicked with the right button. */
    std::function<void (const juce::File&)> onInfo;

    /** Shows a stored path (empty: the placeholder). Never calls onFileChanged. A path that is not
        absolute is shown (red) but never resolved against the current folder: the file handed to
        onPreview and onInfo is then empty.

        isRegularFile: what the owner knows of the file. When it knows nothing (yet), the field
        keeps the colour it drew for this same path, and draws a path new to it red until told.
    */
    void setFile (const juce::String& path, std::optional<bool> isRegularFile = std::nullopt);

    /** The file last set or chosen (empty for none, or for a path that is not absolute). */
    const juce::File& getCurrentFile() const { return currentFile; }

    /** The label colours of the three states. */
    static constexpr juce::uint32 placeholderColour = 0xFF606060;
    static constexpr juce::uint32 presentColour = 0xFFFFFFFF;
    static constexpr juce::uint32 missingColour = 0xFFFF0000;

    void resized() override;

    // For the owner and for tests: the parts of the field.
    ClickableLabel& getFileNameLabel() { return *fileNameLabel; }
    SquareButton& getClearButton() { return *clearButton; }
    SquareButton& getInfoButton() { return *infoButton; }
    juce::FileChooser* getChooser() const { return chooser.get(); }

private:
    void chooseFile();

    std::unique_ptr<ClickableLabel> fileNameLabel;
    std::unique_ptr<SquareButton> clearButton;
    std::unique_ptr<SquareButton> infoButton;
    std::unique_ptr<juce::FileChooser> chooser;
    std::unique_ptr<TypedFileNameKeeper> chooserNameKeeper;   // watches chooser's window; ends before it
    juce::File currentFile;
    juce::String shownPath;   // the path shown, as given
    juce::String filePatterns;
    juce::String placeholderText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvFileNameComponent)
};
