#include <gtest/gtest.h>

#include "tests/support/DesktopInput.h"
#include "tests/support/TestEnvironment.h"
#include "ui/editors/MobileStyleTextEditor.h"

#include <cmath>
#include <vector>

using namespace velmora::test;

namespace
{
    class MobileStyleTextEditorTest : public WindowTest
    {
    protected:
        void SetUp() override
        {
            WindowTest::SetUp();
            host.setSize (800, 400);
            host.addChildComponent (overlay);
            overlay.setBounds (host.getLocalBounds());
            overlay.onTextEntered = [this] (const juce::String& text) { entered.push_back (text); };
            show();
        }

        /** Shows the overlay and waits until its editor has taken the focus. */
        void open (const juce::String& title, const juce::String& text)
        {
            overlay.showEditor (true, title, text, 300, 40);
            ASSERT_TRUE (overlay.isVisible());
            ASSERT_TRUE (runUntil ([&] { return overlay.getEditor().hasKeyboardFocus (false); }));
        }

            MobileStyleTextEditor overlay { 0, {} };
            std::vector<juce::String> entered;
    };
}

TEST_F (MobileStyleTextEditorTest, ShowingLaysOutPromptEditorAndOkButton)
{
    open ("3 - Description: ", "Old");

    const juce::Font font (40 * 0.85f);
    auto& title = overlay.getTitleLabel();
    EXPECT_EQ (title.getText(), "3 - Description: ");
    EXPECT_EQ (title.getWidth(), (int) std::ceil (font.getStringWidthFloat ("3 - Description: ")));
    EXPECT_EQ (title.getHeight(), 40);
    EXPECT_EQ (title.getBounds().getCentre(), juce::Point<int> (400, 20));

    auto& editor = overlay.getEditor();
    EXPECT_EQ (editor.getText(), "Old");
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (218, 44, 300, 40)); // centred at 0.46, 0.16
    EXPECT_FLOAT_EQ (editor.getFont().getHeight(), 34.0f);

    auto* ok = overlay.getOkButton();
    ASSERT_NE (ok, nullptr);
    EXPECT_EQ (ok->getButtonText(), "OK");
    EXPECT_EQ (ok->getBounds(), juce::Rectangle<int> (editor.getRight() + 5, editor.getY(), 80, 40));

    // The clear button is the square at the editor's right end, 6 pixels in.
    EXPECT_EQ (editor.getClearArea(), juce::Rectangle<float> (266.0f, 6.0f, 28.0f, 28.0f));

    // A second showing builds a new OK button and takes the default prompt.
    overlay.showEditor (false);
    overlay.showEditor (true);
    EXPECT_EQ (overlay.getTitleLabel().getText(), "Enter: ");
    EXPECT_EQ (overlay.getEditor().getText(), "");
}

TEST_F (MobileStyleTextEditorTest, ReturnAndOkReportTheTextOnceAndHide)
{
    open ("Enter: ", "Cue");
    overlay.getEditor().moveCaretToEnd();
    pressKey (juce::KeyPress ('s', {}, 's'));
    pressKey (juce::KeyPress (juce::KeyPress::returnKey));

    ASSERT_TRUE (runUntil ([&] { return ! entered.empty(); }));
    pumpFor (100);   // time for a second report, which must not come
    EXPECT_EQ (entered, (std::vector<juce::String> { "Cues" }));
    EXPECT_FALSE (overlay.isVisible());

    open ("Enter: ", "Second");
    auto* ok = overlay.getOkButton();
    click (*ok, ok->getLocalBounds().getCentre());
    EXPECT_TRUE (runUntil ([&] { return entered.size() == 2; }));
    pumpFor (100);   // time for a further report, which must not come
    EXPECT_EQ (entered, (std::vector<juce::String> { "Cues", "Second" }));
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (MobileStyleTextEditorTest, EscapeAndClicksOutsideTheEditorHideWithoutReporting)
{
    open ("Enter: ", "Kept");
    pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (runUntil ([&] { return ! overlay.isVisible(); }));

    // The prompt lets its clicks through to the overlay, which closes.
    open ("A long prompt: ", "Kept");
    auto& title = overlay.getTitleLabel();
    waitPastDoubleClickTime();
    click (overlay, title.getBounds().getCentre());
    EXPECT_FALSE (overlay.isVisible());

    // A click inside the editor keeps it open.
    open ("Enter: ", "Kept");
    auto& editor = overlay.getEditor();
    waitPastDoubleClickTime();
    click (editor, { 20, 20 });
    EXPECT_TRUE (overlay.isVisible());

    pumpFor (100);   // time for a report, which must not come
    EXPECT_TRUE (entered.empty());
}

TEST_F (MobileStyleTextEditorTest, ClearButtonEmptiesTheTextSilently)
{
    int changes = 0;
    open ("Enter: ", "Something");
    auto& editor = overlay.getEditor();
    editor.onTextChange = [&] { ++changes; };

    click (editor, editor.getClearArea().getCentre().toInt());
    EXPECT_EQ (editor.getText(), "");
    EXPECT_TRUE (overlay.isVisible());

    pumpFor (100);   // time for a report, which must not come
    EXPECT_EQ (changes, 0);

    // The circle is drawn over the editor: lighter than the black overlay off its cross.
    const auto image = snapshot (overlay);
    const auto inCircle = editor.getBounds().getTopLeft() + editor.getClearArea().getCentre().toInt() + juce::Point<int> (0, 10);
    EXPECT_GT (image.getPixelAt (inCircle.x, inCircle.y).getBrightness(), 0.2f);
    EXPECT_EQ (image.getPixelAt (5, 390), juce::Colour (0xFF000000));
}
