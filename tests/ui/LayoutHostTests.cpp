/*
 * Tests the components that show a layout. ComponentWithXMLContent loads a document by file name
 * through the fixture lookup, takes its size and stretches it to its own shape; OrvDocumentWindow
 * only hides on close; OrvInnerWindow reports clicks and draws nothing. Documents are stored as
 * bytes under identifiers such as "About_xml", which the host finds from "About.xml". SetUp serves
 * the red picture that aboutLayout's right half shows. Fixture files last for the whole process,
 * so adding the same identifier again replaces the earlier bytes.
 */
#include <gtest/gtest.h>

#include "tests/support/DesktopInput.h"
#include "tests/support/PixelChecks.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/LayoutFixtures.h"
#include "ui/windows/ComponentWithXMLContent.h"
#include "ui/windows/OrvDocumentWindow.h"
#include "ui/windows/OrvInnerWindow.h"

using namespace LayoutFixtures;

namespace
{
    void addDocument (const juce::String& identifier, const juce::String& text)
    {
        // Bytes as a file holds them: one byte per character (Latin-1).
        juce::MemoryBlock bytes;

        // Each character is cast to one unsigned byte, and no terminating zero is appended.
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = (unsigned char) *p;
            bytes.append (&c, 1);
        }

        addBytes (identifier, bytes);
    }

    // A 640 × 400 layout split into a left label and a right half shown by the one-frame red
    // picture; the pixel checks in StretchesTheLayoutToTheHostsShape rely on this split.
    const juce::String aboutLayout = "<Product Code=\"QMAR\" Name=\"Velmora - About\" Width=\"640\" Height=\"400\"><MainWindow>"
                                     "<Panel ID=\"panel_main\" Name=\"Main\" Color=\"0xFF808898\">"
                                     "<Parameter ID=\"lbl_Left\" Type=\"Label\" PosX=\"0\" PosY=\"0\" Width=\"320\" Height=\"400\"><Label/></Parameter>"
                                     "<Parameter ID=\"right\" Type=\"ImgAnimation\" PosX=\"320\" PosY=\"0\" Width=\"320\" Height=\"400\">"
                                     "<ImgAnimation AnimationImage=\"red.png\" Frames=\"1\"/></Parameter>"
                                     "</Panel></MainWindow></Product>";

    class LayoutHost : public GuiTest
    {
    protected:
        void SetUp() override
        {
            GuiTest::SetUp();
            addImage ("red.png", makeSolid (320, 400, juce::Colour (0xFFFF0000)));
        }
    };
}

TEST_F (LayoutHost, LoadsTheDocumentByFileNameAndTakesItsSize)
{
    addDocument ("About_xml", aboutLayout);
    // Only the Width attribute contains "640", so the copy is 320 wide and otherwise the same; it
    // lets the dashed file name be checked.
    addDocument ("Big-Display_xml", aboutLayout.replace ("640", "320"));

    // The host finds the document "About_xml" from the file name "About.xml".
    ComponentWithXMLContent about ("About.xml", lookup());
    ASSERT_NE (about.getPluginUI(), nullptr);
    EXPECT_EQ (about.getWidth(), 640);
    EXPECT_EQ (about.getHeight(), 400);
    EXPECT_EQ (about.getPluginUI()->getProductName(), "Velmora - About");
    EXPECT_TRUE (about.getPluginUI()->isVisible());
    EXPECT_EQ (about.getPluginUI()->getParentComponent(), &about);
    EXPECT_TRUE (about.getWantsKeyboardFocus());

    // The document's own name keeps its "-" (names inside a layout lose them).
    ComponentWithXMLContent dashed ("Big-Display.xml", lookup());
    EXPECT_EQ (dashed.getWidth(), 320);
}

