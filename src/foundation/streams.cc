/*
 * StreamToString returns the whole buffer of a stringstream, and CopyToMemoryStream rewinds a
 * source and copies it into a new binary stream.
 */
#include "foundation/streams.h"

std::string StreamToString(const std::stringstream& stream) { return stream.str(); }

std::unique_ptr<std::stringstream> CopyToMemoryStream(std::istream& source) {
  auto copy = std::make_unique<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary);
  // Clearing first lets an exhausted source be rewound.
  source.clear();
  source.seekg(0, std::ios::beg);
  *copy << source.rdbuf();
  copy->clear();  // an empty source sets failbit on the copy
  copy->seekg(0, std::ios::beg);
  return copy;
}
