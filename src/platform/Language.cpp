/*
 * Keeps one process-wide language, Korean until set, in a static created on first use.
 */
#include "platform/Language.h"

namespace {

TextLanguage& current() {
    static TextLanguage language = TextLanguage::korean;
    return language;
}

} // namespace

TextLanguage textLanguage() {
    return current();
}

void setTextLanguage(TextLanguage language) {
    current() = language;
}
