// The user's hand beside the program: a separate X client that plays mouse
// and keyboard input through XTest, each act timed from what reached the
// screen (a pixel changed, a window mapped, a region at rest), never from
// anything inside the program.
//
// The script comes on stdin, one command per line; every command is checked
// before the first one runs, so a faulty script sends no input at all. Each
// command prints "<name> <monotonic ms> <ms since the mark, or ->" once done.
// Exit codes: 0 done, 2 bad script, 3 a wait timed out, 4 no display or XTest.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// kNoDisplay is also the code for a screen read that fails in the middle of the script.
enum Exit { kBadScript = 2, kTimedOut = 3, kNoDisplay = 4 };

[[noreturn]] void fail(int code, const std::string& why)
{
    std::fprintf(stderr, "%s\n", why.c_str());
    std::exit(code);
}

double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Sleeps to an absolute moment on the clock now() reads, so time spent before the call does not
// lengthen the wait, and a moment already past returns at once. 2500.25 ms splits into 2 s and
// 500250000 ns.
void sleepUntil(double ms)
{
    timespec t{};
    t.tv_sec = time_t(ms / 1e3);
    t.tv_nsec = long((ms - double(t.tv_sec) * 1e3) * 1e6);
    // clock_nanosleep refuses a nanosecond part of a full second or more, so one that comes out
    // that large is carried over.
    if (t.tv_nsec >= 1000000000L) {
        ++t.tv_sec;
        t.tv_nsec -= 1000000000L;
    }
    // A signal can cut the sleep short; as the deadline is absolute, calling again with the same
    // value still ends on time.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

void pause(double ms) { sleepUntil(now() + ms); }

// A window may go away between listing it and asking about it.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

struct Key {
    KeyCode code = 0;
    bool shift = false;
};

// One checked script line. For still, ms holds the rest time and then the timeout; elsewhere there
// is at most one entry. Besides a title, text carries the "go" of changedarea.
struct Command {
    int line = 0;
    std::string name;
    std::vector<long> ints;  // coordinates, buttons
    std::vector<double> ms;  // durations and timeouts
    std::vector<Key> keys;   // modifiers first, for key/keydown/keyup; one a character for type
    std::string text;        // mapped's title
};

// Checks and converts a whole script in parse(), then carries out one command per call of run().
// run() indexes ints, ms and keys without checking, relying on what parseLine() put there for that
// command name. Samples and the mark live in the object, so commands must run in script order.
class Hand
{
public:
    explicit Hand(Display* d) : m_d(d), m_root(DefaultRootWindow(d))
    {
        m_width = DisplayWidth(d, DefaultScreen(d));
        m_height = DisplayHeight(d, DefaultScreen(d));
        XDisplayKeycodes(d, &m_minCode, &m_maxCode);
        // The server answers with one row of m_perCode symbols for each key code, starting at
        // m_minCode. The rows are copied once here, so a layout changed later is not noticed.
        KeySym* map = XGetKeyboardMapping(d, KeyCode(m_minCode), m_maxCode - m_minCode + 1, &m_perCode);
        m_map.assign(map, map + size_t(m_maxCode - m_minCode + 1) * size_t(m_perCode));
        XFree(map);
        m_netWmName = XInternAtom(d, "_NET_WM_NAME", False);
        m_utf8 = XInternAtom(d, "UTF8_STRING", False);
        m_wmState = XInternAtom(d, "WM_STATE", False);
        m_shift = XKeysymToKeycode(d, XK_Shift_L);
    }

    // Besides converting each line, this follows the script's order: a wait for a change needs an
    // earlier sample of exactly the same point or area, and at needs an earlier mark. Any breach
    // ends the process before run() is reached.
    std::vector<Command> parse(std::istream& in)
    {
        std::vector<Command> script;
        std::map<std::pair<long, long>, bool> sampled;
        std::map<std::vector<long>, bool> areas;
        bool marked = false;
        std::string raw;
        for (int n = 1; std::getline(in, raw); ++n) {
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            const size_t first = raw.find_first_not_of(' ');
            if (first == std::string::npos || raw[first] == '#') continue;
            // Set before parseLine(), because bad() takes the line number for its message from
            // here.
            m_line = n;
            Command c = parseLine(raw.substr(first));
            c.line = n;
            if (c.name == "sample") sampled[{c.ints[0], c.ints[1]}] = true;
            if (c.name == "changed" && !sampled.count({c.ints[0], c.ints[1]}))
                bad("changed at a point never sampled");
            if (c.name == "samplearea") areas[c.ints] = true;
            // Timeouts are kept in ms, so the four numbers in ints are the rectangle alone and
            // compare equal to the samplearea key.
            if (c.name == "changedarea" && !areas.count({c.ints.begin(), c.ints.begin() + 4}))
                bad("changedarea on an area never sampled");
            if (c.name == "at" && !marked) bad("at before any mark");
            // These are the commands after which run() sets m_mark. The two lists must stay in
            // step, or at could pass the check and then count from NaN.
            if (c.name == "changed" || c.name == "changedarea" || c.name == "mapped" || c.name == "mark" ||
                c.name == "still")
                marked = true;
            script.push_back(std::move(c));
        }
        return script;
    }

    void run(const Command& c)
    {
        m_line = c.line;
        const std::string& n = c.name;
        // The moment the command began. mark and sleep count from it, and at uses it to tell
        // whether its moment has gone by; the other branches replace it with the time of their own
        // act.
        double at = now();
        bool late = false;
        if (n == "move") {
            XTestFakeMotionEvent(m_d, -1, int(c.ints[0]), int(c.ints[1]), 0);
            at = flush();
        } else if (n == "down" || n == "up" || n == "click") {
            const unsigned b = unsigned(c.ints[0]);
            XTestFakeButtonEvent(m_d, b, n != "up", 0);
            // A click is timed by its press; the release that follows does not change the reported
            // time.
            at = flush();
            if (n == "click") {
                XTestFakeButtonEvent(m_d, b, False, 0);
                flush();
            }
        } else if (n == "keydown" || n == "keyup" || n == "key") {
            // key passes through both halves and reports the press, while keyup reports its
            // release. Each half alone lets a script hold a key across other commands.
            if (n != "keyup") at = press(c.keys, true);
            if (n != "keydown") {
                const double released = press(c.keys, false);
                if (n == "keyup") at = released;
            }
        } else if (n == "type") {
            for (size_t i = 0; i < c.keys.size(); ++i) {
                // The delay falls between characters, not before the first, and the step is timed
                // by the first character's press.
                if (i > 0 && c.ms[0] > 0) pause(c.ms[0]);
                const double pressed = press({c.keys[i]}, true);
                press({c.keys[i]}, false);
                if (i == 0) at = pressed;
            }
        } else if (n == "sample") {
            m_baseline[{c.ints[0], c.ints[1]}] = pixel(c.ints[0], c.ints[1]);
            at = now();
        } else if (n == "changed") {
            const unsigned long base = m_baseline[{c.ints[0], c.ints[1]}];
            at = waitFor(c.ms[0], [&] { return pixel(c.ints[0], c.ints[1]) != base; });
            m_mark = at;
        } else if (n == "samplearea") {
            m_areas[c.ints] = area(c);
            at = now();
        } else if (n == "changedarea") {
            const std::string& base = m_areas[{c.ints.begin(), c.ints.begin() + 4}];
            // "go": a change that never comes is the program's to answer for,
            // and the walk goes on from the timeout, marked late.
            if (c.text == "go") {
                // The loop ends on a change or at the deadline. The area is then read once more,
                // and the step is late if that reading still equals the sample.
                const double deadline = now() + c.ms[0];
                while (area(c) == base && now() <= deadline) pause(0.5);
                late = area(c) == base;
                at = now();
            } else {
                at = waitFor(c.ms[0], [&] { return area(c) != base; });
            }
            m_mark = at;
        } else if (n == "mapped") {
            at = waitFor(c.ms[0], [&] { return mapped(m_root, c.text); });
            m_mark = at;
        } else if (n == "mark") {
            m_mark = at;
        } else if (n == "at") {
            // With the mark at 1000, "at 40" is due at 1040. Begun at 1010 it sleeps until 1040;
            // begun at 1050 it goes on at once and is printed as late, with about 50 since the
            // mark.
            const double due = m_mark + c.ms[0];
            late = at > due;
            if (!late) sleepUntil(due);
            at = now();
        } else if (n == "sleep") {
            sleepUntil(at + c.ms[0]);
            at = now();
        } else if (n == "still") {
            at = still(c);
            // The mark is the moment the rest was confirmed, not the moment the area stopped
            // changing.
            m_mark = at;
        } else if (n == "sync") {
            XSync(m_d, False);
            at = now();
        }
        // Commands that set the mark have done so by now, so they print 0.000 themselves. The "-"
        // stands in for a difference that would be NaN.
        if (std::isnan(m_mark))
            std::printf("%s %.3f -%s\n", n.c_str(), at, late ? " late" : "");
        else
            std::printf("%s %.3f %.3f%s\n", n.c_str(), at, at - m_mark, late ? " late" : "");
        // Output to a pipe is held back in blocks; without the flush the reader would get steps
        // late, and a killed process would lose them.
        std::fflush(stdout);
    }

private:
    [[noreturn]] void bad(const std::string& why)
    {
        fail(kBadScript, "line " + std::to_string(m_line) + ": " + why);
    }

    Command parseLine(const std::string& line)
    {
        Command c;
        std::istringstream words(line);
        words >> c.name;
        const std::string& n = c.name;
        std::vector<std::string> args;
        if (n == "type") {
            // The text is the rest of the line after one space, spaces and all.
            std::string delay;
            words >> delay;
            c.ms.push_back(duration(delay));
            // The search for the delay starts after the command name. In "type 30  hi" it ends at
            // index 7, the separating space is skipped, and the text is " hi" with its own space
            // kept.
            const size_t start = line.find(delay, n.size()) + delay.size();
            const std::string text = start < line.size() ? line.substr(start + 1) : std::string();
            // Latin-1 characters have keysyms equal to their code points; others are the code
            // point with 0x01000000 added, so U+0416 becomes 0x01000416. The plain code point goes
            // along for the error message.
            for (unsigned long ch : utf8(text)) c.keys.push_back(keyFor(ch < 0x100 ? ch : 0x01000000 | ch, ch));
            return c;
        }
        if (n == "mapped") {
            // The title is the rest of the line, less a last word that is a number.
            std::string title = line.substr(n.size());
            title.erase(0, title.find_first_not_of(' '));
            while (!title.empty() && title.back() == ' ') title.pop_back();
            const size_t last = title.rfind(' ');
            double timeout = 10000;
            // "mapped Page 2 500" looks for "Page 2" for 500 ms. A title of one word is kept even
            // if it is a number, because there is no space before it, and the timeout stays 10000.
            if (last != std::string::npos && isNumber(title.substr(last + 1))) {
                timeout = duration(title.substr(last + 1));
                title.erase(title.find_last_not_of(' ', last) + 1);
            }
            if (title.empty()) bad("mapped needs a title");
            c.text = title;
            c.ms.push_back(timeout);
            return c;
        }
        for (std::string w; words >> w;) args.push_back(w);
        auto count = [&](size_t least, size_t most) {
            if (args.size() < least || args.size() > most) bad(n + ": wrong number of arguments");
        };
        if (n == "move") {
            count(2, 2);
            c.ints = {integer(args[0]), integer(args[1])};
        } else if (n == "down" || n == "up" || n == "click") {
            count(1, 1);
            c.ints = {integer(args[0])};
            if (c.ints[0] < 1 || c.ints[0] > 5) bad("no mouse button " + args[0]);
        } else if (n == "keydown" || n == "keyup" || n == "key") {
            count(1, 1);
            // For keydown and keyup a plus is not split: the whole word has to be one key name.
            c.keys = combo(args[0], n == "key");
        } else if (n == "sample" || n == "changed") {
            count(2, n == "sample" ? 2 : 3);
            c.ints = {integer(args[0]), integer(args[1])};
            onScreen(c.ints[0], c.ints[1], 1, 1);
            c.ms.push_back(args.size() > 2 ? duration(args[2]) : 10000);
        } else if (n == "mark" || n == "sync") {
            count(0, 0);
        } else if (n == "at" || n == "sleep") {
            count(1, 1);
            c.ms.push_back(duration(args[0]));
        } else if (n == "samplearea" || n == "changedarea") {
            // The word go is accepted only after an explicit timeout, as the sixth argument. It is
            // taken off here so that the count below sees numbers alone.
            if (n == "changedarea" && args.size() == 6 && args[5] == "go") {
                c.text = "go";
                args.pop_back();
            }
            count(4, n == "samplearea" ? 4 : 5);
            for (int i = 0; i < 4; ++i) c.ints.push_back(integer(args[size_t(i)]));
            onScreen(c.ints[0], c.ints[1], c.ints[2], c.ints[3]);
            c.ms.push_back(args.size() > 4 ? duration(args[4]) : 10000);
        } else if (n == "still") {
            count(5, 6);
            for (int i = 0; i < 4; ++i) c.ints.push_back(integer(args[size_t(i)]));
            onScreen(c.ints[0], c.ints[1], c.ints[2], c.ints[3]);
            c.ms.push_back(duration(args[4]));
            c.ms.push_back(args.size() > 5 ? duration(args[5]) : 10000);
        } else {
            bad("unknown command '" + n + "'");
        }
        return c;
    }

    // The whole word must be a decimal number: *end catches trailing characters, and errno catches
    // a value too large for a long.
    long integer(const std::string& s)
    {
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(s.c_str(), &end, 10);
        if (s.empty() || *end || errno) bad("not a whole number: " + s);
        return v;
    }

    static bool isNumber(const std::string& s)
    {
        char* end = nullptr;
        std::strtod(s.c_str(), &end);
        return !s.empty() && !*end;
    }

    double duration(const std::string& s)
    {
        char* end = nullptr;
        const double v = std::strtod(s.c_str(), &end);
        // Written as !(v >= 0) so that NaN is refused along with negative times; fractions of a
        // millisecond are allowed.
        if (s.empty() || *end || !(v >= 0) || std::isinf(v)) bad("not a time in ms: " + s);
        return v;
    }

    void onScreen(long x, long y, long w, long h)
    {
        // The far edge is exclusive: on a screen 1920 wide, x 1919 with width 1 fits and x 1920
        // does not. XGetImage fails for an area that reaches outside the root window.
        if (x < 0 || y < 0 || w < 1 || h < 1 || x + w > m_width || y + h > m_height)
            bad("off the screen");
    }

    // "ctrl+shift+Tab": the modifiers first, the key last.
    std::vector<Key> combo(const std::string& spec, bool combos)
    {
        std::vector<Key> keys;
        size_t from = 0;
        // "ctrl+shift+Tab" gives ctrl from index 0, shift from 5, and leaves Tab from 11 as the
        // key. A plus at the very end is not a separator but stays part of the key name.
        for (size_t plus; combos && (plus = spec.find('+', from)) != std::string::npos && plus + 1 < spec.size();
             from = plus + 1) {
            const std::string mod = spec.substr(from, plus - from);
            if (mod == "ctrl")
                keys.push_back(keyFor(XK_Control_L, 0));
            else if (mod == "shift")
                keys.push_back(keyFor(XK_Shift_L, 0));
            else if (mod == "alt")
                keys.push_back(keyFor(XK_Alt_L, 0));
            else
                bad("no modifier '" + mod + "'");
        }
        const std::string name = spec.substr(from);
        const KeySym sym = XStringToKeysym(name.c_str());
        if (sym == NoSymbol) bad("no key named '" + name + "'");
        keys.push_back(keyFor(sym, 0));
        return keys;
    }

    // The key that gives the symbol, and whether it takes Shift for it.
    Key keyFor(KeySym sym, unsigned long ch)
    {
        KeySym lower = sym, upper = sym;
        XConvertCase(sym, &lower, &upper);
        // Looks up one key's symbol in the flat copy of the map: level 0 is the key alone, level 1
        // the key with Shift. Levels the layout lacks read as NoSymbol.
        auto at = [&](int code, int level) {
            return level < m_perCode ? m_map[size_t(code - m_minCode) * size_t(m_perCode) + size_t(level)]
                                     : KeySym(NoSymbol);
        };
        // A pass of its own, so that a key giving the symbol unshifted wins over one that needs
        // Shift, even if the latter has a lower code.
        for (int code = m_minCode; code <= m_maxCode; ++code)
            if (at(code, 0) == sym) return {KeyCode(code), false};
        for (int code = m_minCode; code <= m_maxCode; ++code) {
            if (at(code, 1) == sym) return {KeyCode(code), true};
            // A letter's key may list the small letter alone.
            if (sym == upper && lower != upper && at(code, 0) == lower && at(code, 1) == NoSymbol)
                return {KeyCode(code), true};
        }
        // ch is set for typed text alone, so the message names either a character or a key. Both
        // calls end the process, which is why no return follows.
        if (ch) bad("no key types U+" + hex(ch));
        bad(std::string("no key gives ") + XKeysymToString(sym));
    }

    static std::string hex(unsigned long v)
    {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%04lX", v);
        return buf;
    }

    std::vector<unsigned long> utf8(const std::string& s)
    {
        std::vector<unsigned long> out;
        for (size_t i = 0; i < s.size();) {
            const auto b = static_cast<unsigned char>(s[i]);
            // The lead byte tells how many bytes follow; -1 marks a byte that cannot start a
            // character. The next line also refuses a sequence cut off by the end of the text.
            const int more = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
            if (more < 0 || i + size_t(more) >= s.size()) bad("text is not UTF-8");
            // The mask keeps the lead byte's payload bits. For C3 A9, 0xC3 & 0x1F is 3, and 3 << 6
            // | 0x29 gives 0xE9.
            unsigned long cp = more ? b & (0x3F >> more) : b;
            for (int k = 1; k <= more; ++k) {
                const auto c = static_cast<unsigned char>(s[i + size_t(k)]);
                if ((c & 0xC0) != 0x80) bad("text is not UTF-8");
                cp = cp << 6 | (c & 0x3F);
            }
            if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) bad("a control character in the text");
            out.push_back(cp);
            i += size_t(more) + 1;
        }
        return out;
    }

    // The server stamps an event as it reads it: sent now, not when the
    // buffer next fills.
    double flush()
    {
        XFlush(m_d);
        return now();
    }

    // Presses the keys in order, with Shift where one needs it; releases
    // them in the opposite order. Answers when the first went.
    double press(const std::vector<Key>& keys, bool down)
    {
        double first = NAN;
        auto send = [&](KeyCode code, bool d) {
            XTestFakeKeyEvent(m_d, code, d, 0);
            const double t = flush();
            // Later keys leave the first time alone, so a combination is timed by the first event
            // sent: the modifier when pressing, the last key when releasing.
            if (std::isnan(first)) first = t;
        };
        if (down) {
            for (const Key& k : keys) {
                if (k.shift) send(m_shift, true);
                send(k.code, true);
            }
        } else {
            // Undoes the press exactly backwards. For a capital A the order is Shift down, key
            // down, key up, Shift up, so the key is let go while Shift still holds.
            for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
                send(k->code, false);
                if (k->shift) send(m_shift, false);
            }
        }
        return first;
    }

    unsigned long pixel(long x, long y)
    {
        // Reads from the root window, so the value is what shows on the screen at that point,
        // whichever window it belongs to.
        XImage* img = XGetImage(m_d, m_root, int(x), int(y), 1, 1, AllPlanes, ZPixmap);
        if (!img) fail(kNoDisplay, "line " + std::to_string(m_line) + ": could not read the screen");
        const unsigned long p = XGetPixel(img, 0, 0);
        XDestroyImage(img);
        return p;
    }

    std::string area(const Command& c)
    {
        XImage* img = XGetImage(m_d, m_root, int(c.ints[0]), int(c.ints[1]), unsigned(c.ints[2]),
                                unsigned(c.ints[3]), AllPlanes, ZPixmap);
        if (!img) fail(kNoDisplay, "line " + std::to_string(m_line) + ": could not read the screen");
        // Copies whole rows as the server sent them, before the image is freed. The bytes are just
        // compared with another reading of the same rectangle, so the pixel format does not
        // matter.
        std::string bytes(img->data, size_t(img->bytes_per_line) * size_t(img->height));
        XDestroyImage(img);
        return bytes;
    }

    // Polls until `seen` holds; answers when it was first seen.
    template <class Seen> double waitFor(double timeoutMs, Seen seen)
    {
        const double deadline = now() + timeoutMs;
        for (;;) {
            // Looking before checking the deadline gives even a zero timeout one look, and lets a
            // change seen on the last look count.
            if (seen()) return now();
            if (now() > deadline) timedOut(timeoutMs);
            pause(0.5);
        }
    }

    // Compares each reading with the one before it and restarts the rest period at any difference.
    // With 100 ms asked and the last change seen at 1000, the first equal reading at 1100 or later
    // ends the wait. The first reading starts the period, so an area that does not change at all
    // still takes the full time.
    double still(const Command& c)
    {
        const double deadline = now() + c.ms[1];
        std::string last = area(c);
        double since = now();
        for (;;) {
            pause(3);
            std::string next = area(c);
            const double t = now();
            if (next != last) {
                last = std::move(next);
                since = t;
            } else if (t - since >= c.ms[0]) {
                return t;
            }
            // Checked after the rest test, so a rest completed on the last reading still succeeds.
            if (t > deadline) timedOut(c.ms[1]);
        }
    }

    [[noreturn]] void timedOut(double ms)
    {
        char buf[64];
        std::snprintf(buf, sizeof buf, ": timed out after %g ms", ms);
        fail(kTimedOut, "line " + std::to_string(m_line) + buf);
    }

    std::string title(Window w)
    {
        std::string name;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The length is counted in units of four bytes, so up to 4096 bytes of the title are read.
        // The older WM_NAME below is used when this property is absent, empty or of another type.
        if (XGetWindowProperty(m_d, w, m_netWmName, 0, 1024, False, m_utf8, &type, &format, &count, &after,
                               &data) == Success &&
            data) {
            if (type == m_utf8 && format == 8) name.assign(reinterpret_cast<char*>(data), count);
            XFree(data);
        }
        if (name.empty()) {
            XTextProperty text{};
            if (XGetWMName(m_d, w, &text) && text.value) {
                name.assign(reinterpret_cast<char*>(text.value), text.nitems);
                XFree(text.value);
            }
        }
        return name;
    }

    // Only the presence of WM_STATE counts, not its value: a type of None means the window does
    // not have the property.
    bool managed(Window w)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool has = XGetWindowProperty(m_d, w, m_wmState, 0, 2, False, AnyPropertyType, &type, &format,
                                            &count, &after, &data) == Success &&
                         type != None;
        if (data) XFree(data);
        return has;
    }

    // The window manager puts each client in a frame of its own: the client
    // is found anywhere under the root, by the state it set there.
    bool mapped(Window w, const std::string& text)
    {
        Window rootOut = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        // Also the way out for a window that has just gone: the installed error handler lets the
        // call return, and the window counts as no match.
        if (!XQueryTree(m_d, w, &rootOut, &parent, &children, &n)) return false;
        bool found = false;
        for (unsigned int i = 0; i < n && !found; ++i) {
            XWindowAttributes a{};
            // A window that is not viewable cannot have a viewable child, so its whole subtree is
            // skipped.
            if (!XGetWindowAttributes(m_d, children[i], &a) || a.map_state != IsViewable) continue;
            // A client window ends the descent whether or not its title fits. The title needs only
            // to contain the text, so "Page" also finds "Page 2".
            if (managed(children[i]))
                found = title(children[i]).find(text) != std::string::npos;
            else
                found = mapped(children[i], text);
        }
        if (children) XFree(children);
        return found;
    }

    Display* m_d;
    Window m_root;
    int m_width = 0, m_height = 0;
    int m_minCode = 0, m_maxCode = 0, m_perCode = 0;
    std::vector<KeySym> m_map;
    Atom m_netWmName, m_utf8, m_wmState;
    KeyCode m_shift = 0;
    // Sampling the same point again replaces its value, so a later changed compares with the
    // newest sample.
    std::map<std::pair<long, long>, unsigned long> m_baseline;
    std::map<std::vector<long>, std::string> m_areas;
    double m_mark = NAN;
    int m_line = 0;
};

} // namespace

int main()
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) fail(kNoDisplay, "cannot open the display");
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) fail(kNoDisplay, "the display has no XTest");
    // Xlib's default handler ends the process on an X error, which a window closing during the
    // search in mapped() can cause.
    XSetErrorHandler(ignoreXErrors);
    Hand hand(d);
    // Sent before the script is read, so the greeting means that the display and XTest are there,
    // not that the script is valid.
    std::printf("ready\n");
    std::fflush(stdout);
    const std::vector<Command> script = hand.parse(std::cin);
    for (const Command& c : script) hand.run(c);
    // Waits until the server has processed the requests sent so far, so "done" is not printed
    // while input is still on its way.
    XSync(d, False);
    std::printf("done\n");
    std::fflush(stdout);
    XCloseDisplay(d);
    return 0;
}
