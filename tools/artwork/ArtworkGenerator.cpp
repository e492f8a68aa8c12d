// Draws every picture that Velmora embeds and writes them as PNG files into the folder given
// as the only argument (normally resources/files). Re-run it after changing a drawing:
//     cmake --build build/test --target velmora_artwork
// The pictures are drawn, not copied, so the whole look of the program is in this file.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include "resources/EmbeddedResources.h"

#include <functional>
#include <iostream>

namespace
{

//==============================================================================
// Colours shared by several pictures.
namespace Palette
{
    const juce::Colour symbolOff { 0xFFF4F4F4 };    // transport symbols, button up
    const juce::Colour symbolOn  { 0xFFFF2A1E };    // transport symbols, button latched
    const juce::Colour tileLight { 0xFFEEF1F4 };
    const juce::Colour tileShade { 0xFFC9D0D8 };
    const juce::Colour tileInk   { 0xFF1D2330 };
    const juce::Colour logoDisc  { 0xFFFFC61A };
    const juce::Colour nightBlue { 0xFF07112B };
    const juce::Colour glowBlue  { 0xFF2A5AA8 };
    const juce::Colour violetDark  { 0xFF2B1148 };
    const juce::Colour violetLight { 0xFF4A2275 };
    const juce::Colour spotlight   { 0xFFC79BFF };
    const juce::Colour ledRed      { 0xFFFF2418 };
    const juce::Colour iconWhite   { 0xFFFFFFFF };
}

const char* const dejaVuBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

juce::Typeface::Ptr loadTypefaceFromFile (const juce::File& file)
{
    juce::MemoryBlock data;

    if (! file.loadFileAsData (data) || data.isEmpty())
        return nullptr;

    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

juce::Typeface::Ptr loadSevenSegmentTypeface()
{
    int size = 0;

    if (auto* data = EmbeddedResources::getNamedResource ("_7segment_ttf", size))
        return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);

    return nullptr;
}

/** The fonts every drawing needs, loaded once. */
struct Fonts
{
    juce::Typeface::Ptr sansBold;
    juce::Typeface::Ptr sevenSegment;
};

juce::Image makeTransparent (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true);
}

juce::PathStrokeType roundStroke (float thickness)
{
    return juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}

/** An open line through the given points. */
juce::Path polyline (std::initializer_list<juce::Point<float>> points)
{
    juce::Path path;
    bool first = true;

    for (auto& point : points)
    {
        // Path::isEmpty() ignores a lone start point, so it cannot tell the first point here.
        if (first)
            path.startNewSubPath (point);
        else
            path.lineTo (point);

        first = false;
    }

    return path;
}

/** Blurs a copy of an ARGB picture; used for soft glows and shadows. */
juce::Image blurred (const juce::Image& source, float radius)
{
    juce::ImageConvolutionKernel kernel (juce::roundToInt (radius * 2.0f) + 1);
    kernel.createGaussianBlur (radius);

    juce::Image result (juce::Image::ARGB, source.getWidth(), source.getHeight(), true);
    kernel.applyToImage (result, source, source.getBounds());
    return result;
}

//==============================================================================
// Transport buttons: two 80 x 80 frames stacked top to bottom, a black glossy round button
// with the symbol white in the top frame (off) and red in the bottom frame (on).

enum class TransportSymbol { play, pause, stop };

juce::Path makeTransportSymbol (TransportSymbol symbol, juce::Point<float> centre)
{
    juce::Path path;

    switch (symbol)
    {
        case TransportSymbol::play:
        {
            // The centroid sits on the centre, so the triangle looks centred in the round face.
            juce::Path triangle;
            triangle.addTriangle (centre.x - 9.5f, centre.y - 16.0f,
                                  centre.x - 9.5f, centre.y + 16.0f,
                                  centre.x + 18.5f, centre.y);
            path = triangle.createPathWithRoundedCorners (2.5f);
            break;
        }

        case TransportSymbol::pause:
            path.addRoundedRectangle (centre.x - 13.0f, centre.y - 15.0f, 9.5f, 30.0f, 2.0f);
            path.addRoundedRectangle (centre.x + 3.5f, centre.y - 15.0f, 9.5f, 30.0f, 2.0f);
            break;

        case TransportSymbol::stop:
            path.addRoundedRectangle (centre.x - 13.0f, centre.y - 13.0f, 26.0f, 26.0f, 3.0f);
            break;
    }

    return path;
}

