// Differential run of the settings file under Wine: the same random sequence
// of operations (fixed seeds, so every run is reproducible) goes once through
// the store the program keeps its file with, over the Windows file calls as
// in the program, and once through the system's profile functions, each on
// its own copy of the same starting bytes, and every result and the files
// left behind are compared. The first mismatch is made as small as it goes
// and printed, ready to become a case of the shared table.
//
//   profile_diff.exe --corpus DIR --seeds FIRST COUNT [--all] [--scratch DIR]
//
// The files of each sequence go to DIR (default: the system's temporary
// folder). Every write of the store forces its file to disk; a folder in
// memory keeps that cheap when thousands of sequences are run.
//
// Exit status 0 when every sequence agreed, 1 on a mismatch, 2 on bad usage.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/ProfileAlphabet.h"
#include "platform/win32/Win32Profile.h"
#include "settings/ProfileStore.h"
#include "settings/Settings.h"
#include "text/Sjis.h"

namespace fs = std::filesystem;
namespace pa = profile_alphabet;

namespace {

struct Op {
    enum Kind { ReadText, ReadInt, Write, Move, Start } kind = ReadText;
    std::string section, key, value;
    std::size_t size = 0;
    unsigned file = 0, to = 0;
};

struct Sequence {
    std::optional<std::string> start;  // the settings file's bytes; none: no file
    std::vector<Op> ops;
};

std::string Shown(std::string_view bytes) {
    std::string out;
    for (const unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
            // A hex escape runs on over following hex digits.
            out += "\"\"";
        }
    }
    return out;
}

std::string ShownOp(const Op& op) {
    const std::string names = "\"" + Shown(op.section) + "\", \"" + Shown(op.key) + "\"";
    const std::string in = op.file ? std::string(" in ") + pa::kFileNames[op.file] : "";
    switch (op.kind) {
        case Op::ReadText:
            return "ReadText(" + names + ", " + std::to_string(op.size) + ")" + in;
        case Op::ReadInt:
            return "ReadInt(" + names + ")" + in;
        case Op::Write:
            return "Write(" + names + ", \"" + Shown(op.value.size() > 80 ? op.value.substr(0, 80) + "..." : op.value) +
                   "\" [" + std::to_string(op.value.size()) + " bytes])" + in;
        case Op::Move:
            return std::string("Move(") + pa::kFileNames[op.file] + " -> " + pa::kFileNames[op.to] + ")";
        case Op::Start:
            return "FirstStart()";
    }
    return {};
}

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What one implementation did: a line per operation, then the files.
struct Outcome {
    std::vector<std::string> results;
    std::map<std::string, std::string> files;
};

std::string Describe(const Settings& s) {
    std::string out = std::to_string(s.TimerFlag) + "," + std::to_string(s.CloseFlag) + "," +
                      std::to_string(s.ProgFlag) + "," + std::to_string(s.StartHour) + "," +
                      std::to_string(s.StartMin) + "," + std::to_string(s.EndHour) + "," + std::to_string(s.EndMin) +
                      "," + std::to_string(s.SelectHost) + "," + std::to_string(s.ReDial) + "," +
                      std::to_string(s.ReCount) + ",'" + Shown(s.PhoneNumber) + "'," + std::to_string(s.ShutDown) +
                      "," + std::to_string(s.Parusu) + ",'" + Shown(s.Sound.substr(0, 40)) + "'," +
                      std::to_string(s.Sound.size()) + ",'" + Shown(s.SoundEnd.substr(0, 40)) + "'";
    for (const std::string& p : s.Prog) out += ",'" + Shown(p.substr(0, 40)) + "'";
    return out + "," + std::to_string(s.Time);
}

