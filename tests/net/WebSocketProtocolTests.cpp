/*
 * Checks the building blocks of the WebSocket protocol that need no server: the handshake accept
 * value and reply, base64 encoding, frame headers for each length class, UTF-8 payloads carried
 * unchanged, and conversion of text with surrogate halves into valid UTF-8. Each test calls a free
 * or static function directly and compares the exact bytes it returns.
 */
#include "net/HttpServerTables.h"
#include "net/WebSocketFrame.h"
#include "net/WebSocketText.h"
#include "net/WebSocketHandshake.h"

#include <gtest/gtest.h>

TEST (WebSocketHandshake, AcceptsTheSampleKeyOfTheProtocol)
{
    // The sample key must give this accept value. The full reply then consists of exactly the
    // status line, three headers and the blank line, with no server name or extra headers.
    EXPECT_EQ (WebSocketHandshake::makeAcceptValue ("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");

    EXPECT_EQ (WebSocketHandshake::makeReply ("dGhlIHNhbXBsZSBub25jZQ=="),
               "HTTP/1.1 101 Switching Protocols\r\n"
               "Connection: Upgrade\r\n"
               "Upgrade: websocket\r\n"
               "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n");
}

TEST (WebSocketHandshake, EncodesBase64AsTheStandardPrescribes)
{
    struct Case { std::string bytes; const char* encoded; };

    // Covers input lengths from 0 to 6, so each padding case appears: two '=' signs, one, or none.
    // The last case has a zero byte and high bytes, so the encoder must take its length from the
    // argument rather than stopping at a zero.
    const Case cases[] =
    {
        { "", "" }, { "f", "Zg==" }, { "fo", "Zm8=" }, { "foo", "Zm9v" },
        { "foob", "Zm9vYg==" }, { "fooba", "Zm9vYmE=" }, { "foobar", "Zm9vYmFy" },
        { std::string ("\xff\xfe\x00\x01", 4), "//4AAQ==" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.encoded);
        EXPECT_EQ (WebSocketHandshake::base64Encode (c.bytes.data(), c.bytes.size()), c.encoded);
    }

    // Every six-bit value in turn: 48 bytes encode to the whole alphabet, in order, unbroken.
    std::string sextets;

    // Each pass packs the four six-bit values i to i+3 into three bytes. For i = 0 the bytes are
    // 0x00, 0x10, 0x83. The char cast drops bits above the low eight that belong to the previous
    // sextet, for example 61 << 4 = 976, which keeps 0xD0.
    for (int i = 0; i < 64; i += 4)
    {
        sextets += (char) ((i << 2) | ((i + 1) >> 4));
        sextets += (char) (((i + 1) << 4) | ((i + 2) >> 2));
        sextets += (char) (((i + 2) << 6) | (i + 3));
    }

    // Sixteen passes give 48 bytes, which encode to 64 characters with no padding. They must match
    // BASE64_ALPHABET in order.
    EXPECT_EQ (WebSocketHandshake::base64Encode (sextets.data(), sextets.size()), std::string (BASE64_ALPHABET));
}

TEST (WebSocketFrame, UsesTheShortestLengthFormMostSignificantByteFirst)
{
    struct Case { size_t length; std::string header; };

    // The cases sit at the edges of each length class: up to 125 fits in the second byte, 126 to
    // 65535 use marker 0x7e and two bytes, and anything larger uses 0x7f and eight bytes. For
    // example, 1000000 gives the trailing bytes 0x0f, 0x42, 0x40. The first byte 0x81 is a final
    // text frame, and no mask bit is set.
    const Case cases[] =
    {
        { 0,       std::string ("\x81\x00", 2) },
        { 1,       std::string ("\x81\x01", 2) },
        { 125,     std::string ("\x81\x7d", 2) },
        { 126,     std::string ("\x81\x7e\x00\x7e", 4) },
        { 127,     std::string ("\x81\x7e\x00\x7f", 4) },
        { 65535,   std::string ("\x81\x7e\xff\xff", 4) },
        { 65536,   std::string ("\x81\x7f\x00\x00\x00\x00\x00\x01\x00\x00", 10) },
        { 1000000, std::string ("\x81\x7f\x00\x00\x00\x00\x00\x0f\x42\x40", 10) },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.length);
        std::string payload (c.length, 'x');

        // The last byte is set to 'z' so that a payload cut short or shifted by one would fail the
        // comparison.
        if (! payload.empty())
            payload.back() = 'z';

        const auto frame = makeWebSocketFrame (payload);
        EXPECT_EQ (frame.substr (0, c.header.size()), c.header);
        EXPECT_EQ (frame.substr (c.header.size()), payload);
        // webSocketFrameHeaderSize must agree with the header makeWebSocketFrame actually writes.
        EXPECT_EQ (webSocketFrameHeaderSize (c.length), c.header.size());
    }
}

TEST (WebSocketFrame, CarriesUtf8BytesAsTheyAre)
{
    const std::string text = "Prompt=Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x8e\xad";
    const auto frame = makeWebSocketFrame (text);

    // The length byte counts UTF-8 bytes, not characters, so the multi-byte text must not be
    // re-encoded.
    EXPECT_EQ ((unsigned char) frame[1], text.size());
    EXPECT_EQ (frame.substr (2), text);
}

TEST (WebSocketText, IsValidUtf8WhateverSurrogatesItHolds)
{
    // Appends raw code units after "Smile ", which lets a test put unpaired or reversed surrogate
    // halves into a juce::String.
    const auto withUnits = [] (std::initializer_list<juce::juce_wchar> units)
    {
        juce::String text ("Smile ");

        for (auto unit : units)
            text += unit;

        return text + " now";
    };

    const std::string face = "\xf0\x9f\x98\x80", unknown = "\xef\xbf\xbd";

    const struct
    {
        juce::String message;
        // The UTF-8 bytes webSocketTextOf must produce. Each unpaired half becomes the bytes named
        // unknown, while a proper pair, or the code point given whole, becomes the bytes named
        // face.
        std::string expected;
    } cases[] = {
        { withUnits ({ 0xD83D, 0xDE00 }), "Smile " + face + " now" },     // a pair: the character
        { withUnits ({ 0xD83D }), "Smile " + unknown + " now" },          // a lone high half
        { withUnits ({ 0xDE00, 0xD83D }), "Smile " + unknown + unknown + " now" },
        { withUnits ({ 0x1F600 }), "Smile " + face + " now" },            // already whole
        { juce::String::fromUTF8 ("Gr\xc3\xbc\xc3\x9f" "e \xed\x9f\xbf"), "Gr\xc3\xbc\xc3\x9f" "e \xed\x9f\xbf" },
        { juce::String ("Line1=plain"), "Line1=plain" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (webSocketTextOf (c.message), c.expected) << c.message;
}
