/*
 * Builds the upload form's three labelled fields and its two picture buttons, and lays them out at
 * fixed positions. A click on the upload picture goes through submit, which hands the trimmed
 * texts to onUpload; a click on the cancel picture calls onCancel. Either callback left unset
 * makes its click do nothing.
 */
#include "cloudpanel/CloudUploadForm.h"

#include "cloudpanel/CloudIcons.h"

namespace
{
    std::unique_ptr<TextFieldWithLabel> makeField (const char* id, const char* caption, int maxLength, const char* allowed)
    {
        auto field = std::make_unique<TextFieldWithLabel> (id, caption, juce::String(), 120, 360, 32);
        // The editor refuses any character outside allowed and any typing past maxLength
        // characters.
        field->editor->setInputRestrictions (maxLength, allowed);
        return field;
    }
}

CloudUploadForm::CloudUploadForm()
{
    // The user name holds at most 32 characters and the description at most 64; the file name's
    // limit is shared through fileNameLength.
    fldUserName = makeField ("fldUserName", "User Name:", 32, userNameCharacters);
    addAndMakeVisible (*fldUserName);
    fldFileName = makeField ("fldFileName", "File Name:", fileNameLength, fileNameCharacters);
    addAndMakeVisible (*fldFileName);
    fldFileDesc = makeField ("fldFileDesc", "Description:", 64, descriptionCharacters);
    addAndMakeVisible (*fldFileDesc);

    uploadButton = std::make_unique<SingleFrameImgButton> (CloudIcons::load ("upload_w128.png"), 1.0f);
    addAndMakeVisible (*uploadButton);
    uploadButton->onClick = [this] { submit(); };

    cancelButton = std::make_unique<SingleFrameImgButton> (CloudIcons::load ("cancel_w128.png"), 1.0f);
    addAndMakeVisible (*cancelButton);
    cancelButton->onClick = [this]
    {
        if (onCancel != nullptr)
            onCancel();
    };
}

CloudUploadForm::~CloudUploadForm() = default;

void CloudUploadForm::submit()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (onUpload != nullptr)
        onUpload (fldUserName->editor->getText().trim(),
                  fldFileName->editor->getText().trim(),
                  fldFileDesc->editor->getText().trim());
}

void CloudUploadForm::resized()
{
    const int w = getWidth();
    fldUserName->setBounds (10, 10, w - 20, 40);
    fldFileName->setBounds (10, 50, w - 20, 40);
    fldFileDesc->setBounds (10, 90, w - 20, 40);
    // The pictures keep these positions whatever the width, so the form must be at least 630 wide
    // to show the cancel picture whole.
    uploadButton->setBounds (510, 70, 50, 50);
    cancelButton->setBounds (580, 70, 50, 50);
}