Outcome Replay(IProfile& profile, const fs::path& dir, const Sequence& seq) {
    Outcome o;
    for (const Op& op : seq.ops) {
        const char* file = pa::kFiles[op.file];
        switch (op.kind) {
            case Op::ReadText:
                o.results.push_back(
                    "'" + Shown(profile.GetString(op.section.c_str(), op.key.c_str(), "dflt", op.size, file)) + "'");
                break;
            case Op::ReadInt:
                o.results.push_back(std::to_string(profile.GetInt(op.section.c_str(), op.key.c_str(), -7, file)));
                break;
            case Op::Write:
                o.results.push_back(
                    profile.WriteString(op.section.c_str(), op.key.c_str(), op.value.c_str(), file) ? "ok" : "refused");
                break;
            case Op::Move:
                o.results.push_back("move " +
                                    std::to_string(static_cast<int>(profile.RenameFile(file, pa::kFiles[op.to]))));
                break;
            case Op::Start: {
                Settings record;
                const settings::VersionCheck check = settings::CheckSettingsVersion(record, profile);
                settings::LoadSettings(record, profile);
                if (check != settings::VersionCheck::OldFileKept) settings::WriteCurrentVersion(profile);
                o.results.push_back("start " + std::to_string(static_cast<int>(check)) + " " + Describe(record));
                break;
            }
        }
    }
    // Names as code page 932 bytes, as the program names its files.
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::wstring name = e.path().filename().wstring();
        std::string narrow(name.size() * 2, '\0');
        const int n = WideCharToMultiByte(932, 0, name.data(), static_cast<int>(name.size()), narrow.data(),
                                          static_cast<int>(narrow.size()), nullptr, nullptr);
        narrow.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        o.files[narrow] = ReadBytes(e.path());
    }
    return o;
}

fs::path g_root;
unsigned long g_runs = 0;

fs::path FreshFolder(const char* side) {
    const fs::path p = g_root / (std::to_string(++g_runs) + side);
    fs::create_directories(p);
    return p;
}

// Lines of a file, each with its line end.
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t eol = bytes.find_first_of("\r\n", pos);
        if (eol == std::string::npos) {
            lines.push_back(bytes.substr(pos));
            break;
        }
        if (bytes[eol] == '\r' && eol + 1 < bytes.size() && bytes[eol + 1] == '\n') ++eol;
        lines.push_back(bytes.substr(pos, eol + 1 - pos));
        pos = eol + 1;
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l;
    return s;
}

// A file in the form the program and both implementations write: lines ended
// by CR LF, each a "[name]" header or a "name=value" key without blanks
// around, all of it printable Shift-JIS. The system's functions parse a file
// and write the whole of it back in this form, re-encoding bytes that are not
// Shift-JIS text (a byte order mark in mid-file, control characters, bytes no
// character uses) and dropping what they do not keep; the portable store
// never touches a byte it was not asked to write. Users' hand-edited files
// and every file the earlier versions wrote keep their bytes with the store,
// and that is the behaviour kept. So the bytes of the files left behind are
// compared only for starting files of this form; for the others the files
// are compared by what they say: every name of the alphabet reads the same
// from both.
bool ShiftJisText(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (sjis::IsLeadByte(c)) {
            if (i + 1 >= text.size()) return false;
            const unsigned char t = static_cast<unsigned char>(text[++i]);
            if (t < 0x40 || t == 0x7F || t > 0xFC) return false;
        } else if (c < 0x20 || c == 0x7F || c == 0x80 || c == 0xA0 || c > 0xFC) {
            return false;
        }
    }
    return true;
}

bool ProgramForm(const std::optional<std::string>& start) {
    if (!start) return true;
    const std::string& b = *start;
    std::size_t pos = 0;
    while (pos < b.size()) {
        const std::size_t eol = b.find("\r\n", pos);
        if (eol == std::string::npos) return false;
        const std::string line = b.substr(pos, eol - pos);
        pos = eol + 2;
        if (!ShiftJisText(line)) return false;
        if (line.empty() || pa::Trim(line) != line) return false;
        if (line.front() == '[') {
            if (line.back() != ']' || line.size() < 3) return false;
            const std::string name = line.substr(1, line.size() - 2);
            if (pa::Trim(name) != name) return false;
        } else {
            // The system keeps only the first of several lines whose key name
            // is empty, and drops the others when it writes the file back.
            const std::size_t eq = line.find('=');
            if (eq == std::string::npos || eq == 0 || pa::Trim(line.substr(0, eq)) != line.substr(0, eq)) return false;
            const std::string value = line.substr(eq + 1);
            if (pa::Trim(value) != value) return false;
        }
    }
    return true;
}

