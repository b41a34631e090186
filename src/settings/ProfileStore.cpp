#include "settings/ProfileStore.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/Sjis.h"

using Path = ProfileStore::Path;
using State = IProfileFiles::State;

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::size_t npos = std::string_view::npos;

// The system's integer read goes through a 30-character buffer, so only the
// first 29 characters of a value count; matched so that both agree.
constexpr std::size_t kIntegerChars = 29;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

struct Line {
    std::size_t begin = 0;  // first byte
    std::size_t end = 0;    // one past the last byte before the line end
    std::size_t next = 0;   // first byte after the line end
    bool HasLineEnd() const { return next != end; }
};

// Lines end at CR LF, LF or a lone CR. A UTF-8 byte order mark is not part of
// the first line, so a section header right after it is still found.
class LineReader {
public:
    explicit LineReader(std::string_view data)
        : m_data(data), m_pos(data.substr(0, kBom.size()) == kBom ? kBom.size() : 0) {}

    std::size_t Start() const { return m_data.substr(0, kBom.size()) == kBom ? kBom.size() : 0; }

    bool Next(Line& line) {
        if (m_pos >= m_data.size()) return false;
        const std::size_t eol = std::min(NextOf('\r', m_nextCr), NextOf('\n', m_nextLf));
        line.begin = m_pos;
        if (eol == npos) {
            line.end = line.next = m_data.size();
        } else {
            line.end = eol;
            const bool crlf = m_data[eol] == '\r' && eol + 1 < m_data.size() && m_data[eol + 1] == '\n';
            line.next = eol + (crlf ? 2 : 1);
        }
        m_pos = line.next;
        return true;
    }

private:
    // The next CR or LF at or after the read position. Each is searched for
    // once and kept until the reader passes it: the whole file is read for
    // every key looked up, and looking at each byte for either of two was
    // most of the time a read took.
    std::size_t NextOf(char c, std::size_t& found) {
        if (found == kNotSearched || found < m_pos) {  // npos, none left, stays so
            const void* at = std::memchr(m_data.data() + m_pos, c, m_data.size() - m_pos);
            found = at ? static_cast<std::size_t>(static_cast<const char*>(at) - m_data.data()) : npos;
        }
        return found;
    }

    static constexpr std::size_t kNotSearched = npos - 1;

    std::string_view m_data;
    std::size_t m_pos;
    std::size_t m_nextCr = kNotSearched;
    std::size_t m_nextLf = kNotSearched;
};

enum class LineKind { Other, Section, Key };

struct Parsed {
    LineKind kind = LineKind::Other;
    std::string_view name;
    std::string_view value;
};

// "[name]" (up to the last bracket) is a section header, "name=value" (split at
// the first equals sign) a key; anything else is kept but means nothing.
Parsed Classify(std::string_view text) {
    const std::string_view t = Trim(text);
    if (!t.empty() && t.front() == '[') {
        const std::size_t close = t.rfind(']');
        if (close != npos && close > 0) return {LineKind::Section, Trim(t.substr(1, close - 1)), {}};
    }
    const std::size_t eq = t.find('=');
    if (eq != npos) return {LineKind::Key, Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
    return {};
}

struct Location {
    bool sectionFound = false;
    std::size_t insertAt = 0;         // after the section's header or its last key line
    bool insertNeedsLineEnd = false;  // that line is the file's last and has no line end
    bool keyFound = false;
    Line keyLine;
    std::string_view keyName;  // as the file spells it
    std::string_view value;
};

// Only the first section of a name counts, and in it the first key of a name,
// so a read and the write after it always meet the same line.
Location Locate(std::string_view data, std::string_view section, std::string_view key) {
    Location loc;
    LineReader lines(data);
    // Lines before the first header form the section with the empty name.
    bool inSection = section.empty();
    loc.sectionFound = inSection;
    loc.insertAt = lines.Start();
    Line line;
    while (lines.Next(line)) {
        const Parsed p = Classify(data.substr(line.begin, line.end - line.begin));
        if (p.kind == LineKind::Section) {
            if (inSection) break;
            if (sjis::SameIgnoringAsciiCase(p.name, section)) {
                inSection = loc.sectionFound = true;
                loc.insertAt = line.next;
                loc.insertNeedsLineEnd = !line.HasLineEnd();
            }
            continue;
        }
        if (!inSection || p.kind != LineKind::Key) continue;
        if (sjis::SameIgnoringAsciiCase(p.name, key)) {
            loc.keyFound = true;
            loc.keyLine = line;
            loc.keyName = p.name;
            loc.value = p.value;
            return loc;
        }
        loc.insertAt = line.next;
        loc.insertNeedsLineEnd = !line.HasLineEnd();
    }
    return loc;
}

// The value as the system's read returns it: a pair of matching quotes around
// it is removed, and a zero byte ends it as it would end a C string.
std::string_view ReadValue(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v.substr(0, v.find('\0'));
}

// The system's integer read: blanks and control characters skipped, one sign,
// a "0b", "0o" or "0x" prefix choosing the base, then digits up to the first
// that does not belong to it. Values past 32 bits wrap around modulo 2^32, as
// there: a hand-edited value then reads the same on every platform.
int ParseInteger(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::uint32_t base = 10;
    if (i + 1 < s.size() && s[i] == '0') {
        if (s[i + 1] == 'b') base = 2;
        else if (s[i + 1] == 'o') base = 8;
        else if (s[i + 1] == 'x') base = 16;
        if (base != 10) i += 2;
    }
    std::uint32_t total = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9') digit = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'z') digit = static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'Z') digit = static_cast<std::uint32_t>(c - 'A' + 10);
        else break;
        if (digit >= base) break;
        total = total * base + digit;
    }
    if (negative) total = 0u - total;
    return static_cast<int>(total);
}

