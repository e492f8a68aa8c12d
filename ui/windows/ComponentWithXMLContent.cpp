/*
 * Builds a PluginUI from an embedded layout document in loadContent and sizes the host to it.
 * resized then scales the layout with a transform so that it fills the host, while the layout
 * keeps its own size. The host also registers itself as its own key listener and consumes every
 * key.
 */
#include "ui/windows/ComponentWithXMLContent.h"

#include "resources/EmbeddedResources.h"

ComponentWithXMLContent::ComponentWithXMLContent (const juce::String& fileName, LayoutResources::Lookup lookup)
    : layoutFileName (fileName), resourceLookup (std::move (lookup))
{
    // Registers itself as a key listener so that keys reaching this component are consumed by
    // keyPressed; the destructor removes it again.
    addKeyListener (this);
    setWantsKeyboardFocus (true);
    loadContent();
}

ComponentWithXMLContent::~ComponentWithXMLContent()
{
    removeKeyListener (this);
    pluginUI = nullptr;
}

void ComponentWithXMLContent::loadContent()
{
    JUCE_ASSERT_MESSAGE_THREAD

    pluginUI = std::make_unique<PluginUI>();
    pluginUI->setResourceLookup (resourceLookup);
    addAndMakeVisible (*pluginUI);

    // Unlike names inside a layout, the document's own name keeps its "-".
    int size = 0;
    // Without a lookup, data stays nullptr and size stays 0, which builds the empty layout.
    const char* data = resourceLookup != nullptr
                           ? resourceLookup (EmbeddedResources::identifierForFileName (layoutFileName, false), size)
                           : nullptr;

    pluginUI->buildFromXml (LayoutResources::latin1Text (data, size));
    // Giving the host the layout's own size makes resized apply a scale of 1 until the host is
    // resized.
    setSize (pluginUI->getWidth(), pluginUI->getHeight());
}

void ComponentWithXMLContent::resized()
{
    if (pluginUI == nullptr)
        return;

    const auto layoutWidth = pluginUI->getWidth();
    const auto layoutHeight = pluginUI->getHeight();

    // A layout without a size cannot be scaled: it keeps the identity rather than dividing by 0.
    if (layoutWidth <= 0 || layoutHeight <= 0)
    {
        pluginUI->setTransform ({});
        return;
    }

    // For example, a 400 × 300 layout in an 800 × 450 host is scaled by 2 across and by 1.5 down.
    pluginUI->setTransform (juce::AffineTransform::scale ((float) getWidth() / (float) layoutWidth,
                                                          (float) getHeight() / (float) layoutHeight));
}

bool ComponentWithXMLContent::keyPressed (const juce::KeyPress&, juce::Component*)
{
    // Returning true consumes the key, so it goes no further up the component chain.
    return true;
}