// The writes must be of that form too: names without blanks around them (the
// system keeps some of those blanks in what it writes) and values of whole
// Shift-JIS characters (it drops a lone first byte).
bool ProgramForm(const Sequence& seq) {
    if (!ProgramForm(seq.start)) return false;
    for (const Op& op : seq.ops) {
        if (op.kind != Op::Write) continue;
        if (pa::Trim(op.section) != op.section || op.key.empty() || pa::Trim(op.key) != op.key ||
            pa::Trim(op.value) != op.value)
            return false;
        if (!ShiftJisText(op.section) || !ShiftJisText(op.key) || !ShiftJisText(op.value)) return false;
    }
    return true;
}

// Whether the bytes are text of code page 932 that comes back unchanged from
// UTF-16, as the system's functions take every line through it.
bool SurvivesCodePage932(std::string_view bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n') return false;
    if (bytes.empty()) return true;
    const int size = static_cast<int>(bytes.size());
    const int wide = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (wide <= 0) return false;
    std::wstring text(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(), size, text.data(), wide);
    BOOL lossy = FALSE;
    const int back = WideCharToMultiByte(932, 0, text.data(), wide, nullptr, 0, nullptr, &lossy);
    std::string again(static_cast<std::size_t>(back > 0 ? back : 0), '\0');
    WideCharToMultiByte(932, 0, text.data(), wide, again.data(), back, nullptr, &lossy);
    return !lossy && again == bytes;
}

// Sequences left out of the comparison, and why. Each is a case where Wine
// does something Windows does not, or where the two implementations part by
// design over bytes the program never writes; the fuzz target checks the
// store on all of them natively.
const char* Excluded(const Sequence& seq) {
    // Wine reads a file that begins with the UTF-8 mark as UTF-8 and writes
    // the names and values it adds in UTF-8; Windows' profile functions know
    // only the UTF-16 mark, and the program's files are Shift-JIS throughout.
    if (seq.start && seq.start->rfind("\xEF\xBB\xBF", 0) == 0) return "UTF-8 byte order mark";
    // Bytes that do not come back from a round trip through UTF-16 (a lone
    // first byte, a code no character has, a control character, one of the
    // characters code page 932 has two codes for): Wine converts the file to
    // UTF-16 and back on every write, so a broken character becomes U+30FB,
    // the second code of a character turns into its first, and a zero byte
    // ends the text, in lines no write touched. The store keeps them as they
    // are: a hand-edited file loses nothing.
    if (seq.start && !SurvivesCodePage932(*seq.start)) return "bytes that code page 932 does not give back";
    for (const Op& op : seq.ops)
        if (op.kind == Op::Write &&
            (!SurvivesCodePage932(op.section) || !SurvivesCodePage932(op.key) || !SurvivesCodePage932(op.value)))
            return "bytes that code page 932 does not give back";
    // The system's functions cannot hold a text over 32766 bytes (their
    // conversion to UTF-16 gives a null pointer, which deletes the key): the
    // Windows port refuses such a write, the store makes it.
    for (const Op& op : seq.ops)
        if (op.kind == Op::Write &&
            std::max({op.section.size(), op.key.size(), op.value.size()}) > Win32Profile::kMaxWriteBytes)
            return "a text longer than the system's functions hold";
    // A value in quotes read into a buffer that holds no more than the value
    // without its closing quote: Wine cuts first and then drops the last
    // character as if it were the quote ("'q'" into 2 bytes gives ""), where
    // the store gives the value cut to the buffer ("q"). The program writes
    // no quotes. Only reads of a key name that has held such a value are
    // concerned, in any section or file, which errs on the side of leaving
    // out.
    std::map<std::string, std::size_t> quoted;  // key as matched, longest value
    const auto noteQuoted = [&quoted](std::string_view key, std::string_view value) {
        const std::string_view v = pa::Trim(value);
        if (v.size() < 2 || (v.front() != '"' && v.front() != '\'') || v.back() != v.front()) return;
        std::size_t& longest = quoted[pa::MatchName(key)];
        longest = std::max(longest, value.size());
    };
    for (const Op& op : seq.ops)
        if (op.kind == Op::Write) noteQuoted(op.key, op.value);
    if (seq.start) {
        for (const std::string& line : Lines(*seq.start)) {
            const std::size_t eq = line.find('=');
            if (eq == std::string::npos) continue;
            noteQuoted(std::string_view(line).substr(0, eq),
                       std::string_view(line).substr(eq + 1, line.find_first_of("\r\n") - eq - 1));
        }
    }
    for (const Op& op : seq.ops) {
        if (op.kind != Op::ReadText) continue;
        const auto it = quoted.find(pa::MatchName(op.key));
        if (it != quoted.end() && op.size <= it->second) return "a quoted value cut by its buffer";
    }
    // A header line whose last bracket is the second byte of a two-byte
    // character ("[a\x83]", 0x83 0x5D being one character): the system reads
    // characters and finds no bracket there, so the line is no header; the
    // store reads bytes, so that a section it wrote with a name ending in
    // such a first byte reads back. Hand-edited files only.
    if (seq.start) {
        for (const std::string& line : Lines(*seq.start)) {
            const std::string t(pa::Trim(line.substr(0, line.find_first_of("\r\n"))));
            if (t.empty() || t.front() != '[') continue;
            std::size_t close = std::string::npos;
            for (std::size_t i = 0; i < t.size(); ++i) {
                if (sjis::IsLeadByte(static_cast<unsigned char>(t[i])) && i + 1 < t.size()) ++i;
                else if (t[i] == ']') close = i;
            }
            if (close != t.rfind(']')) return "a bracket that is the second byte of a two-byte character";
        }
    }
    // "[]" starts a section with the empty name for the store, which the
    // program never names; Wine merges its keys into the lines before the
    // first header.
    if (seq.start) {
        for (const std::string& line : Lines(*seq.start))
            if (pa::Trim(line.substr(0, line.find_first_of("\r\n"))) == "[]") return "a nameless section header";
    }
    return nullptr;
}

