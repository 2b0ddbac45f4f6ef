#pragma once

#include <string>

#include "core/Link.h"

namespace editor {

// Builds a text from a mask in which "%1" and "%2" stand for the texts of two data links, and
// fires it. "%%1" keeps a literal "%1" (one "%" is dropped), and a placeholder followed by a
// digit ("%12") is left alone.
class TextFormatter {
public:
    explicit TextFormatter(std::string mask) : mask_(std::move(mask)) {}

    core::DataLink link1;
    core::DataLink link2;
    core::EventLink output;

    void fire(core::Value& incoming);
    core::Operation input() { return core::bind(*this, &TextFormatter::fire); }

    // The substitution alone, for one placeholder digit.
    static std::string substitute(const std::string& text, char digit, const std::string& with);

private:
    std::string mask_;
};

}  // namespace editor