TEST_F (LayoutHost, ReadsTheDocumentOneCharacterPerByteUpToAZero)
{
    juce::MemoryBlock bytes;
    const juce::String head = "<Product Width=\"100\" Height=\"50\"><MainWindow><Panel ID=\"p\" Name=\"Main\">"
                              "<Parameter ID=\"lbl\" Type=\"Label\" Width=\"100\" Height=\"50\"><Label>Caf";
    bytes.append (head.toRawUTF8(), head.getNumBytesAsUTF8());
    // After "Caf" come the single byte 0xE9, the pair C3 A9, the closing tags, and then a zero
    // followed by junk. Reading ends at the zero, so the junk never reaches the parser and the
    // document stays well formed.
    const unsigned char tail[] = { 0xE9, 0xC3, 0xA9, '<', '/', 'L', 'a', 'b', 'e', 'l', '>', '<', '/', 'P', 'a', 'r', 'a', 'm', 'e', 't', 'e', 'r', '>',
                                   '<', '/', 'P', 'a', 'n', 'e', 'l', '>', '<', '/', 'M', 'a', 'i', 'n', 'W', 'i', 'n', 'd', 'o', 'w', '>',
                                   '<', '/', 'P', 'r', 'o', 'd', 'u', 'c', 't', '>', 0, 'j', 'u', 'n', 'k' };
    bytes.append (tail, sizeof (tail));
    addBytes ("Latin_xml", bytes);

    ComponentWithXMLContent host ("Latin.xml", lookup());
    auto* label = host.getPluginUI()->findLabelById ("lbl");
    ASSERT_NE (label, nullptr);

    // 0xE9 is é; the UTF-8 pair C3 A9 shows as two characters.
    EXPECT_EQ (label->getText(), "Caf" + juce::String::charToString (0xE9) + juce::String::charToString (0xC3) + juce::String::charToString (0xA9));
}

TEST_F (LayoutHost, MissingOrEmptyDocumentsGiveAnEmptyLayoutWithoutScaling)
{
    addBytes ("Empty_xml", juce::MemoryBlock());
    addBytes ("Zero_xml", juce::MemoryBlock (4, true));

    // A missing identifier, zero bytes, and four bytes that are all zero each give a PluginUI with
    // no panels and a host of width 0. Resizing the host afterwards leaves the transform the
    // identity.
    for (auto* name : { "Missing.xml", "Empty.xml", "Zero.xml" })
    {
        SCOPED_TRACE (name);
        ComponentWithXMLContent host (name, lookup());
        ASSERT_NE (host.getPluginUI(), nullptr);
        EXPECT_EQ (host.getWidth(), 0);
        EXPECT_EQ (host.getPluginUI()->getWidgets().panels.size(), 0);

        host.setSize (300, 200);
        EXPECT_TRUE (host.getPluginUI()->getTransform().isIdentity());
    }
}

TEST_F (LayoutHost, StretchesTheLayoutToTheHostsShape)
{
    addDocument ("About_xml", aboutLayout);
    ComponentWithXMLContent host ("About.xml", lookup());
    // The 640 × 400 layout in a 320 × 400 host gives an x scale of 320 / 640 = 0.5, a y scale of
    // 400 / 400 = 1 and no offset. At 1280 × 200, the scales become 2 and 0.5.
    host.setSize (320, 400);

    const auto transform = host.getPluginUI()->getTransform();
    EXPECT_FLOAT_EQ (transform.mat00, 0.5f);
    EXPECT_FLOAT_EQ (transform.mat11, 1.0f);
    EXPECT_FLOAT_EQ (transform.mat02, 0.0f);
    EXPECT_EQ (host.getPluginUI()->getWidth(), 640);   // keeps its own size

    // The red right half of the layout now fills the right half of 320 pixels.
    const auto image = velmora::test::snapshot (host);
    // The layout's right half starts at 320 × 0.5 = 160, so each checked area keeps 2 pixels clear
    // of that edge and of the borders. The left half must show no red pixel within a tolerance of
    // 20.
    EXPECT_TRUE (velmora::test::areaHasColour (image, { 162, 2, 156, 396 }, juce::Colour (0xFFFF0000), 2));
    EXPECT_EQ (velmora::test::countPixels (image, { 2, 2, 156, 396 }, juce::Colour (0xFFFF0000), 20), 0);

    host.setSize (1280, 200);
    EXPECT_FLOAT_EQ (host.getPluginUI()->getTransform().mat00, 2.0f);
    EXPECT_FLOAT_EQ (host.getPluginUI()->getTransform().mat11, 0.5f);
}

