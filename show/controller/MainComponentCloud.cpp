#include "show/controller/MainComponent.h"

#include "net/cloud/AsyncCheckUpdate.h"
#include "cloudpanel/CloudManager.h"
#include "net/cloud/CloudTexts.h"
#include "show/core/CloudDownloadText.h"
#include "show/core/CloudUploadText.h"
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
    // Called on the download's own thread: a large project never holds the show.
    cloudManager->onFileLoaded = [this] (int fileType, const juce::String& data)
    {
        return onCloudFileLoaded (fileType, data);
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

std::function<void (std::function<void()>)> MainComponent::onCloudFileLoaded (int fileType, const juce::String& data)
{
    if (fileType != projectFileType)
        return [] (std::function<void()>) {};

    // Read here, before anything is asked or replaced: a payload that is no project leaves the list.
    auto project = CloudDownloadText::readProject (data);

    if (! project.has_value())
        return {};

    // Shared, so that the events are never copied on their way to the list.
    auto loaded = std::make_shared<EventList> (std::move (*project));
    return [this, loaded] (std::function<void()> whenReplaced) { takeCloudProject (loaded, std::move (whenReplaced)); };
}

void MainComponent::takeCloudProject (std::shared_ptr<EventList> project, std::function<void()> whenReplaced)
{
    JUCE_ASSERT_MESSAGE_THREAD

    confirmDiscardThen (ProjectTexts::discardForOpenProject, [this, project, whenReplaced]
    {
        loadProjectEvents (std::move (*project));

        if (whenReplaced != nullptr)
            whenReplaced();
    });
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
