#include "terminal/key_decoder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "core/text/cp437.h"
#include "core/text/utf8.h"

namespace terminal {

namespace {

constexpr uint8_t kEsc = 0x1B;
// Longest escape sequence worth waiting for; anything longer is junk.
constexpr size_t kMaxSequence = 64;

// One decoded token: the bytes it took and what they meant.
struct Step {
    size_t length;
    std::optional<InputEvent> event;
    bool refused = false;
    bool overlong = false;  // the sequence goes on past what was taken
};
// Empty: the bytes so far begin a token that needs more of them.
using Result = std::optional<Step>;

Step drop(size_t length) { return {length, std::nullopt}; }
Step refuse(size_t length) { return {length, std::nullopt, true}; }
Step emit(size_t length, const InputEvent& event) { return {length, event}; }

uint8_t byteAt(std::string_view in, size_t i) { return static_cast<uint8_t>(in[i]); }
bool isParameterByte(uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool isIntermediateByte(uint8_t b) { return b >= 0x20 && b <= 0x2F; }
bool isFinalByte(uint8_t b) { return b >= 0x40 && b <= 0x7E; }

struct Modifiers {
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
};

// xterm's modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl, 8 meta).
Modifiers modifiersOf(int param) {
    if (param < 2) return {};
    int bits = param - 1;
    return {(bits & 4) != 0, (bits & 10) != 0, (bits & 1) != 0};
}

InputEvent namedKey(KeyCode key, Modifiers m) { return InputEvent::named(key, m.ctrl, m.alt, m.shift); }

KeyCode functionKey(int n) { return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1); }

// Numeric parameters, "1;5" -> 1, 5. Missing ones read as 0; sub-parameters
// after ':' are ignored.
struct Params {
    std::array<int, 4> value{};
    int count = 0;
    int operator[](int i) const { return i < std::min(count, 4) ? value[i] : 0; }
};

Params parseParams(std::string_view text) {
    Params p;
    if (text.empty()) return p;
    int index = 0;
    bool sub = false;
    for (char c : text) {
        if (c == ';') {
            ++index;
            sub = false;
        } else if (c == ':') {
            sub = true;
        } else if (c >= '0' && c <= '9' && !sub && index < 4) {
            p.value[index] = std::min(p.value[index] * 10 + (c - '0'), 100000);
        }
    }
    p.count = index + 1;
    return p;
}

std::optional<InputEvent> controlByte(uint8_t b) {
    switch (b) {
        case 0x0D: case 0x0A: return InputEvent::named(KeyCode::Enter);
        case 0x08: case 0x7F: return InputEvent::named(KeyCode::Backspace);
        case 0x09: return InputEvent::named(KeyCode::Tab);
        case 0x00: return std::nullopt;  // Ctrl+Space: no such key on a PC
    }
    if (b <= 0x1A) return InputEvent::ctrlChar(static_cast<uint8_t>('a' + b - 1));
    return InputEvent::ctrlChar(static_cast<uint8_t>(b + 0x40));  // Ctrl+\ ] ^ _
}

// A typed character by its code point. Glyphs of the control positions are
// refused too: as key codes they would read as Enter, Backspace and the like.
Step character(char32_t code, size_t length) {
    auto byte = core::cp437::fromUnicode(code);
    if (!byte || *byte < 0x20 || *byte == 0x7F) return refuse(length);
    return emit(length, InputEvent::character(*byte));
}

// A UTF-8 character. Where the terminal may also send Latin-1, bytes that
// do not form UTF-8 are taken as Latin-1 characters, one each.
Result utf8Character(std::string_view in, bool final, bool latin1) {
    using Kind = core::Utf8Character::Kind;
    const core::Utf8Character c = core::readUtf8(in);
    if (c.kind == Kind::Character) return character(c.code, c.length);
    if (c.kind == Kind::CutShort && !final) return std::nullopt;
    return latin1 ? character(byteAt(in, 0), 1) : refuse(c.length);
}

// A mouse report: button bits, column and row from 1, press or release.
// A press of the left button is a click; buttons 64 and 65 are a notch of
// the wheel up and down (sent as presses only). Shift, Alt and Ctrl (4, 8,
// 16) do not matter; motion, other buttons and releases mean nothing.
std::optional<InputEvent> mouse(int button, int x, int y, bool press) {
    constexpr int kModifiers = 4 | 8 | 16, kMotion = 32, kWheel = 64, kExtraButtons = 128;
    if (!press || x < 1 || y < 1 || (button & (kMotion | kExtraButtons)) != 0) return std::nullopt;
    const int pressed = button & ~kModifiers;
    if (pressed == 0) return InputEvent::click(y - 1, x - 1);
    if (pressed == kWheel || pressed == kWheel + 1) return InputEvent::wheel(y - 1, x - 1, pressed == kWheel ? -1 : 1);
    return std::nullopt;
}

// What came of an escape sequence before the escape delay ran out
// (or too long a sequence): dropped, and the rest of it with it when it
// comes late.
Step cutShort(size_t length) { return {length, std::nullopt, false, true}; }

// An escape sequence without its final byte so far: wait for more, unless
// the delay has run out or the sequence is too long to be a real one.
Result unfinished(std::string_view in, bool final) {
    if (in.size() >= kMaxSequence) return cutShort(kMaxSequence);
    if (final) return cutShort(in.size());
    return std::nullopt;
}

// Final letters shared by CSI and SS3 sequences.
std::optional<KeyCode> letterKey(uint8_t final) {
    switch (final) {
        case 'A': return KeyCode::Up;
        case 'B': return KeyCode::Down;
        case 'C': return KeyCode::Right;
        case 'D': return KeyCode::Left;
        case 'H': return KeyCode::Home;
        case 'F': return KeyCode::End;
        case 'P': case 'Q': case 'R': case 'S': return functionKey(final - 'P' + 1);
    }
    return std::nullopt;
}

// rxvt's lower-case arrows: Shift after CSI, Ctrl after SS3.
std::optional<KeyCode> rxvtArrow(uint8_t final) {
    switch (final) {
        case 'a': return KeyCode::Up;
        case 'b': return KeyCode::Down;
        case 'c': return KeyCode::Right;
        case 'd': return KeyCode::Left;
    }
    return std::nullopt;
}

// The number of a "CSI n ~" key.
std::optional<KeyCode> tildeKey(int n) {
    switch (n) {
        case 1: case 7: return KeyCode::Home;
        case 2: return KeyCode::Insert;
        case 3: return KeyCode::Delete;
        case 4: case 8: return KeyCode::End;
        case 5: return KeyCode::PageUp;
        case 6: return KeyCode::PageDown;
        case 11: case 12: case 13: case 14: case 15: return functionKey(n - 10);
        case 17: case 18: case 19: case 20: case 21: return functionKey(n - 11);
        case 23: case 24: return functionKey(n - 12);
    }
    return std::nullopt;
}

// A key sent as its character code with modifiers: xterm's modifyOtherKeys
// "CSI 27;m;code~" and the "CSI code;m u" form.
Step codedKey(int code, Modifiers m, size_t length) {
    switch (code) {
        case 9:
            if (m.shift) return emit(length, namedKey(KeyCode::BackTab, {m.ctrl, m.alt, false}));
            return emit(length, namedKey(KeyCode::Tab, m));
        case 13: return emit(length, namedKey(KeyCode::Enter, m));
        case 27: return emit(length, namedKey(KeyCode::Escape, m));
        case 8: case 127: return emit(length, namedKey(KeyCode::Backspace, m));
    }
    Step step = character(static_cast<char32_t>(code), length);
    if (step.event) {
        uint8_t& ch = step.event->ch;
        if (m.ctrl && ch >= 'A' && ch <= 'Z') ch = static_cast<uint8_t>(ch - 'A' + 'a');
        step.event->ctrl = m.ctrl;
        step.event->alt = m.alt;
    }
    return step;
}

Step csiKey(std::string_view params, uint8_t final, size_t length) {
    if (!params.empty() && params[0] == '<') {  // SGR mouse report
        Params p = parseParams(params.substr(1));
        if (p.count != 3 || (final != 'M' && final != 'm')) return drop(length);
        return {length, mouse(p[0], p[1], p[2], final == 'M')};
    }
    if (!params.empty() && params[0] >= '<') return drop(length);  // private: a report, not a key
    Params p = parseParams(params);
    Modifiers m = modifiersOf(p[1]);
    if (auto key = letterKey(final)) return emit(length, namedKey(*key, m));
    if (auto key = rxvtArrow(final)) return emit(length, namedKey(*key, {false, false, true}));
    switch (final) {
        case 'Z': return emit(length, namedKey(KeyCode::BackTab, {m.ctrl, m.alt, false}));
        case 'u': return codedKey(p[0], m, length);
        case '~':
            if (p[0] == 27 && p.count >= 3) return codedKey(p[2], m, length);
            break;
        case '^': m = {true, false, false}; break;   // rxvt Ctrl
        case '$': m = {false, false, true}; break;   // rxvt Shift
        case '@': m = {true, false, true}; break;    // rxvt Ctrl+Shift
        default: return drop(length);
    }
    if (auto key = tildeKey(p[0])) return emit(length, namedKey(*key, m));
    return drop(length);
}

// ESC [ [ A-E: the Linux console's F1 to F5.
Result linuxFunctionKey(std::string_view in, bool final) {
    if (in.size() == 3) return final ? Result{cutShort(3)} : std::nullopt;
    const uint8_t f = byteAt(in, 3);
    if (f >= 'A' && f <= 'E') return emit(4, InputEvent::named(functionKey(f - 'A' + 1)));
    return drop(isFinalByte(f) ? 4 : 3);
}

// ESC [ M and three bytes: an X10 mouse report.
Result x10Mouse(std::string_view in, bool final) {
    if (in.size() < 6) return final ? Result{cutShort(in.size())} : std::nullopt;
    return Step{6, mouse(byteAt(in, 3) - 32, byteAt(in, 4) - 32, byteAt(in, 5) - 32, true)};
}

// rxvt ends its Shift+key sequences with '$', elsewhere an intermediate
// byte: a '$' at `at` (within `in`) after digits alone.
bool isRxvtShift(std::string_view in, size_t at, std::string_view params) {
    return in[at] == '$' && !params.empty() &&
           std::all_of(params.begin(), params.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ESC [, parameter bytes, intermediate bytes and a final byte.
Result csiSequence(std::string_view in, bool final) {
    const size_t end = std::min(in.size(), kMaxSequence);
    size_t i = 2;
    while (i < end && isParameterByte(byteAt(in, i))) ++i;
    const std::string_view params = in.substr(2, i - 2);
    if (i < end && isRxvtShift(in, i, params)) return csiKey(params, '$', i + 1);
    const size_t intermediates = i;
    while (i < end && isIntermediateByte(byteAt(in, i))) ++i;
    if (i == end) return unfinished(in, final);
    if (!isFinalByte(byteAt(in, i))) return drop(i);  // broken off: that byte starts something new
    if (i > intermediates) return drop(i + 1);
    return csiKey(params, byteAt(in, i), i + 1);
}

// ESC [ ...: CSI sequences, the X10 mouse report and the Linux console's
// ESC [ [ A-E function keys.
Result csi(std::string_view in, bool final) {
    if (in.size() == 2) return final ? Result{cutShort(2)} : std::nullopt;
    if (in[2] == '[') return linuxFunctionKey(in, final);
    if (in[2] == 'M') return x10Mouse(in, final);
    return csiSequence(in, final);
}

// ESC O ...: SS3 sequences, from terminals in application cursor or keypad
// mode. A modifier may come as "1;m" or as a lone "m".
Result ss3(std::string_view in, bool final) {
    if (in.size() == 2) return final ? Result{cutShort(2)} : std::nullopt;
    const size_t end = std::min(in.size(), kMaxSequence);
    size_t i = 2;
    while (i < end && isParameterByte(byteAt(in, i))) ++i;
    if (i == end) return unfinished(in, final);
    uint8_t f = byteAt(in, i);
    if (!isFinalByte(f)) return drop(i);
    size_t length = i + 1;
    Params p = parseParams(in.substr(2, i - 2));
    Modifiers m = modifiersOf(p.count > 1 ? p[1] : p[0]);
    if (auto key = letterKey(f)) return emit(length, namedKey(*key, m));
    if (auto key = rxvtArrow(f)) return emit(length, namedKey(*key, {true, false, false}));
    if (f == 'M') return emit(length, InputEvent::named(KeyCode::Enter));
    if (f == 'X') return emit(length, InputEvent::character('='));
    if (f >= 'j' && f <= 'y') return emit(length, InputEvent::character(static_cast<uint8_t>("*+,-./0123456789"[f - 'j'])));
    return drop(length);
}

Result token(std::string_view in, bool final, bool utf8);

Result escape(std::string_view in, bool final, bool utf8) {
    if (in.size() == 1) return final ? Result{emit(1, InputEvent::named(KeyCode::Escape))} : std::nullopt;
    if (in[1] == '[') return csi(in, final);
    if (in[1] == 'O') return ss3(in, final);
    Result inner;
    if (byteAt(in, 1) == kEsc) {
        // rxvt sends Alt with a special key as ESC before the key's sequence.
        if (in.size() == 2 && !final) return std::nullopt;
        if (in.size() == 2 || (in[2] != '[' && in[2] != 'O')) return emit(1, InputEvent::named(KeyCode::Escape));
        inner = escape(in.substr(1), final, utf8);
    } else {
        inner = token(in.substr(1), final, utf8);
    }
    if (!inner) return std::nullopt;
    if (inner->event && inner->event->type == InputEvent::Type::Key) inner->event->alt = true;
    inner->length += 1;
    return inner;
}

Result token(std::string_view in, bool final, bool utf8) {
    uint8_t b = byteAt(in, 0);
    if (b == kEsc) return escape(in, final, utf8);
    if (b >= 0x20 && b < 0x7F) return emit(1, InputEvent::character(b));
    if (b < 0x80) return Step{1, controlByte(b)};
    return utf8Character(in, final, !utf8);
}

// Takes from `rest` the tail of an overlong sequence, up to and with its
// final byte; false when `rest` ends before the tail does.
bool skipTail(std::string_view& rest) {
    while (!rest.empty() && (isParameterByte(byteAt(rest, 0)) || isIntermediateByte(byteAt(rest, 0))))
        rest.remove_prefix(1);
    if (rest.empty()) return false;
    if (isFinalByte(byteAt(rest, 0))) rest.remove_prefix(1);
    return true;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::vector<InputEvent>& out) {
    if (pending_.empty()) {
        // Nothing held back: decode the bytes where they are, keep only the rest.
        if (const std::string_view rest = decode(bytes, false, out); !rest.empty()) pending_.assign(rest);
        return;
    }
    pending_.append(bytes);
    pending_.erase(0, pending_.size() - decode(pending_, false, out).size());
}

void KeyDecoder::flushPending(std::vector<InputEvent>& out) {
    pending_.erase(0, pending_.size() - decode(pending_, true, out).size());
}

int KeyDecoder::takeRefused() { return std::exchange(refused_, 0); }

std::string_view KeyDecoder::decode(std::string_view in, bool final, std::vector<InputEvent>& out) {
    // The rest of a sequence cut short is skipped for one more delay; what
    // comes after that is new input.
    if (final) skipping_ = false;
    std::string_view rest = in;
    while (!rest.empty()) {
        if (skipping_) {
            if (!skipTail(rest)) break;
            skipping_ = false;
            continue;
        }
        // A plain character or Backspace, the commonest of all, needs no step built.
        if (const uint8_t b = byteAt(rest, 0); b >= 0x20 && b <= 0x7F) {
            out.push_back(b == 0x7F ? InputEvent::named(KeyCode::Backspace) : InputEvent::character(b));
            rest.remove_prefix(1);
            continue;
        }
        Result step = token(rest, final, utf8_);
        if (!step) break;
        if (step->event) out.push_back(*step->event);
        if (step->refused) ++refused_;
        skipping_ = step->overlong;
        rest.remove_prefix(step->length);
    }
    return rest;
}

}  // namespace terminal
