#include "show/core/PictureDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

// The decoders below write the libraries' rows straight into the framework's pixels, whose bytes
// lie blue, green, red (and alpha) in memory on this platform.
static_assert (juce::PixelARGB::indexB == 0 && juce::PixelARGB::indexG == 1 && juce::PixelARGB::indexR == 2
                   && juce::PixelARGB::indexA == 3,
               "ARGB pixels are expected as the bytes B, G, R, A");

#if ! defined (JCS_EXTENSIONS)
 #error "The JPEG library must be libjpeg-turbo, whose decoder writes blue, green, red rows"
#endif

namespace PictureDecoder
{
namespace
{
    using Outcome = PictureDecoder::Outcome;

    /** What every format's reader shares: the stream, the stop check, and whether it stopped. */
    struct Reading
    {
        juce::InputStream& in;
        const StopCheck& shouldStop;
        bool stopped = false;

        bool stopAsked()
        {
            if (! stopped && shouldStop != nullptr && shouldStop())
                stopped = true;

            return stopped;
        }

        /** Reads exactly `length` bytes; false at the end of the stream or when asked to stop. */
        bool readExactly (void* destination, size_t length)
        {
            return ! stopAsked() && length <= (size_t) std::numeric_limits<int>::max()
                   && in.read (destination, (int) length) == (int) length;
        }
    };

    Result failed (const Reading& reading, Outcome outcome = Outcome::unreadable)
    {
        return { {}, reading.stopped ? Outcome::stopped : outcome };
    }

    bool isBeyondBound (juce::int64 width, juce::int64 height)
    {
        return width > maxPixels || height > maxPixels || width * height > maxPixels;
    }

    /** The bytes of the framework's opaque image of that size, its rows padded as it pads them. */
    juce::int64 opaqueImageBytes (juce::int64 width, juce::int64 height)
    {
        return ((3 * width + 3) & ~juce::int64 (3)) * height;
    }

    /** The framework's image of that size, its pixels left as they are (decoding writes every
        one): untouched memory is not taken from the machine until it is written.
    */
    juce::Image makeImage (bool withAlpha, int width, int height)
    {
        juce::Image image (withAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, false,
                           juce::SoftwareImageType());
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        return pixels.data != nullptr ? image : juce::Image();
    }

    void premultiplyRows (juce::Image& image)
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

        for (int y = 0; y < pixels.height; ++y)
        {
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));

