// Stream copies: the bytes of a stream as a text and an owned in-memory copy of a stream.
#pragma once

#include <istream>
#include <memory>
#include <sstream>
#include <string>

//! Every byte of an in-memory stream, from its start.
std::string StreamToString(const std::stringstream& stream);
//! A new in-memory stream holding every byte of `source`, read from its start; the caller owns it.
std::unique_ptr<std::stringstream> CopyToMemoryStream(std::istream& source);
