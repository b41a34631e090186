// A file replaced crash-safely survives a program killed after any one of
// its raw file calls: the file then holds the old bytes or the new ones,
// whole, and the next start's first write leaves the new file and no
// temporary. Run for every writer that replaces a file that way, over the
// platform's own file calls.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fakes/DyingRawFiles.h"
#include "settings/ProfileStore.h"
#include "settings/RawFiles.h"

namespace kill_points {

namespace fs = std::filesystem;

struct Writer {
    std::string name;
    std::string file;  // its file's name in the folder
    // What the file holds once value is written.
    std::function<std::string(const std::string& value)> bytes;
    // A fresh writer (a program's start) over raw writes value in folder.
    std::function<bool(IRawFiles& raw, const fs::path& folder, const std::string& value)> write;
};

// The settings store's one write, which both builds hold to the rule.
inline Writer SettingsStore() {
    return {"the settings store", "Pellowdraxim.ini",
            [](const std::string& v) { return "[TimeSet]\r\nTimerFlag=" + v + "\r\n"; },
            [](IRawFiles& raw, const fs::path& folder, const std::string& v) {
                ProfileStore store(folder.native(), settings::SystemProfileFiles(), raw);
                return store.WriteString("TimeSet", "TimerFlag", v.c_str(), ".\\Pellowdraxim.ini");
            }};
}

inline std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Names in folder other than the file itself.
inline std::vector<std::string> Others(const fs::path& folder, const std::string& file) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename() != fs::path(file)) out.push_back(entry.path().filename().string());
    return out;
}

class Folder {
public:
    Folder() {
        std::random_device seed;
        m_path = fs::temp_directory_path() / ("pellow-kill-" + std::to_string(seed()));
        fs::create_directories(m_path);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// For a file there before the write and for a new one.
inline void Holds(const Writer& writer) {
    IRawFiles& system = settings::SystemRawFiles();
    for (const bool existed : {true, false}) {
        // How many raw calls a whole first write makes.
        int whole = 0;
        {
            Folder folder;
            if (existed) {
                ASSERT_TRUE(writer.write(system, folder.path(), "old"));
            }
            DyingRawFiles counting(system);
            ASSERT_TRUE(writer.write(counting, folder.path(), "new"));
            whole = counting.calls;
            ASSERT_GE(whole, 4) << "create, write, flush, close at the least";
        }
        for (int killAfter = 0; killAfter < whole; ++killAfter) {
            SCOPED_TRACE(writer.name + (existed ? ", over a file" : ", a new file") + ", killed after raw call " +
                         std::to_string(killAfter));
            Folder folder;
            const fs::path path = folder.path() / writer.file;
            if (existed) {
                ASSERT_TRUE(writer.write(system, folder.path(), "old"));
            }
            DyingRawFiles dying(system, killAfter);
            writer.write(dying, folder.path(), "new");
            if (fs::exists(path)) {
                const std::string now = ReadAll(path);
                EXPECT_TRUE(now == writer.bytes("new") || (existed && now == writer.bytes("old")))
                    << "torn file: " << now;
            } else {
                EXPECT_FALSE(existed) << "the old file is gone";
            }
            EXPECT_LE(Others(folder.path(), writer.file).size(), 1u) << "at most the one temporary";

            // The next start writes over what the dead one left.
            ASSERT_TRUE(writer.write(system, folder.path(), "next"));
            EXPECT_EQ(ReadAll(path), writer.bytes("next"));
            EXPECT_TRUE(Others(folder.path(), writer.file).empty()) << "the left temporary is swept";
        }
    }
}

// A raw call that fails while the program goes on: the write says whether
// it happened, the file holds the old bytes or the new ones as it says, and
// no temporary is left behind.
inline void FailsCleanly(const Writer& writer) {
    IRawFiles& system = settings::SystemRawFiles();
    int whole = 0;
    {
        Folder folder;
        DyingRawFiles counting(system);
        ASSERT_TRUE(writer.write(counting, folder.path(), "new"));
        whole = counting.calls;
    }
    for (int failing = 0; failing < whole; ++failing) {
        SCOPED_TRACE(writer.name + ", raw call " + std::to_string(failing) + " fails");
        Folder folder;
        const fs::path path = folder.path() / writer.file;
        ASSERT_TRUE(writer.write(system, folder.path(), "old"));
        DyingRawFiles flaky(system, failing, true);
        const bool written = writer.write(flaky, folder.path(), "new");
        EXPECT_EQ(ReadAll(path), writer.bytes(written ? "new" : "old"));
        EXPECT_TRUE(Others(folder.path(), writer.file).empty()) << "a temporary is left";
    }
}

}  // namespace kill_points