// New lines take the file's own line end: that of its first line, CR LF for a
// file that has none yet.
std::string_view LineEndOf(std::string_view data) {
    const std::size_t eol = data.find_first_of("\r\n");
    if (eol == npos) return "\r\n";
    if (data[eol] == '\n') return "\n";
    return (eol + 1 < data.size() && data[eol + 1] == '\n') ? "\r\n" : "\r";
}

std::string Updated(std::string_view data, std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view eol = LineEndOf(data);
    const Location loc = Locate(data, section, key);
    if (loc.keyFound && loc.value == value) return std::string(data);  // nothing to change: leave the line as it is
    std::string out;
    out.reserve(data.size() + section.size() + key.size() + value.size() + 8);
    if (loc.keyFound) {
        out.append(data.substr(0, loc.keyLine.begin));
        out.append(loc.keyName).append("=").append(value);
        out.append(data.substr(loc.keyLine.end));
    } else if (loc.sectionFound) {
        out.append(data.substr(0, loc.insertAt));
        if (loc.insertNeedsLineEnd) out.append(eol);
        out.append(key).append("=").append(value).append(eol);
        out.append(data.substr(loc.insertAt));
    } else {
        out.append(data);
        const std::size_t start = LineReader(data).Start();
        if (out.size() > start && out.back() != '\n' && out.back() != '\r') out.append(eol);
        out.append("[").append(section).append("]").append(eol);
        out.append(key).append("=").append(value).append(eol);
    }
    return out;
}

}  // namespace

settings::FileRead settings::ReadWholeFile(const Path& path, std::string& out) {
    const State state = SystemProfileFiles().ReadWhole(path, out);
    if (state != State::Present) out.clear();
    return state;
}

ProfileStore::ProfileStore(Path baseDir)
    : ProfileStore(std::move(baseDir), settings::SystemProfileFiles(), settings::SystemRawFiles()) {}

ProfileStore::ProfileStore(Path baseDir, IProfileFiles& files, IRawFiles& raw)
    : m_baseDir(std::move(baseDir)), m_files(files), m_writer(raw) {}

const Path& ProfileStore::Resolve(const char* file) {
    // Every call names the same file, mostly: it is worked out once.
    if (m_resolvedFrom == file) return m_resolved;
    m_resolved = m_files.Join(m_baseDir, file);
    m_resolvedFrom = file;
    return m_resolved;
}

std::string ProfileStore::GetString(const char* section, const char* key, const char* def, std::size_t bufferSize,
                                    const char* file) {
    if (bufferSize == 0) return {};
    const std::size_t limit = bufferSize - 1;
    std::string& data = m_bytes;
    if (section && key && file && m_files.ReadWhole(Resolve(file), data) == State::Present) {
        const Location loc = Locate(data, Trim(section), Trim(key));
        if (loc.keyFound) return settings::ValueAsRead(loc.value, bufferSize);
    }
    return sjis::Fit(def ? def : "", limit);
}

int ProfileStore::GetInt(const char* section, const char* key, int def, const char* file) {
    std::string& data = m_bytes;
    if (!section || !key || !file || m_files.ReadWhole(Resolve(file), data) != State::Present) return def;
    const Location loc = Locate(data, Trim(section), Trim(key));
    return loc.keyFound ? settings::IntegerAsRead(loc.value, def) : def;
}

bool ProfileStore::Unreadable(const char* file) {
    return file && m_files.ReadWhole(Resolve(file), m_bytes) == State::Unusable;
}

bool ProfileStore::WriteString(const char* section, const char* key, const char* value, const char* file) {
    if (!file || !CanWrite(section, key, value)) return false;
    const IProfileFiles::Target target = m_files.Inspect(Resolve(file));
    std::string& data = m_bytes;
    data.clear();
    const bool exists = target.state != State::Missing;
    if (exists) {
        // A file the user made read-only is honoured even by a process that
        // has every right to replace it.
        if (target.state != State::Present || target.readOnly) return false;
        if (m_files.ReadWhole(target.path, data) != State::Present) return false;
    }
    const std::string updated = Updated(data, Trim(section), Trim(key), value);
    if (exists && updated == data) return true;
    return m_writer.Replace(target.path, updated,
                            exists ? std::optional<std::uint32_t>(target.keep) : std::optional<std::uint32_t>());
}

IProfile::MoveResult ProfileStore::RenameFile(const char* from, const char* to) {
    if (!from || !to) return MoveResult::Failed;
    const Path source = Resolve(from);
    return m_files.RenameNoReplace(source, Resolve(to));
}

namespace settings {

bool SameKeyName(std::string_view a, std::string_view b) { return sjis::SameIgnoringAsciiCase(Trim(a), Trim(b)); }

std::string ValueAsRead(std::string_view written, std::size_t bufferSize) {
    if (bufferSize == 0) return {};
    return sjis::Fit(ReadValue(Trim(written)), bufferSize - 1);
}

int IntegerAsRead(std::string_view written, int def) {
    const std::string_view value = ReadValue(Trim(written));
    if (value.empty()) return def;
    return ParseInteger(value.substr(0, kIntegerChars));
}

}  // namespace settings
