// SPDX-License-Identifier: MIT
#pragma once

#include "SysUtils.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vcl
{

/** Raised when the store cannot write its file: "Unable to write to <file>". */
class EIniFileException : public Exception
{
public:
    using Exception::Exception;
};

/** An INI file with the Windows profile-file rules: section and key names matched without regard to
 *  case and written as first given; integers written in decimal and read in decimal or hexadecimal;
 *  Booleans "1"/"0"; unknown lines kept. A bare file name lives in the per-user config folder. */
class TIniFile
{
public:
    /** No file access here. */
    explicit TIniFile(const QString& fileName);
    /** Writes what is still pending; never throws. */
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    /** The name as given. */
    QString FileName() const;
    /** Where the file lives: a bare name in the per-user config folder, anything else as given. */
    QString Path() const;
    static QString ResolvePath(const QString& fileName);

    QString ReadString(const QString& section, const QString& ident, const QString& defaultValue);
    void WriteString(const QString& section, const QString& ident, const QString& value);
    int ReadInteger(const QString& section, const QString& ident, int defaultValue);
    void WriteInteger(const QString& section, const QString& ident, int value);
    bool ReadBool(const QString& section, const QString& ident, bool defaultValue);
    void WriteBool(const QString& section, const QString& ident, bool value);

    /** The names of the file's sections in file order, each once, spelt as first written. */
    QStringList ReadSections();

    /** Why the file that is there cannot be read ("Permission denied", "it is a folder"), or empty
     *  when it can be or does not exist. Looks at the file anew when it changed on disk. */
    QString ReadProblem();

    /** Writes pending changes to disk now; raises EIniFileException when refused. The file is read
     *  anew first when it changed on disk since it was last read or written, and the writes made
     *  since the last store go on top of what it holds now. */
    void UpdateFile();

    /** Until the matching FinishBatch, the store looks for changes made to the file and its folder
     *  by others (an edit by hand, a changed mode) once, at the batch's first operation, rather
     *  than at every key: for a run of operations that belong together, such as a whole alarm
     *  list. What changes meanwhile is seen at the first operation after the batch. Batches nest;
     *  an unmatched FinishBatch does nothing. */
    void StartBatch();
    void FinishBatch();

    /** Off by default, where a write the file cannot take is refused at once. On: writes are never
     *  refused; what cannot be stored (a read-only file, a full disk, a folder in the file's place,
     *  a file that became unreadable, one that keeps changing during the store) stays in memory and
     *  is tried again every RetryMs from the event loop, and at every store, until it is on disk.
     *  UpdateFile raises only for a problem new since the last good store, with a message that
     *  names the full path and the reason. A file that could not be read from the first look on is
     *  never written over, and says nothing (the program reported it at start). */
    void SetKeepUnwritten(bool on);
    /** For the last store of a run, with SetKeepUnwritten on: nothing can be kept past it, so its
     *  failure raises even when it was said before, and no retry is made afterwards. */
    void SetLastStore();
    /** Whether changes wait to be stored. */
    bool Pending() const;
    /** Why the last store failed ("Permission denied", "No space left on device"), or empty. */
    QString WriteProblem() const;
    static constexpr int RetryMs = 2000;

    /** Where a store stands when its hook runs. */
    enum class StorePoint
    {
        TemporaryCreated, // the new file exists beside the old one, with no byte in it yet
        BeforeRename,     // the new file is written and synced; it replaces the old one next
        AfterRename,      // the new file has replaced the old one, which the store still holds open
    };
    /** For tests: run at the given points of every store, with the new file's path, so that a test
     *  can act exactly there (edit the file by hand, look at the new file's mode). */
    void SetStoreHook(std::function<void(StorePoint, const QString& temporaryPath)> hook);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vcl