void drawRoundButtonBody (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto centre = area.getCentre();

    // Metallic rim: light at the top, falling to black at the bottom.
    auto rim = area.reduced (1.5f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF74767E), centre.x, rim.getY(),
                                             juce::Colour (0xFF0C0C0E), centre.x, rim.getBottom(), false));
    g.fillEllipse (rim);

    // The black face, a little lighter low in the middle as if lit from below the gloss.
    auto face = rim.reduced (4.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF2C2C32), centre.x, centre.y + face.getHeight() * 0.3f,
                                             juce::Colour (0xFF020203), centre.x, face.getY(), true));
    g.fillEllipse (face);

    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.drawEllipse (face, 1.0f);

    // Gloss over the upper half of the face.
    auto gloss = juce::Rectangle<float> (face.getWidth() * 0.72f, face.getHeight() * 0.46f)
                     .withCentre ({ centre.x, face.getY() + face.getHeight() * 0.26f });
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.42f), centre.x, gloss.getY(),
                                             juce::Colours::white.withAlpha (0.0f), centre.x, gloss.getBottom(), false));
    g.fillEllipse (gloss);
}

void drawTransportFrame (juce::Graphics& g, juce::Rectangle<float> frame, TransportSymbol symbol, juce::Colour colour)
{
    drawRoundButtonBody (g, frame);

    const auto shape = makeTransportSymbol (symbol, frame.getCentre());

    // A dark shadow below the symbol, the same in both frames, so only the symbol's colour differs.
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.fillPath (shape, juce::AffineTransform::translation (0.0f, 1.5f));

    g.setColour (colour);
    g.fillPath (shape);
}

juce::Image drawTransportStrip (TransportSymbol symbol)
{
    const int size = 80;
    auto image = makeTransparent (size, size * 2);
    juce::Graphics g (image);

    drawTransportFrame (g, { 0.0f, 0.0f, (float) size, (float) size }, symbol, Palette::symbolOff);
    drawTransportFrame (g, { 0.0f, (float) size, (float) size, (float) size }, symbol, Palette::symbolOn);
    return image;
}

//==============================================================================
// The maker's logo: three light square tiles with "O", "r", "v" in dark letters, a small
// yellow disc on the last tile. Drawn in a 124 x 40 box, placed by a transform.

void drawLogo (juce::Graphics& g, const Fonts& fonts, const juce::AffineTransform& placement)
{
    const float tile = 36.0f, gap = 8.0f, top = 2.0f;
    const char* const letters[] = { "O", "r", "v" };

    juce::Font letterFont (fonts.sansBold);
    letterFont.setHeight (31.0f);

    for (int i = 0; i < 3; ++i)
    {
        const juce::Rectangle<float> area (i * (tile + gap), top, tile, tile);

        juce::Path square;
        square.addRoundedRectangle (area, 5.0f);

        g.setColour (juce::Colours::black.withAlpha (0.22f));
        g.fillPath (square, juce::AffineTransform::translation (0.0f, 1.0f).followedBy (placement));

        g.setGradientFill (juce::ColourGradient (Palette::tileLight, area.getX(), area.getY(),
                                                 Palette::tileShade, area.getX(), area.getBottom(), false));
        g.fillPath (square, placement);

        // Letters as outlines, so they scale with the placement like the tiles do.
        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (letterFont, letters[i], area.getX(), area.getY() - 1.5f, area.getWidth(), area.getHeight(),
                              juce::Justification::centred, 1);
        juce::Path letter;
        glyphs.createPath (letter);

        g.setColour (Palette::tileInk);
        g.fillPath (letter, placement);

        if (i == 2)
        {
            juce::Path disc;
            disc.addEllipse (area.getRight() - 11.0f, area.getY() + 4.0f, 7.0f, 7.0f);
            g.setColour (Palette::logoDisc);
            g.fillPath (disc, placement);
        }
    }
}

juce::Image drawLogoImage (const Fonts& fonts)
{
    auto image = makeTransparent (124, 40);
    juce::Graphics g (image);
    drawLogo (g, fonts, {});
    return image;
}

//==============================================================================
// White outline icons on a transparent background.