// Every section and key of the alphabet, read from a file's bytes.
std::string Says(const std::string& bytes) {
    const fs::path dir = g_root / ("r" + std::to_string(++g_runs));
    fs::create_directories(dir);
    std::ofstream(dir / "f.ini", std::ios::binary) << bytes;
    ProfileStore reader(dir);
    std::string out;
    for (const std::string& section : pa::Sections())
        for (const std::string& key : pa::Keys())
            out += reader.GetString(section.c_str(), key.c_str(), "\x01", 65535, ".\\f.ini") + "\n";
    std::error_code ec;
    fs::remove_all(dir, ec);
    return out;
}

struct Comparison {
    bool same = true;
    std::string report;
};

Comparison Compare(const Sequence& seq) {
    const fs::path a = FreshFolder("s");
    const fs::path b = FreshFolder("w");
    if (seq.start) {
        std::ofstream(a / pa::kFileNames[0], std::ios::binary) << *seq.start;
        std::ofstream(b / pa::kFileNames[0], std::ios::binary) << *seq.start;
    }
    ProfileStore store(a);
    const Outcome mine = Replay(store, a, seq);
    // The system's functions name files relative to the current directory,
    // as the program does.
    const fs::path previous = fs::current_path();
    fs::current_path(b);
    Win32Profile system;
    const Outcome theirs = Replay(system, b, seq);
    fs::current_path(previous);
    std::error_code ec;
    fs::remove_all(a, ec);
    fs::remove_all(b, ec);

    Comparison c;
    for (std::size_t i = 0; i < seq.ops.size(); ++i) {
        if (mine.results[i] == theirs.results[i]) continue;
        c.same = false;
        c.report = "step " + std::to_string(i) + " " + ShownOp(seq.ops[i]) +
                   "\n  store:  " + mine.results[i].substr(0, 400) + "\n  system: " + theirs.results[i].substr(0, 400) +
                   "\n";
        return c;
    }
    const bool exact = ProgramForm(seq);
    bool filesAgree = mine.files.size() == theirs.files.size();
    for (const auto& [name, content] : mine.files) {
        const auto it = theirs.files.find(name);
        filesAgree = filesAgree && it != theirs.files.end() &&
                     (exact ? it->second == content : Says(it->second) == Says(content));
    }
    if (!filesAgree) {
        c.same = false;
        if (!exact) c.report += "  (compared by what the files say)\n";
        for (const auto& [name, bytes] : mine.files) {
            const auto it = theirs.files.find(name);
            if (it == theirs.files.end()) {
                c.report += "  " + name + " only from the store\n";
            } else if (it->second != bytes) {
                c.report += "  " + name + " differs\n    store:  \"" + Shown(bytes.substr(0, 300)) +
                            "\"\n    system: \"" + Shown(it->second.substr(0, 300)) + "\"\n";
                if (!exact) {
                    const std::vector<std::string> ours = Lines(Says(bytes)), sys = Lines(Says(it->second));
                    for (std::size_t i = 0; i < ours.size() && i < sys.size(); ++i) {
                        if (ours[i] == sys[i]) continue;
                        const auto& sections = pa::Sections();
                        const auto& keys = pa::Keys();
                        c.report += "    [" + Shown(sections[i / keys.size()]) + "] " + Shown(keys[i % keys.size()]) +
                                    ": store '" + Shown(ours[i].substr(0, 80)) + "', system '" +
                                    Shown(sys[i].substr(0, 80)) + "'\n";
                        break;
                    }
                }
            }
        }
        for (const auto& [name, bytes] : theirs.files)
            if (!mine.files.count(name)) c.report += "  " + name + " only from the system\n";
    }
    return c;
}

