#pragma once

#include "ui/editors/TextFieldWithLabel.h"
#include "ui/widgets/SingleFrameImgButton.h"

#include <functional>
#include <memory>

/** The cloud panel's upload form: user name, file name and description, an upload and a cancel
    picture. The fields refuse characters outside their sets and beyond their lengths; the panel
    checks what is handed over. Message thread only.
*/
class CloudUploadForm : public juce::Component
{
public:
    CloudUploadForm();
    ~CloudUploadForm() override;

    /** (user name, file name, description), each trimmed. */
    std::function<void (juce::String, juce::String, juce::String)> onUpload;
    std::function<void()> onCancel;

    /** Hands the three trimmed texts to onUpload when it is set. */
    void submit();

    void resized() override;

    static constexpr const char* userNameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ";
    static constexpr const char* fileNameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-. ";
    static constexpr int fileNameLength = 32;
    static constexpr const char* descriptionCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-.,;:!?'/* ";

    // The panel reaches the fields' editors directly.
    std::unique_ptr<TextFieldWithLabel> fldUserName;
    std::unique_ptr<TextFieldWithLabel> fldFileName;
    std::unique_ptr<TextFieldWithLabel> fldFileDesc;
    std::unique_ptr<SingleFrameImgButton> uploadButton;
    std::unique_ptr<SingleFrameImgButton> cancelButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CloudUploadForm)
};
