#include "show/controller/MainComponent.h"

#include "net/cloud/AsyncCheckUpdate.h"
#include "cloudpanel/CloudManager.h"
#include "net/cloud/CloudTexts.h"
#include "show/core/CloudDownloadText.h"
#include "show/core/CloudUploadText.h"
#include "show/core/ProjectFile.h"
#include "show/core/ProjectTexts.h"
#include "ui/PluginUI.h"
#include "ui/dialogs/OrvDialogWindow.h"

// The cloud panel covers the main layout; the only file type the program stores is a project.
namespace
{
    constexpr int projectFileType = 1;
}

void MainComponent::createCloudManager()
{
    JUCE_ASSERT_MESSAGE_THREAD

    cloudManager = std::make_unique<CloudManager> (juce::String());
    cloudManager->setBounds (0, 0, pluginUI->getWidth(), pluginUI->getHeight());
    pluginUI->addChildComponent (*cloudManager);
    cloudManager->onFileLoaded = [this] (int fileType, juce::String data, std::function<void()> whenReplaced)
    {
        return onCloudFileLoaded (fileType, data, std::move (whenReplaced));
    };
}

void MainComponent::downloadFromCloudCommand()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (cloudManager == nullptr)
        return;

    cloudManager->prepareDownload (projectFileType);
    cloudManager->open();
}

void MainComponent::uploadToCloudCommand()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (cloudManager == nullptr || events.empty())
        return;

    const auto name = CloudUploadText::uploadName (cloudManager->getPendingFileName(), currentProjectFile);
    cloudManager->prepareUpload (projectFileType, name, CloudUploadText::encodeContent (getProjectXmlText()));
    cloudManager->open();
}

bool MainComponent::onCloudFileLoaded (int fileType, juce::String data, std::function<void()> whenReplaced)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (fileType != projectFileType)
        return true;

    const auto projectText = CloudDownloadText::decodeContent (data);

    // Checked before anything is asked or replaced: a payload that is no project leaves the list.
    if (! projectText.has_value() || ! ProjectFile::parse (*projectText).has_value())
        return false;

    confirmDiscardThen (ProjectTexts::discardForOpenProject, [this, text = *projectText, whenReplaced]
    {
        loadProjectXml (text);

        if (whenReplaced != nullptr)
            whenReplaced();
    });
    return true;
}

void MainComponent::startUpdateCheck()
{
    JUCE_ASSERT_MESSAGE_THREAD

    updateChecker = nullptr;   // a check still waiting is ended and its result dropped
    updateChecker = std::make_unique<AsyncCheckUpdate>();
    updateChecker->start();
    updateChecker->onCheckFinished = [this] (int status, juce::String message) { showUpdateResult (status, message); };
}

void MainComponent::showUpdateResult (int, const juce::String& message)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (dialogWindow != nullptr)
        dialogWindow->showDialog (DialogKind::message, CloudTexts::versionCheckTitle, message, nullptr);
}
