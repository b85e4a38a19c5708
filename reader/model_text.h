// Reading a model file's whole text, plain or gzip-compressed.
#ifndef MODEL_TEXT_H
#define MODEL_TEXT_H

#include <cstddef>
#include <string>

// Reads the file at path into text through zlib, which reads plain and
// gzip-compressed files alike (so a compressed file without .gz in its
// name reads as well), and reports a cut-off gzip stream instead of
// handing half a document on. Returns false, with text cleared, as soon
// as the text passes max_bytes: a small compressed file may inflate to
// gigabytes. Throws std::runtime_error, with the reason in words, when the
// file cannot be opened or read.
bool read_model_text(const std::string &path, std::size_t max_bytes, std::string &text);

#endif
