// The file chooser answered from a queue, and the current directory it moves:
// like the system's chooser, it leaves the current directory in the folder the
// user browsed to, so a test can show that its caller puts it back.
#pragma once

#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dialogs/FileChooser.h"
#include "fakes/Journal.h"
#include "text/Sjis.h"

class FakeCurrentDirectory final : public ICurrentDirectory {
public:
    explicit FakeCurrentDirectory(Journal& journal, std::string start = "C:\\Pellowdraxim")
        : dir(std::move(start)), m_journal(journal) {}

    std::string dir;                // the process's current directory
    std::set<std::string> missing;  // folders Set cannot enter

    std::string Get() override {
        m_journal.Add("GetCurrentDirectory");
        return dir;
    }
    bool Set(const std::string& to) override {
        m_journal.Add("SetCurrentDirectory " + to);
        if (missing.count(to)) return false;
        dir = to;
        return true;
    }

private:
    Journal& m_journal;
};

class FakeFileChooser final : public IFileChooser {
public:
    explicit FakeFileChooser(Journal& journal, FakeCurrentDirectory* cwd = nullptr) : m_journal(journal), m_cwd(cwd) {}

    struct Request {
        std::string filterDescription, pattern, initialDir, title;
    };
    std::vector<Request> requests;  // every call, in order

    // The user picks path; the current directory is left in its folder.
    void QueueChoice(const std::string& path) {
        std::string folder = FolderOf(path);
        m_answers.push_back({path, folder.empty() ? std::nullopt : std::optional<std::string>(std::move(folder))});
    }
    // The user cancels, after browsing to browsedTo when it is given.
    void QueueCancel(std::optional<std::string> browsedTo = std::nullopt) {
        m_answers.push_back({std::nullopt, std::move(browsedTo)});
    }

    // Cancels when no answer is queued.
    std::optional<std::string> ChooseFile(const std::string& filterDescription, const std::string& pattern,
                                          const std::string& initialDir, const std::string& title) override {
        m_journal.Add("ChooseFile " + pattern + " " + initialDir + " " + title);
        requests.push_back({filterDescription, pattern, initialDir, title});
        if (m_answers.empty()) return std::nullopt;
        Answer a = m_answers.front();
        m_answers.pop_front();
        if (a.browsedTo && m_cwd) m_cwd->dir = *a.browsedTo;
        return a.path;
    }

    // The folder part of a full path: up to the last backslash that is a
    // character of its own, not the trail byte of a two-byte character
    // (as in "\x83\x5C", the katakana so). "C:\a" gives "C:\"; a bare name
    // gives the empty string.
    static std::string FolderOf(const std::string& path) {
        std::size_t last = std::string::npos;
        for (std::size_t i = 0; i < path.size(); ++i) {
            if (sjis::IsLeadByte(static_cast<unsigned char>(path[i]))) {
                ++i;
            } else if (path[i] == '\\') {
                last = i;
            }
        }
        if (last == std::string::npos) return {};
        if (last == 2 && path[1] == ':') return path.substr(0, 3);
        return path.substr(0, last);
    }

private:
    struct Answer {
        std::optional<std::string> path;
        std::optional<std::string> browsedTo;
    };
    Journal& m_journal;
    FakeCurrentDirectory* m_cwd;
    std::deque<Answer> m_answers;
};
