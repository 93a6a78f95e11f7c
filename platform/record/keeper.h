// Which recordings stay on disk, in the data folder beside the score file:
// the run's own, as the last game's, and one for each entry of the best-three
// table, made when a write of the score file brings the entry in and removed
// once the entry has left the table.
#ifndef TUMBRAVU_PLATFORM_RECORD_KEEPER_H
#define TUMBRAVU_PLATFORM_RECORD_KEEPER_H

#include <string>
#include <vector>

#include "platform/record/recorder.h"

namespace record {

extern const char kScoreFileName[];    // "Vuzarivo.hsc"
extern const char kLastGameName[];     // "last-game.tumbrec"
extern const char kRecordingSuffix[];  // ".tumbrec"

// The recording's file name for a score file entry (its 14 bytes: the score
// and the name): "best-SCORE-HASH.tumbrec".
std::string EntryRecordingName(const std::string &entryBytes);

// The table's entries of a score file's bytes, three of 14 bytes each; fewer
// for a file too short to hold them.
std::vector<std::string> TableEntries(const std::string &scoreFile);

class Keeper {
  public:
    // Keeps what `recorder` records in `folder`, the Windows directory.
    Keeper(Recorder *recorder, std::string folder);

    // Writes the run so far as the last game's recording.
    bool KeepLast();
    // After a write of a file: for the score file, when its table changed,
    // the run so far is kept for each entry that came in, and the recordings
    // of entries that went are removed.
    void FileWritten(const std::string &name, const std::string &before, const std::string &after);

  private:
    bool WriteAtomically(const std::string &name, const std::string &bytes);

    Recorder *recorder_;
    std::string folder_;
};

}  // namespace record

#endif
