/*
 * Makes picture files in memory for decoder tests: PNG through libpng, JPEG through libjpeg and
 * GIF through giflib, filled row by row from a RowSource that gives either two flat halves or
 * seeded noise. The public makers choose the encoder settings for each Kind. The other functions
 * edit finished bytes by hand (cutting, changing one byte, rewriting the declared size, appending
 * empty progressive scans), so damaged or oversized files need not be stored. Library errors come
 * back through setjmp/longjmp into small job functions, and each encoder then returns an empty
 * block.
 */
#include "tests/support/core/PictureFiles.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace velmora::test::PictureFiles
{
namespace
{
    /** Fills one row (RGBA, 4 bytes a pixel) of the picture, given its number. */
    using RowSource = std::function<void (int y, juce::uint8* rgba)>;

    RowSource twoTone (int width, int height, juce::Colour top, juce::Colour bottom)
    {
        return [=] (int y, juce::uint8* rgba)
        {
            // Rows below height / 2 take top and the rest bottom; for height 5, rows 0–1 are top
            // and rows 2–4 are bottom.
            const auto c = y < height / 2 ? top : bottom;

            for (int x = 0; x < width; ++x, rgba += 4)
            {
                rgba[0] = c.getRed();
                rgba[1] = c.getGreen();
                rgba[2] = c.getBlue();
                rgba[3] = c.getAlpha();
            }
        };
    }

    RowSource photo (int width, int height)
    {
        // A fixed seed gives the same bytes on every call, as long as rows are asked for in order.
        // The Random is shared, so every copy of the lambda draws from one sequence.
        auto random = std::make_shared<juce::Random> (20240611);

        return [=] (int y, juce::uint8* rgba)
        {
            for (int x = 0; x < width; ++x, rgba += 4)
            {
                const auto noise = random->nextInt (64);
                // A ramp of at most 190 plus at most 63 of noise stays below 256, so the mask
                // never wraps; the noise keeps neighbouring pixels from repeating.
                rgba[0] = (juce::uint8) ((x * 191 / width + noise) & 0xFF);
                rgba[1] = (juce::uint8) ((y * 191 / height + noise) & 0xFF);
                rgba[2] = (juce::uint8) (((x + y) * 127 / (width + height) + noise) & 0xFF);
                rgba[3] = 0xFF;
            }
        };
    }

    //==============================================================================
    struct PngJob
    {
        // The field order is what the braced lists in make fill: width, height, colourType,
        // bitDepth, interlaced.
        int width = 0, height = 0;
        int colourType = PNG_COLOR_TYPE_RGB, bitDepth = 8;
        bool interlaced = false;
        // Filled by writePng from the top and bottom colours; only the palette form writes it.
        png_color palette[2] {};
        // Distinct rows only; the row pointers handed to libpng point into these buffers.
        std::vector<std::vector<png_byte>> rows;
    };

    // libpng's write callback: the io pointer is the MemoryOutputStream that writePng registers.
    void appendPngBytes (png_structp png, png_bytep data, size_t length)
    {
        static_cast<juce::MemoryOutputStream*> (png_get_io_ptr (png))->write (data, length);
    }

    // The stream is in memory, so there is nothing to flush.
    void flushNothing (png_structp) {}

    // Must not return into libpng: the jump lands at writePngJob's setjmp, which then returns
    // false.
    [[noreturn]] void onPngError (png_structp png, png_const_charp)
    {
        png_longjmp (png, 1);
    }

    // Holds no object with a destructor: libpng's errors jump back here.
    bool writePngJob (png_structp png, png_infop info, PngJob* job, png_bytepp rowPointers)
    {
        // Non-zero only when onPngError jumps back; writePng destroys the structs in either case.
        if (setjmp (png_jmpbuf (png)) != 0)
            return false;

        png_set_compression_level (png, Z_BEST_SPEED);
        png_set_IHDR (png, info, (png_uint_32) job->width, (png_uint_32) job->height, job->bitDepth, job->colourType,
                      job->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                      PNG_FILTER_TYPE_DEFAULT);

        // Only two entries are set, and the rows use only indices 0 and 1.
        if (job->colourType == PNG_COLOR_TYPE_PALETTE)
            png_set_PLTE (png, info, job->palette, 2);

        png_write_info (png, info);
        // Every row pointer goes in at once, so libpng can also produce the Adam7 passes of an
        // interlaced picture.
        png_write_image (png, rowPointers);
        png_write_end (png, nullptr);
        return true;
    }

    /** The row in the PNG's own form, from RGBA (the palette form takes the half from y). */
    std::vector<png_byte> toPngRow (const PngJob& job, const juce::uint8* rgba, int y)
    {
        std::vector<png_byte> row;

        for (int x = 0; x < job.width; ++x, rgba += 4)
        {
            if (job.colourType == PNG_COLOR_TYPE_RGB)
                row.insert (row.end(), { rgba[0], rgba[1], rgba[2] });
            else if (job.colourType == PNG_COLOR_TYPE_RGB_ALPHA)
                row.insert (row.end(), { rgba[0], rgba[1], rgba[2], rgba[3] });
            else if (job.colourType == PNG_COLOR_TYPE_GRAY)
                row.insert (row.end(), { rgba[0], rgba[0] });   // 16 bits, most significant first
        }

        // Four 2-bit pixels a byte, rounded up (width 10 needs 3 bytes); 0x55 sets each pixel to
        // index 1 and 0x00 to index 0.
        if (job.colourType == PNG_COLOR_TYPE_PALETTE)
            row.assign ((size_t) (job.width + 3) / 4, y < job.height / 2 ? 0x00 : 0x55);   // 2 bits a pixel

        return row;
    }

    juce::MemoryBlock writePng (PngJob job, const RowSource& source, juce::Colour top, juce::Colour bottom)
    {
        job.palette[0] = { top.getRed(), top.getGreen(), top.getBlue() };
        job.palette[1] = { bottom.getRed(), bottom.getGreen(), bottom.getBlue() };

        // Rows that repeat (the two tones) are kept once, so that a picture of the largest size
        // allowed is written with a few rows in memory.
        std::vector<juce::uint8> rgba ((size_t) job.width * 4);
        // One pointer for each y, shared by runs of equal rows.
        std::vector<png_bytep> rowPointers ((size_t) job.height);

        for (int y = 0; y < job.height; ++y)
        {
            source (y, rgba.data());
            auto row = toPngRow (job, rgba.data(), y);

            // A row is compared only with the last stored one, so a two-tone picture keeps two
            // rows while the photo keeps one row for each y. Pointers taken earlier stay valid
            // when job.rows grows, because a moved vector keeps its buffer.
            if (job.rows.empty() || row != job.rows.back())
                job.rows.push_back (std::move (row));

            rowPointers[(size_t) y] = job.rows.back().data();
        }

        juce::MemoryOutputStream out;
        // Errors from here on go to onPngError instead of libpng's default handler.
        auto* png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, onPngError, nullptr);
        auto* info = png_create_info_struct (png);
        png_set_write_fn (png, &out, appendPngBytes, flushNothing);
        const bool written = writePngJob (png, info, &job, rowPointers.data());
        // Runs after the setjmp frame has returned, whether or not writing got through.
        png_destroy_write_struct (&png, &info);
        return written ? out.getMemoryBlock() : juce::MemoryBlock();
    }

    //==============================================================================
    struct JpegErrors
    {
        // The manager is the first member, so the info->err pointer that libjpeg hands to
        // onJpegError is also the JpegErrors address it casts to.
        jpeg_error_mgr manager {};
        std::jmp_buf jump {};
    };

    [[noreturn]] void onJpegError (j_common_ptr info)
    {
        std::longjmp (reinterpret_cast<JpegErrors*> (info->err)->jump, 1);
    }

    /** How a JPEG keeps its samples: colour as the library writes it by default, or inks. */
    struct JpegForm
    {
        // The field order matters to the braced lists: makePhoto sets progressive only, and
        // makeCmyk sets all four.
        bool progressive = false;
        bool inks = false;                // the rows are inks (C, M, Y, K), written as they come
        J_COLOR_SPACE stored = JCS_CMYK;  // for inks: CMYK or YCCK
        bool adobeMarker = true;          // for inks
    };

    struct JpegJob
    {
        // Everything libjpeg changes lives in this heap object, reached through a pointer, so its
        // values can still be read after a longjmp.
        jpeg_compress_struct info {};
        JpegErrors errors;
        unsigned char* data = nullptr;
        unsigned long size = 0;
        JpegForm form;
        const RowSource* source = nullptr;
        std::vector<juce::uint8> rgba, samples;
    };

    // Holds no object with a destructor: libjpeg's errors jump back here.
    bool writeJpegJob (JpegJob* job, int width, int height)
    {
        // Non-zero only when onJpegError jumps back; writeJpeg destroys the compressor either way.
        if (setjmp (job->errors.jump) != 0)
            return false;

        auto* info = &job->info;
        jpeg_create_compress (info);
        jpeg_mem_dest (info, &job->data, &job->size);
        info->image_width = (JDIMENSION) width;
        info->image_height = (JDIMENSION) height;
        const auto components = job->form.inks ? 4 : 3;
        info->input_components = components;
        // The input colour space is set before jpeg_set_defaults, whose choices depend on it.
        info->in_color_space = job->form.inks ? JCS_CMYK : JCS_RGB;
        jpeg_set_defaults (info);
        jpeg_set_quality (info, 92, TRUE);

        if (job->form.inks)
        {
            // Replaces the stored colour space and Adobe marker that the defaults chose for CMYK
            // input.
            jpeg_set_colorspace (info, job->form.stored);
            info->write_Adobe_marker = job->form.adobeMarker;
        }

        if (job->form.progressive)
            jpeg_simple_progression (info);

        jpeg_start_compress (info, TRUE);

        while (info->next_scanline < info->image_height)
        {
            (*job->source) ((int) info->next_scanline, job->rgba.data());

            // Copies the first components bytes of each 4-byte pixel: the RGB form drops alpha,
            // the ink form keeps all four inks.
            for (JDIMENSION x = 0; x < info->image_width; ++x)
                std::memcpy (job->samples.data() + x * (JDIMENSION) components, job->rgba.data() + x * 4, (size_t) components);

            JSAMPROW row = job->samples.data();
            jpeg_write_scanlines (info, &row, 1);
        }

        jpeg_finish_compress (info);
        return true;
    }

    juce::MemoryBlock writeJpeg (int width, int height, JpegForm form, const RowSource& source)
    {
        auto job = std::make_unique<JpegJob>();
        // Errors jump back into writeJpegJob instead of ending the program.
        job->info.err = jpeg_std_error (&job->errors.manager);
        job->errors.manager.error_exit = onJpegError;
        job->form = form;
        job->source = &source;
        job->rgba.resize ((size_t) width * 4);
        job->samples.resize ((size_t) width * 4);

        const bool written = writeJpegJob (job.get(), width, height);
        // Runs on both outcomes, after the setjmp frame is gone.
        jpeg_destroy_compress (&job->info);

        juce::MemoryBlock bytes;

        // The buffer can still be null when an error came before jpeg_mem_dest.
        if (written && job->data != nullptr)
            bytes.append (job->data, job->size);

        // Frees the buffer jpeg_mem_dest allocated; std::free does nothing with null.
        std::free (job->data);
        return bytes;
    }

    //==============================================================================
    int appendGifBytes (GifFileType* gif, const GifByteType* data, int length)
    {
        // Returning the full length tells giflib that every byte was written.
        static_cast<juce::MemoryOutputStream*> (gif->UserData)->write (data, (size_t) length);
        return length;
    }

    /** A GIF of four colours: the upper half index 0 (top), the lower half index 1 (bottom), or
        index 3 made transparent.
    */
    juce::MemoryBlock writeGif (int width, int height, juce::Colour top, juce::Colour bottom, bool interlaced, bool transparentBottom)
    {
        juce::MemoryOutputStream out;
        int error = 0;
        auto* gif = EGifOpen (&out, appendGifBytes, &error);

        if (gif == nullptr)
            return {};

        // Four entries: index 2 is never drawn and index 3 is used only as the transparent colour.
        const GifColorType colours[4] = { { top.getRed(), top.getGreen(), top.getBlue() },
                                          { bottom.getRed(), bottom.getGreen(), bottom.getBlue() },
                                          { 0, 0, 0 }, { 0, 0, 0 } };
        auto* map = GifMakeMapObject (4, colours);
        // True asks for the 89a format, which the graphics control extension needs.
        EGifSetGifVersion (gif, true);
        bool ok = EGifPutScreenDesc (gif, width, height, 8, 0, map) == GIF_OK;

        if (transparentBottom)
        {
            // Not user-driven, no delay, and index 3 marked transparent.
            GraphicsControlBlock control { DISPOSAL_UNSPECIFIED, false, 0, 3 };
            GifByteType extension[4];
            EGifGCBToExtension (&control, extension);
            ok = ok && EGifPutExtension (gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK;
        }

        ok = ok && EGifPutImageDesc (gif, 0, 0, width, height, interlaced, nullptr) == GIF_OK;
        std::vector<GifPixelType> row ((size_t) width);
        // Start rows and steps of the four interlace passes; for height 10 the line order is 0, 8,
        // 4, 2, 6, 1, 3, 5, 7, 9.
        const int firstRows[] = { 0, 4, 2, 1 }, steps[] = { 8, 8, 4, 2 };

        for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass)
        {
            for (int y = interlaced ? firstRows[pass] : 0; ok && y < height; y += interlaced ? steps[pass] : 1)
            {
                // The colour index follows the real y, so the halves land correctly in any pass
                // order.
                std::fill (row.begin(), row.end(), (GifPixelType) (y < height / 2 ? 0 : (transparentBottom ? 3 : 1)));
                ok = EGifPutLine (gif, row.data(), width) == GIF_OK;
            }
        }

        // The file is closed first, so it is closed and freed even after an earlier failure.
        ok = EGifCloseFile (gif, &error) == GIF_OK && ok;
        GifFreeMapObject (map);
        return ok ? out.getMemoryBlock() : juce::MemoryBlock();
    }

    //==============================================================================
    juce::uint8* bytesOf (juce::MemoryBlock& block) { return static_cast<juce::uint8*> (block.getData()); }

    void putBigEndian (juce::uint8* at, juce::uint32 value, int length)
    {
        // Fills from the last byte backwards: 0x1234 in 2 bytes gives 12 34.
        for (int i = length; --i >= 0; value >>= 8)
            at[i] = (juce::uint8) (value & 0xFF);
    }

    void putLittleEndian16 (juce::uint8* at, int value)
    {
        at[0] = (juce::uint8) (value & 0xFF);
        at[1] = (juce::uint8) ((value >> 8) & 0xFF);
    }

    /** Where a GIF's first image descriptor (its "," byte) lies, past the colour table and any
        extensions; 0 when there is none.
    */
    size_t gifImageDescriptorAt (const juce::MemoryBlock& gif)
    {
        const auto* b = static_cast<const juce::uint8*> (gif.getData());
        // 6 header bytes plus 7 of screen descriptor make 13; a set high bit in byte 10 adds a
        // global table of 3 × 2^(n+1) bytes, where n is the low three bits (n = 1 gives 12 bytes).
        size_t at = 13 + ((b[10] & 0x80) != 0 ? 3u * (2u << (b[10] & 7)) : 0u);

        while (at < gif.getSize() && b[at] == '!')
        {
            // Skips '!' and the label, then each sub-block (length byte plus data) up to the
            // zero-length terminator.
            at += 2;

            while (at < gif.getSize() && b[at] != 0)
                at += 1u + b[at];

            ++at;
        }

        // 0 can mean "none" because a descriptor never lies before offset 13.
        return at < gif.getSize() && b[at] == ',' ? at : 0;
    }

    /** Where a JPEG's progressive frame header and its end marker lie, and how many scans it
        has; no end marker when the file is not walked through to it.
    */
    struct JpegLayout
    {
        size_t progressiveFrameAt = 0, endAt = 0;
        int scans = 0;
    };

    JpegLayout layoutOf (const juce::MemoryBlock& jpeg)
    {
        const auto* b = static_cast<const juce::uint8*> (jpeg.getData());
        const auto size = jpeg.getSize();
        JpegLayout layout;

        // Starts past the 2-byte start marker and stops at the first byte that is not FF.
        for (size_t at = 2; at + 2 <= size && b[at] == 0xFF;)
        {
            const auto marker = b[at + 1];

            if (marker == 0xD9)
            {
                layout.endAt = at;
                break;
            }

            if (at + 4 > size)
                break;

            if (marker == 0xC2)
                layout.progressiveFrameAt = at;

            // The segment length counts its own two bytes; the other 2 are the marker's.
            at += 2u + ((size_t) b[at + 2] << 8 | b[at + 3]);

            // A scan's data runs to the next marker that is not a stuffed byte or a restart.
            if (marker == 0xDA)
            {
                ++layout.scans;

                // Stops on the FF of the next real marker, so the outer loop reads that marker
                // next.
                while (at + 1 < size && ! (b[at] == 0xFF && b[at + 1] != 0 && (b[at + 1] < 0xD0 || b[at + 1] > 0xD7)))
                    ++at;
            }
        }

        return layout;
    }

    /** The data of a scan of one component that ends the bands of that many blocks: runs of
        32767 blocks, each the one-bit code 0 and 14 extra bits of ones, stuffed and padded.
    */
    juce::MemoryBlock endOfBandRuns (juce::int64 blocks)
    {
        juce::MemoryOutputStream out;
        juce::uint32 bits = 0;
        int count = 0;

        // An FF in entropy data is stuffed with a following 00.
        const auto put = [&out] (juce::uint8 byte)
        {
            out.writeByte ((char) byte);

            if (byte == 0xFF)
                out.writeByte (0);
        };

        for (juce::int64 covered = 0; covered < blocks; covered += 32767)
        {
            // Each run adds 15 bits: a 0 code bit followed by 14 ones. The first run writes 0x7F
            // and leaves 7 bits.
            bits = bits << 15 | 0x3FFF;
            count += 15;

            for (; count >= 8; count -= 8)
                put ((juce::uint8) (bits >> (count - 8)));

            // Keeps only the bits not yet written, so the accumulator stays small.
            bits &= (1u << count) - 1;
        }

        // Pads the last partial byte with one-bits; 7 bits left of 0x7F give 0xFF, which is then
        // stuffed.
        if (count > 0)
            put ((juce::uint8) (bits << (8 - count) | ((1u << (8 - count)) - 1)));

        return out.getMemoryBlock();
    }

    juce::MemoryBlock withByteChanged (juce::MemoryBlock bytes, size_t at, juce::uint8 value)
    {
        // bytes is a copy, so the caller's block is left as it was.
        bytesOf (bytes)[at] = value;
        return bytes;
    }

    juce::MemoryBlock withByteFlipped (const juce::MemoryBlock& bytes, size_t at)
    {
        // Inverts every bit of that byte.
        return withByteChanged (bytes, at, (juce::uint8) ~static_cast<const juce::uint8*> (bytes.getData())[at]);
    }
}