// Drops steps, then lines of the starting file, then shortens values, for as
// long as the sequences still disagree.
Sequence Minimise(Sequence seq) {
    for (bool progress = true; progress;) {
        progress = false;
        for (std::size_t i = seq.ops.size(); i-- > 0;) {
            Sequence t = seq;
            t.ops.erase(t.ops.begin() + static_cast<std::ptrdiff_t>(i));
            if (!Excluded(t) && !Compare(t).same) {
                seq = t;
                progress = true;
            }
        }
        if (seq.start) {
            std::vector<std::string> lines = Lines(*seq.start);
            for (std::size_t i = lines.size(); i-- > 0;) {
                std::vector<std::string> fewer = lines;
                fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
                Sequence t = seq;
                t.start = Joined(fewer);
                if (!Excluded(t) && !Compare(t).same) {
                    seq = t;
                    lines = fewer;
                    progress = true;
                }
            }
        }
        for (Op& op : seq.ops) {
            if (op.kind != Op::Write || op.value.size() < 2) continue;
            Sequence t = seq;
            for (Op& o : t.ops)
                if (&o - &t.ops[0] == &op - &seq.ops[0]) o.value = sjis::Fit(op.value, op.value.size() / 2);
            if (!Excluded(t) && !Compare(t).same) {
                seq = t;
                progress = true;
            }
        }
    }
    return seq;
}

// The file part of a fuzz corpus entry (before its script).
std::vector<std::string> LoadCorpus(const fs::path& dir) {
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string bytes = ReadBytes(e.path());
        const std::size_t marker = bytes.rfind("\n#ops\n");
        if (marker != std::string::npos) bytes.resize(marker);
        files.push_back(bytes);
    }
    std::sort(files.begin(), files.end());  // the same order on every machine
    return files;
}

class Generator {
public:
    Generator(unsigned seed, const std::vector<std::string>& corpus) : m_rng(seed), m_corpus(corpus) {}

