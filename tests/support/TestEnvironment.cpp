/*
 * Checks whether an X display answers, takes pictures of components and writes them as PNG files
 * under the build folder's test-snapshots directory, and sets up GUI fixtures. GuiTest picks a
 * private display in its constructor, before any derived fixture's members are built. Its SetUp
 * fails the test when no display can be opened.
 */
#include <gtest/gtest.h>

#include "tests/support/TestEnvironment.h"

#include "tests/support/PrivateDisplay.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <dlfcn.h>

namespace velmora::test
{

bool hasDisplay()
{
    const char* name = std::getenv ("DISPLAY");

    // An unset or empty DISPLAY means there is no server to ask, so the check returns false before
    // loading Xlib.
    if (name == nullptr || *name == 0)
        return false;

    // Ask Xlib directly (loaded the way the framework loads it) whether the display answers.
    auto* xlib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

    if (xlib == nullptr)
        return false;

    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*) (void*);
    auto open = reinterpret_cast<OpenDisplay> (dlsym (xlib, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseDisplay> (dlsym (xlib, "XCloseDisplay"));

    if (open == nullptr || close == nullptr)
        return false;

    // Only a connection that really opens proves that the server answers; it is closed again at
    // once.
    if (auto* display = open (name))
    {
        close (display);
        return true;
    }

    return false;
}

juce::Image snapshot (juce::Component& component)
{
    // The local bounds at scale 1.0 give an image of the component's own size, clipped to its
    // bounds.
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

juce::File saveSnapshot (juce::Component& component, const juce::String& name)
{
    return saveImage (snapshot (component), name);
}

juce::File saveImage (const juce::Image& image, const juce::String& name)
{
    auto folder = juce::File (VELMORA_BINARY_DIR).getChildFile ("test-snapshots");
    folder.createDirectory();
    auto file = folder.getChildFile (juce::File::createLegalFileName (name) + ".png");
    // FileOutputStream appends to an existing file, so an older picture of the same name is
    // removed first.
    file.deleteFile();

    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}

} // namespace velmora::test

GuiTest::GuiTest()
{
    // Before the derived fixture's members exist: building a component may open the display.
    velmora::test::usePrivateDisplay();
}

void GuiTest::SetUp()
{
    ASSERT_TRUE (velmora::test::hasDisplay())
        << "This test drives real windows and needs an X display; run it through ./test.sh (Xvfb).";
}