juce::Image drawEnlargeSymbol()
{
    auto image = makeTransparent (128, 128);
    juce::Graphics g (image);
    g.setColour (Palette::iconWhite);

    const juce::Rectangle<float> large (30.0f, 14.0f, 86.0f, 68.0f);
    const juce::Rectangle<float> small (12.0f, 66.0f, 48.0f, 40.0f);
    const float stroke = 8.0f;

    // The large rectangle lies behind the small one: its lines stop short of the small one.
    {
        juce::Graphics::ScopedSaveState state (g);
        g.excludeClipRegion (small.expanded (stroke).toNearestInt());

        juce::Path back;
        back.addRoundedRectangle (large, 6.0f);
        g.strokePath (back, roundStroke (stroke));
    }

    juce::Path front;
    front.addRoundedRectangle (small, 5.0f);
    g.strokePath (front, roundStroke (stroke));

    // The arrow leaves the small rectangle up and to the right, towards the large one's corner.
    const juce::Point<float> from (small.getRight() + 12.0f, small.getY() - 12.0f);
    const juce::Point<float> to (large.getRight() - 16.0f, large.getY() + 16.0f);

    auto arrow = polyline ({ from, to });
    arrow.addPath (polyline ({ { to.x - 22.0f, to.y }, to, { to.x, to.y + 22.0f } }));
    g.strokePath (arrow, roundStroke (stroke));
    return image;
}

juce::Path makeOpenBox()
{
    return polyline ({ { 20.0f, 72.0f }, { 20.0f, 108.0f }, { 108.0f, 108.0f }, { 108.0f, 72.0f } });
}

juce::Path makeVerticalArrow (float tailY, float tipY)
{
    const float x = 64.0f;
    const float head = tipY < tailY ? 24.0f : -24.0f;

    auto arrow = polyline ({ { x, tailY }, { x, tipY } });
    arrow.addPath (polyline ({ { x - 24.0f, tipY + head }, { x, tipY }, { x + 24.0f, tipY + head } }));
    return arrow;
}

juce::Image drawBoxArrowIcon (bool upwards)
{
    auto image = makeTransparent (128, 128);
    juce::Graphics g (image);
    g.setColour (Palette::iconWhite);

    g.strokePath (makeOpenBox().createPathWithRoundedCorners (6.0f), roundStroke (10.0f));
    g.strokePath (upwards ? makeVerticalArrow (88.0f, 14.0f) : makeVerticalArrow (14.0f, 88.0f), roundStroke (10.0f));
    return image;
}

juce::Image drawCancelIcon()
{
    auto image = makeTransparent (128, 128);
    juce::Graphics g (image);
    g.setColour (Palette::iconWhite);

    g.drawEllipse (14.0f, 14.0f, 100.0f, 100.0f, 10.0f);

    auto cross = polyline ({ { 45.0f, 45.0f }, { 83.0f, 83.0f } });
    cross.addPath (polyline ({ { 83.0f, 45.0f }, { 45.0f, 83.0f } }));
    g.strokePath (cross, roundStroke (10.0f));
    return image;
}

juce::Image drawDeleteIcon()
{
    auto image = makeTransparent (128, 128);
    juce::Graphics g (image);
    g.setColour (Palette::iconWhite);

    g.strokePath (polyline ({ { 20.0f, 32.0f }, { 108.0f, 32.0f } }), roundStroke (10.0f));

    const auto handle = polyline ({ { 48.0f, 30.0f }, { 48.0f, 15.0f }, { 80.0f, 15.0f }, { 80.0f, 30.0f } });
    g.strokePath (handle.createPathWithRoundedCorners (5.0f), roundStroke (8.0f));

    const auto body = polyline ({ { 30.0f, 46.0f }, { 37.0f, 114.0f }, { 91.0f, 114.0f }, { 98.0f, 46.0f } });
    g.strokePath (body.createPathWithRoundedCorners (8.0f), roundStroke (10.0f));

    juce::Path ribs;

    for (float x : { 51.0f, 64.0f, 77.0f })
    {
        ribs.startNewSubPath (x, 56.0f);
        ribs.lineTo (x + (x - 64.0f) * 0.08f, 100.0f);
    }

    g.strokePath (ribs, roundStroke (6.0f));
    return image;
}

//==============================================================================
// The about picture: night blue with a lighter glow, the logo at the top, the television on
// its violet square in the middle and the product name in red seven-segment capitals below.