juce::MemoryBlock make (Kind kind, int width, int height, juce::Colour top, juce::Colour bottom)
{
    // The GIF ignores the rows, and the palette PNG uses only their y.
    const auto rows = twoTone (width, height, top, bottom);

    switch (kind)
    {
        case Kind::png:                     return writePng ({ width, height, PNG_COLOR_TYPE_RGB, 8, false }, rows, top, bottom);
        case Kind::pngWithAlpha:            return writePng ({ width, height, PNG_COLOR_TYPE_RGB_ALPHA, 8, false }, rows, top, bottom);
        // Bit depth 2 matches the packing in toPngRow.
        case Kind::pngPalette:              return writePng ({ width, height, PNG_COLOR_TYPE_PALETTE, 2, false }, rows, top, bottom);
        case Kind::pngGrey16:               return writePng ({ width, height, PNG_COLOR_TYPE_GRAY, 16, false }, rows, top, bottom);
        case Kind::pngInterlacedWithAlpha:  return writePng ({ width, height, PNG_COLOR_TYPE_RGB_ALPHA, 8, true }, rows, top, bottom);
        // A default JpegForm gives a baseline RGB file.
        case Kind::jpeg:                    return writeJpeg (width, height, {}, rows);
        case Kind::jpegProgressive:         return writeJpeg (width, height, { true }, rows);
        case Kind::gif:                     return writeGif (width, height, top, bottom, false, false);
        case Kind::gifInterlacedWithTransparency: return writeGif (width, height, top, bottom, true, true);
    }

    // Reached only for a value outside the listed kinds.
    return {};
}

