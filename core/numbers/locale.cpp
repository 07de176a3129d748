#include "core/numbers/locale.h"

#include <langinfo.h>
#include <locale.h>

#include <string_view>

namespace core {

namespace {

// The screen shows one byte per separator. A locale's separator is a
// multibyte string: ASCII is taken as it is, the usual no-break and thin
// spaces become a blank, a right single quote an apostrophe; anything else,
// or nothing at all, gives `fallback`.
char separatorChar(std::string_view text, char fallback) {
    if (text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80) return text[0];
    if (text == "\u00A0" || text == "\u202F" || text == "\u2009" || text == "\xA0") return ' ';
    if (text == "\u2019") return '\'';
    return fallback;
}

}  // namespace

core::Separators systemSeparators() {
    core::Separators seps;  // point and comma
    // "" takes LC_ALL, then LC_NUMERIC, then LANG from the environment.
    locale_t numeric = newlocale(LC_NUMERIC_MASK, "", locale_t{});
    if (!numeric) return seps;
    seps.decimal = separatorChar(nl_langinfo_l(RADIXCHAR, numeric), seps.decimal);
    seps.thousands = separatorChar(nl_langinfo_l(THOUSEP, numeric), seps.thousands);
    freelocale(numeric);
    return seps;
}

}  // namespace core
