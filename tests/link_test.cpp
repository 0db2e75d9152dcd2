// Shared links to flights: a table of links made here with zlib, good and bad.

#include <gtest/gtest.h>

#include <string>

#include "flight_link.h"
#include "link.h"
#include "replay.h"

namespace {

// Decoded text is compared with this byte for byte, so the line ends count too.
const std::string FLIGHT = "vostrel-replay 1\nseed 6\n-\nC\nU\nLU\n- P\nRU s\n";

TEST(LinkTest, ATableOfLinks)
{
    const std::string packed = base64url(deflate_raw(FLIGHT));
    // Four hours' worth of one letter and more, packed into a few kilobytes.
    const std::string bomb = base64url(deflate_raw(std::string(REPLAY_MAX_BYTES + 1, 'U')));
    std::string flipped = deflate_raw(FLIGHT);
    flipped[0] = static_cast<char>(flipped[0] ^ 0x07);  // block type 3, which does not exist
    // Integer division keeps the cuts on whole groups of four letters. With 50 letters, size / 4 *
    // 4 keeps 48, and the added A is a lone letter of 6 bits, too few for a byte; size / 8 * 4
    // keeps 24, still valid base64url, so the fault shows only when inflating.
    const struct {
        const char* name;
        std::string link;
        const char* error;  // empty: decodes to FLIGHT
    } cases[] = {
        {"a page's link", "https://example.org/vostrel/#flight=" + packed, ""},
        {"the fragment alone", "#flight=" + packed, ""},
        {"another parameter after it", "https://example.org/#flight=" + packed + "&from=ann", ""},
        {"a foreign fragment", "https://example.org/#replay=" + packed, "no flight in the link"},
        {"nothing after the mark", "https://example.org/#flight=", "not base64url"},
        {"a letter outside base64url", "#flight=" + packed.substr(0, 4) + "+" + packed.substr(5), "not base64url"},
        {"padding", "#flight=" + packed + "==", "not base64url"},
        {"a lone letter after whole groups", "#flight=" + packed.substr(0, packed.size() / 4 * 4) + "A",
         "not base64url"},
        {"cut short", "#flight=" + packed.substr(0, packed.size() / 8 * 4), "cut short"},
        {"not DEFLATE", "#flight=" + base64url(flipped), "not DEFLATE"},
        {"data after the end", "#flight=" + base64url(deflate_raw(FLIGHT) + "junk"), "after its end"},
        {"a bomb", "#flight=" + bomb, "too large for a replay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The foreign fragment is the one row without the mark; either answer passes for it.
        EXPECT_TRUE(link_names_flight(c.link) || std::string(c.name) == "a foreign fragment");
        std::string text, error;
        const bool decoded = link_decode(c.link, text, error);
        if (*c.error == '\0') {
            EXPECT_TRUE(decoded) << error;
            EXPECT_EQ(text, FLIGHT);
        } else {
            EXPECT_FALSE(decoded);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            // A refused link must leave no partial text behind, even where the flight itself was
            // whole, as with junk after its end.
            EXPECT_TRUE(text.empty());
        }
    }
    // Four letters carry three bytes, so 40000 letters hold at most 30000 packed bytes.
    EXPECT_LT(bomb.size(), 40000u) << "the bomb is a small link";
}

TEST(LinkTest, AFileNameIsNoLink)
{
    // Each name has at most pieces of "#flight=": the second has its # after the word, the third
    // has none.
    for (const char* name : {"best.replay", "/tmp/flight#1.replay", "flight=x"})
        EXPECT_FALSE(link_names_flight(name)) << name;
}

}  // namespace