juce::MemoryBlock makePhoto (Kind kind, int width, int height)
{
    const auto rows = photo (width, height);

    if (kind == Kind::jpeg || kind == Kind::jpegProgressive)
        return writeJpeg (width, height, { kind == Kind::jpegProgressive }, rows);

    // Every other kind gets a plain RGB PNG; the palette colours are never used there.
    return writePng ({ width, height, PNG_COLOR_TYPE_RGB, 8, false }, rows, {}, {});
}

juce::MemoryBlock makeCmyk (InkForm form, bool progressive, int width, int height, Inks top, Inks bottom)
{
    // Every form but plain stores inverted inks and writes the Adobe marker, so cyan 200 is stored
    // as 55.
    const bool inverted = form != InkForm::plain;

    const RowSource rows = [=] (int y, juce::uint8* samples)
    {
        const auto& inks = y < height / 2 ? top : bottom;
        const juce::uint8 values[] = { inks.cyan, inks.magenta, inks.yellow, inks.black };

        for (int x = 0; x < width; ++x, samples += 4)
            for (int i = 0; i < 4; ++i)
                samples[i] = inverted ? (juce::uint8) (255 - values[i]) : values[i];
    };

    return writeJpeg (width, height, { progressive, true, form == InkForm::adobeYcck ? JCS_YCCK : JCS_CMYK, inverted }, rows);
}