    Sequence Next() {
        Sequence seq;
        if (Chance(8) || m_corpus.empty()) {
            if (!Chance(2)) seq.start = std::string();
        } else {
            std::string start = m_corpus[Pick(m_corpus.size())];
            const int mutations = Chance(2) ? 0 : static_cast<int>(1 + Pick(4));
            for (int i = 0; i < mutations; ++i) Mutate(start);
            if (!start.empty()) seq.start = start;
        }
        const std::size_t steps = 1 + Pick(16);
        for (std::size_t i = 0; i < steps; ++i) seq.ops.push_back(NextOp());
        return seq;
    }

private:
    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_rng); }
    bool Chance(std::size_t oneIn) { return Pick(oneIn) == 0; }
    template <typename List>
    const std::string& From(const List& list) {
        return list[Pick(list.size())];
    }

    Op NextOp() {
        Op op;
        const std::size_t roll = Pick(100);
        op.kind = roll < 35   ? Op::ReadText
                  : roll < 55 ? Op::ReadInt
                  : roll < 88 ? Op::Write
                  : roll < 93 ? Op::Move
                              : Op::Start;
        op.section = From(pa::Sections());
        op.key = From(pa::Keys());
        op.value = Chance(200) ? pa::HugeValue() : From(pa::Values());
        op.size = Chance(5) ? 1 + Pick(65535) : pa::kBufferSizes[Pick(pa::kBufferSizes.size())];
        // Mostly the settings file itself, where the collisions are; now and
        // then the backup's name or a name with a two-byte character whose
        // trail byte is a backslash, which both turn into the same file name
        // through code page 932.
        op.file = Chance(6) ? static_cast<unsigned>(Pick(pa::kFiles.size())) : 0;
        op.to = static_cast<unsigned>((op.file + 1 + Pick(pa::kFiles.size() - 1)) % pa::kFiles.size());
        return op;
    }

    void Mutate(std::string& bytes) {
        std::vector<std::string> lines = Lines(bytes);
        const std::size_t at = lines.empty() ? 0 : Pick(lines.size() + 1);
        switch (Pick(6)) {
            case 0:
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), "[" + From(pa::Sections()) + "]\r\n");
                break;
            case 1:
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at),
                             From(pa::Keys()) + "=" + From(pa::Values()) + (Chance(3) ? "\n" : "\r\n"));
                break;
            case 2:
                if (!lines.empty()) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(Pick(lines.size())));
                break;
            case 3:
                if (!lines.empty())
                    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), lines[Pick(lines.size())]);
                break;
            case 4: {
                std::string joined = Joined(lines);
                if (!joined.empty()) joined[Pick(joined.size())] = static_cast<char>(Pick(256));
                lines = Lines(joined);
                break;
            }
            case 5:
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), " " + From(pa::Keys()) + " = x \r\n");
                break;
        }
        bytes = Joined(lines);
    }

    std::mt19937 m_rng;
    const std::vector<std::string>& m_corpus;
};

}  // namespace

int main(int argc, char** argv) {
    fs::path corpus;
    fs::path scratch;
    unsigned first = 1, count = 100;
    bool all = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--corpus" && i + 1 < argc) {
            corpus = argv[++i];
        } else if (arg == "--seeds" && i + 2 < argc) {
            first = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
            count = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--scratch" && i + 1 < argc) {
            scratch = argv[++i];
        } else if (arg == "--all") {
            all = true;  // report every mismatching seed, not only the first
        } else {
            std::fprintf(stderr, "usage: profile_diff --corpus DIR --seeds FIRST COUNT [--all] [--scratch DIR]\n");
            return 2;
        }
    }
    const std::vector<std::string> files = corpus.empty() ? std::vector<std::string>{} : LoadCorpus(corpus);
    if (scratch.empty()) {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        scratch = temp;
    }
    g_root = scratch / ("pellow-diff-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(g_root);

    unsigned mismatches = 0, run = 0, compared = 0;
    std::map<std::string, unsigned> excluded;
    for (unsigned seed = first; seed < first + count; ++seed, ++run) {
        Generator gen(seed, files);
        const Sequence seq = gen.Next();
        if (const char* why = Excluded(seq)) {
            ++excluded[why];
            continue;
        }
        ++compared;
        if (Compare(seq).same) continue;
        ++mismatches;
        const Sequence small = Minimise(seq);
        std::printf("seed %u: mismatch\n  start: %s\n", seed,
                    small.start ? ("\"" + Shown(*small.start) + "\"").c_str() : "(no file)");
        for (const Op& op : small.ops) std::printf("  %s\n", ShownOp(op).c_str());
        std::printf("%s\n", Compare(small).report.c_str());
        std::fflush(stdout);
        if (!all) {
            ++run;
            break;
        }
    }
    std::error_code ec;
    fs::remove_all(g_root, ec);
    std::printf("sequences %u, compared %u, mismatches %u\n", run, compared, mismatches);
    for (const auto& [why, n] : excluded) std::printf("  left out, %s: %u\n", why.c_str(), n);
    return mismatches ? 1 : 0;
}
