// Links to flights decoded with zlib; the size limit is checked as the text
// comes out, so that a small link that inflates to gigabytes stops early.

#include "share_link.h"

#include <sys/stat.h>
#include <zlib.h>

#include "replay.h"

namespace {

const char MARK[] = "#flight=";
// What a paste or a file's last line leaves around a link.
const char SPACE[] = " \t\r\n";

// The value of a base64url letter, or -1.
int letter_value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '-')
        return 62;
    if (c == '_')
        return 63;
    return -1;
}

// Padding as base64 writes it ('=' up to a whole group of four, as Python's
// urlsafe_b64encode does) is taken; nothing else is.
bool base64url_decode(const std::string& text, std::string& bytes)
{
    const size_t padding = text.size() - (text.find_last_not_of('=') + 1);
    if (padding > 2 || (padding > 0 && text.size() % 4 != 0))
        return false;
    const size_t letters = text.size() - padding;
    // A lone letter after whole groups of four carries less than a byte.
    if (letters % 4 == 1)
        return false;
    unsigned bits = 0;
    int count = 0;
    for (size_t at = 0; at < letters; ++at) {
        const char c = text[at];
        const int value = letter_value(c);
        if (value < 0)
            return false;
        bits = (bits << 6) | static_cast<unsigned>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return true;
}

}  // namespace

bool share_link_names_flight(const std::string& argument)
{
    // A path that is there is a file, whatever its name holds.
    struct stat info;
    return argument.find(MARK) != std::string::npos && lstat(argument.c_str(), &info) != 0;
}

bool share_link_decode(const std::string& pasted, std::string& text, std::string& error)
{
    text.clear();
    const size_t first = pasted.find_first_not_of(SPACE);
    const std::string link =
        first == std::string::npos ? std::string() : pasted.substr(first, pasted.find_last_not_of(SPACE) + 1 - first);
    const size_t mark = link.find(MARK);
    if (mark == std::string::npos) {
        error = "no flight in the link (it holds no '#flight=')";
        return false;
    }
    const size_t start = mark + sizeof MARK - 1;
    const size_t end = link.find('&', start);
    std::string data;
    if (!base64url_decode(link.substr(start, end == std::string::npos ? std::string::npos : end - start), data) ||
        data.empty()) {
        error = "the link's flight is damaged (not base64url)";
        return false;
    }

    z_stream stream = {};
    // Negative window bits: raw DEFLATE, with no header or checksum around it.
    if (inflateInit2(&stream, -15) != Z_OK) {
        error = "cannot unpack the link's flight: out of memory";
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef*>(&data[0]);
    stream.avail_in = static_cast<uInt>(data.size());
    char buffer[65536];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        text.append(buffer, sizeof buffer - stream.avail_out);
        if (text.size() > REPLAY_MAX_BYTES) {
            inflateEnd(&stream);
            text.clear();
            error = "the link's flight unpacks to more than " + std::to_string(REPLAY_MAX_BYTES) +
                    " bytes, too large for a replay";
            return false;
        }
        // Everything given and nothing more to come out: the data stops short.
        if (status == Z_BUF_ERROR || (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0))
            break;
    }
    inflateEnd(&stream);
    if (status == Z_STREAM_END && stream.avail_in == 0)
        return true;
    text.clear();
    if (status == Z_STREAM_END)
        error = "the link's flight is damaged (data after its end)";
    else if (status == Z_OK || status == Z_BUF_ERROR)
        error = "the link's flight is cut short";
    else
        error = "the link's flight is damaged (not DEFLATE data)";
    return false;
}