juce::MemoryBlock withScanCount (const juce::MemoryBlock& progressive, int scans)
{
    const auto layout = layoutOf (progressive);

    // Empty when the file is not progressive, no end marker was reached, or it already has more
    // scans than asked.
    if (layout.progressiveFrameAt == 0 || layout.endAt == 0 || layout.scans > scans)
        return {};

    // The frame header: marker, length, precision, height, width, components, then the first
    // component's identifier. Its blocks are counted as if it had every pixel: runs that go
    // beyond its last block end with the scan.
    const auto* b = static_cast<const juce::uint8*> (progressive.getData());
    const auto* frame = b + layout.progressiveFrameAt;
    // Height and width are big-endian at offsets 5 and 7; 800 × 600 gives 100 × 75 = 7500 blocks,
    // so one run covers them and the scan data is 7F FF 00.
    const int height = frame[5] << 8 | frame[6], width = frame[7] << 8 | frame[8];
    const auto runs = endOfBandRuns ((juce::int64) ((width + 7) / 8) * ((height + 7) / 8));

    // An AC table of its own (class 1, number 3) with one code, "0", for the longest end-of-band
    // run (symbol 0xE0), and a scan of the first component's AC band 1 to 63 under it.
    const juce::uint8 table[] = { 0xFF, 0xC4, 0x00, 0x14, 0x13, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xE0 };
    const juce::uint8 scan[] = { 0xFF, 0xDA, 0x00, 0x08, 1, frame[10], 0x03, 1, 63, 0x00 };

    juce::MemoryOutputStream out;
    // Everything up to the end marker, then the table and the added scans, then the end marker and
    // any bytes after it.
    out.write (b, layout.endAt);
    out.write (table, sizeof (table));

    // Adds scans − layout.scans copies; asking for the current count adds only the table.
    for (int i = layout.scans; i < scans; ++i)
    {
        out.write (scan, sizeof (scan));
        out << runs;
    }

    out.write (b + layout.endAt, progressive.getSize() - layout.endAt);
    return out.getMemoryBlock();
}