void drawTelevisionSquare (juce::Graphics& g, juce::Rectangle<float> square)
{
    const auto x0 = square.getX(), y0 = square.getY();
    const auto size = square.getWidth();
    const auto at = [&] (float x, float y) { return juce::Point<float> (x0 + x * size, y0 + y * size); };

    juce::Path rounded;
    rounded.addRoundedRectangle (square, size * 0.16f);

    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillPath (rounded, juce::AffineTransform::translation (0.0f, 4.0f));

    g.setGradientFill (juce::ColourGradient (Palette::violetLight, square.getCentreX(), y0,
                                             Palette::violetDark, square.getCentreX(), square.getBottom(), false));
    g.fillPath (rounded);

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (rounded);

    // Spotlight: a cone of violet light from the top edge, and its pool under the set.
    juce::Path cone;
    cone.startNewSubPath (at (0.44f, 0.0f));
    cone.lineTo (at (0.56f, 0.0f));
    cone.lineTo (at (0.92f, 0.93f));
    cone.lineTo (at (0.08f, 0.93f));
    cone.closeSubPath();
    g.setGradientFill (juce::ColourGradient (Palette::spotlight.withAlpha (0.55f), at (0.5f, 0.0f).x, at (0.5f, 0.0f).y,
                                             Palette::spotlight.withAlpha (0.06f), at (0.5f, 0.9f).x, at (0.5f, 0.9f).y, false));
    g.fillPath (cone);

    const auto pool = juce::Rectangle<float> (size * 0.84f, size * 0.14f).withCentre (at (0.5f, 0.9f));
    g.setGradientFill (juce::ColourGradient (Palette::spotlight.withAlpha (0.5f), pool.getCentreX(), pool.getCentreY(),
                                             Palette::spotlight.withAlpha (0.0f), pool.getRight(), pool.getCentreY(), true));
    g.fillEllipse (pool);

    // Aerials.
    const auto aerialFoot = at (0.5f, 0.45f);
    auto aerials = polyline ({ at (0.33f, 0.2f), aerialFoot, at (0.7f, 0.17f) });
    g.setColour (juce::Colour (0xFF9EA2AA));
    g.strokePath (aerials, roundStroke (size * 0.022f));
    for (auto tip : { at (0.33f, 0.2f), at (0.7f, 0.17f) })
        g.fillEllipse (juce::Rectangle<float> (size * 0.045f, size * 0.045f).withCentre (tip));

    // Legs, cabinet, screen and knobs.
    auto legs = polyline ({ at (0.3f, 0.82f), at (0.26f, 0.9f) });
    legs.addPath (polyline ({ at (0.7f, 0.82f), at (0.74f, 0.9f) }));
    g.setColour (juce::Colour (0xFF5C6068));
    g.strokePath (legs, roundStroke (size * 0.03f));

    const juce::Rectangle<float> cabinet (at (0.2f, 0.44f), at (0.8f, 0.84f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFFC4C8D0), cabinet.getX(), cabinet.getY(),
                                             juce::Colour (0xFF767A84), cabinet.getX(), cabinet.getBottom(), false));
    g.fillRoundedRectangle (cabinet, size * 0.05f);
    g.setColour (juce::Colour (0xFF4A4D55));
    g.drawRoundedRectangle (cabinet, size * 0.05f, 1.2f);

    const juce::Rectangle<float> screen (at (0.25f, 0.49f), at (0.64f, 0.79f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF3A5478), screen.getX(), screen.getY(),
                                             juce::Colour (0xFF121824), screen.getRight(), screen.getBottom(), false));
    g.fillRoundedRectangle (screen, size * 0.035f);
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.fillRoundedRectangle (screen.withTrimmedBottom (screen.getHeight() * 0.55f).reduced (size * 0.015f), size * 0.025f);

    g.setColour (juce::Colour (0xFF3A3D44));
    for (auto knob : { at (0.72f, 0.56f), at (0.72f, 0.67f) })
        g.fillEllipse (juce::Rectangle<float> (size * 0.06f, size * 0.06f).withCentre (knob));
    g.fillRoundedRectangle (juce::Rectangle<float> (size * 0.07f, size * 0.018f).withCentre (at (0.72f, 0.765f)), 1.0f);
}

