/*
 * Turns changes of the best-three table into recordings kept or removed on disk. FileWritten
 * compares the table before and after a write, packs the run so far for the entries that are new,
 * and then deletes the entry recordings that no longer match. An entry's file name is made from
 * its own bytes, so the folder can be matched to the table without an index. All recordings are
 * written through a temporary file and a rename.
 */
#include "platform/record/keeper.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/record/zlib_pack.h"

namespace record {

const char kScoreFileName[] = "Vuzarivo.hsc";
const char kLastGameName[] = "last-game.tumbrec";
const char kRecordingSuffix[] = ".tumbrec";

namespace {

// The score file's table: after a 2-byte header, three entries of a 32-bit
// score and a 10-byte name.
const size_t kTableStart = 2;
const size_t kEntryBytes = 14;
const size_t kEntryCount = 3;
const char kEntryPrefix[] = "best-";

// The score is little-endian: 2C 01 00 00 is 300. The entry must hold at least four bytes; the
// inner cast keeps a byte above 0x7F from spreading its sign.
int32_t EntryScore(const std::string &entry) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<uint32_t>(static_cast<uint8_t>(entry[i])) << (8 * i);
    return static_cast<int32_t>(u);
}

// FNV-1a: names tell entries apart, nothing more is asked of it.
uint32_t Hash(const std::string &bytes) {
    uint32_t h = 2166136261u;
    for (char c : bytes) {
        // The cast makes the hash, and so the file name, the same whether char is signed or not.
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}

bool EndsWith(const std::string &s, const std::string &end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// The hash covers score and name together, so equal scores under different names get different
// files.
std::string EntryRecordingName(const std::string &entryBytes) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%d-%08x%s", kEntryPrefix,
                  static_cast<int>(EntryScore(entryBytes)), static_cast<unsigned>(Hash(entryBytes)),
                  kRecordingSuffix);
    return name;
}

std::vector<std::string> TableEntries(const std::string &scoreFile) {
    std::vector<std::string> entries;
    // A full table ends at byte 44; a file of 30 bytes gives two entries.
    for (size_t i = 0; i < kEntryCount; ++i) {
        size_t at = kTableStart + i * kEntryBytes;
        if (at + kEntryBytes > scoreFile.size()) break;
        entries.push_back(scoreFile.substr(at, kEntryBytes));
    }
    return entries;
}

Keeper::Keeper(Recorder *recorder, std::string folder)
    : recorder_(recorder), folder_(std::move(folder)) {}

// As the score file is written: a copy beside the file, flushed, then put in
// its place in one rename.
bool Keeper::WriteAtomically(const std::string &name, const std::string &bytes) {
    // Made in the same folder because rename works only within one file system. The leading dot
    // keeps it out of FileWritten's search for "best-" names.
    std::string pattern = folder_ + "/." + name + ".XXXXXX";
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        // write may take only part of the bytes, so the loop goes on from `done`.
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // mkostemp makes the file readable by its owner alone. The flush comes before the rename, so
    // the final name does not come to stand for data not yet on disk.
    ok = ok && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
    close(fd);
    std::string path = folder_ + "/" + name;
    if (ok && rename(temp.data(), path.c_str()) == 0) return true;
    unlink(temp.data());
    return false;
}

bool Keeper::KeepLast() {
    return WriteAtomically(kLastGameName, PackRecording(recorder_->Body()));
}

void Keeper::FileWritten(const std::string &name, const std::string &before,
                         const std::string &after) {
    if (name != kScoreFileName) return;
    std::vector<std::string> was = TableEntries(before), now = TableEntries(after);
    if (was == now) return;
    std::string packed = PackRecording(recorder_->Body());
    std::vector<std::string> kept;
    for (const std::string &entry : now) {
        // An empty place of the table (score 0) has no game behind it.
        if (EntryScore(entry) <= 0) continue;
        std::string file = EntryRecordingName(entry);
        kept.push_back(file);
        // An entry that was there before keeps the recording of its own game; this run would be
        // the wrong one for it.
        if (std::find(was.begin(), was.end(), entry) == was.end()) WriteAtomically(file, packed);
    }
    WriteAtomically(kLastGameName, packed);
    DIR *dir = opendir(folder_.c_str());
    if (dir == nullptr) return;
    // Names are gathered first and removed after closedir, so the folder does not change while it
    // is being read.
    std::vector<std::string> gone;
    while (struct dirent *e = readdir(dir)) {
        std::string file = e->d_name;
        if (file.compare(0, sizeof kEntryPrefix - 1, kEntryPrefix) == 0 &&
            EndsWith(file, kRecordingSuffix) &&
            std::find(kept.begin(), kept.end(), file) == kept.end())
            gone.push_back(file);
    }
    closedir(dir);
    for (const std::string &file : gone) unlink((folder_ + "/" + file).c_str());
}

}  // namespace record