juce::MemoryBlock cutTo (const juce::MemoryBlock& bytes, size_t length)
{
    // A length past the end keeps the whole block.
    return { bytes.getData(), juce::jmin (length, bytes.getSize()) };
}

juce::MemoryBlock withDeclaredSize (const juce::MemoryBlock& picture, int width, int height)
{
    auto bytes = picture;
    auto* b = bytesOf (bytes);

    // 8 signature bytes and the chunk length put the IHDR type at 12, width at 16 and height at
    // 20; the CRC over type and data (4 + 13 = 17 bytes) goes at 29, so the header still checks
    // out.
    if (bytes.getSize() > 33 && b[0] == 0x89 && std::memcmp (b + 12, "IHDR", 4) == 0)
    {
        putBigEndian (b + 16, (juce::uint32) width, 4);
        putBigEndian (b + 20, (juce::uint32) height, 4);
        putBigEndian (b + 29, (juce::uint32) crc32 (0, b + 12, 17), 4);
        return bytes;
    }

    if (bytes.getSize() > 4 && b[0] == 0xFF && b[1] == 0xD8)
    {
        // The first start-of-frame marker (FF C0 to FF CF, but for C4, C8 and CC) holds the size.
        for (size_t at = 2; at + 9 < bytes.getSize(); at += 2u + ((size_t) b[at + 2] << 8 | b[at + 3]))
        {
            const auto marker = b[at + 1];

            // Past marker, length and precision, height lies at +5 and width at +7.
            if (b[at] == 0xFF && marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            {
                putBigEndian (b + at + 5, (juce::uint32) height, 2);
                putBigEndian (b + at + 7, (juce::uint32) width, 2);
                return bytes;
            }
        }

        // A JPEG with no frame header gives an empty block.
        return {};
    }

    if (const auto descriptor = gifImageDescriptorAt (bytes))
    {
        // The logical screen size is at 6 and 8; the image descriptor's own size follows its ','
        // and its left and top fields.
        putLittleEndian16 (b + 6, width);
        putLittleEndian16 (b + 8, height);
        putLittleEndian16 (b + descriptor + 5, width);
        putLittleEndian16 (b + descriptor + 7, height);
        return bytes;
    }

    // Neither PNG, JPEG nor GIF: empty.
    return {};
}

juce::File write (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& bytes)
{
    const auto file = folder.getChildFile (name);

    // The framework's replacement deletes the file for no bytes: an empty file is made as such.
    const bool written = folder.createDirectory()
                         && (bytes.isEmpty() ? file.deleteFile() && file.create().wasOk()
                                             : file.replaceWithData (bytes.getData(), bytes.getSize()));
    // An empty File when the folder or the file could not be made.
    return written ? file : juce::File();
}

std::vector<Damaged> makeDamaged()
{
    // Photos are used so that cuts and flips land in real compressed data.
    const auto png = makePhoto (Kind::png, 800, 600);
    const auto jpeg = makePhoto (Kind::jpeg, 800, 600);
    const auto progressive = makePhoto (Kind::jpegProgressive, 800, 600);
    const auto gif = make (Kind::gif, 400, 300, juce::Colours::orange, juce::Colours::blue);

    // A PNG's pixel data starts past its 8-byte signature and 25-byte header; the LZW code size of
    // a GIF's picture is the byte after its 10-byte descriptor (it has no colour table of its own).
    const auto middle = [] (const juce::MemoryBlock& b) { return b.getSize() / 2; };
    const auto gifCodeSizeAt = gifImageDescriptorAt (gif) + 10;

    // Cutting 12 bytes removes a PNG's closing chunk and cutting 2 removes a JPEG's end marker;
    // the extra true is set only on the three small files that declare huge sizes.
    return {
        { "a PNG cut after 100 bytes", "cut-100.png", cutTo (png, 100) },
        { "a PNG cut after 2000 bytes", "cut-2000.png", cutTo (png, 2000) },
        { "a PNG cut in the middle of its pixels", "cut-half.png", cutTo (png, middle (png)) },
        { "a PNG cut before its end marker", "cut-end.png", cutTo (png, png.getSize() - 12) },
        { "a PNG whose header declares 8000 x 8000 and holds 800 x 600", "lies.png", withDeclaredSize (png, 8000, 8000) },
        { "a PNG with a flipped byte in its pixels", "flipped.png", withByteFlipped (png, middle (png)) },
        { "a small PNG declaring 60000 x 60000", "huge.png", withDeclaredSize (png, 60000, 60000), true },
        { "a JPEG cut in the middle", "cut-half.jpg", cutTo (jpeg, middle (jpeg)) },
        { "a JPEG cut before its end marker", "cut-end.jpg", cutTo (jpeg, jpeg.getSize() - 2) },
        { "a progressive JPEG cut in the middle", "cut-progressive.jpg", cutTo (progressive, middle (progressive)) },
        { "a JPEG whose header declares 12000 x 12000 and holds 800 x 600", "lies.jpg", withDeclaredSize (jpeg, 12000, 12000) },
        { "a small JPEG declaring 65500 x 65500", "huge.jpg", withDeclaredSize (jpeg, 65500, 65500), true },
        { "a GIF cut in the middle", "cut-half.gif", cutTo (gif, middle (gif)) },
        { "a GIF whose code size byte is damaged", "bad-code-size.gif", withByteChanged (gif, gifCodeSizeAt, 20) },
        { "a small GIF declaring 65535 x 65535", "huge.gif", withDeclaredSize (gif, 65535, 65535), true },
        { "text named .png", "text.png", juce::MemoryBlock ("This is not a picture.\n", 23) },
        { "a zero-length file", "empty.jpg", {} },
    };
}
}
