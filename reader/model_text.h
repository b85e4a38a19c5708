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

// The environment variable that raises the size limit of a model's text,
// in megabytes (10^6 bytes), and the limit when it is not set: ten times
// the largest model here (Recon3D's SBML inflates to 29 MB).
constexpr const char *model_text_limit_variable = "QUARVEL_MAX_MODEL_MB";
constexpr std::size_t model_text_default_limit_mb = 256;

// The limit in bytes; throws std::runtime_error, in words, when the
// variable holds something other than a whole number of megabytes.
std::size_t model_text_limit();

// The file's whole text within that limit; throws std::runtime_error with
// a message that names the limit and how to raise it when the text (the
// inflated text, for a compressed file) is larger.
std::string read_limited_model_text(const std::string &path);

#endif
