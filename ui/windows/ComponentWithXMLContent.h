#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/PluginUI.h"
#include "ui/layout/LayoutResources.h"

/** Hosts a layout built from an embedded document (named by its file name, e.g. "About.xml")
    and stretches it to whatever size the host is given: x and y scale independently. Keys
    pressed inside the hosted layout stop here. Message thread only.
*/
class ComponentWithXMLContent : public juce::Component,
                                public juce::KeyListener
{
public:
    /** Loads the content at once; the host takes the layout's size. */
    explicit ComponentWithXMLContent (const juce::String& layoutFileName,
                                      LayoutResources::Lookup lookup = LayoutResources::embedded());
    ~ComponentWithXMLContent() override;

    /** Builds the content anew from the stored file name (the previous layout is deleted).
        A missing or empty document leaves an empty layout of size 0 × 0.
    */
    void loadContent();

    /** The hosted layout; owners set its callbacks and look up its labels here. */
    PluginUI* getPluginUI() const noexcept { return pluginUI.get(); }

    void resized() override;

    /** Consumes every key. */
    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

private:
    std::unique_ptr<PluginUI> pluginUI;
    juce::String layoutFileName;
    LayoutResources::Lookup resourceLookup;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentWithXMLContent)
};
