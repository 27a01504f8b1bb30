// SPDX-License-Identifier: MIT
#pragma once

#include "SysUtils.h"

#include <QString>
#include <QStringList>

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

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vcl
