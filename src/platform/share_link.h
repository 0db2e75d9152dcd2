#pragma once
// Shared links to flights: anything holding "#flight=" and then the flight's
// file text, raw DEFLATE (RFC 1951, no zlib or gzip wrapping, as a browser's
// CompressionStream('deflate-raw') makes it) in base64url (RFC 4648 section 5,
// with or without its '=' padding). The data ends at the end of the link or at
// a '&'; white space around the whole link (a line end, a space) is no part of it.

#include <string>

// Whether `argument` is a link rather than a file name: it holds "#flight="
// and no file (nor symbolic link) is there by that name.
bool share_link_names_flight(const std::string& argument);

// The flight's file text from the link; false with the reason for a link with
// no flight in it, damaged base64url or DEFLATE data, data cut short, or text
// beyond a replay's size limit (REPLAY_MAX_BYTES).
bool share_link_decode(const std::string& link, std::string& text, std::string& error);
