#include "settings/SafeWrite.h"

#include <algorithm>
#include <random>

namespace {

using Path = IRawFiles::Path;
using Char = Path::value_type;

constexpr std::string_view kTempMark = ".~";
constexpr std::size_t kTempDigits = 8;
constexpr int kNameTries = 16;

// A new random number for every temporary's name. The platform's seed and a
// count seed it; a name that is taken all the same only costs another try.
std::uint32_t TempRandom(std::uint64_t seed) {
    static unsigned counter = 0;
    std::minstd_rand rng(static_cast<std::uint_fast32_t>(seed ^ ++counter));
    return static_cast<std::uint32_t>(rng());
}

Path TempEnding(std::uint32_t random) {
    constexpr char kHex[] = "0123456789abcdef";
    Path out(kTempMark.begin(), kTempMark.end());
    for (int shift = 28; shift >= 0; shift -= 4) out += static_cast<Char>(kHex[(random >> shift) & 0xFu]);
    return out;
}

// Whether rest, what follows a file's name, is the ending of one of its
// temporaries.
bool IsTemporaryEnding(IRawFiles::Ending rest) {
    if (rest.size() != kTempMark.size() + kTempDigits) return false;
    for (std::size_t i = 0; i < kTempMark.size(); ++i)
        if (rest[i] != static_cast<Char>(kTempMark[i])) return false;
    return std::all_of(rest.begin() + static_cast<std::ptrdiff_t>(kTempMark.size()), rest.end(),
                       [](Char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

bool settings::SafeWriter::Replace(const Path& path, std::string_view bytes, std::optional<std::uint32_t> keep) {
    Path temp;
    IRawFiles::Handle file = 0;
    IRawFiles::Created created = IRawFiles::Created::Exists;
    for (int attempt = 0; attempt < kNameTries && created == IRawFiles::Created::Exists; ++attempt) {
        temp = path + TempEnding(TempRandom(m_files.Seed()));
        created = m_files.CreateNew(temp, keep, file);
    }
    if (created != IRawFiles::Created::Open) return false;
    bool ok = m_files.Write(file, bytes);
    // On the disk before it takes the file's name, so that a power cut after
    // the replace cannot leave an empty file.
    ok = ok && m_files.Flush(file);
    ok = m_files.Close(file) && ok;
    ok = ok && m_files.Replace(temp, path);
    if (!ok) {
        m_files.Remove(temp);
        return false;
    }
    // Only a writer that was killed leaves a temporary, so the folder is
    // looked through once, at this writer's first replace of the file: after
    // a crash that is the restarted program's first write. Listing the
    // folder on every write cost more than the write.
    if (std::find(m_swept.begin(), m_swept.end(), path) == m_swept.end()) {
        // Where the system tells a temporary still open (Windows) a busy
        // writer keeps its own; elsewhere it loses that one write, never the
        // file.
        m_files.RemoveWhere(path, &IsTemporaryEnding);
        m_swept.push_back(path);
    }
    return true;
}