            for (int x = 0; x < pixels.width; ++x)
                pixel[x].premultiply();
        }
    }

    //==============================================================================
    // PNG. libpng reports an error by jumping back to where png_jmpbuf was set last; the
    // functions that set it hold no object with a destructor, so that nothing is skipped.

    [[noreturn]] void onPngError (png_structp png, png_const_charp)
    {
        png_longjmp (png, 1);
    }

    void onPngWarning (png_structp, png_const_charp) {}

    void readPngBytes (png_structp png, png_bytep destination, size_t length)
    {
        if (! static_cast<Reading*> (png_get_io_ptr (png))->readExactly (destination, length))
            png_error (png, "cut short");
    }

    struct PngShape
    {
        png_uint_32 width = 0, height = 0;
        bool withAlpha = false;
        int passes = 1;
    };

    /** Reads the header and asks for rows in the framework's byte order; false when damaged. */
    bool readPngHeader (png_structp png, png_infop info, PngShape* shape)
    {
        if (setjmp (png_jmpbuf (png)) != 0)
            return false;

        png_read_info (png, info);

        const auto colourType = png_get_color_type (png, info);
        shape->withAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid (png, info, PNG_INFO_tRNS) != 0;
        shape->width = png_get_image_width (png, info);
        shape->height = png_get_image_height (png, info);

        png_set_expand (png);       // palette to colours, small grey depths to 8 bits, tRNS to alpha
        png_set_scale_16 (png);
        png_set_gray_to_rgb (png);
        png_set_bgr (png);
        shape->passes = png_set_interlace_handling (png);
        png_read_update_info (png, info);

        return png_get_bit_depth (png, info) == 8
               && png_get_rowbytes (png, info) == (size_t) shape->width * (shape->withAlpha ? 4 : 3);
    }

    /** Reads every row of every pass into the rows given, then the rest up to the end marker;
        false when damaged, cut short or stopped.
    */
    bool readPngRows (png_structp png, png_infop info, const PngShape* shape, juce::uint8* firstRow, size_t lineStride,
                      Reading* reading)
    {
        if (setjmp (png_jmpbuf (png)) != 0)
            return false;

        for (int pass = 0; pass < shape->passes; ++pass)
        {
            for (png_uint_32 y = 0; y < shape->height; ++y)
            {
                if (reading->stopAsked())
                    return false;

                png_read_row (png, firstRow + (size_t) y * lineStride, nullptr);
            }
        }

        png_read_end (png, info);
        return true;
    }

    /** libpng's two structures for one reading, destroyed together. */
    struct PngStructs
    {
        PngStructs() = default;
        ~PngStructs() { png_destroy_read_struct (&png, &info, nullptr); }

        png_structp png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
        png_infop info = png != nullptr ? png_create_info_struct (png) : nullptr;

        JUCE_DECLARE_NON_COPYABLE (PngStructs)
    };

    Result decodePng (Reading& reading)
    {
        PngStructs structs;

        if (structs.info == nullptr)
            return failed (reading);

        png_set_read_fn (structs.png, &reading, readPngBytes);
        PngShape shape;

        if (! readPngHeader (structs.png, structs.info, &shape))
            return failed (reading);

        if (isBeyondBound (shape.width, shape.height))
            return failed (reading, Outcome::tooLarge);

        auto image = makeImage (shape.withAlpha, (int) shape.width, (int) shape.height);

        if (! image.isValid())
            return failed (reading);

        {
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

            if (! readPngRows (structs.png, structs.info, &shape, pixels.data, (size_t) pixels.lineStride, &reading))
                return failed (reading);
        }

        if (shape.withAlpha)
            premultiplyRows (image);

        return { image, Outcome::decoded };
    }

    //==============================================================================
    // JPEG. libjpeg reports an error by calling error_exit, which must not return: it jumps back
    // to the function that set the jump, which holds no object with a destructor.

    struct JpegReading
    {
        jpeg_decompress_struct info {};
        jpeg_error_mgr errorManager {};
        jpeg_progress_mgr progress {};
        std::jmp_buf jump {};
        jpeg_source_mgr source {};
        Reading* reading = nullptr;
        std::vector<JOCTET> buffer = std::vector<JOCTET> (64 * 1024);

        bool inks = false;                  // CMYK (or YCCK, which the library turns into CMYK)
        bool invertedInks = false;          // written by Adobe's programs: 255 means no ink
        juce::int64 wholePictureBytes = 0;  // what the library keeps of every block until the last scan
        std::vector<JSAMPLE> inkRow;

        static JpegReading& of (j_decompress_ptr info) { return *static_cast<JpegReading*> (info->client_data); }
        static JpegReading& of (j_common_ptr info) { return *static_cast<JpegReading*> (info->client_data); }
    };

    [[noreturn]] void onJpegError (j_common_ptr info)
    {
        std::longjmp (JpegReading::of (info).jump, 1);
    }

    // Warnings are about data that still decodes (stray bytes between markers, and the like),
    // but for one: the picture's data ended before its pixels did, and the library would make up
    // the rest. That picture holds less than its header declares: it cannot be decoded.
    void onJpegMessage (j_common_ptr info, int level)
    {
        if (level < 0 && info->err->msg_code == JWRN_HIT_MARKER)
            onJpegError (info);
    }

    void onJpegOutput (j_common_ptr) {}

    // The library calls this before each row it hands out and, while it takes in a picture of
    // several scans (a progressive one) before its first row, before each row of blocks of each
    // scan: a few bytes can make a scan that passes over every block, so a stop is asked here,
    // and a picture of more scans than any real one is refused as soon as its next scan begins.
    void onJpegProgress (j_common_ptr info)
    {
        auto& jpeg = JpegReading::of (info);

        if (jpeg.reading->stopAsked() || jpeg.info.input_scan_number > maxJpegScans)
            onJpegError (info);
    }

    void startJpegSource (j_decompress_ptr) {}
    void endJpegSource (j_decompress_ptr) {}

    // A file that ends before the end marker is cut short: an error, not the grey rows that
    // the library would otherwise make up for the rest of the picture.
    boolean fillJpegBuffer (j_decompress_ptr info)
    {
        auto& jpeg = JpegReading::of (info);
        const auto read = jpeg.reading->stopAsked() ? 0 : jpeg.reading->in.read (jpeg.buffer.data(), (int) jpeg.buffer.size());

        if (read <= 0)
            onJpegError (reinterpret_cast<j_common_ptr> (info));

        jpeg.source.next_input_byte = jpeg.buffer.data();
        jpeg.source.bytes_in_buffer = (size_t) read;
        return TRUE;
    }

    void skipJpegBytes (j_decompress_ptr info, long count)
    {
        auto& source = JpegReading::of (info).source;

        while (count > (long) source.bytes_in_buffer)
        {
            count -= (long) source.bytes_in_buffer;
            source.bytes_in_buffer = 0;
            fillJpegBuffer (info);
        }

        if (count > 0)
        {
            source.next_input_byte += count;
            source.bytes_in_buffer -= (size_t) count;
        }
    }

    bool createJpegReader (JpegReading* jpeg)
    {
        if (setjmp (jpeg->jump) != 0)
            return false;

        jpeg_create_decompress (&jpeg->info);
        return true;
    }

    /** What the library keeps from the first scan of a picture of several scans to its last:
        every coefficient of every block of every component, its blocks rounded up to whole
        units of the component's sampling.
    */
    juce::int64 coefficientBytes (const jpeg_decompress_struct& info)
    {
        const auto roundUp = [] (juce::int64 n, juce::int64 unit) { return (n + unit - 1) / unit * unit; };
        juce::int64 bytes = 0;

        for (int i = 0; i < info.num_components; ++i)
        {
            const auto& component = info.comp_info[i];
            bytes += roundUp (component.width_in_blocks, component.h_samp_factor)
                     * roundUp (component.height_in_blocks, component.v_samp_factor) * (juce::int64) sizeof (JBLOCK);
        }

        return bytes;
    }

    /** Reads the header and asks for rows at the picture's own size: blue, green, red, or the
        inks of a CMYK picture (the library turns nothing of CMYK into colours).
    */
    bool readJpegHeader (JpegReading* jpeg)
    {
        if (setjmp (jpeg->jump) != 0)
            return false;

        auto* info = &jpeg->info;
        jpeg_read_header (info, TRUE);
        jpeg->inks = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
        jpeg->invertedInks = jpeg->inks && info->saw_Adobe_marker;
        info->out_color_space = jpeg->inks ? JCS_CMYK : JCS_EXT_BGR;
        jpeg_calc_output_dimensions (info);
        jpeg->wholePictureBytes = jpeg_has_multiple_scans (info) ? coefficientBytes (*info) : 0;
        return info->output_components == (jpeg->inks ? 4 : 3);
    }

    /** A row of inks (cyan, magenta, yellow, black) as the light they let through, in blue,
        green, red: each colour's ink takes its share of that colour, and black of all three.
    */
    void inksToBgr (const JSAMPLE* inks, juce::uint8* bgr, JDIMENSION width, bool inverted)
    {
        for (JDIMENSION x = 0; x < width; ++x, inks += 4, bgr += 3)
        {
            const auto through = [inks, inverted] (int i) { return inverted ? (int) inks[i] : 255 - (int) inks[i]; };
            const auto black = through (3);
            bgr[0] = (juce::uint8) ((through (2) * black + 127) / 255);
            bgr[1] = (juce::uint8) ((through (1) * black + 127) / 255);
            bgr[2] = (juce::uint8) ((through (0) * black + 127) / 255);
        }
    }

    /** Decodes every row into the rows given (the stop is asked by onJpegProgress); false when
        damaged, cut short, of too many scans or stopped.
    */
    bool readJpegRows (JpegReading* jpeg, juce::uint8* firstRow, size_t lineStride)
    {
        if (setjmp (jpeg->jump) != 0)
            return false;

        auto* info = &jpeg->info;
        jpeg_start_decompress (info);

        while (info->output_scanline < info->output_height)
        {
            auto* destination = firstRow + (size_t) info->output_scanline * lineStride;
            JSAMPROW row = jpeg->inks ? jpeg->inkRow.data() : destination;

            if (jpeg_read_scanlines (info, &row, 1) != 1)
                return false;

            if (jpeg->inks)
                inksToBgr (row, destination, info->output_width, jpeg->invertedInks);
        }

        jpeg_finish_decompress (info);
        return true;
    }

    Result decodeJpeg (Reading& reading)
    {
        auto jpeg = std::make_unique<JpegReading>();
        jpeg->reading = &reading;
        jpeg->info.err = jpeg_std_error (&jpeg->errorManager);
        jpeg->errorManager.error_exit = onJpegError;
        jpeg->errorManager.emit_message = onJpegMessage;
        jpeg->errorManager.output_message = onJpegOutput;
        jpeg->info.client_data = jpeg.get();   // kept by the creation, which clears the rest

        // Destroying a reader whose creation failed half way (or never began) is safe.
        const std::unique_ptr<jpeg_decompress_struct, void (*) (j_decompress_ptr)> destroyer (&jpeg->info, jpeg_destroy_decompress);

        if (! createJpegReader (jpeg.get()))
            return failed (reading);

        jpeg->source.init_source = startJpegSource;
        jpeg->source.fill_input_buffer = fillJpegBuffer;
        jpeg->source.skip_input_data = skipJpegBytes;
        jpeg->source.resync_to_restart = jpeg_resync_to_restart;
        jpeg->source.term_source = endJpegSource;
        jpeg->info.src = &jpeg->source;
        jpeg->progress.progress_monitor = onJpegProgress;
        jpeg->info.progress = &jpeg->progress;

        if (! readJpegHeader (jpeg.get()))
            return failed (reading);

        const auto width = jpeg->info.output_width, height = jpeg->info.output_height;
        const auto pictureBytes = opaqueImageBytes (width, height);

        if (isBeyondBound (width, height) || pictureBytes + jpeg->wholePictureBytes > maxBytes)
            return failed (reading, Outcome::tooLarge);

        // The library's own limit on what it keeps of the whole picture: should it ever need more
        // than reckoned above, it fails rather than take it.
        jpeg->info.mem->max_memory_to_use = (long) (maxBytes - pictureBytes);

        auto image = makeImage (false, (int) width, (int) height);

        if (! image.isValid())
            return failed (reading);

        if (jpeg->inks)
            jpeg->inkRow.resize ((size_t) width * 4);

        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        if (! readJpegRows (jpeg.get(), pixels.data, (size_t) pixels.lineStride))
            return failed (reading);

        return { image, Outcome::decoded };
    }

    //==============================================================================
    // GIF. giflib reports errors by its return values; the first picture of the file is shown.

    int readGifBytes (GifFileType* gif, GifByteType* destination, int length)
    {
        auto& reading = *static_cast<Reading*> (gif->UserData);
        return length > 0 && reading.readExactly (destination, (size_t) length) ? length : 0;
    }

    struct GifCloser
    {
        void operator() (GifFileType* gif) const
        {
            int error = 0;
            DGifCloseFile (gif, &error);
        }
    };

    /** Reads the records before the first picture (taking its transparent colour from them) and
        that picture's descriptor; false when there is none or the file is damaged.
    */
    bool readFirstGifPicture (GifFileType* gif, int& transparentIndex)
    {
        for (;;)
        {
            GifRecordType record = UNDEFINED_RECORD_TYPE;

            if (DGifGetRecordType (gif, &record) == GIF_ERROR)
                return false;

            if (record == IMAGE_DESC_RECORD_TYPE)
                return DGifGetImageDesc (gif) != GIF_ERROR;

            if (record != EXTENSION_RECORD_TYPE)
                return false;

            int code = 0;
            GifByteType* block = nullptr;

            if (DGifGetExtension (gif, &code, &block) == GIF_ERROR)
                return false;

            GraphicsControlBlock control {};

            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr
                && DGifExtensionToGCB (block[0], block + 1, &control) == GIF_OK)
                transparentIndex = control.TransparentColor;

            while (block != nullptr)
                if (DGifGetExtensionNext (gif, &block) == GIF_ERROR)
                    return false;
        }
    }

    Result decodeGif (Reading& reading)
    {
        int error = 0;
        const std::unique_ptr<GifFileType, GifCloser> gif (DGifOpen (&reading, readGifBytes, &error));
        int transparentIndex = NO_TRANSPARENT_COLOR;

        if (gif == nullptr || ! readFirstGifPicture (gif.get(), transparentIndex))
            return failed (reading);

        const auto& picture = gif->Image;
        const auto* colours = picture.ColorMap != nullptr ? picture.ColorMap : gif->SColorMap;

        if (picture.Width <= 0 || picture.Height <= 0 || colours == nullptr || colours->Colors == nullptr)
            return failed (reading);

        if (isBeyondBound (picture.Width, picture.Height))
            return failed (reading, Outcome::tooLarge);

        // Every index a row may hold has a colour: those beyond the table are black.
        juce::PixelARGB palette[256];

        for (int i = 0; i < 256; ++i)
        {
            const auto c = i < colours->ColorCount ? colours->Colors[i] : GifColorType { 0, 0, 0 };
            palette[i] = i == transparentIndex ? juce::PixelARGB (0, 0, 0, 0) : juce::PixelARGB (0xFF, c.Red, c.Green, c.Blue);
        }

        const bool withAlpha = transparentIndex >= 0 && transparentIndex < 256;
        auto image = makeImage (withAlpha, picture.Width, picture.Height);

        if (! image.isValid())
            return failed (reading);

        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        std::vector<GifPixelType> row ((size_t) picture.Width);

        // Interlaced pictures come as every 8th row from 0, every 8th from 4, every 4th from 2,
        // then every 2nd from 1.
        const int firstRows[] = { 0, 4, 2, 1 }, steps[] = { 8, 8, 4, 2 };
        const int passes = picture.Interlace ? 4 : 1;

        for (int pass = 0; pass < passes; ++pass)
        {
            const int step = picture.Interlace ? steps[pass] : 1;

            for (int y = picture.Interlace ? firstRows[pass] : 0; y < picture.Height; y += step)
            {
                if (reading.stopAsked() || DGifGetLine (gif.get(), row.data(), picture.Width) == GIF_ERROR)
                    return failed (reading);

                auto* destination = pixels.getLinePointer (y);

                for (int x = 0; x < picture.Width; ++x, destination += pixels.pixelStride)
                {
                    if (withAlpha)
                        reinterpret_cast<juce::PixelARGB*> (destination)->set (palette[row[(size_t) x]]);
                    else
                        reinterpret_cast<juce::PixelRGB*> (destination)->set (palette[row[(size_t) x]]);
                }
            }
        }

        return { image, Outcome::decoded };
    }

    //==============================================================================
    enum class Format { png, jpeg, gif, other };

    Format formatOf (const juce::uint8* start, int length)
    {
        const juce::uint8 png[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };

        if (length >= 8 && std::memcmp (start, png, 8) == 0)
            return Format::png;

        if (length >= 3 && start[0] == 0xFF && start[1] == 0xD8 && start[2] == 0xFF)
            return Format::jpeg;

        if (length >= 6 && (std::memcmp (start, "GIF87a", 6) == 0 || std::memcmp (start, "GIF89a", 6) == 0))
            return Format::gif;

        return Format::other;
    }
}

Result decode (juce::InputStream& in, const StopCheck& shouldStop)
{
    Reading reading { in, shouldStop };
    const auto start = in.getPosition();
    juce::uint8 signature[8] = {};
    const auto format = formatOf (signature, in.read (signature, (int) sizeof (signature)));

    if (format == Format::other || ! in.setPosition (start))
        return failed (reading);

    switch (format)
    {
        case Format::png:   return decodePng (reading);
        case Format::jpeg:  return decodeJpeg (reading);
        case Format::gif:   return decodeGif (reading);
        case Format::other: break;
    }

    return failed (reading);
}

Result decodeFile (const juce::File& file, const StopCheck& shouldStop)
{
    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return {};

    juce::BufferedInputStream buffered (stream, 64 * 1024);
    return decode (buffered, shouldStop);
}
}
