#pragma once
// Links to flights made as the browser makes them, for the tests.

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

// Raw DEFLATE of `text`, as a browser's CompressionStream('deflate-raw') makes it.
inline std::string deflate_raw(const std::string& text)
{
    z_stream stream = {};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

inline std::string base64url(const std::string& bytes)
{
    const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (unsigned char byte : bytes) {
        bits = (bits << 8) | byte;
        count += 8;
        while (count >= 6) {
            count -= 6;
            out += letters[(bits >> count) & 63];
        }
    }
    if (count > 0)
        out += letters[(bits << (6 - count)) & 63];
    return out;
}

// The link of a flight's file text.
inline std::string flight_link(const std::string& text)
{
    return "https://example.org/vostrel/#flight=" + base64url(deflate_raw(text));
}