/** Lays the characters out one per display cell, each cell as wide as an "8", so every lit
    character sits exactly on its unlit segments.
*/
juce::Path makeDisplayCells (const juce::Font& font, const juce::String& characters, juce::Rectangle<float> area)
{
    const auto cellWidth = font.getStringWidthFloat ("8");
    const auto left = area.getCentreX() - cellWidth * (float) characters.length() * 0.5f;
    const auto baseline = area.getCentreY() + font.getAscent() * 0.5f;

    juce::GlyphArrangement glyphs;

    for (int i = 0; i < characters.length(); ++i)
        glyphs.addLineOfText (font, characters.substring (i, i + 1), left + cellWidth * (float) i, baseline);

    juce::Path path;
    glyphs.createPath (path);
    return path;
}

void drawSevenSegmentName (juce::Graphics& g, const Fonts& fonts, const juce::String& name,
                           juce::Rectangle<float> area, juce::Rectangle<int> imageBounds)
{
    juce::Font font (fonts.sevenSegment);
    font.setHeight (area.getHeight());

    const auto lit = makeDisplayCells (font, name, area);
    const auto unlit = makeDisplayCells (font, juce::String::repeatedString ("8", name.length()), area);

    // Unlit segments first, as on a real display, then the lit ones with a soft glow behind them.
    g.setColour (Palette::ledRed.withAlpha (0.08f));
    g.fillPath (unlit);

    auto glowLayer = juce::Image (juce::Image::ARGB, imageBounds.getWidth(), imageBounds.getHeight(), true);
    {
        juce::Graphics glow (glowLayer);
        glow.setColour (Palette::ledRed);
        glow.fillPath (lit);
    }

    g.setOpacity (0.85f);
    g.drawImageAt (blurred (glowLayer, 7.0f), 0, 0);
    g.setOpacity (1.0f);

    g.setColour (Palette::ledRed);
    g.fillPath (lit);
}

juce::Image drawAboutPicture (const Fonts& fonts)
{
    const int width = 640, height = 400;
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);

    g.fillAll (Palette::nightBlue);
    g.setGradientFill (juce::ColourGradient (Palette::glowBlue.withAlpha (0.85f), width * 0.5f, height * 0.42f,
                                             Palette::glowBlue.withAlpha (0.0f), width * 0.5f + 300.0f, height * 0.42f, true));
    g.fillRect (image.getBounds());

    drawLogo (g, fonts, juce::AffineTransform::translation ((width - 124) * 0.5f, 12.0f));
    drawTelevisionSquare (g, juce::Rectangle<float> (160.0f, 160.0f).withCentre ({ width * 0.5f, 144.0f }));

    // A seven-segment "O" is the zero; the letter O would come out as a small lower-case o.
    drawSevenSegmentName (g, fonts, "VELM0RA", { 0.0f, 244.0f, (float) width, 64.0f }, image.getBounds());
    return image;
}

//==============================================================================

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);

    if (! out.openedOk())
        return false;

    juce::PNGImageFormat png;
    return png.writeImageToStream (image, out);
}

} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: " << argv[0] << " <output folder>\n";
        return 2;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    Fonts fonts;
    fonts.sansBold = loadTypefaceFromFile (juce::File (dejaVuBoldPath));
    fonts.sevenSegment = loadSevenSegmentTypeface();

    if (fonts.sansBold == nullptr || fonts.sevenSegment == nullptr)
    {
        std::cerr << "fonts missing: need " << dejaVuBoldPath << " (fonts-dejavu-core) and the embedded seven-segment face\n";
        return 1;
    }

    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    const std::pair<const char*, std::function<juce::Image()>> pictures[] = {
        { "Play_80px_2F.png",      [] { return drawTransportStrip (TransportSymbol::play); } },
        { "Pause_80px_2F.png",     [] { return drawTransportStrip (TransportSymbol::pause); } },
        { "Stop_80px_2F.png",      [] { return drawTransportStrip (TransportSymbol::stop); } },
        { "Orv.png",               [&] { return drawLogoImage (fonts); } },
        { "FullScreen_no_bkg.png", [] { return drawEnlargeSymbol(); } },
        { "About.png",             [&] { return drawAboutPicture (fonts); } },
        { "upload_w128.png",       [] { return drawBoxArrowIcon (true); } },
        { "download_w128.png",     [] { return drawBoxArrowIcon (false); } },
        { "cancel_w128.png",       [] { return drawCancelIcon(); } },
        { "delete_w128.png",       [] { return drawDeleteIcon(); } },
    };

    for (auto& [name, draw] : pictures)
    {
        const auto file = folder.getChildFile (name);

        if (! writePng (draw(), file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }

        std::cout << "wrote " << file.getFullPathName() << "\n";
    }

    return 0;
}
