// SPDX-License-Identifier: MIT
#include "Translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

namespace
{
QString programFile(const QString& language)
{
    return QStringLiteral(":/i18n/tovra-alarm_") + language + QStringLiteral(".qm");
}
} // namespace

QString TranslationLanguage(const QStringList& languages)
{
    for (const QString& name : languages) {
        // "de-DE", "de_DE.UTF-8", "fr": a translation is made for a language, whatever its region.
        const QString language = name.section(u'-', 0, 0).section(u'_', 0, 0).section(u'.', 0, 0).toLower();
        if (language == QLatin1String("en") || language == QLatin1String("c") || language == QLatin1String("posix"))
            return {};
        // Built in as a resource: no disk is searched.
        if (!language.isEmpty() && QFile::exists(programFile(language)))
            return language;
    }
    return {};
}

ProgramTranslation::ProgramTranslation(const QStringList& languages)
    : m_language(TranslationLanguage(languages))
{
    if (m_language.isEmpty())
        return;
    auto* program = new QTranslator;
    if (program->load(programFile(m_language))) {
        QCoreApplication::installTranslator(program);
        m_translators.append(program);
    } else {
        delete program;
    }
    // The standard dialogs' buttons and the file dialog, in Qt's own words; missing unless Debian's
    // translations are installed, and then those stay English.
    auto* qt = new QTranslator;
    if (qt->load(QStringLiteral("qtbase_") + m_language, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
        m_translators.append(qt);
    } else {
        delete qt;
    }
}

ProgramTranslation::~ProgramTranslation()
{
    for (QTranslator* translator : m_translators) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}