TEST_F (LayoutHost, ReloadingReplacesTheLayout)
{
    addDocument ("About_xml", aboutLayout);
    ComponentWithXMLContent host ("About.xml", lookup());
    juce::Component::SafePointer<PluginUI> first (host.getPluginUI());

    // loadContent deletes the previous PluginUI, so the SafePointer becomes null and the host is
    // left with exactly one child.
    host.loadContent();
    EXPECT_EQ (first, nullptr);
    EXPECT_EQ (host.getNumChildComponents(), 1);
}

TEST_F (LayoutHost, KeysInsideTheLayoutStopAtTheHost)
{
    addDocument ("About_xml", aboutLayout);

    struct Owner : juce::Component, juce::KeyListener
    {
        Owner() { addKeyListener (this); setSize (700, 500); }
        ~Owner() override { removeKeyListener (this); }
        bool keyPressed (const juce::KeyPress&, juce::Component*) override { ++keys; return true; }
        int keys = 0;
    } owner;

    ComponentWithXMLContent host ("About.xml", lookup());
    owner.addAndMakeVisible (host);
    velmora::test::DesktopWindow window (owner);

    // pressKey reports true for both a plain key and Escape, and neither press reaches the key
    // listener on the host's parent.
    EXPECT_TRUE (velmora::test::pressKey (host, juce::KeyPress ('x')));
    EXPECT_TRUE (velmora::test::pressKey (host, juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (owner.keys, 0);
}

TEST_F (LayoutHost, DocumentWindowCloseOnlyHides)
{
    OrvDocumentWindow window ("Velmora - Big Display", juce::Colour (0xFF000000), juce::DocumentWindow::allButtons);
    auto content = std::make_unique<juce::Component>();
    content->setSize (300, 200);
    juce::Component::SafePointer<juce::Component> watched (content.get());
    window.setContentOwned (content.release(), true);
    window.setTopLeftPosition (120, 80);
    window.setVisible (true);

    // Closing only hides the window: it stays on the desktop, and showing it again brings back the
    // same content at the same position.
    window.closeButtonPressed();
    EXPECT_FALSE (window.isVisible());
    EXPECT_TRUE (window.isOnDesktop());

    window.setVisible (true);
    EXPECT_TRUE (window.isVisible());
    EXPECT_EQ (window.getContentComponent(), watched.getComponent());
    EXPECT_EQ (window.getPosition(), juce::Point<int> (120, 80));
}

TEST_F (LayoutHost, InnerWindowReportsClicksAndDrawsNothing)
{
    juce::Component parent;
    parent.setSize (200, 200);
    OrvInnerWindow inner;
    inner.setBounds (50, 50, 100, 100);
    parent.addAndMakeVisible (inner);
    velmora::test::DesktopWindow window (parent);

    velmora::test::click (parent, { 100, 100 });   // no function object: nothing happens

    int clicks = 0;
    // The event position is relative to the inner window: the click at (100, 100) in the parent is
    // (50, 50) inside the window placed at (50, 50).
    inner.onClick = [&] (const juce::MouseEvent& e) { ++clicks; EXPECT_EQ (e.getPosition(), juce::Point<int> (50, 50)); };
    velmora::test::pumpFor (450);
    velmora::test::click (parent, { 100, 100 });
    EXPECT_EQ (clicks, 1);

    const auto image = velmora::test::snapshot (inner);
    // Every pixel must be fully transparent with zero tolerance.
    EXPECT_TRUE (velmora::test::areaHasColour (image, image.getBounds(), juce::Colour (0x00000000), 0));
}
