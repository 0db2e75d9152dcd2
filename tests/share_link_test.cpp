// Shared links to flights: a table of links made here with zlib, good and bad.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "flight_link.h"
#include "replay.h"
#include "share_link.h"

namespace {

// Decoding must give back this text byte for byte. It ends in a line end, so flight_leaving can
// append whole lines to it.
const std::string FLIGHT = "vostrel-replay 1\nseed 6\n-\nC\nU\nLU\n- P\nRU s\n";

// Base64 padding as Python's urlsafe_b64encode and many tools write it: '='
// up to a whole group of four letters.
std::string padded(std::string letters)
{
    // Two letters over get "==" and three get "=". One letter over cannot come from an encoder,
    // since its 6 bits do not fill a byte.
    while (letters.size() % 4 != 0)
        letters += '=';
    return letters;
}

// A flight whose packed letters leave `remainder` after whole groups of four
// (0, 2 or 3): the longer FLIGHT, by blank frames, that does.
std::string flight_leaving(size_t remainder)
{
    std::string text = FLIGHT;
    // The packed length cannot be told from the text's length, so blank frames are added one at a
    // time until the remainder fits. The limit of 200 ends the search if none does.
    for (int tries = 0; tries < 200; ++tries, text += "-\n") {
        if (base64url(deflate_raw(text)).size() % 4 == remainder)
            return text;
    }
    // A fatal assertion cannot be used in a function that returns a value. The failure is recorded
    // here, and the returned FLIGHT lets the caller go on.
    ADD_FAILURE() << "no flight leaves " << remainder << " letters after whole groups";
    return FLIGHT;
}

// Good links must give FLIGHT back and bad ones their exact message, so the table also fixes which
// check speaks first. The "cut short" case keeps whole groups of four, about half the letters: it
// is valid base64url, and the end missing from the DEFLATE data is what gets reported.
TEST(LinkTest, ATableOfLinks)
{
    const std::string packed = base64url(deflate_raw(FLIGHT));
    // Four hours' worth of one letter and more, packed into a few kilobytes.
    const std::string bomb = base64url(deflate_raw(std::string(REPLAY_MAX_BYTES + 1, 'U')));
    std::string flipped = deflate_raw(FLIGHT);
    flipped[0] = static_cast<char>(flipped[0] ^ 0x07);  // block type 3, which does not exist
    // The letters cut down to whole groups of four, so that what a case appends starts a new
    // group: "A" is then a lone letter and "==" is padding with nothing to complete.
    const std::string whole = packed.substr(0, packed.size() / 4 * 4);
    const char* const NOT_BASE64URL = "the link's flight is damaged (not base64url)";
    const struct {
        const char* name;
        std::string link;
        const char* error;  // the whole message; empty: decodes to FLIGHT
    } cases[] = {
        {"a page's link", "https://example.org/vostrel/#flight=" + packed, ""},
        {"the fragment alone", "#flight=" + packed, ""},
        {"another parameter after it", "https://example.org/#flight=" + packed + "&from=ann", ""},
        {"a line end after it", "#flight=" + packed + "\n", ""},
        {"a DOS line end after it", "#flight=" + packed + "\r\n", ""},
        {"a space after it", "https://example.org/#flight=" + packed + " ", ""},
        {"white space all around", " \t\r\nhttps://example.org/#flight=" + packed + " \t\r\n", ""},
        {"white space around another parameter", " #flight=" + packed + "&from=ann \r\n", ""},
        {"padding and a line end", "#flight=" + padded(packed) + "\n", ""},
        {"padding before another parameter", "#flight=" + padded(packed) + "&from=ann", ""},
        {"a foreign fragment", "https://example.org/#replay=" + packed,
         "no flight in the link (it holds no '#flight=')"},
        {"nothing after the mark", "https://example.org/#flight=", NOT_BASE64URL},
        {"white space alone after the mark", "https://example.org/#flight= \n", NOT_BASE64URL},
        {"a letter outside base64url", "#flight=" + packed.substr(0, 4) + "+" + packed.substr(5),
         NOT_BASE64URL},
        {"a space inside", "#flight=" + packed.substr(0, 8) + " " + packed.substr(8), NOT_BASE64URL},
        {"a line end inside", "#flight=" + packed.substr(0, 8) + "\n" + packed.substr(8), NOT_BASE64URL},
        {"a space before another parameter", "#flight=" + packed + " &from=ann", NOT_BASE64URL},
        {"percent-escaped padding", "#flight=" + whole + "AA%3D%3D", NOT_BASE64URL},
        {"padding inside", "#flight=" + packed.substr(0, 6) + "==" + packed.substr(6), NOT_BASE64URL},
        {"padding after whole groups", "#flight=" + whole + "==", NOT_BASE64URL},
        {"padding alone", "#flight===", NOT_BASE64URL},
        {"three padding letters", "#flight=" + whole + "A===", NOT_BASE64URL},
        {"four padding letters", "#flight=" + whole + "====", NOT_BASE64URL},
        {"a lone letter after whole groups", "#flight=" + whole + "A", NOT_BASE64URL},
        {"cut short", "#flight=" + packed.substr(0, packed.size() / 8 * 4), "the link's flight is cut short"},
        {"not DEFLATE", "#flight=" + base64url(flipped), "the link's flight is damaged (not DEFLATE data)"},
        {"data after the end", "#flight=" + base64url(deflate_raw(FLIGHT) + "junk"),
         "the link's flight is damaged (data after its end)"},
        {"a bomb", "#flight=" + bomb,
         "the link's flight unpacks to more than 16777216 bytes, too large for a replay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A damaged link is still recognised as a link, so its user hears what is wrong with it.
        // The foreign fragment alone is let off, as it lacks the '#flight=' mark.
        EXPECT_TRUE(share_link_names_flight(c.link) || std::string(c.name) == "a foreign fragment");
        std::string text, error;
        const bool decoded = share_link_decode(c.link, text, error);
        if (*c.error == '\0') {
            EXPECT_TRUE(decoded) << error;
            EXPECT_EQ(text, FLIGHT);
        } else {
            EXPECT_FALSE(decoded);
            EXPECT_EQ(error, c.error);
            // A refused link leaves no text behind, even where the fault, such as data after the
            // end, comes after a whole flight.
            EXPECT_TRUE(text.empty());
        }
    }
    // DEFLATE packs a run of one letter about 1000 to 1: 16777217 bytes come to some 16 KB, or
    // about 22000 letters of base64url. The limit must therefore be held while unpacking, as the
    // link's length gives no warning.
    EXPECT_LT(bomb.size(), 40000u) << "the bomb is a small link";
}

// Padding is only ever what completes the last group: "==" after two letters,
// "=" after three, none after four; one too few or too many is damage.
TEST(LinkTest, PaddingCompletesTheLastGroupExactly)
{
    // A remainder of 1 has no row because no whole number of bytes encodes to it. For a remainder
    // of 2, "=" is one too few and "===" one too many.
    const struct {
        size_t remainder;
        const char* padding;
        std::vector<const char*> wrong;
    } cases[] = {
        {0, "", {"=", "=="}},
        {2, "==", {"=", "==="}},
        {3, "=", {"==", "==="}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remainder);
        const std::string text = flight_leaving(c.remainder);
        const std::string letters = base64url(deflate_raw(text));
        // Makes sure that the flight found really has the row's remainder; otherwise the paddings
        // below would be tested against the wrong letters.
        ASSERT_EQ(padded(letters), letters + c.padding);
        // Padding may be left out or be complete. In the row for remainder 0 the two are the same
        // string.
        for (const std::string& good : {letters, letters + c.padding}) {
            std::string back, error;
            EXPECT_TRUE(share_link_decode("#flight=" + good, back, error)) << good << ": " << error;
            EXPECT_EQ(back, text);
        }
        for (const char* wrong : c.wrong) {
            std::string back, error;
            EXPECT_FALSE(share_link_decode("#flight=" + letters + wrong, back, error)) << wrong;
            EXPECT_EQ(error, "the link's flight is damaged (not base64url)") << wrong;
        }
    }
}

// The reader's limit holds for a link as for a file: a flight of exactly
// REPLAY_MAX_BYTES is taken both ways, one byte more refused both ways.
TEST(LinkTest, ALinkIsHeldToTheReadersSizeLimitExactly)
{
    const std::string head = "vostrel-replay 1\nseed 6\nU\n";
    // The text is filled up with empty lines, which are not frames, so a replay of the greatest
    // size still holds the single frame "U".
    const std::string largest = head + std::string(REPLAY_MAX_BYTES - head.size(), '\n');
    ASSERT_EQ(largest.size(), REPLAY_MAX_BYTES);
    const struct {
        const char* name;
        std::string text;
        bool taken;
    } cases[] = {
        {"exactly the limit", largest, true},
        {"one byte more", largest + "\n", false},
    };
    char name[] = "/tmp/vostrel-link-XXXXXX";
    // mkstemp creates the file to claim an unused name. Its descriptor is closed at once, because
    // each case writes the file anew through fopen.
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text, error;
        const bool decoded = share_link_decode("#flight=" + base64url(deflate_raw(c.text)), text, error);
        EXPECT_EQ(decoded, c.taken) << error;
        Replay from_link, from_file;
        std::string link_error, file_error;
        // A link that was refused is not parsed at all, so `link_read` is false for it and
        // `link_error` stays empty.
        const bool link_read = decoded && replay_parse(text, "link", from_link, link_error);
        {
            std::FILE* file = std::fopen(name, "wb");
            ASSERT_NE(file, nullptr);
            ASSERT_EQ(std::fwrite(c.text.data(), 1, c.text.size(), file), c.text.size());
            // Closing writes out what is still buffered, so it must succeed before replay_read
            // opens the file; a full disk would show here and not as a wrong size.
            ASSERT_EQ(std::fclose(file), 0);
        }
        const bool file_read = replay_read(name, from_file, file_error);
        EXPECT_EQ(link_read, c.taken) << link_error;
        EXPECT_EQ(file_read, c.taken) << file_error;
        if (c.taken) {
            EXPECT_EQ(text.size(), REPLAY_MAX_BYTES);
            EXPECT_EQ(replay_frame_count(from_link), 1u);
            EXPECT_EQ(replay_frame_count(from_file), 1u);
        } else {
            // The two ways word their refusals differently, and the file's message also carries
            // its name and line, so the fixed part of each is searched for.
            EXPECT_NE(error.find("unpacks to more than 16777216 bytes, too large for a replay"), std::string::npos)
                << error;
            EXPECT_TRUE(text.empty());
            EXPECT_NE(file_error.find(":1: too large for a replay (more than 16777216 bytes)"), std::string::npos)
                << file_error;
        }
    }
    std::remove(name);
}

TEST(LinkTest, AFileNameIsNoLink)
{
    // The mark is the whole of "#flight=": a '#' followed by something else does not make a link,
    // nor does "flight=" without the '#'.
    for (const char* name : {"best.replay", "/tmp/flight#1.replay", "flight=x"})
        EXPECT_FALSE(share_link_names_flight(name)) << name;
}

// A path that is there names a file, whatever its name holds: a flight saved
// as "ann#flight=1.replay" is read as the file it is, and only once it is gone
// is the same text taken as a link.
TEST(LinkTest, AFileThatIsThereIsNoLink)
{
    // A new directory of its own ensures that neither name exists before the test makes it.
    char dir[] = "/tmp/vostrel-link-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string file = std::string(dir) + "/ann#flight=1.replay";
    const std::string dangling = std::string(dir) + "/gone#flight=2.replay";
    std::FILE* made = std::fopen(file.c_str(), "wb");
    ASSERT_NE(made, nullptr);
    std::fputs(FLIGHT.c_str(), made);
    std::fclose(made);
    // The target does not exist, so a check that followed the symbolic link would find nothing.
    // The entry itself is what counts as being there.
    ASSERT_EQ(symlink("nowhere", dangling.c_str()), 0);
    EXPECT_FALSE(share_link_names_flight(file)) << "a file";
    // The same file spelled with extra "/./" and "//" must be found as well, so the answer has to
    // come from the file system and not from comparing names.
    EXPECT_FALSE(share_link_names_flight(dir + std::string("/.//ann#flight=1.replay"))) << "a file by another name";
    EXPECT_FALSE(share_link_names_flight(dangling)) << "a link to nowhere is there";
    std::remove(file.c_str());
    std::remove(dangling.c_str());
    // The very text refused above is now taken as a link: the answer depends on what is on the
    // disk at the time of the call.
    EXPECT_TRUE(share_link_names_flight(file)) << "gone";
    // rmdir removes an empty directory only, so both entries have to be gone by now.
    rmdir(dir);
}

}  // namespace
