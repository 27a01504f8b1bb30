// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QTranslator;

/** The language of the program's texts for the user's languages, best first (as
    QLocale::uiLanguages gives them): the first that is English or has a translation built in.
    Empty for English. */
QString TranslationLanguage(const QStringList& languages);

/** The program's and Qt's translators for the user's languages, installed while it lives. Nothing
    is loaded, nor looked for on disk, when the language is English. */
class ProgramTranslation
{
public:
    explicit ProgramTranslation(const QStringList& languages);
    ~ProgramTranslation();
    ProgramTranslation(const ProgramTranslation&) = delete;
    ProgramTranslation& operator=(const ProgramTranslation&) = delete;

    /** The language loaded, empty for English. */
    QString language() const { return m_language; }

private:
    QString m_language;
    QList<QTranslator*> m_translators;
};
