/*
 * Checks how raw terminal input turns into key, character and mouse events. Bytes go in through
 * feed(), which returns the events that are certain so far and holds back an unfinished sequence.
 * flushPending() stands for the escape delay running out and settles what is held back. Characters
 * that cannot be shown are counted apart, and takeRefused() reads that count and resets it. One
 * table of cases is run both whole and byte by byte, and random input checks that the cuts make no
 * difference.
 */
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace terminal {
namespace {

using Events = std::vector<InputEvent>;

InputEvent key(KeyCode k) { return InputEvent::named(k); }
InputEvent ctrl(KeyCode k) { return InputEvent::named(k, true); }
// The flags after the key are Ctrl, Alt and Shift, in that order.
InputEvent shift(KeyCode k) { return InputEvent::named(k, false, false, true); }

// Comparing this text instead of the events makes a failure readable, but it tells events apart
// only as far as describe() does.
std::string show(const Events& events) {
    std::string text;
    for (const auto& e : events) text += "[" + describe(e) + "]";
    return text;
}

// The escape delay runs out as long as something is held back.
void flushAll(KeyDecoder& decoder, Events& events) {
    // One flush may leave something held back, so this repeats until nothing is. It would not end
    // if a flush made no progress.
    while (decoder.hasPending())
        for (const auto& e : decoder.flushPending()) events.push_back(e);
}

// Everything the bytes mean once no more input follows.
Events decodeAll(KeyDecoder& decoder, const std::string& bytes) {
    Events events = decoder.feed(bytes);
    flushAll(decoder, events);
    return events;
}

// The bytes are a std::string so that a case can contain a NUL, which needs an explicit length.
struct Case {
    const char* what;
    std::string bytes;
    Events expected;
    // Counts one for each character that has no usable glyph and one for each stray byte: the euro
    // sign's three bytes count once, while FF C0 AF counts three. Unknown escape sequences are
    // swallowed without being counted.
    int refused = 0;
};

// Mouse reports put the column first and count from 1, while events take the row first and count
// from 0. In the X10 form each value has 32 added: '*' is 42, so column 9, and '&' is 38, so row
// 5. The SGR form writes the same place as 10;6. Button values are sums: 64 is wheel up and 65
// wheel down, with 4 added for Shift, 8 for Alt and 16 for Ctrl, so 73 is wheel down with Alt.
const std::vector<Case>& cases() {
    // A key's modifier number is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl: 5 is Ctrl, 6 is
    // Ctrl with Shift and 8 is all three. Characters are expected as code page 437 bytes, so e
    // acute is 0x82. Some literals are split in two because a hex escape would otherwise take a
    // following letter such as 'a' as one more digit.
    static const std::vector<Case> table = {
        {"printable ASCII", "aZ ~", {InputEvent::character('a'), InputEvent::character('Z'),
                                     InputEvent::character(' '), InputEvent::character('~')}},
        {"CR and LF are Enter", "\r\n", {key(KeyCode::Enter), key(KeyCode::Enter)}},
        {"DEL and BS are Backspace", "\x7f\b", {key(KeyCode::Backspace), key(KeyCode::Backspace)}},
        {"tab", "\t", {key(KeyCode::Tab)}},
        {"Ctrl+letters", "\x01\x17\x1a", {InputEvent::ctrlChar('a'), InputEvent::ctrlChar('w'),
                                          InputEvent::ctrlChar('z')}},
        {"NUL is nothing", std::string("\0x", 2), {InputEvent::character('x')}},
        {"lone ESC", "\x1b", {key(KeyCode::Escape)}},
        {"two ESCs", "\x1b\x1b", {key(KeyCode::Escape), key(KeyCode::Escape)}},

        {"Ctrl+F4 xterm/tmux", "\x1b[1;5S", {ctrl(KeyCode::F4)}},
        {"Ctrl+F4 tilde form", "\x1b[14;5~", {ctrl(KeyCode::F4)}},
        {"Ctrl+F4 rxvt", "\x1b[14^", {ctrl(KeyCode::F4)}},
        {"Ctrl+F4 SS3 with modifier", "\x1bO5S", {ctrl(KeyCode::F4)}},
        {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS",
         {key(KeyCode::F1), key(KeyCode::F2), key(KeyCode::F3), key(KeyCode::F4)}},
        {"F1-F4 CSI n~", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~",
         {key(KeyCode::F1), key(KeyCode::F2), key(KeyCode::F3), key(KeyCode::F4)}},
        {"F5-F12", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
         {key(KeyCode::F5), key(KeyCode::F6), key(KeyCode::F7), key(KeyCode::F8), key(KeyCode::F9),
          key(KeyCode::F10), key(KeyCode::F11), key(KeyCode::F12)}},
        {"Linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
         {key(KeyCode::F1), key(KeyCode::F2), key(KeyCode::F3), key(KeyCode::F4), key(KeyCode::F5)}},
        {"Shift+F10", "\x1b[21;2~", {shift(KeyCode::F10)}},

        {"arrows CSI", "\x1b[A\x1b[B\x1b[C\x1b[D",
         {key(KeyCode::Up), key(KeyCode::Down), key(KeyCode::Right), key(KeyCode::Left)}},
        {"arrows SS3", "\x1bOA\x1bOD", {key(KeyCode::Up), key(KeyCode::Left)}},
        {"arrows with modifiers", "\x1b[1;2A\x1b[1;3B\x1b[1;5C\x1b[1;6D\x1b[1;8A",
         {shift(KeyCode::Up), InputEvent::named(KeyCode::Down, false, true),
          ctrl(KeyCode::Right), InputEvent::named(KeyCode::Left, true, false, true),
          InputEvent::named(KeyCode::Up, true, true, true)}},
        {"rxvt Shift and Ctrl arrows", "\x1b[a\x1bOd", {shift(KeyCode::Up), ctrl(KeyCode::Left)}},
        {"rxvt Alt+arrow", "\x1b\x1b[A", {InputEvent::named(KeyCode::Up, false, true)}},
        {"Home and End forms", "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[7~\x1b[4~\x1b[8~",
         {key(KeyCode::Home), key(KeyCode::End), key(KeyCode::Home), key(KeyCode::End),
          key(KeyCode::Home), key(KeyCode::Home), key(KeyCode::End), key(KeyCode::End)}},
        {"Ctrl+Home", "\x1b[1;5H", {ctrl(KeyCode::Home)}},
        {"editing keys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
         {key(KeyCode::Insert), key(KeyCode::Delete), key(KeyCode::PageUp), key(KeyCode::PageDown)}},
        {"Ctrl+Del and rxvt Shift+Ins", "\x1b[3;5~\x1b[2$", {ctrl(KeyCode::Delete), shift(KeyCode::Insert)}},
        {"back tab", "\x1b[Z", {key(KeyCode::BackTab)}},
        {"keypad Enter and digits", "\x1bOM\x1bOp\x1bOy", {key(KeyCode::Enter), InputEvent::character('0'),
                                                         InputEvent::character('9')}},

        {"Alt+letter", "\x1bx\x1bX", {InputEvent::altChar('x'), InputEvent::altChar('X')}},
        {"Alt+Backspace", "\x1b\x7f", {InputEvent::named(KeyCode::Backspace, false, true)}},
        {"ESC then ESC+letter", "\x1b\x1bq", {key(KeyCode::Escape), InputEvent::altChar('q')}},
        {"ESC [ alone is nothing", "\x1b[", {}},
        {"ESC O alone is nothing", "\x1bO", {}},
        {"modifyOtherKeys Ctrl+W", "\x1b[27;5;119~", {InputEvent::ctrlChar('w')}},
        {"CSI u Ctrl+W and Shift+Tab", "\x1b[87;5u\x1b[9;2u", {InputEvent::ctrlChar('w'), key(KeyCode::BackTab)}},

        {"UTF-8 e acute", "\xc3\xa9", {InputEvent::character(0x82)}},
        {"UTF-8 box drawing and shade", "\xe2\x95\x90\xe2\x96\x91", {InputEvent::character(0xCD),
                                                                     InputEvent::character(0xB0)}},
        {"UTF-8 no-break space", "\xc2\xa0", {InputEvent::character(0xFF)}},
        {"euro sign has no glyph", "\xe2\x82\xac" "a", {InputEvent::character('a')}, 1},
        {"smiley would be a control code", "\xe2\x98\xba", {}, 1},
        {"emoji", "\xf0\x9f\x98\x80", {}, 1},
        {"stray and overlong bytes", "\xff\xc0\xaf" "b", {InputEvent::character('b')}, 3},
        {"truncated UTF-8 before ASCII", "\xc3(", {InputEvent::character('(')}, 1},
        {"UTF-8 cut off at the end", "\xe2\x95", {}, 1},
        {"surrogate", "\xed\xa0\x80", {}, 1},

        {"X10 press", "\x1b[M *&", {InputEvent::click(5, 9)}},
        {"X10 press at the origin", "\x1b[M !!", {InputEvent::click(0, 0)}},
        {"X10 release", "\x1b[M#*&", {}},
        {"X10 wheel up and down", "\x1b[M`*&\x1b[Ma!!", {InputEvent::wheel(5, 9, -1), InputEvent::wheel(0, 0, 1)}},
        {"X10 wheel with Ctrl", "\x1b[Mq*&", {InputEvent::wheel(5, 9, 1)}},
        {"X10 horizontal wheel", "\x1b[Mb*&\x1b[Mc*&", {}},
        {"SGR press", "\x1b[<0;10;6M", {InputEvent::click(5, 9)}},
        {"SGR press with Shift", "\x1b[<4;3;2M", {InputEvent::click(1, 2)}},
        {"SGR far corner", "\x1b[<0;300;200M", {InputEvent::click(199, 299)}},
        {"SGR release", "\x1b[<0;10;6m", {}},
        {"SGR right button", "\x1b[<2;10;6M", {}},
        {"SGR drag", "\x1b[<32;11;6M", {}},
        {"SGR wheel up and down", "\x1b[<64;10;6M\x1b[<65;300;200M",
         {InputEvent::wheel(5, 9, -1), InputEvent::wheel(199, 299, 1)}},
        {"SGR wheel with Shift, Alt or Ctrl", "\x1b[<68;1;1M\x1b[<73;1;1M\x1b[<81;1;1M",
         {InputEvent::wheel(0, 0, -1), InputEvent::wheel(0, 0, 1), InputEvent::wheel(0, 0, 1)}},
        {"SGR wheel release, horizontal wheel, drag with the wheel bit", "\x1b[<64;10;6m\x1b[<66;10;6M\x1b[<67;1;1M\x1b[<96;1;1M",
         {}},
        {"SGR extra buttons", "\x1b[<128;10;6M\x1b[<129;10;6M", {}},
        {"SGR wheel outside the screen's origin", "\x1b[<64;0;6M\x1b[<65;10;0M", {}},

        {"unknown CSI swallowed", "\x1b[99~a\x1b[?1;2cb\x1b[Ic\x1b[200~d\x1b[1;2;3;4;5;6qe",
         {InputEvent::character('a'), InputEvent::character('b'), InputEvent::character('c'),
          InputEvent::character('d'), InputEvent::character('e')}},
        {"unknown SS3 swallowed", "\x1bOzf", {InputEvent::character('f')}},
        {"sequence broken off by a new one", "\x1b[1;\x1b[B", {key(KeyCode::Down)}},
        {"unfinished CSI dropped at the end", "\x1b[1;5", {}},
        {"unfinished X10 dropped at the end", "\x1b[M ", {}},
        {"overlong sequence dropped", "\x1b[" + std::string(70, '1') + "~", {}},
    };
    return table;
}

TEST(KeyDecoder, DecodesTable) {
    for (const Case& c : cases()) {
        KeyDecoder decoder;
        Events events = decodeAll(decoder, c.bytes);
        EXPECT_EQ(show(events), show(c.expected)) << c.what;
        EXPECT_EQ(decoder.takeRefused(), c.refused) << c.what;
        // Holds for the unfinished sequences too: the flush must drop them, not keep them for the
        // next input.
        EXPECT_FALSE(decoder.hasPending()) << c.what;
    }
}

TEST(KeyDecoder, SameEventsWhenFedOneByteAtATime) {
    for (const Case& c : cases()) {
        KeyDecoder decoder;
        Events events;
        // No flush comes between the bytes, so every sequence is cut at each possible place and
        // has to be held back until its end arrives.
        for (char b : c.bytes)
            for (const auto& e : decoder.feed(std::string(1, b))) events.push_back(e);
        flushAll(decoder, events);
        EXPECT_EQ(show(events), show(c.expected)) << c.what;
        EXPECT_EQ(decoder.takeRefused(), c.refused) << c.what;
    }
}

TEST(KeyDecoder, WaitsForTheRestOfASplitSequence) {
    KeyDecoder decoder;
    // The first part alone is no key and must give no event. Together the parts read ESC [1;5S,
    // which is Ctrl+F4.
    EXPECT_TRUE(decoder.feed("\x1b[1;").empty());
    EXPECT_TRUE(decoder.hasPending());
    EXPECT_EQ(decoder.feed("5S"), Events{ctrl(KeyCode::F4)});
    EXPECT_FALSE(decoder.hasPending());

    // Half a UTF-8 character waits in the same way and is not counted as refused while it may
    // still be completed.
    EXPECT_TRUE(decoder.feed("\xc3").empty());
    EXPECT_EQ(decoder.feed("\xa9z"), (Events{InputEvent::character(0x82), InputEvent::character('z')}));
    EXPECT_EQ(decoder.takeRefused(), 0);
}

TEST(KeyDecoder, LoneEscapeWaitsForTheDelay) {
    KeyDecoder decoder;
    EXPECT_TRUE(decoder.feed("\x1b").empty());
    EXPECT_TRUE(decoder.hasPending());
    // Only the delay can tell the Escape key from the start of a sequence. A second flush finds
    // nothing, so the key is reported once.
    EXPECT_EQ(decoder.flushPending(), Events{key(KeyCode::Escape)});
    EXPECT_FALSE(decoder.hasPending());
    EXPECT_TRUE(decoder.flushPending().empty());
}

// A slow link delivers a key's sequence in two parts, the second after the
// escape delay has run out: the key is lost, but neither part becomes
// typed text or an Alt key. Input after one more delay is new input.
TEST(KeyDecoder, ASequenceCutShortByTheDelayIsDroppedWhole) {
    struct Split {
        const char* what;
        std::string before, after;
    };
    const Split splits[] = {
        {"PgDn after CSI", "\x1b[", "6~"},
        {"PgDn after its number", "\x1b[6", "~"},
        {"F1 after SS3", "\x1bO", "P"},
        {"Ctrl+F4 after its modifier", "\x1b[1;5", "S"},
        {"an SGR click", "\x1b[<0;1", "0;5M"},
        {"a Linux console F1", "\x1b[[", "A"},
        {"rxvt Alt+Up", "\x1b\x1b[", "A"},
    };
    for (const Split& split : splits) {
        KeyDecoder decoder;
        Events events = decoder.feed(split.before);
        // A single flush is one delay. flushAll could run a second one, after which the rest would
        // count as new input, as the end of this test shows.
        for (const auto& e : decoder.flushPending()) events.push_back(e);
        for (const auto& e : decoder.feed(split.after)) events.push_back(e);
        flushAll(decoder, events);
        // Even the case that starts with two ESCs gives no Escape key, because the [ after them
        // has already made them part of an Alt sequence.
        EXPECT_EQ(show(events), "") << split.what;
        EXPECT_EQ(decoder.feed("x"), Events{InputEvent::character('x')}) << split.what;
        // Dropped parts of a sequence are not characters, so they leave the refused count alone.
        EXPECT_EQ(decoder.takeRefused(), 0) << split.what;
    }

    KeyDecoder decoder;
    decoder.feed("\x1b[");
    EXPECT_TRUE(decoder.flushPending().empty());
    // The second delay ends the wait for the missing rest, and the digits that follow are typed
    // text again. Without this limit a broken sequence would swallow keys pressed much later.
    EXPECT_TRUE(decoder.flushPending().empty());
    EXPECT_FALSE(decoder.hasPending());
    EXPECT_EQ(decoder.feed("12"), (Events{InputEvent::character('1'), InputEvent::character('2')}));
}

TEST(KeyDecoder, RefusedCountIsTakenOnce) {
    KeyDecoder decoder;
    // Two characters of three bytes each count as 2, not 6.
    decoder.feed("\xe2\x82\xac\xe2\x82\xac");
    EXPECT_EQ(decoder.takeRefused(), 2);
    EXPECT_EQ(decoder.takeRefused(), 0);
}

TEST(KeyDecoder, TerminalThatMaySendLatin1) {
    KeyDecoder decoder(false);
    // E9 A0 could begin a three-byte UTF-8 character, so both bytes are held until the 'a' rules
    // that out. They are then read singly as Latin-1, e acute and no-break space, and not refused.
    EXPECT_EQ(decodeAll(decoder, "\xe9\xa0" "a"), (Events{InputEvent::character(0x82), InputEvent::character(0xFF),
                                                          InputEvent::character('a')}));
    EXPECT_EQ(decodeAll(decoder, "\xc3\xa9"), Events{InputEvent::character(0x82)});  // still UTF-8
    EXPECT_EQ(decodeAll(decoder, "\xe9"), Events{InputEvent::character(0x82)});       // waited, then Latin-1
    EXPECT_EQ(decoder.takeRefused(), 0);
    // In Latin-1 the bytes 80 to 9F are control codes, so they give no events even here and count
    // as refused.
    EXPECT_EQ(decodeAll(decoder, "\x80\x9f"), Events{});  // C1 controls
    EXPECT_EQ(decoder.takeRefused(), 2);
}

// Random bytes in random pieces: the decoder ends, keeps nothing after the
// flush, never hands out a control code as a plain character, and does not
// depend on where the pieces were cut.
TEST(KeyDecoder, RandomInputIsSafeAndSplitIndependent) {
    std::mt19937 random(437);
    // These are bytes that start, continue or end sequences and UTF-8 characters. Evenly random
    // bytes would seldom form a sequence. The explicit length must match the literal's 24
    // characters.
    const std::string alphabet = std::string("\x1b[O;<M~0123456789mAPSu$^", 24) + "\xc3\xa9\xe2\x95\x90\x80\xff\r\x7f";
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i) {
            // About a third of the bytes can have any value, and the rest come from the alphabet.
            bytes += random() % 3 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
        }
        // Even rounds take the input as UTF-8 only, odd rounds also allow Latin-1. Both decoders
        // of a round must use the same setting.
        const bool utf8 = round % 2 == 0;
        KeyDecoder whole(utf8);
        Events expected = decodeAll(whole, bytes);

        KeyDecoder pieces(utf8);
        Events events;
        for (size_t at = 0; at < bytes.size();) {
            size_t piece = 1 + random() % 5;
            // Pieces are one to five bytes long, and substr shortens the last one. Nothing is
            // flushed until the end, since a flush in between would rightly change the meaning.
            for (const auto& e : pieces.feed(std::string_view(bytes).substr(at, piece))) events.push_back(e);
            at += piece;
        }
        flushAll(pieces, events);

        EXPECT_EQ(show(events), show(expected));
        EXPECT_EQ(pieces.takeRefused(), whole.takeRefused());
        EXPECT_FALSE(pieces.hasPending());
        for (const auto& e : events) {
            // Ctrl characters are left out because only plain ones would be entered as text.
            // Values from 0x80 up are allowed, as they are glyphs.
            if (e.type == InputEvent::Type::Key && e.key == KeyCode::Char && !e.ctrl) {
                EXPECT_TRUE(e.ch >= 0x20 && e.ch != 0x7F) << describe(e);
            }
        }
    }
}

}  // namespace
}  // namespace terminal
