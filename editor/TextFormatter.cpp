/*
 * Fills the mask in two passes, "%1" first and "%2" over that result, so a "%2" brought in by the
 * first link's text is substituted as well.
 */
#include "editor/TextFormatter.h"

namespace editor {

std::string TextFormatter::substitute(const std::string& text, char digit,
                                      const std::string& with) {
    std::string out;
    out.reserve(text.size() + with.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const bool placeholder = text[i] == '%' && i + 1 < text.size() && text[i + 1] == digit;
        if (!placeholder) {
            out += text[i++];
            continue;
        }
        const bool followedByDigit =
            i + 2 < text.size() && text[i + 2] >= '0' && text[i + 2] <= '9';
        // Tested before the following digit, so "%%12" becomes "%12": the first "%" is copied at i
        // = 0, removed at i = 1, and "%1" is written, leaving "2" for the next step.
        const bool escaped = i > 0 && text[i - 1] == '%';
        if (escaped) {
            // The "%" before it was copied already; drop it and keep the placeholder as text.
            out.pop_back();
            out += text.substr(i, 2);
        } else if (followedByDigit) {
            out += text.substr(i, 2);
        } else {
            out += with;
        }
        i += 2;
    }
    return out;
}

void TextFormatter::fire(core::Value&) {
    std::string text = substitute(mask_, '1', link1.read().toText());
    text = substitute(text, '2', link2.read().toText());
    output.fire(core::Value::text(std::move(text)));
}

}  // namespace editor
